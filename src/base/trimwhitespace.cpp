// SPDX-License-Identifier: MIT
#include "base/trimwhitespace.h"

#include <cctype>
#include <cstring>

char* trimwhitespace(char* text) {
  while (isspace(static_cast<unsigned char>(*text))) ++text;
  // Leaves early so that the length below is at least 1 and end cannot fall before text.
  if (*text == '\0') return text;
  char* end = text + strlen(text) - 1;
  while (end > text && isspace(static_cast<unsigned char>(*end))) --end;
  end[1] = '\0';
  return text;
}
