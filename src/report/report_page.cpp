// SPDX-License-Identifier: MIT
#include "report/report_page.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "align/carrier.h"
#include "base/line_buffer.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/orl_output.h"
#include "draw/draw_run.h"
#include "draw/draw_text.h"
#include "report/report_scripts.h"

namespace {

// Builds one self-contained HTML report from the text files that share the job's output prefix,
// the run parameters and the optional progress trace. report_page_write calls write_page, which
// reads the statistics, the alignment and the conserved subgraph, has page_text assemble the whole
// page in memory, and only then opens the output. Facts become HTML tables, while the subgraph,
// the alignment and the curves are embedded as JSON for the page's own script. The three input
// files must therefore be readable before the call. An orl_abandon or std::bad_alloc raised on the
// way ends in report_page_write as a return value of 1.
const char* who = "report_page";

using text_pairs = std::vector<std::pair<std::string, std::string>>;

// The conserved subgraph of the SIF: node names in order of first appearance, edges as
// pairs of their numbers.
struct conserved_graph {
  // A node's index here is its number in edges, so entries may be appended but not reordered or
  // removed once edges refer to them.
  std::vector<std::string> nodes;
  std::vector<std::pair<int, int>> edges;
};

// A JSON string; "<", ">" and "&" as escapes, so that no text can close the script element.
void put_json(std::string* out, const std::string& s) {
  *out += '"';
  char escape[8];
  for (const char c : s) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the u < 0x20 test; as
    // unsigned it falls through and is copied unchanged, which keeps multi-byte UTF-8 names whole.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += c;
    } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
      snprintf(escape, sizeof escape, "\\u%04x", u);
      *out += escape;
    } else {
      *out += c;
    }
  }
  *out += '"';
}

// The words of every line of path, lines without words skipped; false when it cannot be read.
template <class F>
bool read_words(const char* path, const F& take) {
  // take is called once per line that has words, with a vector that is refilled for the next line,
  // so it must copy what it wants to keep. Lines taken before a read error have already been
  // delivered when false is returned.
  orl_file_guard in(text_open(path));
  if (!in.get()) return false;
  orl_guard<line_buffer, line_buffer_delete> line(line_buffer_create());
  // Lack of memory is thrown rather than returned, so that false keeps the single meaning of a
  // file that cannot be read.
  if (!line.get()) throw std::bad_alloc();
  std::vector<std::string> words;
  while (line_buffer_read(line.get(), in.get())) {
    words.clear();
    const char* s = line->text;
    for (;;) {
      // Skipping separators first makes n zero only at the end of the text, so leading, trailing
      // and repeated blanks yield no empty words. Carriage returns count as separators, so CRLF
      // files give the same words.
      s += strspn(s, " \t\r\n");
      const size_t n = strcspn(s, " \t\r\n");
      if (n == 0) break;
      words.emplace_back(s, n);
      s += n;
    }
    if (!words.empty()) take(words);
  }
  // The loop ends alike at the end of the file and on a read error; only ferror tells them apart.
  return !ferror(in.get());
}

// The "key value" lines of the statistics file's first record, in order.
bool read_stats(const char* path, text_pairs* stats) {
  // Lines with any other number of words, such as headings of three words, are dropped. Repeated
  // keys are all kept in file order, and stat_value settles which one counts.
  return read_words(path, [&](const std::vector<std::string>& w) {
    if (w.size() == 2) stats->emplace_back(w[0], w[1]);
  });
}

// Takes the first two words of each line as an aligned pair and ignores further words; a line with
// a single word is skipped.
bool read_alignment(const char* path, text_pairs* rows) {
  return read_words(path, [&](const std::vector<std::string>& w) {
    if (w.size() >= 2) rows->emplace_back(w[0], w[1]);
  });
}

// SIF lines "a TYPE b c ..." (an edge from a to each later name) or "a" (a node alone).
bool read_sif(const char* path, conserved_graph* g) {
  std::unordered_map<std::string, int> number;
  auto node = [&](const std::string& name) {
    // The size before the push is the index the name will get, so number and nodes stay in step.
    // For a known name emplace inserts nothing and found.first points to its earlier number.
    const auto found = number.emplace(name, static_cast<int>(g->nodes.size()));
    if (found.second) g->nodes.push_back(name);
    return found.first->second;
  };
  return read_words(path, [&](const std::vector<std::string>& w) {
    const int a = node(w[0]);
    // w[1] is the edge type and is not stored. The lines "a t b c" and "b t c" give nodes a, b, c
    // and edges (0,1), (0,2), (1,2); a repeated edge is kept each time it occurs.
    for (size_t k = 2; k < w.size(); k++) g->edges.emplace_back(a, node(w[k]));
  });
}

