// The `orlan` program itself, started as a user starts it and closed as a window manager
// closes a window.
// (The test framework comes before the X11 headers, whose macros clash with its names.)
#include <gtest/gtest.h>

#include "ui_driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

pid_t start_orlan(const std::vector<std::string>& options) {
  // Read by the leak checker of a sanitizer build of `orlan` (this program's own checker has
  // read its options at start).
  std::string lsan = getenv("LSAN_OPTIONS") ? getenv("LSAN_OPTIONS") : "";
  if (lsan.find("lsan.supp") == std::string::npos) {
    lsan += ":suppressions=" ORLAN_SOURCE_DIR "/tests/ui/lsan.supp";
    setenv("LSAN_OPTIONS", lsan.c_str(), 1);
  }
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> argv{const_cast<char*>(ORLAN_UI_BINARY)};
    for (const std::string& o : options) argv.push_back(const_cast<char*>(o.c_str()));
    argv.push_back(nullptr);
    execv(ORLAN_UI_BINARY, argv.data());
    _exit(127);
  }
  return pid;
}

// The top-level window with this title (no window manager runs, so top-level windows are
// children of the root), or 0 once ten seconds have passed.
Window wait_for_window(Display* d, const char* title) {
  auto deadline = clock_type::now() + std::chrono::seconds(10);
  while (clock_type::now() < deadline) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
    Window found = 0;
    for (unsigned i = 0; i < n && !found; i++) {
      char* name = nullptr;
      if (XFetchName(d, children[i], &name) && name) {
        if (std::string(name) == title) found = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
    if (found) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// What a window manager's close button sends.
void send_close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

// The exit status, or -1 when the program is still running after ten seconds (it is then
// killed).
int wait_for_exit(pid_t pid) {
  auto deadline = clock_type::now() + std::chrono::seconds(10);
  int status = 0;
  while (clock_type::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_X_SERVER();
    display = XOpenDisplay(xvfb_display().c_str());
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }
  Display* display = nullptr;
};

}  // namespace

TEST_F(ProgramTest, ClosingTheIdleWindowEndsTheProgramWithStatusZero) {
  pid_t pid = start_orlan({});
  Window w = wait_for_window(display, "ORLAN++");
  ASSERT_NE(w, 0u);
  send_close(display, w);
  EXPECT_EQ(wait_for_exit(pid), 0);
}

TEST_F(ProgramTest, TakesTheToolkitsStandardWindowOptions) {
  pid_t pid = start_orlan({"-geometry", "700x650+20+30", "-title", "Job A"});
  Window w = wait_for_window(display, "Job A");
  ASSERT_NE(w, 0u);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(display, w, &a));
  EXPECT_EQ(a.width, 700);
  EXPECT_EQ(a.height, 650);
  send_close(display, w);
  EXPECT_EQ(wait_for_exit(pid), 0);
}
