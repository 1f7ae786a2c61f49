// SPDX-License-Identifier: MIT
#include "support/test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Keeps test files in a scratch directory and diverts a descriptor to a temporary file to capture
// what is written to it. mkdtemp fills in the pattern in place; on failure path_ stays empty,
// which the destructor checks before it removes anything. A capture swaps the descriptor in its
// constructor and puts it back in stop, which its destructor also calls.
scratch_dir::scratch_dir() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orlan-test-XXXXXX";
  char* made = mkdtemp(pattern.data());
  path_ = made ? made : "";
}

scratch_dir::~scratch_dir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string scratch_dir::write(const std::string& name, const std::string& text) const {
  std::string full = file(name);
  std::ofstream out(full, std::ios::binary);
  out << text;
  return full;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_present(const std::string& path) { return std::filesystem::exists(path); }

std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

stdout_capture::stdout_capture(int fd) : fd_(fd), saved_fd_(-1), active_(false) {
  char name[] = "/tmp/orlan-stdout-XXXXXX";
  int file = mkstemp(name);
  if (file < 0) return;
  path_ = name;
  // Text buffered earlier goes to the original descriptor, not into the capture.
  fflush(stdout);
  fflush(stderr);
  saved_fd_ = dup(fd_);
  dup2(file, fd_);
  close(file);
  active_ = true;
}

std::string stdout_capture::stop() {
  if (!active_) return "";
  // Pushes buffered text into the capture file before the descriptor is restored.
  fflush(stdout);
  fflush(stderr);
  dup2(saved_fd_, fd_);
  close(saved_fd_);
  active_ = false;
  std::string text = read_file(path_);
  unlink(path_.c_str());
  return text;
}

stdout_capture::~stdout_capture() { stop(); }
