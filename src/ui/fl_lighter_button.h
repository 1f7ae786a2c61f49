// SPDX-License-Identifier: MIT
// A radio light button that runs its callback on every release, also when it is already lit,
// so that a button opening a file chooser opens it again on each click.
#ifndef ORLAN_UI_FL_LIGHTER_BUTTON_H
#define ORLAN_UI_FL_LIGHTER_BUTTON_H

#include <FL/Fl_Light_Button.H>

class Fl_Lighter_Button : public Fl_Light_Button {
 public:
  /* Fl_Lighter_Button: a light button at x, y of size w, h; made a radio button by its owner. */
  Fl_Lighter_Button(int x, int y, int w, int h, const char* label = nullptr);

  /* handle: a push lights the button and turns the other radio buttons of its group off; a
   * release runs the callback whatever the button's state was; every other event is the
   * light button's. Raises nothing. Cost: that of the callback. */
  int handle(int event) override;
};

#endif
