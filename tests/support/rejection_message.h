// SPDX-License-Identifier: MIT
// The message a row of a rejection table gives for its file: each "<path>" in the row's text
// stands for the path the test made the file at.
#ifndef ORLAN_TESTS_SUPPORT_REJECTION_MESSAGE_H
#define ORLAN_TESTS_SUPPORT_REJECTION_MESSAGE_H

#include <string>

/* rejection_message: message with every "<path>" replaced by path. */
inline std::string rejection_message(std::string message, const std::string& path) {
  for (size_t at = message.find("<path>"); at != std::string::npos;
       at = message.find("<path>", at + path.size()))
    message.replace(at, 6, path);
  return message;
}

#endif
