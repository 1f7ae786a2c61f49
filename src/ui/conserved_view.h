// SPDX-License-Identifier: MIT
// The window with the picture of a run's conserved subnetwork (the largest component of its
// "%s_final_visualize.sif"), drawn by Graphviz as PNG: the mouse wheel scrolls it (with
// Shift sideways), Ctrl and the wheel zoom it, and "Save As..." writes it as SVG or PNG.
#ifndef ORLAN_UI_CONSERVED_VIEW_H
#define ORLAN_UI_CONSERVED_VIEW_H

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Scroll.H>

#include "draw/draw_run.h"

// The title of the window.
#define CONSERVED_VIEW_TITLE "ORLAN++ conserved subnetwork"
// The title of its file chooser.
#define CONSERVED_VIEW_SAVE_TITLE "Select where to save the picture"

class ConservedView {
 public:
  ConservedView();
  /* ~ConservedView: destroys the window, the images and the picture. */
  ~ConservedView();
  ConservedView(const ConservedView&) = delete;
  ConservedView& operator=(const ConservedView&) = delete;

  /* open: lays out the conserved subnetwork of job (draw_run_picture), renders it as PNG and
   * shows it in the window (made on first use, at most 900 by 700 pixels, the picture
   * scrollable inside) fitted to it: at zoom 1, or smaller for a picture larger than the
   * window; replaces an earlier picture. Returns 0, or 1 with the text
   * in the error channel (draw_run_picture's, or "Error allocating the picture. Not enough
   * memory?" when it cannot be rendered or shown); the window then keeps what it showed.
   * Cost: the layout and one PNG rendering. */
  int open(const draw_job* job);

  /* zoom_by: scales the picture by factor, within 1/8 and 4 times its size (and at most
   * 8000 pixels on a side), drawn again by Graphviz at that size, not a scaled copy. Never
   * fails: a picture that cannot be drawn again leaves the size as it was. */
  void zoom_by(double factor);
  double zoom() const { return zoom_; }

  /* save: draw_picture_save of the picture to path (PNG for ".png", else SVG). Returns 0, or 1
   * with the text in the error channel. */
  int save(const char* path);

  Fl_Double_Window* window;  // null until the first open
  Fl_Scroll* scroll;
  Fl_Box* canvas;          // holds the picture at the current zoom
  Fl_Button* save_button;  // "Save As..."

 private:
  void make_window();
  int show_at(double zoom);
  void show_scaled();
  static void cb_save(Fl_Widget* w, void* self);

  conserved_picture* picture_;
  Fl_Image* image_;      // the PNG shown, drawn at zoom_
  int base_w_, base_h_;  // its size at zoom 1
  double zoom_;
};

#endif
