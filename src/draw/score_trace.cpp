// SPDX-License-Identifier: MIT
#include "draw/score_trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/orl_alloc.h"
#include "base/orl_guard.h"
#include "base/orl_output.h"
#include "draw/draw_text.h"

namespace {

// Panel geometry of the SVG, in pixels.
const int panel_width = 640;
const int panel_height = 380;
const int title_height = 34;
// The margins leave a plot area 640 - 78 - 24 = 538 pixels wide and 380 - 34 - 52 = 294 high; tick
// labels and axis names are placed within them at fixed offsets in put_panel.
const int margin_left = 78;
const int margin_right = 24;
const int margin_top = 34;
const int margin_bottom = 52;

// Appends a point, doubling a full array (256, 512, 1024, ...). When no memory is found it returns
// before touching the pointer, count or room, so the points already held stay usable and a later
// call tries again.
void add_point(score_point** points, int* count, int* room, double x, float score) {
  if (*count == *room) {
    const int more = *room > 0 ? 2 * *room : 256;
    void* grown = orl_realloc_array(*points, static_cast<size_t>(more), sizeof(score_point));
    if (!grown) return;
    *points = static_cast<score_point*>(grown);
    *room = more;
  }
  (*points)[(*count)++] = score_point{x, score};
}

// SVG text: the five characters XML reserves written as entities.
void put_escaped(FILE* out, const char* s) {
  for (; *s; s++) {
    switch (*s) {
      case '&':
        fputs("&amp;", out);
        break;
      case '<':
        fputs("&lt;", out);
        break;
      case '>':
        fputs("&gt;", out);
        break;
      case '"':
        fputs("&quot;", out);
        break;
      case '\'':
        fputs("&apos;", out);
        break;
      default:
        fputc(*s, out);
    }
  }
}

// s is escaped, but extra goes into the tag as it stands: it must be ready markup that begins with
// a space.
void put_text(FILE* out, double x, double y, const char* anchor, int size, const char* s,
              const char* extra = "") {
  fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\" font-size=\"%d\"%s>", x, y, anchor,
          size, extra);
  put_escaped(out, s);
  fputs("</text>\n", out);
}

// Linear map from values to pixels. The pixel ends may run backwards, which put_panel uses for
// scores because SVG's y grows downwards. With 0 .. 1 onto 78 .. 616, 0.25 lands at 78 + 0.25 *
// 538 = 212.5. An empty value range gives pixel_from instead of dividing by zero.
double scaled(double value, double from, double to, double pixel_from, double pixel_to) {
  const double t = to > from ? (value - from) / (to - from) : 0.0;
  return pixel_from + t * (pixel_to - pixel_from);
}

// One panel at x0, y0: frame, grid, tick labels, axis names and the curve.
void put_panel(FILE* out, int x0, int y0, const score_point* points, int count, const char* heading,
               const char* x_name, const char* y_name) {
  double x_high = 0.0;
  // An inverted range stands for "no finite score yet": the first finite score replaces both ends.
  float lo = INFINITY, hi = -INFINITY;
  for (int i = 0; i < count; i++) {
    // Taken before the score is tested, so a point whose score is not finite still widens the x
    // axis.
    x_high = std::max(x_high, points[i].x);
    if (!std::isfinite(points[i].score)) continue;
    lo = std::fmin(lo, points[i].score);
    hi = std::fmax(hi, points[i].score);
  }
  // Still inverted means nothing can be plotted; 0 .. 0 gives chart_axis_round finite input, and
  // the empty panel still gets its axes.
  if (lo > hi) lo = hi = 0.0f;
  const chart_axis ya = chart_axis_round(lo, hi, 4);
  const chart_axis xa = chart_axis_round(0.0, x_high > 0 ? x_high : 1.0, 5);
  const double left = x0 + margin_left, right = x0 + panel_width - margin_right;
  const double top = y0 + margin_top, bottom = y0 + panel_height - margin_bottom;
  put_text(out, x0 + 12, y0 + 22, "start", 14, heading, " font-weight=\"bold\"");
  fprintf(out,
          "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"white\" "
          "stroke=\"#777777\"/>\n",
          left, top, right - left, bottom - top);
  char label[48];
  // Rounded, not truncated, because the quotient of two inexact doubles may fall just below the
  // whole number. It counts steps, so the loop below runs once more than that, to label both ends.
  const int y_ticks = static_cast<int>(std::lround((ya.high - ya.low) / ya.step));
  for (int k = 0; k <= y_ticks; k++) {
    const double v = ya.low + ya.step * k;
    const double py = scaled(v, ya.low, ya.high, bottom, top);
    // The first and last ticks lie on the frame, so only those between get a grid line.
    if (k > 0 && k < y_ticks)
      fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#dadada\"/>\n",
              left, py, right, py);
    snprintf(label, sizeof label, "%.*f", ya.decimals, v);
    put_text(out, left - 6, py + 4, "end", 11, label);
  }
  const int x_ticks = static_cast<int>(std::lround((xa.high - xa.low) / xa.step));
  for (int k = 0; k <= x_ticks; k++) {
    const double v = xa.low + xa.step * k;
    const double px = scaled(v, xa.low, xa.high, left, right);
    fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#777777\"/>\n", px,
            bottom, px, bottom + 4);
    snprintf(label, sizeof label, "%.*f", xa.decimals, v);
    put_text(out, px, bottom + 17, "middle", 11, label);
  }
  put_text(out, (left + right) / 2, bottom + 38, "middle", 12, x_name);
  char rotate[96];
  const double name_x = x0 + 16, name_y = (top + bottom) / 2;
  // The rotation is about the text's own anchor, so the name turns upright without moving away
  // from it.
  snprintf(rotate, sizeof rotate, " transform=\"rotate(-90 %.1f %.1f)\"", name_x, name_y);
  put_text(out, name_x, name_y, "middle", 12, y_name, rotate);
  // The curve, at most DRAW_CHART_POINTS points evenly picked, the last one always.
  const int stride =
      count > DRAW_CHART_POINTS ? (count + DRAW_CHART_POINTS - 1) / DRAW_CHART_POINTS : 1;
  fputs(
      "<polyline class=\"curve\" fill=\"none\" stroke=\"#204a87\" stroke-width=\"2\" "
      "stroke-linejoin=\"round\" points=\"",
      out);
  for (int i = 0; i < count; i++) {
    // The stride is rounded up: 5000 points give (5000 + 1999) / 2000 = 3, so 0, 3, ..., 4998 are
    // drawn, and then 4999 as the last.
    if (i % stride != 0 && i != count - 1) continue;
    // A score that is not finite has no place on the axis; the line joins its drawn neighbours
    // across the gap.
    if (!std::isfinite(points[i].score)) continue;
    fprintf(out, "%.1f,%.1f ", scaled(points[i].x, xa.low, xa.high, left, right),
            scaled(points[i].score, ya.low, ya.high, bottom, top));
  }
  fputs("\"/>\n", out);
}

}  // namespace

