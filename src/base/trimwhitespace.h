// SPDX-License-Identifier: MIT
#ifndef ORLAN_BASE_TRIMWHITESPACE_H
#define ORLAN_BASE_TRIMWHITESPACE_H

/* trimwhitespace: works in place. Writes a NUL after the last non-space character (isspace)
 * and returns a pointer to the first one; for a text of white space only, returns a pointer
 * to its terminating NUL and writes nothing. */
char* trimwhitespace(char* text);

#endif
