#include "run/orl_output.h"

#include "run/orl_error.h"

void orl_output_close(FILE* stream, const char* who, const char* path) {
  if (!stream) return;
  bool failed = fflush(stream) != 0 || ferror(stream) != 0;
  failed = fclose(stream) != 0 || failed;
  if (!failed) return;
  printf("%s: Couldn't write file: %s\n", who, path);
  orl_quit(1);
}
