// SPDX-License-Identifier: MIT
#include <libgen.h>

#include <cstdio>

#include "align/alignment_file.h"
#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/trimwhitespace.h"
#include "ga/population.h"
#include "ga/population_sort.h"

namespace {

// One read of the list file: at most 511 characters, the line end included.
enum { LIST_READ_SIZE = 512 };

[[noreturn]] void list_no_memory() {
  orl_error_memory("alignment population");
  orl_quit(1);
}

// A heap copy of the directory part of path, as POSIX dirname gives it.
char* list_directory(const char* path) {
  orl_block_guard copy(orl_strdup(path));
  if (!copy.get()) list_no_memory();
  char* directory = orl_strdup(dirname(static_cast<char*>(copy.get())));
  if (!directory) list_no_memory();
  return directory;
}

// directory + "/" + entry on the heap, whatever the lengths.
char* list_entry_path(const char* directory, const char* entry) {
  char* path = orl_format("%s/%s", directory, entry);
  if (!path) list_no_memory();
  return path;
}

// Loads members 0 .. N-1 from the entries of list; the members after the last entry get
// random alignments. A read that fails (a directory opens but cannot be read) is not taken
// for the end of the list.
void list_load_members(population* p, FILE* list, const char* list_path, const char* directory) {
  char line[LIST_READ_SIZE];
  for (int i = 0; i < p->size; i++) {
    if (!fgets(line, sizeof line, list)) {
      if (ferror(list)) {
        orl_error_of(ORL_FAILURE_FORMAT, "Error reading population file: %s", list_path);
        orl_quit(1);
      }
      for (int j = i; j < p->size; j++) alignment_randomize(p->members[j], &p->stream);
      return;
    }
    orl_block_guard path(list_entry_path(directory, trimwhitespace(line)));
    alignment_read(p->members[i], static_cast<const char*>(path.get()), &p->stream);
  }
}

}  // namespace

population* population_read(const carrier* scoring, int size, int elite_count,
                            const graph* network1, const graph* network2, const char* list_path,
                            int thread_count, unsigned seed) {
  orl_file_guard list(text_open(list_path));
  if (!list.get()) {
    orl_error_of(ORL_FAILURE_FORMAT, "Error reading population file: %s", list_path);
    orl_quit(1);
  }
  orl_log("Reading alignments from: %s\n", list_path);
  orl_guard<population, population_delete> guard(
      population_malloc(size, elite_count, network1, network2, thread_count));
  rng_seed(&guard.get()->stream, seed);
  orl_block_guard directory(list_directory(list_path));
  list_load_members(guard.get(), list.get(), list_path, static_cast<const char*>(directory.get()));
  population_sort(guard.get(), scoring);
  return guard.release();
}
