#include "run/orl_output.h"

#include "run/orl_error.h"

FILE* orl_output_open(const char* path, const char* mode, const char* who) {
  FILE* stream = fopen(path, mode);
  if (stream) return stream;
  printf("%s: Couldn't open file: %s\n", who, path);
  orl_quit(1);
}

void orl_output_close(FILE* stream, const char* who, const char* path) {
  if (!stream) return;
  bool failed = fflush(stream) != 0 || ferror(stream) != 0;
  failed = fclose(stream) != 0 || failed;
  if (!failed) return;
  printf("%s: Couldn't write file: %s\n", who, path);
  orl_quit(1);
}
