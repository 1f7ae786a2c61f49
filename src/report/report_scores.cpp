// SPDX-License-Identifier: MIT
#include "report/report_scores.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/line_buffer.h"
#include "base/orl_guard.h"

namespace {

// The text after "key " on a line of the statistics file, or "" without one.
std::string stat_of(FILE* stats, line_buffer* line, const char* key) {
  if (text_rewind(stats) != 0) return "";
  const size_t n = strlen(key);
  char value[64];
  while (line_buffer_read(line, stats)) {
    if (strncmp(line->text, key, n) == 0 && line->text[n] == ' ' &&
        sscanf(line->text + n, "%63s", value) == 1)
      return value;
  }
  return "";
}

// Lines of the SIF with a name, a type and a name: its edges; -1 when it cannot be read.
long edge_lines(const char* path, line_buffer* line) {
  orl_file_guard sif(text_open(path));
  if (!sif.get()) return -1;
  long edges = 0;
  char third;
  while (line_buffer_read(line, sif.get()))
    if (sscanf(line->text, "%*s %*s %c", &third) == 1) edges++;
  return ferror(sif.get()) ? -1 : edges;
}

}  // namespace

int report_scores_text(const char* prefix, char* text, size_t size) {
  if (size > 0) text[0] = '\0';
  const std::string base = prefix;
  orl_guard<line_buffer, line_buffer_delete> line(line_buffer_create());
  orl_file_guard stats(text_open((base + "_final_stats.txt").c_str()));
  if (!line.get() || !stats.get()) return 1;
  const char* keys[] = {"S3_score", "EC_score", "ICS_score", "node_score"};
  std::string values[4];
  for (int k = 0; k < 4; k++) {
    values[k] = stat_of(stats.get(), line.get(), keys[k]);
    if (values[k].empty()) return 1;
  }
  const long edges = edge_lines((base + "_final_visualize.sif").c_str(), line.get());
  const int n = snprintf(text, size, "S3 %s\nEC %s\nICS %s\nNode score %s\n", values[0].c_str(),
                         values[1].c_str(), values[2].c_str(), values[3].c_str());
  if (edges >= 0 && n >= 0 && static_cast<size_t>(n) < size)
    snprintf(text + n, size - n, "Conserved edges %ld\n", edges);
  return 0;
}
