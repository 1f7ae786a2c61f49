// SPDX-License-Identifier: MIT
#include "draw/draw_run.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "align/carrier.h"
#include "base/line_buffer.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/orl_output.h"
#include "draw/draw_text.h"

namespace {

// Turns a finished run's files into pictures and saves pictures or charts already held in memory.
// Work that can fail runs inside draw_catching, which turns an abandon or a failed allocation into
// a status, so callers get 1 or null instead of an exception. The title and the conserved subgraph
// are both found through the job's output_prefix, so the run's SIF file must be on disk before a
// picture is made.
const char* who = "draw_run_pictures";

// The length test keeps the pointer from going before the start of a short path; "a.PNG" matches,
// "png" does not.
bool ends_with_png(const char* path) {
  const size_t n = strlen(path);
  return n >= 4 && strcasecmp(path + n - 4, ".png") == 0;
}

// Runs f; an abandon or a lack of memory becomes 1 with a text in the error channel: the
// writer's own for a file that could not be written, else "Couldn't write the picture %s" of
// the path f was writing.
template <class F>
int draw_catching(const std::string* writing, const F& f) {
  // Guards inside f have released their objects by the time a handler runs, so writing must
  // outlive f.
  try {
    f();
  } catch (const orl_abandon&) {
    if (!orlanerrorp)
      orl_error_of(ORL_FAILURE_FILE, "Couldn't write the picture %s", writing->c_str());
    fflush(stdout);
    return 1;
  } catch (const std::bad_alloc&) {
    orl_error_memory("the picture");
    fflush(stdout);
    return 1;
  }
  fflush(stdout);
  return 0;
}

// "<network 1 file> vs <network 2 file>, <measure> <score>", the score from the statistics
// file of the run; without it when that cannot be read.
void draw_title(const draw_job* job, char* title, int size) {
  const char* tag = carrier_measure_tag(job->measure);
  // snprintf returns the length the whole text needs, so a result of size or more means a cut
  // title; the check below then stops before title + named could point outside the buffer.
  const int named = snprintf(title, size, "%s vs %s", draw_base_name(job->network1),
                             draw_base_name(job->network2));
  char* stats_name = orl_format("%s_final_stats.txt", job->output_prefix);
  orl_block_guard owned(stats_name);
  orl_file_guard stats(stats_name ? text_open(stats_name) : nullptr);
  if (!stats.get() || named < 0 || named >= size) return;
  // Holds a tag of up to nine characters with "_score" and the terminator.
  char key[16];
  snprintf(key, sizeof key, "%s_score", tag);
  orl_guard<line_buffer, line_buffer_delete> line(line_buffer_create());
  char word[64];
  double score;
  while (line_buffer_read(line.get(), stats.get())) {
    // A line counts only if a word and a number both parse; the first match wins.
    if (sscanf(line->text, "%63s %lf", word, &score) == 2 && strcmp(word, key) == 0) {
      snprintf(title + named, size - named, ", %s %f", tag, score);
      return;
    }
  }
}

conserved_picture* make_picture(const draw_job* job, const char* title) {
  orl_block_guard sif(orl_output_name("%s_final_visualize.sif", job->output_prefix));
  return conserved_picture_create(static_cast<const char*>(sif.get()), title, job->components);
}

}  // namespace

int draw_run_pictures(const draw_job* job) {
  std::string writing;
  return draw_catching(&writing, [&] {
    const char* prefix = job->output_prefix;
    char title[1200];
    draw_title(job, title, sizeof title);
    if (job->trace) {
      orl_block_guard chart(orl_output_name("%s_progress.svg", prefix));
      writing = static_cast<const char*>(chart.get());
      score_trace_svg_write(job->trace,
                            job->plotted ? job->plotted : carrier_measure_tag(job->measure), title,
                            writing.c_str(), who);
      orl_log("Progress chart saved to %s\n", writing.c_str());
    }
    // The chart is already written here, so a failure to lay out the subgraph leaves it in place.
    orl_guard<conserved_picture, conserved_picture_delete> picture(make_picture(job, title));
    orl_block_guard svg(orl_output_name("%s_conserved.svg", prefix));
    orl_block_guard png(orl_output_name("%s_conserved.png", prefix));
    writing = static_cast<const char*>(svg.get());
    // Both formats render from the one layout; if the SVG fails, the PNG is not tried.
    conserved_picture_write(picture.get(), "svg", writing.c_str(), who);
    writing = static_cast<const char*>(png.get());
    conserved_picture_write(picture.get(), "png", writing.c_str(), who);
    orl_log("Conserved subnetwork drawn to %s and %s\n", static_cast<const char*>(svg.get()),
            writing.c_str());
  });
}

// The caller owns the result and releases it with conserved_picture_delete.
conserved_picture* draw_run_picture(const draw_job* job) {
  conserved_picture* picture = nullptr;
  const std::string writing;
  if (draw_catching(&writing, [&] {
        char title[1200];
        draw_title(job, title, sizeof title);
        picture = make_picture(job, title);
      }) != 0)
    return nullptr;
  return picture;
}

// With alpha 0.7f, %g rounds both weights to six digits, giving 0.7 and 0.3 despite the float's
// inexact value.
void draw_plotted(int measure, int has_similarity, float alpha, char* text, int size) {
  const char* tag = carrier_measure_tag(measure);
  if (!has_similarity || alpha == 1.0f)
    snprintf(text, size, "%s", tag);
  else
    snprintf(text, size, "score (%g \u00d7 %s + %g \u00d7 node score)", static_cast<double>(alpha),
             tag, 1.0 - static_cast<double>(alpha));
}

// Any ending other than .png gives SVG. The path must not be null, as it is copied into a string
// first.
int draw_picture_save(const conserved_picture* picture, const char* path) {
  const std::string writing = path;
  return draw_catching(&writing, [&] {
    conserved_picture_write(picture, ends_with_png(path) ? "png" : "svg", path, who);
  });
}

// Writes SVG whatever the ending of path, unlike draw_picture_save.
int draw_trace_save(const score_trace* trace, const char* measure, const char* title,
                    const char* path) {
  const std::string writing = path;
  return draw_catching(&writing, [&] { score_trace_svg_write(trace, measure, title, path, who); });
}
