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

// The process id a lock file holds: -1 for a file that is no lock file, 0 for an empty one.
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

// The holder of the lock on fd. It writes its id just after it took the lock, so the id is
// given a moment to appear.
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

}  // namespace

int orl_lock_take(const char* path, orl_lock** lock, long* holder) {
  *lock = nullptr;
  *holder = 0;
  for (;;) {
    const int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    if (lock_holder(fd) < 0) {
      close(fd);
      return ORL_LOCK_FOREIGN;
    }
    orl_lock* taken = static_cast<orl_lock*>(orl_calloc(1, sizeof(orl_lock)));
    char* name = taken ? orl_format("%s", path) : nullptr;
    if (!name) {
      orl_free(taken);
      return lock_fail(fd, ENOMEM);
    }
    taken->fd = fd;
    taken->path = name;
    if (!lock_write_holder(fd)) {
      const int reason = errno;
      orl_lock_delete(taken);
      errno = reason;
      return ORL_LOCK_FAILED;
    }
    *lock = taken;
    return ORL_LOCK_TAKEN;
  }
}

void orl_lock_delete(orl_lock* lock) {
  if (!lock) return;
  if (lock_still_named(lock->fd, lock->path)) unlink(lock->path);
  close(lock->fd);
  orl_free(lock->path);
  orl_free(lock);
}
