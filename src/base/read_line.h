// SPDX-License-Identifier: MIT
#ifndef ORLAN_BASE_READ_LINE_H
#define ORLAN_BASE_READ_LINE_H

#include <cstdio>

/* read_line: the next line of stream, of any length, without its trailing white space, in a
 * new block the caller releases with orl_free; null at end of input. A failed allocation
 * abandons the run with "Error allocating line buffer. Not enough memory?". Cost: linear in
 * the line's length. */
char* read_line(FILE* stream);

#endif
