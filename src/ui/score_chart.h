// SPDX-License-Identifier: MIT
// A line chart of the best score of each generation of a run, drawn by hand so that the axes
// follow the scores seen so far: the x axis runs from generation 0 to the last generation
// reported, the y axis from the lowest to the highest best score.
#ifndef ORLAN_UI_SCORE_CHART_H
#define ORLAN_UI_SCORE_CHART_H

#include <FL/Fl_Widget.H>

class ScoreChart : public Fl_Widget {
 public:
  // Points kept at most. Up to this many generations every one is drawn; beyond, every
  // second point is dropped whenever the store is full and the spacing of later points
  // doubled, so the points stay evenly spread over the run.
  static constexpr int capacity = 4096;

  /* ScoreChart: an empty chart at x, y of size w, h, with no measure named. Throws
   * std::bad_alloc when its point store (capacity points of 8 bytes, from orl_malloc_array)
   * cannot be had. */
  ScoreChart(int x, int y, int w, int h);
  ~ScoreChart() override;
  ScoreChart(const ScoreChart&) = delete;
  ScoreChart& operator=(const ScoreChart&) = delete;

  /* reset: forgets every point and names the measure (copied, cut at 95 characters); the
   * heading reads "Best <measure> per generation", and the empty chart "waiting for the first
   * generation". Never fails. */
  void reset(const char* measure);

  /* ended: the run is over; an empty chart then reads "the run ended before its first
   * generation" (a refused launch), not that it waits. Redraws. Never fails. */
  void ended();

  /* add: the best score of a generation; generations come in increasing order from 0 (one
   * not above the last is ignored). Never allocates, never fails. Cost: O(1), O(capacity)
   * when the store is thinned. */
  void add(int generation, float score);

  /* add_refinement: the refinement's best score once done (0 to 1) of its budget is spent;
   * the chart then goes on right of the generations (the plot split in two halves, the second
   * "refinement" from 0 to 100 %) and its heading reads "Best <measure> per generation, then
   * refining". At most refine_capacity points are kept, about evenly spread (the last always
   * shown). Never allocates, never fails. Cost: O(1). */
  void add_refinement(double done, float score);
  static constexpr int refine_capacity = 512;
  int refinement_points() const { return refine_count_; }

  int last_generation() const { return last_generation_; }  // -1 while empty
  const char* empty_text() const { return empty_text_; }    // what the chart shows while empty
  float last_score() const { return last_score_; }
  const char* measure() const { return measure_; }
  const char* heading() const { return heading_; }
  // Points kept, the last reported one included.
  int points() const;
  /* point_at: point i (0 .. points() - 1) of the chart, in generation order. */
  void point_at(int i, int* generation, float* score) const;

 protected:
  void draw() override;

 private:
  struct axis {
    double low, high, step;
    int decimals;  // of the labels
  };
  void thin();
  axis score_axis() const;
  void draw_frame(int left, int top, int right, int bottom, const axis& a);
  void draw_line(int left, int top, int right, int bottom, const axis& a);

  struct point {
    int generation;
    float score;
  };
  struct refine_point {
    float done;
    float score;
  };
  void draw_refinement(int left, int top, int right, int bottom, const axis& a);
  refine_point refine_[refine_capacity];  // in order of done, at least 1/refine_capacity apart
  int refine_count_;
  refine_point refine_last_;  // the last reported
  point* points_;             // in generation order, stride_ or more generations apart
  int count_;
  int stride_;
  int last_generation_;
  float last_score_;
  char measure_[96];
  char heading_[144];
  const char* empty_text_;
};

#endif
