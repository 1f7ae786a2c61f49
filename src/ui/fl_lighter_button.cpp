// SPDX-License-Identifier: MIT
#include "ui/fl_lighter_button.h"

#include <FL/Enumerations.H>

Fl_Lighter_Button::Fl_Lighter_Button(int x, int y, int w, int h, const char* label)
    : Fl_Light_Button(x, y, w, h, label) {}

int Fl_Lighter_Button::handle(int event) {
  switch (event) {
    case FL_PUSH:
      Fl_Light_Button::handle(event);
      setonly();
      return 1;
    case FL_RELEASE:
      // The light button would call back only on a change of state; this one always does.
      do_callback(this, user_data());
      return 1;
    default:
      return Fl_Light_Button::handle(event);
  }
}
