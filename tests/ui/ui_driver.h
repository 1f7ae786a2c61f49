// SPDX-License-Identifier: MIT
// Drives the real window in a private X server (Xvfb) the way a user does: clicks, typing,
// focus moves, and the dialogs that open on the way (message boxes read and closed, file
// choosers noted by title and answered).
#ifndef ORLAN_TESTS_UI_UI_DRIVER_H
#define ORLAN_TESTS_UI_UI_DRIVER_H

#include <FL/Fl_Input.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include <deque>
#include <string>
#include <vector>

// The display of the Xvfb server started for this test program, or "" when none could be
// started (the reason is in xvfb_failure()).
const std::string& xvfb_display();
const std::string& xvfb_failure();

// Skips the current test, with the reason, when no X server could be started.
#define REQUIRE_X_SERVER()                                                         \
  do {                                                                             \
    if (xvfb_display().empty()) GTEST_SKIP() << "no X server: " << xvfb_failure(); \
  } while (0)

// Mouse press and release in the middle of the widget.
void ui_click(Fl_Widget* widget);
// One key with the text it produces.
void ui_key(Fl_Window* window, int keysym, const char* text);
// Clicks into the field, erases its text, types text and presses Tab to leave the field.
void ui_type(Fl_Input* field, const std::string& text);
// Lets the toolkit map and draw pending windows.
void ui_settle();

// While alive, every dialog that opens is handled: a message box is read and closed; a file
// chooser is noted by its title and gets the next queued answer (a path, or cancel when the
// queue is empty). The chart window of a run and the picture window are left alone.
class dialog_watch {
 public:
  explicit dialog_watch(Fl_Window* main_window);
  ~dialog_watch();
  dialog_watch(const dialog_watch&) = delete;
  dialog_watch& operator=(const dialog_watch&) = delete;

  void answer_next_chooser(const std::string& path) { answers_.push_back(path); }
  // The next message box that has a button with this label is closed with that button.
  void press_next_button(const std::string& label) { presses_.push_back(label); }

  std::vector<std::string> messages;  // texts of the message boxes, in order
  // The labels of every child of each message box (its text first), in the same order.
  std::vector<std::vector<std::string>> labels;
  std::vector<std::string> choosers;  // titles of the file choosers, in order

 private:
  static void poll(void* self);
  void handle(Fl_Window* dialog);
  void answer_chooser(Fl_Window* dialog);

  Fl_Window* main_window_;
  std::deque<std::string> answers_;
  std::deque<std::string> presses_;
  bool handling_ = false;         // within handle
  Fl_Window* handled_ = nullptr;  // the dialog last handled while it is still shown
};

#endif