// The first match wins, so when a later record repeats a key the value from the first record is
// returned. A missing key gives an empty string, which put_scores shows as an empty cell.
std::string stat_value(const text_pairs& stats, const char* key) {
  for (const auto& kv : stats)
    if (kv.first == key) return kv.second;
  return "";
}

// format must consume exactly one double. The default keeps six significant digits without
// trailing zeros: 0.5 gives "0.5" and 1000000 gives "1e+06".
std::string number_text(double v, const char* format = "%g") {
  char text[64];
  snprintf(text, sizeof text, format, v);
  return text;
}

// What the progress chart plots: the fitness, which is the edge measure alone unless a node
// similarity takes part.
std::string plotted(const run_params* s) {
  char text[96];
  draw_plotted(s->edge_optimizing_measure,
               s->node_matrix_comparison_file != nullptr || s->similarity_pairs_file != nullptr,
               s->edge_node_weight, text, sizeof text);
  return text;
}

// Optional file names are tested before use because a std::string cannot be built from a null
// pointer; the two network names are used untested and must be set.
text_pairs settings_of(const report_job* job) {
  const run_params* s = job->params;
  text_pairs out;
  out.emplace_back("Network 1", s->source_graph_file);
  out.emplace_back("Network 2", s->target_graph_file);
  if (job->scored) out.emplace_back("Alignment scored", job->scored);
  out.emplace_back("Edge measure", carrier_measure_tag(s->edge_optimizing_measure));
  // The matrix file takes precedence: when both are given, only it is listed.
  if (s->node_matrix_comparison_file)
    out.emplace_back("Node similarity file", s->node_matrix_comparison_file);
  else if (s->similarity_pairs_file)
    out.emplace_back("Similarity pairs file", s->similarity_pairs_file);
  else
    out.emplace_back("Node similarity", "none");
  out.emplace_back("Edge-node weight (alpha)", number_text(s->edge_node_weight));
  // The remaining rows describe a search, which a job that only scores a given alignment does not
  // have.
  if (job->scored) return out;
  out.emplace_back("Initial population",
                   s->initial_population_file ? s->initial_population_file : "random");
  out.emplace_back("Population size", number_text(s->population_size));
  out.emplace_back("Generations", number_text(s->number_of_generations));
  out.emplace_back("Elite members", number_text(s->elite_count));
  out.emplace_back("Threads", number_text(s->number_of_threads));
  out.emplace_back("Output frequency", number_text(s->output_frequency));
  out.emplace_back("Time limit", s->time_limit > 0 ? number_text(s->time_limit) + " s" : "none");
  // A moves budget takes precedence over seconds here, so at most one of the two is reported.
  if (s->refine_moves > 0)
    out.emplace_back("Refinement",
                     number_text(static_cast<double>(s->refine_moves)) + " moves per thread");
  else
    out.emplace_back("Refinement",
                     s->refine_seconds > 0 ? number_text(s->refine_seconds) + " s" : "none");
  return out;
}

text_pairs timing_of(const report_job* job) {
  text_pairs out;
  out.emplace_back(job->scored ? "Scoring" : "Whole run", number_text(job->seconds, "%.1f s"));
  const score_trace* t = job->trace;
  if (!t) return out;
  // The last point's x serves as the total: a generation number here, seconds for the refinement
  // below. The count is tested first because an empty trace has no last point.
  if (t->generation_count > 0)
    out.emplace_back("Generations run",
                     number_text(t->generations[t->generation_count - 1].x, "%.0f"));
  if (t->refinement_count > 0)
    out.emplace_back("Refinement", number_text(t->refinement[t->refinement_count - 1].x, "%.1f s"));
  return out;
}

// id and caption go into the markup unescaped and must be plain literals; the row texts may hold
// anything, as draw_html_text escapes them.
void put_table(std::string* out, const char* id, const char* caption, const text_pairs& rows) {
  *out += "<table class=\"facts\" id=\"";
  *out += id;
  *out += "\"><caption>";
  *out += caption;
  *out += "</caption>\n";
  for (const auto& kv : rows) {
    *out += "<tr><th>";
    *out += draw_html_text(kv.first);
    *out += "</th><td>";
    *out += draw_html_text(kv.second);
    *out += "</td></tr>\n";
  }
  *out += "</table>\n";
}

