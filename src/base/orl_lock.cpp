// SPDX-License-Identifier: MIT
#include "base/orl_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/orl_alloc.h"

namespace {

enum { LOCK_TEXT_MAX = 24 };

// The process id a lock file holds: -1 for a file that is no lock file, 0 for an empty one
// (which a lock file never is but while its holder writes it).
long lock_holder(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size >= LOCK_TEXT_MAX) return -1;
  if (info.st_size == 0) return 0;
  char text[LOCK_TEXT_MAX] = "";
  const ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got != info.st_size) return -1;
  text[got] = '\0';
  char* end = nullptr;
  const long id = strtol(text, &end, 10);
  return end != text && text[0] != '-' && text[0] != '+' && end[0] == '\n' && end[1] == '\0' &&
                 id > 0
             ? id
             : -1;
}

// Whether fd is still the file at path: a holder removes the file before it lets go, so a
// lock got on a removed file is no lock on the name.
bool lock_still_named(int fd, const char* path) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && lstat(path, &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// The holder of the lock on fd; its id is given a moment to appear, for a holder that is
// taking over a file left by an ended one (its text cut, then written).
long lock_wait_holder(int fd) {
  long id = lock_holder(fd);
  for (int i = 0; i < 50 && id == 0; i++) {
    usleep(2000);
    id = lock_holder(fd);
  }
  return id > 0 ? id : 0;
}

bool lock_write_holder(int fd) {
  char text[LOCK_TEXT_MAX];
  const int length = snprintf(text, sizeof text, "%ld\n", static_cast<long>(getpid()));
  return ftruncate(fd, 0) == 0 && pwrite(fd, text, static_cast<size_t>(length), 0) == length;
}

int lock_fail(int fd, int reason) {
  close(fd);
  errno = reason;
  return ORL_LOCK_FAILED;
}

orl_lock* lock_record(int fd, const char* path) {
  orl_lock* taken = static_cast<orl_lock*>(orl_calloc(1, sizeof(orl_lock)));
  char* name = taken ? orl_format("%s", path) : nullptr;
  if (!name) {
    orl_free(taken);
    return nullptr;
  }
  taken->fd = fd;
  taken->path = name;
  return taken;
}

// A new lock file at path, locked and holding this process's id from the moment it exists:
// written under a temporary name, locked, then linked to path (which fails when path exists).
// Returns the descriptor, or -1 with errno set (EEXIST: path appeared meanwhile).
int lock_create(const char* path) {
  char* temporary = orl_format("%s.XXXXXX.part", path);
  if (!temporary) {
    errno = ENOMEM;
    return -1;
  }
  const int fd = mkostemps(temporary, 5, O_CLOEXEC);
  int reason = fd < 0 ? errno : 0;
  if (fd >= 0) {
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !lock_write_holder(fd) || link(temporary, path) != 0)
      reason = errno;
    unlink(temporary);
    if (reason != 0) close(fd);
  }
  orl_free(temporary);
  errno = reason;
  return reason == 0 ? fd : -1;
}

}  // namespace

int orl_lock_take(const char* path, orl_lock** lock, long* holder) {
  *lock = nullptr;
  *holder = 0;
  for (;;) {
    int fd = open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = lock_create(path);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) return ORL_LOCK_FAILED;
    } else {
      if (fd < 0) return ORL_LOCK_FAILED;
      if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return lock_fail(fd, errno);
        *holder = lock_wait_holder(fd);
        close(fd);
        return ORL_LOCK_HELD;
      }
      if (!lock_still_named(fd, path)) {
        close(fd);  // got from a holder that was letting go of it: the name again
        continue;
      }
      // Only a file that one of these locks left (its id inside) is taken over.
      if (lock_holder(fd) <= 0) {
        close(fd);
        return ORL_LOCK_FOREIGN;
      }
      if (!lock_write_holder(fd)) return lock_fail(fd, errno);
    }
    *lock = lock_record(fd, path);
    if (*lock) return ORL_LOCK_TAKEN;
    if (lock_still_named(fd, path)) unlink(path);
    return lock_fail(fd, ENOMEM);
  }
}

void orl_lock_delete(orl_lock* lock) {
  if (!lock) return;
  if (lock_still_named(lock->fd, lock->path)) unlink(lock->path);
  close(lock->fd);
  orl_free(lock->path);
  orl_free(lock);
}
