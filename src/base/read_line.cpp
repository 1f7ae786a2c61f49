// SPDX-License-Identifier: MIT
#include "base/read_line.h"

#include <cctype>
#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"

namespace {

// Size of one read: at most PIECE - 1 characters and the NUL.
const size_t PIECE = 1024;

[[noreturn]] void line_buffer_failure(char* buffer) {
  orl_free(buffer);
  orl_error("Error allocating line buffer. Not enough memory?");
  orl_quit(1);
}

// Reads at most max characters into dest, stopping after a line feed, and terminates them.
// Returns how many were read; counting them here rather than with strlen keeps a NUL byte in
// the line from hiding its line feed.
size_t read_piece(FILE* stream, char* dest, size_t max) {
  size_t n = 0;
  int c;
  // The stream belongs to the run's thread alone, so the unlocked read is safe.
  while (n < max && (c = getc_unlocked(stream)) != EOF) {
    dest[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  dest[n] = '\0';
  return n;
}

// Ends the text after its last character that is not white space.
void chop_trailing_space(char* text) {
  size_t n = strlen(text);
  while (n > 0 && isspace(static_cast<unsigned char>(text[n - 1]))) --n;
  text[n] = '\0';
}

}  // namespace

char* read_line(FILE* stream) {
  if (feof(stream)) return nullptr;
  char* buffer = static_cast<char*>(orl_malloc(PIECE));
  if (!buffer) line_buffer_failure(nullptr);
  buffer[0] = '\0';
  size_t next_size = 2 * PIECE;
  size_t used = 0;  // characters held so far
  // Every piece adds at most PIECE - 1 characters and the buffer grows by PIECE before the
  // next one, so the piece plus its NUL always fits after the text already held.
  for (;;) {
    size_t n = read_piece(stream, buffer + used, PIECE - 1);
    if (n == 0) break;
    used += n;
    if (buffer[used - 1] == '\n') break;
    char* grown = static_cast<char*>(orl_realloc_array(buffer, next_size, 1));
    if (!grown) line_buffer_failure(buffer);
    buffer = grown;
    next_size += PIECE;
  }
  if (used == 0) {
    orl_free(buffer);
    return nullptr;
  }
  chop_trailing_space(buffer);
  return buffer;
}
