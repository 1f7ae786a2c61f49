// SPDX-License-Identifier: MIT
#include "ui/score_chart.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

#include <cmath>
#include <cstdio>
#include <new>

#include "base/orl_alloc.h"
#include "draw/score_trace.h"

namespace {

// Margins of the plot area inside the widget: room for the heading above, the score labels
// on the left and the generation labels below.
const int margin_left = 64;
const int margin_right = 14;
const int margin_top = 30;
const int margin_bottom = 32;

const Fl_Color line_color = fl_rgb_color(32, 74, 135);
const Fl_Color grid_color = fl_rgb_color(218, 218, 218);

// Maps value linearly from [from, to] to pixels. pixel_from may be the larger end: the score axis
// passes bottom before top, so higher scores lie higher up. For example, 0.5 in 0..1 with bottom
// 200 and top 30 gives 200 + lround(0.5 * -170) = 115. A range without width gives pixel_from
// instead of a division by zero.
int scaled(double value, double from, double to, int pixel_from, int pixel_to) {
  double t = to > from ? (value - from) / (to - from) : 0.0;
  return pixel_from + static_cast<int>(std::lround(t * (pixel_to - pixel_from)));
}

}  // namespace

ScoreChart::ScoreChart(int x, int y, int w, int h)
    : Fl_Widget(x, y, w, h),
      refine_count_(0),
      refine_last_{0.0f, 0.0f},
      points_(static_cast<point*>(orl_malloc_array(capacity, sizeof(point)))),
      count_(0),
      stride_(1),
      last_generation_(-1),
      last_score_(0.0f),
      empty_text_("") {
  // A constructor that throws never gets its destructor run; nothing leaks, since the only
  // allocation is the one that failed.
  if (!points_) throw std::bad_alloc();
  box(FL_FLAT_BOX);
  reset("");
}

ScoreChart::~ScoreChart() { orl_free(points_); }

void ScoreChart::ended() {
  if (last_generation_ < 0) empty_text_ = "the run ended before its first generation";
  redraw();
}

void ScoreChart::reset(const char* measure) {
  // Setting the counts to zero is enough: the old points stay in their arrays, but every reader
  // stops at the counts.
  count_ = 0;
  refine_count_ = 0;
  stride_ = 1;
  last_generation_ = -1;
  last_score_ = 0.0f;
  snprintf(measure_, sizeof measure_, "%s", measure);
  snprintf(heading_, sizeof heading_, "Best %s per generation", measure_);
  empty_text_ = "waiting for the first generation";
  redraw();
}

void ScoreChart::add(int generation, float score) {
  if (generation <= last_generation_) return;
  // Recorded before the spacing tests, so a generation that is not stored still ends the curve and
  // counts in points() and the score axis. Unlike add_refinement, this method asks for no redraw.
  last_generation_ = generation;
  last_score_ = score;
  if (count_ > 0 && generation - points_[count_ - 1].generation < stride_) return;
  // Generations 0 to 4095 fill the store at stride 1. Generation 4096 then thins it to 0, 2, ...,
  // 4094 with stride 2, and is stored itself because it is 2 past 4094.
  if (count_ == capacity) {
    thin();
    if (generation - points_[count_ - 1].generation < stride_) return;
  }
  points_[count_++] = point{generation, score};
}

void ScoreChart::add_refinement(double done, float score) {
  const float d = static_cast<float>(done < 0 ? 0 : done > 1 ? 1 : done);
  if (refine_count_ == 0)
    snprintf(heading_, sizeof heading_, "Best %s per generation, then refining", measure_);
  // Kept even when the tests below drop the point, so the curve ends at the latest report.
  refine_last_ = refine_point{d, score};
  // With 0.1 stored, 0.101 is dropped (0.001 * 512 = 0.512) and 0.102 is stored (1.024). A share
  // below the stored one gives a negative gap and is dropped too, which keeps the array in order.
  if (refine_count_ > 0 && (d - refine_[refine_count_ - 1].done) * refine_capacity < 1.0f) return;
  // Steps of 1/512 from 0 to 1 inclusive make 513 values, one more than fits; the final one is
  // then held by refine_last_ alone.
  if (refine_count_ == refine_capacity) return;
  refine_[refine_count_++] = refine_last_;
  redraw();
}

