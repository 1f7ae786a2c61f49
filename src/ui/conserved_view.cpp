// SPDX-License-Identifier: MIT
#include "ui/conserved_view.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cmath>
#include <new>

#include "base/orl_error.h"

namespace {

// Shows one picture in a scrollable window and lets the user zoom and save it. open renders the
// picture to PNG bytes, decodes them and swaps the result in only once all of that has succeeded.
// zoom_by derives a scaled copy from the unscaled image, and show_scaled puts whichever of the two
// applies on the canvas. Saving goes back to the laid-out picture, so the zoom has no effect on
// the file.
const int max_width = 900;
const int max_height = 700;
const int button_row = 34;

// The picture's scroll area: Ctrl and the wheel zoom, the wheel alone scrolls as usual.
class PictureScroll : public Fl_Scroll {
 public:
  PictureScroll(int x, int y, int w, int h, ConservedView* view)
      : Fl_Scroll(x, y, w, h), view_(view) {}
  int handle(int event) override {
    if (event == FL_MOUSEWHEEL && (Fl::event_state() & FL_CTRL) && Fl::event_dy() != 0) {
      // Turning the wheel up gives a negative dy and enlarges. 1.25 and 0.8 are reciprocal, so a
      // step up and a step down cancel out between the limits.
      view_->zoom_by(Fl::event_dy() < 0 ? 1.25 : 0.8);
      return 1;
    }
    return Fl_Scroll::handle(event);
  }

 private:
  ConservedView* view_;
};

int no_memory() {
  orl_error("Error allocating the picture. Not enough memory?");
  return 1;
}

}  // namespace

ConservedView::ConservedView()
    : window(nullptr),
      scroll(nullptr),
      canvas(nullptr),
      save_button(nullptr),
      picture_(nullptr),
      image_(nullptr),
      scaled_(nullptr),
      zoom_(1.0) {}

ConservedView::~ConservedView() {
  // The window goes first because its canvas still points to one of the images; its child widgets
  // go with it.
  delete window;
  delete scaled_;
  delete image_;
  conserved_picture_delete(picture_);
}

void ConservedView::make_window() {
  if (window) return;
  Fl_Group* current = Fl_Group::current();
  Fl_Group::current(nullptr);  // a window of its own
  Fl_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);  // a smoother zoom than the nearest pixel
  window = new Fl_Double_Window(max_width, max_height, CONSERVED_VIEW_TITLE);
  scroll = new PictureScroll(0, 0, max_width, max_height - button_row, this);
  scroll->box(FL_FLAT_BOX);
  scroll->color(FL_WHITE);
  canvas = new Fl_Box(0, 0, 10, 10);
  canvas->box(FL_NO_BOX);
  scroll->end();
  save_button = new Fl_Button(max_width - 110, max_height - button_row + 5, 100, 24,
                              "Save As...");
  save_button->callback(cb_save, this);
  window->end();
  window->resizable(scroll);
  window->size_range(240, 160);
  Fl_Group::current(current);
}

int ConservedView::open(const draw_job* job) {
  conserved_picture* picture = draw_run_picture(job);
  if (!picture) return 1;
  char* bytes = nullptr;
  size_t size = 0;
  if (conserved_picture_png(picture, &bytes, &size) != 0) {
    conserved_picture_delete(picture);
    return no_memory();
  }
  Fl_PNG_Image* image = nullptr;
  try {
    image = new Fl_PNG_Image(nullptr, reinterpret_cast<const unsigned char*>(bytes),
                             static_cast<int>(size));
    make_window();
  } catch (const std::bad_alloc&) {
    delete image;
    image = nullptr;
  }
  // The constructor has already decoded the PNG, so the bytes are no longer needed, whether it
  // succeeded or not.
  conserved_picture_data_free(bytes);
  if (!image || image->fail() != 0 || image->w() <= 0) {
    delete image;
    conserved_picture_delete(picture);
    return no_memory();
  }
  // From here until show_scaled the canvas may point to a deleted image, so that call must come
  // before anything is drawn.
  conserved_picture_delete(picture_);
  picture_ = picture;
  delete scaled_;
  scaled_ = nullptr;
  delete image_;
  image_ = image;
  zoom_ = 1.0;
  window->size(std::min(max_width, image->w() + 20),
               std::min(max_height, image->h() + 20 + button_row));
  show_scaled();
  window->show();
  return 0;
}

void ConservedView::show_scaled() {
  Fl_Image* shown = scaled_ ? scaled_ : image_;
  canvas->image(shown);
  canvas->resize(scroll->x(), scroll->y(), shown->w(), shown->h());
  scroll->scroll_to(0, 0);
  scroll->redraw();
}

void ConservedView::zoom_by(double factor) {
  if (!image_) return;
  // From zoom 3.5 a step up asks for 4.375 and gets 4.
  const double zoom = std::clamp(zoom_ * factor, 0.125, 4.0);
  const int w = std::max(1, static_cast<int>(std::lround(image_->w() * zoom)));
  const int h = std::max(1, static_cast<int>(std::lround(image_->h() * zoom)));
  Fl_Image* copy = nullptr;
  // At exactly 1 copy stays null, which makes show_scaled fall back to image_.
  if (zoom != 1.0) {
    try {
      copy = image_->copy(w, h);
    } catch (const std::bad_alloc&) {
      return;
    }
    if (!copy) return;
  }
  // The old copy goes only now, so the early returns above leave picture and zoom_ matching.
  delete scaled_;
  scaled_ = copy;
  zoom_ = zoom;
  show_scaled();
}

int ConservedView::save(const char* path) {
  if (!picture_) return no_memory();
  return draw_picture_save(picture_, path);
}

void ConservedView::cb_save(Fl_Widget*, void* self) {
  const char* chosen = fl_file_chooser(CONSERVED_VIEW_SAVE_TITLE, "*.{svg,png}", "conserved.svg", 0);
  if (!chosen) return;
  if (static_cast<ConservedView*>(self)->save(chosen) != 0) fl_alert("%s", orl_errstr);
  orl_outcome_clear();
}
