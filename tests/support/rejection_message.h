// SPDX-License-Identifier: MIT
// The message a row of a rejection table gives for its file: "<path>" in the row's text
// stands for the path the test made the file at.
#ifndef ORLAN_TESTS_SUPPORT_REJECTION_MESSAGE_H
#define ORLAN_TESTS_SUPPORT_REJECTION_MESSAGE_H

#include <string>

/* rejection_message: message with its "<path>" (if any) replaced by path. */
inline std::string rejection_message(std::string message, const std::string& path) {
  const size_t at = message.find("<path>");
  return at == std::string::npos ? message : message.replace(at, 6, path);
}

#endif
