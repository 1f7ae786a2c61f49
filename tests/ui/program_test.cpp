// SPDX-License-Identifier: MIT
// The `orlan` program itself, started as a user starts it and closed as a window manager
// closes a window.
// (The test framework comes before the X11 headers, whose macros clash with its names.)
#include <gtest/gtest.h>

#include "big_pair.h"
#include "support/test_support.h"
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

// Starts `orlan` with options; its standard output goes to the file out, or is dropped.
pid_t start_orlan(const std::vector<std::string>& options, const std::string& out = "") {
  // Read by the leak checker of a sanitizer build of `orlan` (this program's own checker has
  // read its options at start).
  std::string lsan = getenv("LSAN_OPTIONS") ? getenv("LSAN_OPTIONS") : "";
  if (lsan.find("lsan.supp") == std::string::npos) {
    lsan += ":suppressions=" ORLAN_SOURCE_DIR "/tests/ui/lsan.supp";
    setenv("LSAN_OPTIONS", lsan.c_str(), 1);
  }
  pid_t pid = fork();
  if (pid == 0) {
    int log = out.empty() ? open("/dev/null", O_WRONLY)
                          : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, 1);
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

// Runs xdotool, which acts through the X server as the user's mouse and keyboard do;
// true when it succeeded.
bool xdotool(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>("xdotool")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp("xdotool", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Clicks at x, y of the window (window coordinates).
bool click_at(Window w, int x, int y) {
  return xdotool({"mousemove", "--window", std::to_string(w), std::to_string(x), std::to_string(y),
                  "click", "1"});
}

// Clicks into the field whose middle is at x, y, erases up to eight characters of its text,
// types text and leaves the field with Tab.
bool type_into(Window w, int x, int y, const std::string& text) {
  std::vector<std::string> erase{"key", "End"};
  for (int i = 0; i < 8; i++) erase.push_back("BackSpace");
  return click_at(w, x, y) && xdotool(erase) &&
         (text.empty() || xdotool({"type", "--delay", "1", text})) && xdotool({"key", "Tab"});
}

// Waits until the file holds text, for at most thirty seconds.
bool wait_for_text(const std::string& path, const std::string& text) {
  auto deadline = clock_type::now() + std::chrono::seconds(30);
  while (clock_type::now() < deadline) {
    if (read_file(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Kills the program at the end of a test that stopped before the program ended.
struct program_reaper {
  pid_t pid;
  ~program_reaper() {
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;  // ended and reaped, or never started
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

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

TEST_F(ProgramTest, ClosingTheWindowDuringARunWritesTheFilesAndEndsWithStatusZero) {
  scratch_dir dir;
  big_pair pair(dir);
  const std::string log = dir.file("log.txt");
  const std::string prefix = dir.path() + "/run";
  pid_t pid = start_orlan({"-geometry", "+0+0"}, log);
  program_reaper reaper{pid};
  Window w = wait_for_window(display, "ORLAN++");
  ASSERT_NE(w, 0u);
  // The fields' middles, from the window's layout; a million generations, a statistics
  // record every tenth.
  ASSERT_TRUE(type_into(w, 405, 45, pair.network1));
  ASSERT_TRUE(type_into(w, 405, 79, pair.network2));
  ASSERT_TRUE(type_into(w, 405, 113, dir.path()));
  ASSERT_TRUE(type_into(w, 405, 147, "run"));
  ASSERT_TRUE(type_into(w, 283, 485, "2000"));
  ASSERT_TRUE(type_into(w, 283, 513, "1000000"));
  ASSERT_TRUE(type_into(w, 360, 484, "2"));
  ASSERT_TRUE(type_into(w, 360, 540, "100000"));
  ASSERT_TRUE(click_at(w, 137, 591));
  EXPECT_NE(wait_for_window(display, "ORLAN++ progress"), 0u);
  ASSERT_TRUE(wait_for_text(prefix + "_stats.txt", "generation 10\n"));
  send_close(display, w);
  EXPECT_EQ(wait_for_exit(pid), 0);

  int g = -1;
  const std::string text = read_file(log);
  const size_t at = text.find("Stopped at generation ");
  ASSERT_NE(at, std::string::npos) << text;
  ASSERT_EQ(sscanf(text.c_str() + at, "Stopped at generation %d of 1000000: interrupted\n", &g), 1);
  EXPECT_GE(g, 10);
  EXPECT_EQ(read_file(prefix + "_final_stats.txt"),
            big_pair_final_stats(prefix + "_final_alignment.txt"));
  EXPECT_TRUE(file_present(prefix + "_final_visualize.sif"));
}
