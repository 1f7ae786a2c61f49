/*
 * Writes output files so that the real name changes only after a complete write. orl_output_open
 * builds the record and its stream, the caller writes to that stream, and either orl_output_commit
 * or orl_output_discard ends it. Both of these release the record, so it must not be used
 * afterwards. orl_output_append stands apart: it needs no record and adds to the file directly
 * through a descriptor.
 */
#include "run/orl_output.h"

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "run/orl_alloc.h"
#include "run/orl_error.h"
#include "run/orl_guard.h"

namespace {

[[noreturn]] void output_failure(const char* what, const char* who, const char* path) {
  printf("%s: Couldn't %s file: %s\n", who, what, path);
  orl_quit(1);
}

// Does not close the stream, so callers close it first or have not opened it yet. who is borrowed
// and is not released.
void output_release(orl_output* out) {
  if (!out) return;
  orl_free(out->path);
  orl_free(out->part);
  orl_free(out);
}

// A name is written in place when it exists and is neither a regular file nor a directory:
// renaming over a device or a pipe would replace it instead of writing to it.
bool output_in_place(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// fopen(path, "w") fails on a directory; the ".part" beside it would not.
bool output_is_directory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// dirname may modify its argument, hence the copy. The rename is an entry in the folder, so
// syncing the file alone would not make it last.
int output_sync_folder(const char* path) {
  orl_block_guard copy(orl_strdup(path));
  if (!copy.get()) return -1;
  int folder = open(dirname(static_cast<char*>(copy.get())), O_RDONLY | O_DIRECTORY);
  if (folder < 0) return -1;
  int synced = fsync(folder);
  close(folder);
  return synced;
}

// Flushes, syncs when durable and closes; false when any of it or an earlier write failed.
bool output_close(orl_output* out) {
  bool failed = fflush(out->stream) != 0 || ferror(out->stream) != 0;
  if (!failed && out->durable && out->part) failed = fsync(fileno(out->stream)) != 0;
  // fclose stands left of the || so that it runs even after an earlier failure; the other way
  // round the stream would stay open.
  failed = fclose(out->stream) != 0 || failed;
  out->stream = nullptr;
  return !failed;
}

}  // namespace

char* orl_output_name(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* name = orl_vformat(format, args);
  va_end(args);
  if (!name) {
    orl_error("Error allocating file name. Not enough memory?");
    orl_quit(1);
  }
  return name;
}

orl_output* orl_output_open(const char* path, const char* who, int flags) {
  orl_guard<orl_output, output_release> out(
      static_cast<orl_output*>(orl_calloc(1, sizeof(orl_output))));
  if (out.get()) out->path = orl_strdup(path);
  const bool in_place = output_in_place(path);
  if (out.get() && !in_place) out->part = orl_format("%s.part", path);
  // A null part means out of memory only when the file is not written in place.
  if (!out.get() || !out->path || (!in_place && !out->part)) {
    orl_error("Error allocating file name. Not enough memory?");
    orl_quit(1);
  }
  out->who = who;
  out->durable = flags == ORL_OUTPUT_DURABLE;
  if (output_is_directory(path)) output_failure("open", who, path);
  out->stream = fopen(in_place ? path : out->part, "w");
  if (!out->stream) output_failure("open", who, path);
  return out.release();
}

void orl_output_commit(orl_output* out) {
  if (!out) return;
  bool written = output_close(out);
  if (written && out->part) written = rename(out->part, out->path) == 0;
  if (written && out->part && out->durable) written = output_sync_folder(out->path) == 0;
  if (written) {
    output_release(out);
    return;
  }
  if (out->part) unlink(out->part);
  const char* who = out->who;
  // The path is taken out of the record before its release, because the failure line still has to
  // print it.
  orl_block_guard path(out->path);
  out->path = nullptr;
  output_release(out);
  output_failure("write", who, static_cast<const char*>(path.get()));
}

void orl_output_discard(orl_output* out) {
  if (!out) return;
  if (out->stream) fclose(out->stream);
  if (out->part) unlink(out->part);
  output_release(out);
}

void orl_output_append(const char* path, const char* text, size_t size, const char* who) {
  if (output_is_directory(path)) output_failure("open", who, path);
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) output_failure("open", who, path);
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, text + done, size - done);
    // A signal that interrupts write before any byte is written is no failure; the same bytes are
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool closed = close(fd) == 0;
  if (done < size || !closed) output_failure("write", who, path);
}