score_trace* score_trace_create(void) {
  score_trace* t = static_cast<score_trace*>(orl_calloc(1, sizeof(score_trace)));
  // The clock starts here as well, so a refinement reported before any generation is timed from
  // the creation of the trace.
  if (t) t->last_generation = std::chrono::steady_clock::now();
  return t;
}

void score_trace_generation(score_trace* t, int generation, float score) {
  add_point(&t->generations, &t->generation_count, &t->generation_room, generation, score);
  // Set even when the point found no memory, since the refinement's seconds count from this
  // moment.
  t->last_generation = std::chrono::steady_clock::now();
}

void score_trace_refine(score_trace* t, float score) {
  // Starts the refinement curve from where the search ended. Without a generation there is no such
  // point and the curve begins at the first refinement score.
  if (t->refinement_count == 0 && t->generation_count > 0)
    add_point(&t->refinement, &t->refinement_count, &t->refinement_room, 0.0,
              t->generations[t->generation_count - 1].score);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t->last_generation).count();
  add_point(&t->refinement, &t->refinement_count, &t->refinement_room, seconds, score);
}

void score_trace_svg_write(const score_trace* t, const char* measure, const char* title,
                           const char* path, const char* who) {
  const int panels = t->refinement_count > 0 ? 2 : 1;
  // One panel makes a picture of 640 by 414 pixels, two make 1280 by 414.
  const int width = panel_width * panels, height = title_height + panel_height;
  // Until the commit at the end the guard owns the output and discards it if the function is left
  // early.
  orl_guard<orl_output, orl_output_discard> file(orl_output_open(path, who, ORL_OUTPUT_PLAIN));
  FILE* out = file->stream;
  fprintf(out,
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
          "viewBox=\"0 0 %d %d\" font-family=\"Helvetica, Arial, sans-serif\">\n"
          "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
          width, height, width, height);
  put_text(out, width / 2.0, 24, "middle", 16, title);
  char heading[160], y_name[128];
  snprintf(heading, sizeof heading, "Best %s per generation", measure);
  snprintf(y_name, sizeof y_name, "best %s", measure);
  put_panel(out, 0, title_height, t->generations, t->generation_count, heading, "generation",
            y_name);
  if (panels == 2) {
    snprintf(heading, sizeof heading, "Refinement: best %s against time", measure);
    put_panel(out, panel_width, title_height, t->refinement, t->refinement_count, heading,
              "seconds of refinement", y_name);
  }
  fputs("</svg>\n", out);
  // Ownership leaves the guard here; otherwise it would discard an output already committed.
  orl_output_commit(file.release());
}

void score_trace_delete(score_trace* t) {
  if (!t) return;
  orl_free(t->generations);
  orl_free(t->refinement);
  orl_free(t);
}

// Picks the step by rounding span / steps up to 1, 2, 5 or 10 times a power of ten, then widens
// both ends to multiples of it. For 0.12 .. 0.47 in 4 steps the rough step is 0.0875, the power
// 0.01, the step 0.1, and the axis 0.1 .. 0.5 with one decimal.
chart_axis chart_axis_round(double low, double high, int steps) {
  double span = high - low;
  // Equal ends would make the logarithm below infinite, so a span is invented: 0.3 for a value of
  // 3, 0.01 for a value of 0.
  if (span <= 0.0) span = std::fmax(std::fabs(high) * 0.1, 0.01);
  const double rough = span / steps;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double step = power * (rough <= power         ? 1.0
                               : rough <= 2.0 * power ? 2.0
                               : rough <= 5.0 * power ? 5.0
                                                      : 10.0);
  chart_axis a;
  a.step = step;
  a.low = std::floor(low / step) * step;
  a.high = std::ceil(high / step) * step;
  // Both ends meet when low and high are the same multiple of the step: 0 .. 0 has step 0.005 and
  // becomes 0 .. 0.005.
  if (a.high <= a.low) a.high = a.low + step;
  // The small addend keeps the logarithm of an exact power of ten from falling just under its
  // whole number, which would add a decimal. Step 0.005 gives 3 decimals, step 20 gives 0.
  a.decimals = static_cast<int>(std::fmax(0.0, -std::floor(std::log10(step) + 1e-9)));
  return a;
}
