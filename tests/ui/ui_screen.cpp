// SPDX-License-Identifier: MIT
#include "ui_screen.h"

#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "ui_driver.h"

namespace {

// A connection of its own, as another program has; opened once.
Display* other_client() {
  // The static is set on the first call only, so the server must be running by then. A failed open
  // leaves null for the rest of the program, which the callers test for.
  static Display* d = XOpenDisplay(xvfb_display().c_str());
  return d;
}

// Asks the server where the window's own origin lies on the root window. The window must be shown,
// since fl_xid needs an X window, and the callers have ruled out a null connection.
void root_position(Fl_Window* window, int* x, int* y) {
  Display* d = other_client();
  Window child;
  XTranslateCoordinates(d, fl_xid(window), DefaultRootWindow(d), 0, 0, x, y, &child);
}

}  // namespace

std::vector<unsigned long> ui_screen(Fl_Window* window, int x, int y, int w, int h) {
  Display* d = other_client();
  if (!d) return {};
  // The sync is on the toolkit's connection, because a sync on d would not wait for requests still
  // buffered there.
  XSync(fl_display, False);  // everything the toolkit sent is drawn
  int rx, ry;
  root_position(window, &rx, &ry);
  // Reading the root window instead of the window itself gives what is really visible, so a
  // ui_cover on top shows up as black.
  XImage* image = XGetImage(d, DefaultRootWindow(d), rx + x, ry + y, unsigned(w), unsigned(h),
                            AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<unsigned long> pixels;
  pixels.reserve(size_t(w) * size_t(h));
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++) pixels.push_back(XGetPixel(image, i, j));
  XDestroyImage(image);
  return pixels;
}

unsigned long ui_black_pixel() {
  Display* d = other_client();
  return d ? BlackPixel(d, DefaultScreen(d)) : 0;
}

void ui_pointer_to_corner() {
  Display* d = other_client();
  if (!d) return;
  Screen* s = DefaultScreenOfDisplay(d);
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, WidthOfScreen(s) - 1,
               HeightOfScreen(s) - 1);
  XSync(d, False);
}

ui_cover::ui_cover(Fl_Window* window) : display_(other_client()), cover_(0) {
  Display* d = static_cast<Display*>(display_);
  if (!d) return;
  int x, y;
  root_position(window, &x, &y);
  XSetWindowAttributes a;
  a.override_redirect = True;
  a.background_pixel = BlackPixel(d, DefaultScreen(d));
  cover_ = XCreateWindow(d, DefaultRootWindow(d), x, y, unsigned(window->w()),
                         unsigned(window->h()), 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(d, cover_);
  // Waits until the server has mapped the cover, so a test can rely on it once the constructor
  // returns.
  XSync(d, False);
}

ui_cover::~ui_cover() {
  Display* d = static_cast<Display*>(display_);
  if (!d || !cover_) return;
  XDestroyWindow(d, cover_);
  XSync(d, False);
}
