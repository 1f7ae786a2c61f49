// SPDX-License-Identifier: MIT
// Lock files: one process at a time holds a name, so that a second run of the same output name
// neither interleaves its files with the first one's nor removes the first one's temporary
// files as leftovers. The lock is flock(2) on the file: the system releases it when its holder
// ends in any way, a kill included, so a lock file left by a killed run is no lock. The file
// holds the holder's process id as text ("%ld\n"); it is removed when the lock is released.
#ifndef ORLAN_BASE_ORL_LOCK_H
#define ORLAN_BASE_ORL_LOCK_H

// One lock file held by this process.
struct orl_lock {
  int fd;      // the open lock file, flock'd
  char* path;  // its name
};

// What orl_lock_take found.
enum {
  ORL_LOCK_TAKEN = 0,    // the lock is this process's
  ORL_LOCK_HELD = 1,     // another process holds it
  ORL_LOCK_FOREIGN = 2,  // a file of that name holds something else than a process id
  ORL_LOCK_FAILED = 3    // the file cannot be created or locked (errno says why)
};

/* orl_lock_take: takes the lock file path: a new one (mode 0666 less the umask, holding this
 * process's id from the moment it exists), or one left by an ended holder (its id replaced by
 * this process's); never through a symbolic link. Returns ORL_LOCK_TAKEN with *lock set
 * (orl_lock_delete), ORL_LOCK_HELD with *holder the holder's id (0 when it cannot be read),
 * ORL_LOCK_FOREIGN for a file at path that holds anything but a process id, an empty one
 * included (left as it was), or ORL_LOCK_FAILED with errno set (ENOMEM when the name cannot
 * be stored). Never blocks on the lock, never abandons. Cost: a few opens, stats and writes; a
 * held lock waits up to 0.1 s for its holder's id. */
int orl_lock_take(const char* path, orl_lock** lock, long* holder);

/* orl_lock_delete: removes the lock file (when it is still the locked one), then releases the
 * lock and the record; null does nothing. Never fails. */
void orl_lock_delete(orl_lock* lock);

#endif