void ScoreChart::thin() {
  // Copying forward in place is sound because the source index 2 * i is never below i. The first
  // point always stays; of 5 points, 0, 2 and 4 remain, matching (5 + 1) / 2 = 3.
  for (int i = 0; 2 * i < count_; i++) points_[i] = points_[2 * i];
  count_ = (count_ + 1) / 2;
  stride_ *= 2;
}

int ScoreChart::points() const {
  if (last_generation_ < 0) return 0;
  // Once a generation has been reported count_ is at least 1, since add stores the first one
  // unconditionally, so the index is valid.
  return count_ + (points_[count_ - 1].generation != last_generation_);
}

void ScoreChart::point_at(int i, int* generation, float* score) const {
  const point p = i < count_ ? points_[i] : point{last_generation_, last_score_};
  *generation = p.generation;
  *score = p.score;
}

// The score axis: from a multiple of a round step (1, 2 or 5 times a power of ten) at or below
// the lowest finite score to one at or above the highest, in about four steps; a band of
// one step when every score is the same.
ScoreChart::axis ScoreChart::score_axis() const {
  float lo = INFINITY, hi = -INFINITY;
  auto widen = [&](float score) {
    // An infinite score would leave the axis without a finite range.
    if (!std::isfinite(score)) return;
    lo = std::fmin(lo, score);
    hi = std::fmax(hi, score);
  };
  for (int i = 0; i < count_; i++) widen(points_[i].score);
  if (last_generation_ >= 0) widen(last_score_);
  for (int i = 0; i < refine_count_; i++) widen(refine_[i].score);
  if (refine_count_ > 0) widen(refine_last_.score);
  // The bounds are still crossed when no finite score was seen; the axis is then built around 0.
  if (lo > hi) lo = hi = 0.0f;
  const chart_axis a = chart_axis_round(lo, hi, 4);
  return axis{a.low, a.high, a.step, a.decimals};
}

void ScoreChart::draw() {
  draw_box();
  fl_push_clip(x(), y(), w(), h());
  fl_font(FL_HELVETICA_BOLD, 13);
  fl_color(FL_FOREGROUND_COLOR);
  fl_draw(heading_, x() + 10, y() + 6, w() - 20, 18, FL_ALIGN_LEFT | FL_ALIGN_CLIP);
  const int left = x() + margin_left, full_right = x() + w() - margin_right;
  const int top = y() + margin_top, bottom = y() + h() - margin_bottom;
  // With a refinement, the generations take the left half and the refinement the right.
  const int right = refine_count_ > 0 ? (left + full_right) / 2 : full_right;
  const axis a = score_axis();
  // The frame fills the plot area with white, so it must come before the curves.
  draw_frame(left, top, full_right, bottom, a);
  if (last_generation_ >= 0) draw_line(left, top, right, bottom, a);
  if (refine_count_ > 0) draw_refinement(right, top, full_right, bottom, a);
  fl_pop_clip();
}

