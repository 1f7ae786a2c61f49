// SPDX-License-Identifier: MIT
#include "ui_driver.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Return_Button.H>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// One Xvfb for the whole test program; -displayfd lets the server pick a free display, so
// test programs running side by side never collide.
class xvfb_server : public ::testing::Environment {
 public:
  void SetUp() override { start(); }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string display;
  std::string failure = "not started";

 private:
  void start() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) exec_server(fds[1]);
    close(fds[1]);
    display = read_display(fds[0]);
    close(fds[0]);
    if (display.empty()) {
      failure = "Xvfb could not be started (is the xvfb package installed?)";
      return;
    }
    setenv("DISPLAY", display.c_str(), 1);
  }
  [[noreturn]] static void exec_server(int fd) {
    char fdtext[16];
    snprintf(fdtext, sizeof fdtext, "%d", fd);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fdtext, "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  static std::string read_display(int fd) {
    std::string number;
    pollfd p{fd, POLLIN, 0};
    char c;
    while (poll(&p, 1, 20000) == 1 && read(fd, &c, 1) == 1 && c != '\n') number += c;
    return number.empty() ? "" : ":" + number;
  }
  pid_t pid_ = -1;
};

xvfb_server* server =
    static_cast<xvfb_server*>(::testing::AddGlobalTestEnvironment(new xvfb_server));

char key_text[2];

bool starts_with(const char* text, const char* prefix) {
  return text && strncmp(text, prefix, strlen(prefix)) == 0;
}

Fl_Widget* find_return_button(Fl_Group* g) {
  for (int i = 0; i < g->children(); i++) {
    Fl_Widget* w = g->child(i);
    if (dynamic_cast<Fl_Return_Button*>(w)) return w;
    if (Fl_Group* sub = w->as_group())
      if (Fl_Widget* found = find_return_button(sub)) return found;
  }
  return nullptr;
}

}  // namespace

// The font library behind the toolkit keeps caches at exit in blocks it no longer points to,
// and Graphviz (the picture window) keeps the text of its plugin configuration; they are not
// this program's leaks. Graphviz is named by its library, as the quick unwinding of this
// process stops inside it. (Read by the leak checker of sanitizer builds only.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libgvc.so\n";
}

const std::string& xvfb_display() { return server->display; }
const std::string& xvfb_failure() { return server->failure; }

void ui_click(Fl_Widget* widget) {
  Fl_Window* win = widget->window();
  Fl::e_x = widget->x() + widget->w() / 2;
  Fl::e_y = widget->y() + widget->h() / 2;
  Fl::e_x_root = win->x() + Fl::e_x;
  Fl::e_y_root = win->y() + Fl::e_y;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  Fl::e_clicks = 0;
  Fl::e_is_click = 1;
  Fl::e_state = FL_BUTTON1;
  Fl::handle(FL_PUSH, win);
  Fl::e_state = 0;
  Fl::handle(FL_RELEASE, win);
}

void ui_key(Fl_Window* window, int keysym, const char* text) {
  Fl::e_keysym = keysym;
  Fl::e_original_keysym = keysym;
  Fl::e_state = 0;
  Fl::e_text = const_cast<char*>(text);
  Fl::e_length = static_cast<int>(strlen(text));
  Fl::handle(FL_KEYBOARD, window);
  Fl::e_text = key_text;
  key_text[0] = '\0';
  Fl::e_length = 0;
}

void ui_type(Fl_Input* field, const std::string& text) {
  Fl_Window* win = field->window();
  ui_click(field);
  ui_key(win, FL_End, "");
  for (int n = field->size(); n > 0; n--) ui_key(win, FL_BackSpace, "");
  static char one[2];
  for (char c : text) {
    one[0] = c;
    ui_key(win, c, one);
  }
  ui_key(win, FL_Tab, "\t");
}

void ui_settle() {
  for (int i = 0; i < 5; i++) Fl::wait(0.01);
}

dialog_watch::dialog_watch(Fl_Window* main_window) : main_window_(main_window) {
  Fl::add_timeout(0.02, poll, this);
}

dialog_watch::~dialog_watch() { Fl::remove_timeout(poll, this); }

void dialog_watch::poll(void* self) {
  dialog_watch* watch = static_cast<dialog_watch*>(self);
  // Answering a chooser can process events (it reads the new folder), and with them this
  // timer; and a chooser answered may stay on screen a moment. Neither is handled again.
  if (watch->handling_) return;
  if (watch->handled_ && !watch->handled_->shown()) watch->handled_ = nullptr;
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    // Not dialogs: the chart window and the picture window.
    if (w->label() && (strcmp(w->label(), "ORLAN++ progress") == 0 ||
                       strcmp(w->label(), "ORLAN++ conserved subnetwork") == 0))
      continue;
    if (w != watch->main_window_ && w != watch->handled_ && w->shown() && w->visible()) {
      watch->handling_ = true;
      watch->handle(w);
      watch->handling_ = false;
      watch->handled_ = w->shown() ? w : nullptr;
      break;
    }
  }
  Fl::repeat_timeout(0.02, poll, self);
}

// The file and directory choosers of the window all have titles that begin with "Select ";
// a message box shows its text in its first child.
void dialog_watch::handle(Fl_Window* dialog) {
  if (starts_with(dialog->label(), "Select ")) {
    choosers.push_back(dialog->label());
    answer_chooser(dialog);
    return;
  }
  if (dialog->children() == 0) return;  // not a dialog: a tooltip, say
  const char* text = dialog->child(0)->label();
  messages.push_back(text ? text : "");
  labels.emplace_back();
  for (int i = 0; i < dialog->children(); i++) {
    const char* label = dialog->child(i)->label();
    labels.back().push_back(label ? label : "");
  }
  if (!presses_.empty()) {
    for (int i = 0; i < dialog->children(); i++) {
      Fl_Widget* button = dialog->child(i);
      if (button->label() && presses_.front() == button->label() && button->visible()) {
        presses_.pop_front();
        button->do_callback();
        return;
      }
    }
  }
  dialog->do_callback();
  if (dialog->shown()) dialog->hide();
}

void dialog_watch::answer_chooser(Fl_Window* dialog) {
  if (answers_.empty()) {
    dialog->do_callback();  // what the window's close button does: cancel
    return;
  }
  Fl_File_Chooser* chooser = static_cast<Fl_File_Chooser*>(dialog->user_data());
  chooser->value(answers_.front().c_str());
  answers_.pop_front();
  find_return_button(dialog)->do_callback();
}
