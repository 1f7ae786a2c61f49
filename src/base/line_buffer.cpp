// SPDX-License-Identifier: MIT
#include "base/line_buffer.h"

#include <cctype>
#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"

namespace {

const size_t INITIAL_SIZE = 1024;

[[noreturn]] void line_buffer_failure() {
  orl_error_memory("line buffer");
  orl_quit(1);
}

// Doubles the room of b; the old text stays owned by b if that fails.
void grow(line_buffer* b) {
  char* grown = static_cast<char*>(orl_realloc_array(b->text, b->size, 2));
  if (!grown) line_buffer_failure();
  b->text = grown;
  b->size *= 2;
}

// Reads a byte-order mark at the current position, or puts back the bytes read: a name may
// well begin with EF (U+F000 to U+FFFF), and only the whole mark is dropped. glibc takes back
// more than one byte, whatever the stream.
void skip_byte_order_mark(FILE* stream) {
  static const int mark[3] = {0xEF, 0xBB, 0xBF};
  int got[3];
  int n = 0;
  while (n < 3) {
    int c = getc(stream);
    if (c == EOF) break;
    got[n++] = c;
    if (c != mark[n - 1]) break;
  }
  if (n == 3 && got[2] == mark[2]) return;
  while (n > 0) ungetc(got[--n], stream);
}

}  // namespace

FILE* text_open(const char* path) {
  FILE* stream = fopen(path, "r");
  if (stream) skip_byte_order_mark(stream);
  return stream;
}

int text_rewind(FILE* stream) {
  if (fseek(stream, 0, SEEK_SET) != 0) return -1;
  skip_byte_order_mark(stream);
  return 0;
}

line_buffer* line_buffer_create(void) {
  orl_guard<line_buffer, line_buffer_delete> b(
      static_cast<line_buffer*>(orl_calloc(1, sizeof(line_buffer))));
  if (!b.get()) line_buffer_failure();
  b->text = static_cast<char*>(orl_malloc(INITIAL_SIZE));
  if (!b->text) line_buffer_failure();
  b->size = INITIAL_SIZE;
  b->text[0] = '\0';
  return b.release();
}

void line_buffer_delete(line_buffer* b) {
  if (!b) return;
  orl_free(b->text);
  orl_free(b);
}

int line_buffer_read(line_buffer* b, FILE* stream) {
  size_t used = 0;
  int c;
  // The stream belongs to the run's thread alone, so the unlocked read is safe.
  while ((c = getc_unlocked(stream)) != EOF) {
    if (used + 2 > b->size) grow(b);  // room for this character and the NUL
    b->text[used++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  b->text[used] = '\0';
  return used > 0;
}

int line_buffer_read_trimmed(line_buffer* b, FILE* stream) {
  if (!line_buffer_read(b, stream)) return 0;
  size_t n = strlen(b->text);
  while (n > 0 && isspace(static_cast<unsigned char>(b->text[n - 1]))) --n;
  b->text[n] = '\0';
  return 1;
}
