// SPDX-License-Identifier: MIT
#ifndef ORLAN_RUN_PATH_TEST_H
#define ORLAN_RUN_PATH_TEST_H

/* file_exists: 1 when path can be opened for reading (opened and closed at once); 0 otherwise,
 * also for a null path. */
int file_exists(const char* path);

/* is_dir: -1 when path's status cannot be obtained, 1 when it is a directory after symbolic
 * links are followed, 0 when it is something else. */
int is_dir(const char* path);

#endif
