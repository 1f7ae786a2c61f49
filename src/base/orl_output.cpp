// SPDX-License-Identifier: MIT
#include "base/orl_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <libgen.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"

namespace {

[[noreturn]] void output_failure(const char* what, const char* who, const char* path) {
  orl_error_of(ORL_FAILURE_FILE, "%s: Couldn't %s file: %s", who, what, path);
  orl_quit(1);
}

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

// fopen(path, "w") fails on a directory; a temporary file beside it would not.
bool output_is_directory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Six letters or digits that another user cannot guess; the clock stands in for the random
// source where there is none (the exclusive creation keeps the file safe all the same).
void output_random_letters(char* letters) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long mixed =
        static_cast<unsigned long long>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
        static_cast<unsigned long long>(getpid());
    for (size_t i = 0; i < sizeof bytes; i++)
      bytes[i] = static_cast<unsigned char>(mixed >> (8 * i));
  }
  for (size_t i = 0; i < sizeof bytes; i++) letters[i] = alphabet[bytes[i] % 62];
}

// Creates "<path>.XXXXXX.part" for writing: exclusively (a name already there, a planted
// symbolic link included, is never opened; another name is drawn), with mode 0666 less the
// umask, as fopen gives. Returns the descriptor and sets *name (released by the caller), or
// -1 with errno set and *name null.
int output_create_temporary(const char* path, char** name) {
  *name = nullptr;
  for (int attempt = 0; attempt < 100; attempt++) {
    char letters[7] = "";
    output_random_letters(letters);
    orl_block_guard candidate(orl_format("%s.%s.part", path, letters));
    if (!candidate.get()) {
      errno = ENOMEM;
      return -1;
    }
    const int fd = open(static_cast<const char*>(candidate.get()),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *name = static_cast<char*>(candidate.release());
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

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
    orl_error_memory("file name");
    orl_quit(1);
  }
  return name;
}

orl_output* orl_output_open(const char* path, const char* who, int flags) {
  orl_guard<orl_output, output_release> out(
      static_cast<orl_output*>(orl_calloc(1, sizeof(orl_output))));
  if (out.get()) out->path = orl_strdup(path);
  if (!out.get() || !out->path) {
    orl_error_memory("file name");
    orl_quit(1);
  }
  out->who = who;
  out->durable = flags == ORL_OUTPUT_DURABLE;
  if (output_is_directory(path)) output_failure("open", who, path);
  if (output_in_place(path)) {
    out->stream = fopen(path, "w");
  } else {
    const int fd = output_create_temporary(path, &out->part);
    if (fd < 0 && errno == ENOMEM) {
      orl_error_memory("file name");
      orl_quit(1);
    }
    if (fd >= 0) out->stream = fdopen(fd, "w");
    if (fd >= 0 && !out->stream) close(fd);
  }
  if (!out->stream) {
    if (out->part) unlink(out->part);
    output_failure("open", who, path);
  }
  return out.release();
}

void orl_output_commit(orl_output* out) { orl_output_commit_all(&out, 1); }

void orl_output_commit_all(orl_output* const* outs, int count) {
  int failed = -1;
  for (int i = 0; i < count; i++)
    if (outs[i] && !output_close(outs[i]) && failed < 0) failed = i;
  for (int i = 0; i < count && failed < 0; i++) {
    orl_output* out = outs[i];
    if (!out || !out->part) continue;
    if (rename(out->part, out->path) != 0) {
      failed = i;
      break;
    }
    orl_free(out->part);
    out->part = nullptr;
    if (out->durable && output_sync_folder(out->path) != 0) failed = i;
  }
  if (failed >= 0)
    orl_error_of(ORL_FAILURE_FILE, "%s: Couldn't write file: %s", outs[failed]->who,
                 outs[failed]->path);
  for (int i = 0; i < count; i++) {
    if (outs[i] && outs[i]->part) unlink(outs[i]->part);
    output_release(outs[i]);
  }
  if (failed >= 0) orl_quit(1);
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
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool closed = close(fd) == 0;
  if (done < size || !closed) output_failure("write", who, path);
}

int orl_output_place_check(const char* path) {
  if (output_in_place(path)) return 0;
  char* name = nullptr;
  const int fd = output_create_temporary(path, &name);
  if (fd < 0) return errno;
  close(fd);
  unlink(name);
  orl_free(name);
  return 0;
}

namespace {

const char* output_last_component(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

bool output_is_leftover(const char* name, const char* const* stems, int count) {
  const size_t length = strlen(name);
  if (length < 5 || strcmp(name + length - 5, ".part") != 0) return false;
  for (int i = 0; i < count; i++) {
    const char* stem = output_last_component(stems[i]);
    const size_t stem_length = strlen(stem);
    // At least "part" after the stem: a stem's last "." may be the one of ".part".
    if (length >= stem_length + 4 && strncmp(name, stem, stem_length) == 0) return true;
  }
  return false;
}

}  // namespace

void orl_output_clear_leftovers(const char* const* stems, int count) {
  if (count < 1) return;
  const char* slash = strrchr(stems[0], '/');
  orl_block_guard folder_name(
      slash ? orl_output_name("%.*s", static_cast<int>(slash - stems[0]), stems[0]) : nullptr);
  // "/x" has the root as its folder.
  const char* folder_path = !slash              ? "."
                            : slash == stems[0] ? "/"
                                                : static_cast<const char*>(folder_name.get());
  DIR* folder = opendir(folder_path);
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    if (!output_is_leftover(entry->d_name, stems, count)) continue;
    struct stat info;
    if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(info.st_mode))
      continue;
    unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}
