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

// Shows a run's picture in a window that can zoom it and save it. picture_ is the source that
// every zoom level is drawn from again and that saving uses, while image_ is just its current
// rendering. A zoom step passes from the scroll area to zoom_by, then show_at, then show_scaled.
const int max_width = 900;
const int max_height = 700;
const int button_row = 34;

// The picture's scroll area: Ctrl and the wheel zoom, the wheel alone scrolls as usual.
class PictureScroll : public Fl_Scroll {
 public:
  PictureScroll(int x, int y, int w, int h, ConservedView* view)
      : Fl_Scroll(x, y, w, h), view_(view) {}
  int handle(int event) override {
    // The two factors are reciprocal, so a notch in and a notch out cancel unless zoom_by clamps
    // one. Returning 1 keeps the event from scrolling as well.
    if (event == FL_MOUSEWHEEL && (Fl::event_state() & FL_CTRL) && Fl::event_dy() != 0) {
      view_->zoom_by(Fl::event_dy() < 0 ? 1.25 : 0.8);
      return 1;
    }
    return Fl_Scroll::handle(event);
  }

 private:
  ConservedView* view_;
};

int no_memory() {
  orl_error_memory("the picture");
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
      base_w_(0),
      base_h_(0),
      zoom_(1.0) {}

ConservedView::~ConservedView() {
  // Deleting the window deletes its child widgets too, but the box does not own its image, so
  // image_ is released separately.
  delete window;
  delete image_;
  conserved_picture_delete(picture_);
}

void ConservedView::make_window() {
  if (window) return;
  Fl_Group* current = Fl_Group::current();
  Fl_Group::current(nullptr);  // a window of its own
  window = new Fl_Double_Window(max_width, max_height, CONSERVED_VIEW_TITLE);
  scroll = new PictureScroll(0, 0, max_width, max_height - button_row, this);
  scroll->box(FL_FLAT_BOX);
  scroll->color(FL_WHITE);
  canvas = new Fl_Box(0, 0, 10, 10);
  canvas->box(FL_NO_BOX);
  // Ends the scroll group so that the button joins the window instead of scrolling with the
  // picture.
  scroll->end();
  save_button = new Fl_Button(max_width - 110, max_height - button_row + 5, 100, 24, "Save As...");
  save_button->callback(cb_save, this);
  window->end();
  window->resizable(scroll);
  window->size_range(240, 160);
  Fl_Group::current(current);
}

// The picture drawn by Graphviz at zoom as a toolkit image, or null.
Fl_Image* render(const conserved_picture* picture, double zoom) {
  char* bytes = nullptr;
  size_t size = 0;
  if (conserved_picture_png_zoomed(picture, zoom, &bytes, &size) != 0) return nullptr;
  Fl_PNG_Image* image = nullptr;
  try {
    image = new Fl_PNG_Image(nullptr, reinterpret_cast<const unsigned char*>(bytes),
                             static_cast<int>(size));
  } catch (const std::bad_alloc&) {
    image = nullptr;
  }
  // The image constructor has already decoded the bytes, so they can go now, on the failure path
  // too.
  conserved_picture_data_free(bytes);
  if (image && (image->fail() != 0 || image->w() <= 0)) {
    delete image;
    image = nullptr;
  }
  return image;
}

int ConservedView::open(const draw_job* job) {
  conserved_picture* picture = draw_run_picture(job);
  if (!picture) return 1;
  Fl_Image* image = render(picture, 1.0);
  try {
    if (image) make_window();
  } catch (const std::bad_alloc&) {
    delete image;
    image = nullptr;
  }
  // Up to here no member holding the earlier picture has changed, so a failed open leaves it in
  // place.
  if (!image) {
    conserved_picture_delete(picture);
    return no_memory();
  }
  conserved_picture_delete(picture_);
  picture_ = picture;
  delete image_;
  image_ = image;
  base_w_ = image->w();
  base_h_ = image->h();
  zoom_ = 1.0;
  window->size(std::min(max_width, base_w_ + 20), std::min(max_height, base_h_ + 20 + button_row));
  // Fitted: the whole picture in view, smaller than drawn when it would not fit.
  const double fit =
      std::min({1.0, (window->w() - 20.0) / base_w_, (window->h() - 20.0 - button_row) / base_h_});
  if (fit < 1.0) show_at(fit);
  show_scaled();
  window->show();
  return 0;
}

// Draws the picture again at zoom; 0, or 1 (the picture as it was) when it cannot be.
int ConservedView::show_at(double zoom) {
  Fl_Image* image = render(picture_, zoom);
  if (!image) return 1;
  delete image_;
  image_ = image;
  zoom_ = zoom;
  return 0;
}

void ConservedView::show_scaled() {
  canvas->image(image_);
  canvas->resize(scroll->x(), scroll->y(), image_->w(), image_->h());
  scroll->scroll_to(0, 0);
  scroll->redraw();
}

void ConservedView::zoom_by(double factor) {
  if (!image_) return;
  // Limits the longer side to 8000 pixels: a 4000-pixel base stops at zoom 2. The inner max below
  // keeps clamp's upper bound from falling under 0.125 for huge pictures.
  const double most = std::min(4.0, 8000.0 / std::max(base_w_, base_h_));
  const double zoom = std::clamp(zoom_ * factor, 0.125, std::max(most, 0.125));
  if (zoom == zoom_ || show_at(zoom) != 0) return;
  show_scaled();
}

int ConservedView::save(const char* path) {
  if (!picture_) return no_memory();
  return draw_picture_save(picture_, path);
}

void ConservedView::cb_save(Fl_Widget*, void* self) {
  const char* chosen =
      fl_file_chooser(CONSERVED_VIEW_SAVE_TITLE, "*.{svg,png}", "conserved.svg", 0);
  if (!chosen) return;
  // The alert reads orl_errstr, so it comes before the outcome is cleared.
  if (static_cast<ConservedView*>(self)->save(chosen) != 0) fl_alert("%s", orl_errstr);
  orl_outcome_clear();
}
