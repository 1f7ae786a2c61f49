// SPDX-License-Identifier: MIT
// Small helpers for the tests: scratch directories, inline files, captured standard output.
#ifndef ORLAN_TESTS_TEST_SUPPORT_H
#define ORLAN_TESTS_TEST_SUPPORT_H

#include <string>

#include "base/orl_error.h"
#include "random/rng.h"

// A fresh directory under the system's temporary directory, removed with its contents when
// the object goes away.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::string& path() const { return path_; }
  // Writes text to the file name inside the directory and returns its full path.
  std::string write(const std::string& name, const std::string& text) const;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A generator stream seeded with seed: it draws what rand() draws after srand(seed).
inline rng seeded_rng(unsigned seed) {
  rng r;
  rng_seed(&r, seed);
  return r;
}

// Whole contents of a file; empty when it cannot be read.
std::string read_file(const std::string& path);
bool file_present(const std::string& path);

// The text with every line feed written as a carriage return and a line feed, as files saved on
// Windows have them.
std::string with_crlf(const std::string& text);

// Captures what the process writes to standard output (file descriptor 1), or to the
// descriptor fd (2: standard error), from its construction to stop().
class stdout_capture {
 public:
  explicit stdout_capture(int fd = 1);
  ~stdout_capture();
  std::string stop();

 private:
  int fd_;
  int saved_fd_;
  std::string path_;
  bool active_;
};

// Runs f, which must abandon the run; returns the error text it left in orl_errstr, or
// "<not abandoned>" when it returned normally.
template <class F>
std::string abandon_message(F f) {
  orl_errstr[0] = '\0';
  orl_outcome_clear();
  try {
    f();
  } catch (const orl_abandon&) {
    return orl_errstr;
  }
  return "<not abandoned>";
}

#endif