// The scores of the final alignment, each cell marked with its statistics key.
void put_scores(std::string* out, const text_pairs& stats, const char* measure) {
  struct shown {
    const char* key;
    const char* name;
  };
  // The array order is the row order on the page. Each key must equal the first word of its line
  // in the statistics file exactly.
  const shown rows[] = {{"S3_score", "S3"},
                        {"EC_score", "EC"},
                        {"ICS_score", "ICS"},
                        {"node_score", "Node score"},
                        {"score", "Score (the fitness)"},
                        {"node_correctness", "Node correctness (same names)"}};
  *out +=
      "<table class=\"facts\" id=\"scores\"><caption>Scores of the final alignment "
      "(optimised: ";
  *out += measure;
  *out += ")</caption>\n";
  for (const shown& r : rows) {
    *out += "<tr><th>";
    *out += r.name;
    *out += "</th><td data-key=\"";
    *out += r.key;
    *out += "\">";
    *out += draw_html_text(stat_value(stats, r.key));
    *out += "</td></tr>\n";
  }
  *out += "</table>\n";
}

void put_points(std::string* out, const score_point* points, int count) {
  *out += '[';
  // The division rounds up, so the stride never leaves more than the limit of evenly spaced
  // points. Were the limit 400, 1001 points would give a stride of 3: indices 0, 3, ..., 999,
  // which is 334 points, plus the last one, 1000.
  const int stride =
      count > DRAW_CHART_POINTS ? (count + DRAW_CHART_POINTS - 1) / DRAW_CHART_POINTS : 1;
  bool first = true;
  char point[64];
  for (int i = 0; i < count; i++) {
    // The last point is kept whatever the stride, so that the curve ends at the final score.
    // Scores that are infinite or not a number are left out, as JSON cannot express them.
    if ((i % stride != 0 && i != count - 1) || !std::isfinite(points[i].score)) continue;
    snprintf(point, sizeof point, "%s[%.6g,%.6f]", first ? "" : ",", points[i].x,
             static_cast<double>(points[i].score));
    *out += point;
    // The separator depends on what was written, not on i: if point 0 is skipped, a test of i
    // would put a comma right after the bracket.
    first = false;
  }
  *out += ']';
}

// The data the page's script draws: the subgraph, the alignment and the progress.
void put_data(std::string* out, const report_job* job, const conserved_graph& g,
              const text_pairs& rows) {
  *out += "{\"plotted\":";
  put_json(out, plotted(job->params));
  *out += ",\n\"search\":";
  const score_trace* t = job->trace;
  // Without a trace the value is null, while a trace with no generations gives an empty array; for
  // the refinement below both cases give null.
  if (t)
    put_points(out, t->generations, t->generation_count);
  else
    *out += "null";
  *out += ",\n\"refinement\":";
  if (t && t->refinement_count > 0)
    put_points(out, t->refinement, t->refinement_count);
  else
    *out += "null";
  *out += ",\n\"nodes\":[";
  for (size_t i = 0; i < g.nodes.size(); i++) {
    if (i) *out += ',';
    put_json(out, g.nodes[i]);
  }
  *out += "],\n\"edges\":[";
  // Two non-negative ints of up to 10 digits with the punctuation take at most 24 characters.
  char edge[32];
  for (size_t i = 0; i < g.edges.size(); i++) {
    snprintf(edge, sizeof edge, "%s[%d,%d]", i ? "," : "", g.edges[i].first, g.edges[i].second);
    *out += edge;
  }
  *out += "],\n\"alignment\":[";
  for (size_t i = 0; i < rows.size(); i++) {
    *out += i ? ",[" : "[";
    put_json(out, rows[i].first);
    *out += ',';
    put_json(out, rows[i].second);
    *out += ']';
  }
  *out += "]}";
}

