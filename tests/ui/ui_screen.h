// SPDX-License-Identifier: MIT
// What the X server shows, read as another program (or a screenshot tool) reads it, and a
// window of another client that covers the program's window.
#ifndef ORLAN_TESTS_UI_UI_SCREEN_H
#define ORLAN_TESTS_UI_UI_SCREEN_H

#include <FL/Fl_Window.H>

#include <vector>

/* ui_screen: the pixels on screen in the rectangle x, y, w, h of window (window coordinates),
 * one value per pixel, row by row, read once the server has drawn everything the toolkit has
 * sent. Empty when the server cannot be reached. */
std::vector<unsigned long> ui_screen(Fl_Window* window, int x, int y, int w, int h);

/* ui_black_pixel: the value ui_screen gives for black. */
unsigned long ui_black_pixel();

/* ui_pointer_to_corner: moves the mouse pointer to the screen's bottom right corner, off the
 * windows, so that no tooltip opens over what a test reads. */
void ui_pointer_to_corner();

// While alive, a black window of another client lies over the whole of window; when it goes,
// the server asks window to draw what it uncovers again.
class ui_cover {
 public:
  explicit ui_cover(Fl_Window* window);
  ~ui_cover();
  ui_cover(const ui_cover&) = delete;
  ui_cover& operator=(const ui_cover&) = delete;

 private:
  void* display_;
  unsigned long cover_;
};

#endif
