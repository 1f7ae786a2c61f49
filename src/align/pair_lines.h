// SPDX-License-Identifier: MIT
// The reader of files whose lines each name a Network 1 node and a Network 2 node (and maybe a
// value): sparse similarity pairs, the alignment listings of --evaluate and the ".csv" matrix
// form. It splits the lines into tokens, counts their numbers, places the two names (in either
// column order where the format allows it, reading the file again when the order turns out
// swapped late) and fails with the format's own texts; what a placed line means is left to
// the format. Each format's rules are one pair_lines_policy.
#ifndef ORLAN_ALIGN_PAIR_LINES_H
#define ORLAN_ALIGN_PAIR_LINES_H

#include <cstdio>

#include "network/graph.h"

// One format's rules. Every failure text is printed as "<text> (line = N): <path>".
struct pair_lines_policy {
  const char* read_failure;      // "Error reading similarity file: %s" after a read error;
                                 // nullptr: a read error ends the file like its end
  const char* name_separators;   // the separators that end the two names
  const char* value_separators;  // the separators that end the third token; nullptr: none read
  int skip_empty;                // 1: lines without tokens or whose first starts with '#' are
                                 // skipped; 0: they are short or name an unknown node
  int tokens;                    // the fewest tokens a line has (2 or 3)
  int swappable;                 // 1: the first column may be Network 2's (pair_order_place)
  const char* short_line;        // a line with fewer tokens
  const char* unknown_node;      // a name that neither network has (with swappable 0: a first
                                 // name not Network 1's or a second not Network 2's); nullptr:
                                 // such lines are skipped and counted
  const char* one_network;       // swappable only: both names of one network
  const char* against_order;     // swappable only: the columns swapped against earlier lines
};

// One placed line, as the format's store function gets it.
struct pair_line {
  int own;            // the Network 1 node
  int image;          // the Network 2 node
  const char* value;  // the third token, or nullptr when the line has none
  int number;         // the line number, from 1
};

// What the reading found besides the stored lines.
struct pair_lines_outcome {
  int swapped;        // 1: the file names Network 2's nodes first
  int unknown_lines;  // lines skipped for a node that neither network has
};

// Stores one placed line; may fail (orl_error and orl_quit) with pair_lines_failure.
typedef void (*pair_lines_store_fn)(const pair_line* line, void* user);
// Forgets every line stored so far: the file is read again from its start.
typedef void (*pair_lines_restart_fn)(void* user);

/* pair_lines_read: reads every line of stream (opened on path) by the rules of policy and
 * hands each placed line to store(line, user); lines are read whole, however long. When a swappable
 * file turns out to name Network 2's nodes first after lines already stored straight, it calls
 * restart(user) once, rewinds the stream and reads it again (restart may be null when
 * policy->swappable is 0). Returns the column order and the skipped lines. Abandons (orl_error,
 * orl_quit(1)) with "<policy text> (line = N): <path>" for a short line, an unknown node (when
 * policy->unknown_node is set), two nodes of one network or a line against the order; with
 * policy->read_failure after a read error or a rewind that fails
 * ("Error reading similarity file: <path>"); and as store does. Cost: one pass over the file
 * (two for a file swapped late), four name look-ups, O(log N1 + log N2) comparisons, a line. */
pair_lines_outcome pair_lines_read(FILE* stream, const char* path, const pair_lines_policy* policy,
                                   const graph* network1, const graph* network2,
                                   pair_lines_store_fn store, pair_lines_restart_fn restart,
                                   void* user);

/* pair_lines_failure: abandons the read with "<what> (line = <line_number>): <path>" on
 * standard error (orl_error, orl_quit(1)), for the formats' own checks of a line. Cost: one
 * message. */
[[noreturn]] void pair_lines_failure(const char* what, int line_number, const char* path);

#endif
