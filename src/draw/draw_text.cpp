// SPDX-License-Identifier: MIT
#include "draw/draw_text.h"

#include <cstring>

// Escapes markup characters into a new string and finds a path's file name in place.
std::string draw_html_text(const std::string& s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Nothing is copied: "a/b.sif" gives a pointer to "b.sif" and "a/" an empty string.
const char* draw_base_name(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}
