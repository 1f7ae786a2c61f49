// SPDX-License-Identifier: MIT
// The warnings of the notice channel, kept while a warning_capture lives, as a front end that
// takes them (the Python module) receives them; its notes are dropped.
#ifndef ORLAN_TESTS_SUPPORT_WARNING_CAPTURE_H
#define ORLAN_TESTS_SUPPORT_WARNING_CAPTURE_H

#include <string>
#include <vector>

#include "base/orl_notice.h"

class warning_capture {
 public:
  explicit warning_capture(std::vector<std::string>* kept) { orl_notice_divert(keep, kept); }
  ~warning_capture() { orl_notice_divert(nullptr, nullptr); }
  warning_capture(const warning_capture&) = delete;
  warning_capture& operator=(const warning_capture&) = delete;

 private:
  static void keep(orl_notice_kind kind, const char* text, void* user) {
    if (kind == ORL_WARNING) static_cast<std::vector<std::string>*>(user)->push_back(text);
  }
};

#endif
