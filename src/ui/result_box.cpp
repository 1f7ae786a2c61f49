// SPDX-License-Identifier: MIT
#include "ui/result_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>

#include "ui/orlan_loop.h"

namespace {

// Shows a modal window and runs a nested event loop until it is hidden. The texts are measured
// first, and the window's size and the place of each widget follow from those measurements. The
// callbacks and the loop share a box_state on the stack of result_box_show, reached through the
// window's user data: a callback stores the choice and hides the window, the loop then ends, and
// the choice is returned as the window is destroyed.
const int margin = 12;
const int icon_size = 50;
const int button_height = 25;
const int button_width = 215;
const int text_size = 14;
const char* const heading_text = "Scores of the final alignment";

struct box_state {
  Fl_Window* window;
  int choice;
};

// The button's index travels inside the callback's pointer argument, so it is cast back rather
// than dereferenced. The window is hidden, not deleted, because the loop still asks it shown() and
// the unique_ptr owns it.
void cb_button(Fl_Widget* w, void* choice) {
  box_state* state = static_cast<box_state*>(w->window()->user_data());
  state->choice = static_cast<int>(reinterpret_cast<long>(choice));
  state->window->hide();
}

void cb_close(Fl_Widget* w, void*) {
  box_state* state = static_cast<box_state*>(w->user_data());
  state->choice = RESULT_CLOSE;
  state->window->hide();
}

// The size of text at the box's font.
void text_size_of(const char* text, int* w, int* h) {
  *w = 0;
  *h = 0;
  // fl_measure works with the current font, so the font must be set first and match the one the
  // label is drawn with; a width of 0 means no wrapping.
  fl_font(FL_HELVETICA, text_size);
  fl_measure(text, *w, *h, 0);
}

Fl_Box* text_box(int x, int y, int w, int h, const char* text) {
  Fl_Box* box = new Fl_Box(x, y, w, h, text);
  box->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE);
  box->labelsize(text_size);
  return box;
}

}  // namespace

int result_box_show(const char* summary, const char* scores) {
  int summary_w, summary_h, scores_w = 0, scores_h = 0;
  text_size_of(summary, &summary_w, &summary_h);
  const bool has_scores = scores[0] != '\0';
  if (has_scores) {
    text_size_of(scores, &scores_w, &scores_h);
    int heading_w = 0, unused = 0;
    fl_font(FL_HELVETICA_BOLD, text_size);
    fl_measure(heading_text, heading_w, unused, 0);
    scores_w = std::max(scores_w, heading_w);
  }
  const int heading_h = has_scores ? text_size + 8 : 0;
  const int text_x = margin + icon_size + margin;
  const int scores_x = text_x + summary_w + 2 * margin;
  const int buttons_w = 3 * button_width + 2 * margin;
  // The buttons set a minimum width. With a summary 300 wide and scores 150 wide, scores_x is 398,
  // the texts need 398 + 200 + 12 = 610 and the buttons 74 + 669 + 12 = 755, so the window is 755
  // wide.
  const int width =
      std::max(scores_x + std::max(scores_w, 200) + margin, text_x + buttons_w + margin);
  const int text_h = std::max({summary_h, scores_h + heading_h, icon_size});
  const int height = margin + text_h + margin + button_height + margin;

  box_state state{nullptr, RESULT_CLOSE};
  Fl_Group* current = Fl_Group::current();
  // With no current group the new window becomes a top-level one instead of a child of whatever
  // group is open.
  Fl_Group::current(nullptr);
  std::unique_ptr<Fl_Window> window(new Fl_Window(width, height, RESULT_BOX_TITLE));
  state.window = window.get();
  text_box(text_x, margin, summary_w + margin, text_h, summary);  // the first child
  Fl_Box* icon = new Fl_Box(margin, margin, icon_size, icon_size, "i");
  icon->box(FL_THIN_UP_BOX);
  icon->labelfont(FL_TIMES_BOLD);
  icon->labelsize(34);
  icon->color(FL_WHITE);
  icon->labelcolor(FL_BLUE);
  if (has_scores) {
    Fl_Box* heading =
        text_box(scores_x, margin, width - scores_x - margin, heading_h, heading_text);
    heading->labelfont(FL_HELVETICA_BOLD);
    text_box(scores_x, margin + heading_h, width - scores_x - margin, scores_h, scores);
  }
  const int y = height - margin - button_height;
  const char* labels[] = {"Close", ORLAN_SHOW_CONSERVED, RESULT_BOX_REPORT};
  for (int k = 0; k < 3; k++) {
    // Placed from the right edge: k = 2 ends one margin before it. The order of the labels must
    // match RESULT_CLOSE, RESULT_SHOW_CONSERVED and RESULT_REPORT, since k itself is returned as
    // the choice.
    const int x = width - (3 - k) * (button_width + margin);
    Fl_Button* b = k == 0 ? new Fl_Return_Button(x, y, button_width, button_height, labels[k])
                          : new Fl_Button(x, y, button_width, button_height, labels[k]);
    b->callback(cb_button, reinterpret_cast<void*>(static_cast<long>(k)));
  }
  window->end();
  window->user_data(&state);
  window->callback(cb_close, &state);
  window->set_modal();
  Fl_Group::current(current);
  window->show();
  while (window->shown()) Fl::wait();
  return state.choice;
}