void ScoreChart::draw_frame(int left, int top, int right, int bottom, const axis& a) {
  fl_rectf(left, top, right - left, bottom - top, FL_WHITE);
  fl_font(FL_HELVETICA, 11);
  char text[32];
  // Rounded because the quotient of doubles may fall just short of a whole number, and truncation
  // would lose the top tick.
  const int ticks = static_cast<int>(std::lround((a.high - a.low) / a.step));
  for (int k = 0; k <= ticks; k++) {
    const double score = a.low + a.step * k;
    const int py = scaled(score, a.low, a.high, bottom, top);
    fl_color(grid_color);
    if (k > 0 && k < ticks) fl_line(left + 1, py, right - 2, py);
    snprintf(text, sizeof text, "%.*f", a.decimals, score);
    fl_color(FL_FOREGROUND_COLOR);
    fl_draw(text, x() + 2, py - 7, margin_left - 8, 14, FL_ALIGN_RIGHT);
  }
  fl_color(FL_DARK3);
  fl_rect(left, top, right - left, bottom - top);
  fl_color(FL_FOREGROUND_COLOR);
  const int last = last_generation_ > 0 ? last_generation_ : 0;
  // The same midpoint as right in draw(); the two must change together, or the divider and labels
  // part from the curves.
  const int split = refine_count_ > 0 ? (left + right) / 2 : right;
  fl_draw("0", left - 20, bottom + 3, 40, 14, FL_ALIGN_CENTER);
  snprintf(text, sizeof text, "%d", last);
  if (last > 0) fl_draw(text, split - 60, bottom + 3, 60, 14, FL_ALIGN_RIGHT);
  fl_draw("generation", left, bottom + 15, split - left, 14, FL_ALIGN_CENTER);
  if (refine_count_ > 0) {
    fl_color(FL_DARK3);
    fl_line(split, top, split, bottom);
    fl_color(FL_FOREGROUND_COLOR);
    fl_draw("100%", right - 60, bottom + 3, 60, 14, FL_ALIGN_RIGHT);
    fl_draw("refinement", split, bottom + 15, right - split, 14, FL_ALIGN_CENTER);
  }
  if (last_generation_ < 0)
    fl_draw(empty_text_, left, top, right - left, bottom - top, FL_ALIGN_CENTER);
}

// The refinement's curve from the last generation's score at its left edge.
void ScoreChart::draw_refinement(int left, int top, int right, int bottom, const axis& a) {
  fl_push_clip(left, top + 1, right - left - 1, bottom - top - 2);
  fl_color(line_color);
  fl_line_style(FL_SOLID | FL_CAP_ROUND | FL_JOIN_ROUND, 2);
  fl_begin_line();
  auto vertex = [&](const refine_point& p) {
    // A skipped score leaves no gap: its neighbours are joined by a straight segment.
    if (!std::isfinite(p.score)) return;
    fl_vertex(scaled(p.done, 0.0, 1.0, left, right), scaled(p.score, a.low, a.high, bottom, top));
  };
  // At share 0 this meets the end of the generations' curve, which has the same score and x
  // position.
  if (last_generation_ >= 0) vertex(refine_point{0.0f, last_score_});
  for (int i = 0; i < refine_count_; i++) vertex(refine_[i]);
  vertex(refine_last_);
  fl_end_line();
  // The line style is global drawing state, so the default is restored for whatever is drawn next.
  fl_line_style(0);
  fl_pop_clip();
}

void ScoreChart::draw_line(int left, int top, int right, int bottom, const axis& a) {
  const double last = last_generation_ > 0 ? last_generation_ : 1;
  fl_push_clip(left + 1, top + 1, right - left - 2, bottom - top - 2);
  fl_color(line_color);
  fl_line_style(FL_SOLID | FL_CAP_ROUND | FL_JOIN_ROUND, 2);
  fl_begin_line();
  auto vertex = [&](const point& p) {
    if (!std::isfinite(p.score)) return;
    fl_vertex(scaled(p.generation, 0.0, last, left, right),
              scaled(p.score, a.low, a.high, bottom, top));
  };
  for (int i = 0; i < count_; i++) vertex(points_[i]);
  // The same test as in points(): the last generation is added only when it is not already the
  // last stored point.
  if (points_[count_ - 1].generation != last_generation_)
    vertex(point{last_generation_, last_score_});
  fl_end_line();
  // A single point (generation 0 alone) still shows as a dot.
  if (last_generation_ == 0 && std::isfinite(last_score_)) {
    const int py = scaled(last_score_, a.low, a.high, bottom, top);
    fl_pie(left - 3, py - 3, 7, 7, 0, 360);
  }
  fl_line_style(0);
  fl_pop_clip();
}