std::string page_text(const report_job* job, const text_pairs& stats, const conserved_graph& g,
                      const text_pairs& rows) {
  const run_params* s = job->params;
  std::string title = draw_base_name(s->source_graph_file);
  title += " \u2192 ";
  title += draw_base_name(s->target_graph_file);
  std::string out;
  // Only an estimate to spare reallocations; the string still grows if long names or a large
  // subgraph exceed it.
  out.reserve(strlen(report_library_js) + strlen(report_page_js) + 64 * rows.size() + 65536);
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"ORLAN++\">\n<title>ORLAN++ report: ";
  out += draw_html_text(title);
  out += "</title>\n<style>\n";
  out += report_page_css;
  out += "</style>\n</head>\n<body>\n<header><h1>";
  out += draw_html_text(title);
  out += "</h1><p class=\"what\">";
  out += job->scored ? "An alignment scored by ORLAN++" : "An ORLAN++ network alignment";
  out += "</p></header>\n<section class=\"summary\">\n";
  put_scores(&out, stats, carrier_measure_tag(s->edge_optimizing_measure));
  put_table(&out, "settings", "Settings", settings_of(job));
  put_table(&out, "timing", "Timing", timing_of(job));
  out +=
      "</section>\n"
      "<section id=\"progress\"><h2>Progress</h2><div id=\"charts\"></div></section>\n"
      "<section id=\"network\"><h2>Conserved subnetwork</h2>"
      "<noscript>The drawing and the table need JavaScript.</noscript>"
      "<div id=\"graph-tools\"></div><div id=\"graph-area\"><div id=\"graph\"></div>"
      "<div id=\"legend\"></div></div><p id=\"found\"></p></section>\n"
      "<section id=\"alignment\"><h2>Alignment</h2><div id=\"table-tools\"></div>"
      "<div id=\"table-area\"></div></section>\n"
      "<footer>Written by ORLAN++. The drawing uses Cytoscape.js and its fCoSE layout "
      "(MIT licence, inlined below with their notices).</footer>\n"
      "<script type=\"application/json\" id=\"orlan-data\">";
  // The data and the library precede the page script because inline scripts run as the parser
  // reaches them: when the last one starts, the data element and the containers above are already
  // in the document.
  put_data(&out, job, g, rows);
  out += "</script>\n<script>\n";
  out += report_library_js;
  out += "\n</script>\n<script>\n";
  out += report_page_js;
  out += "\n</script>\n</body>\n</html>\n";
  return out;
}

void write_page(const report_job* job, std::string* writing) {
  orl_block_guard stats_name(orl_output_name("%s_final_stats.txt", job->output_prefix));
  orl_block_guard sif_name(orl_output_name("%s_final_visualize.sif", job->output_prefix));
  orl_block_guard alignment_name(orl_output_name("%s_final_alignment.txt", job->output_prefix));
  orl_block_guard page_name(orl_output_name("%s_report.html", job->output_prefix));
  // A scoring job shows the alignment file it was given; otherwise the one written under the
  // output prefix is read.
  const char* alignment_path =
      job->scored ? job->scored : static_cast<const char*>(alignment_name.get());
  text_pairs stats, rows;
  conserved_graph g;
  if (!read_stats(static_cast<const char*>(stats_name.get()), &stats)) {
    orl_error_of(ORL_FAILURE_FILE, "Couldn't read the statistics file %s",
                 static_cast<const char*>(stats_name.get()));
    orl_quit(1);
  }
  if (!read_alignment(alignment_path, &rows)) {
    orl_error_of(ORL_FAILURE_FILE, "Couldn't read the alignment file %s", alignment_path);
    orl_quit(1);
  }
  if (!read_sif(static_cast<const char*>(sif_name.get()), &g)) {
    orl_error_of(ORL_FAILURE_FILE, "Couldn't read the conserved subgraph file %s",
                 static_cast<const char*>(sif_name.get()));
    orl_quit(1);
  }
  // The text is complete before the output is opened, so an unreadable input or a lack of memory
  // while building it starts no output file.
  const std::string text = page_text(job, stats, g, rows);
  *writing = static_cast<const char*>(page_name.get());
  // Until the commit the guard discards the output if anything is thrown; release hands ownership
  // to orl_output_commit, so that it is not discarded as well.
  orl_guard<orl_output, orl_output_discard> file(
      orl_output_open(writing->c_str(), who, ORL_OUTPUT_PLAIN));
  fwrite(text.data(), 1, text.size(), file->stream);
  orl_output_commit(file.release());
  orl_log("Report page saved to %s\n", writing->c_str());
}

}  // namespace

int report_page_write(const report_job* job) {
  // Declared outside the try so that the handler can still name the page; it stays empty until
  // write_page is about to open the output.
  std::string writing;
  int failed = 0;
  try {
    write_page(job, &writing);
  } catch (const orl_abandon&) {
    // A message set where the failure arose is more precise and is kept; the general one only
    // fills the gap.
    if (!orlanerrorp)
      orl_error_of(ORL_FAILURE_FILE, "Couldn't write the report page %s", writing.c_str());
    failed = 1;
  } catch (const std::bad_alloc&) {
    orl_error_memory("the report page");
    failed = 1;
  }
  fflush(stdout);
  return failed;
}
