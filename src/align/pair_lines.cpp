// SPDX-License-Identifier: MIT
#include "align/pair_lines.h"

#include <cstring>

#include "align/pair_order.h"
#include "base/line_buffer.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"

namespace {

// The policy's read_failure is itself the format string and path its one argument, whereas the
// other policy messages are plain text that pair_lines_failure inserts before the line number.
[[noreturn]] void pair_lines_read_failure(const pair_lines_policy* policy, const char* path) {
  orl_error_of(ORL_FAILURE_FILE, policy->read_failure, path);
  orl_quit(1);
}

// Where the two names place a line when the first column is always Network 1's.
int pair_lines_place_straight(const graph* network1, const graph* network2, const char* first,
                              const char* second, int* own, int* image) {
  *own = graph_find_vertex_number(network1, first);
  *image = *own >= 0 ? graph_find_vertex_number(network2, second) : -1;
  // A negative image covers both names: the second is looked up only when the first was found.
  return *image < 0 ? PAIR_UNKNOWN : PAIR_PLACED;
}

// One line to its store; false when the file must be read again.
bool pair_lines_line(char* text, int number, const char* path, const pair_lines_policy* policy,
                     const graph* network1, const graph* network2, pair_order* order,
                     pair_lines_outcome* outcome, pair_lines_store_fn store, void* user) {
  char* cursor = nullptr;
  // strtok_r cuts the line in place, so first, second and value point into text and last only as
  // long as it does.
  const char* first = strtok_r(text, policy->name_separators, &cursor);
  if (policy->skip_empty && (!first || first[0] == '#')) return true;
  const char* second = first ? strtok_r(nullptr, policy->name_separators, &cursor) : nullptr;
  const char* value = second && policy->value_separators
                          ? strtok_r(nullptr, policy->value_separators, &cursor)
                          : nullptr;
  // With tokens at 2 or less a missing value gets through as null, and the store has to test for
  // it, as csv_store does.
  if (!second || (policy->tokens > 2 && !value))
    pair_lines_failure(policy->short_line, number, path);
  pair_line line{-1, -1, value, number};
  const int place =
      policy->swappable
          ? pair_order_place(order, network1, network2, first, second, &line.own, &line.image)
          : pair_lines_place_straight(network1, network2, first, second, &line.own, &line.image);
  switch (place) {
    case PAIR_UNKNOWN:
      if (policy->unknown_node) pair_lines_failure(policy->unknown_node, number, path);
      // Without an unknown_node message the line is counted and dropped, and reading goes on.
      ++outcome->unknown_lines;
      return true;
    case PAIR_READ_AGAIN:
      // Returns before the store, so this line is stored only when the next pass reaches it.
      return false;
    case PAIR_ONE_NETWORK:
      pair_lines_failure(policy->one_network, number, path);
    case PAIR_AGAINST_ORDER:
      pair_lines_failure(policy->against_order, number, path);
    default:
      break;
  }
  // The record is a local and its value lies in the line's text, so a store must copy what it
  // keeps.
  store(&line, user);
  return true;
}

// Every line of the file; false when it must be read again from the start.
bool pair_lines_pass(FILE* stream, line_buffer* buffer, const char* path,
                     const pair_lines_policy* policy, const graph* network1, const graph* network2,
                     pair_order* order, pair_lines_outcome* outcome, pair_lines_store_fn store,
                     void* user) {
  // Counts from 1 in each pass, skipped lines included, so that messages give the line's place in
  // the file.
  int number = 0;
  while (line_buffer_read(buffer, stream)) {
    ++number;
    if (!pair_lines_line(buffer->text, number, path, policy, network1, network2, order, outcome,
                         store, user))
      return false;
  }
  // With a null read_failure an error looks like the end of the file, and the caller must notice
  // what is missing, as matrix_read_csv does by its cells still at -1.
  if (policy->read_failure && ferror(stream)) pair_lines_read_failure(policy, path);
  return true;
}

}  // namespace

void pair_lines_failure(const char* what, int line_number, const char* path) {
  orl_error_of(ORL_FAILURE_FORMAT, "%s (line = %d): %s", what, line_number, path);
  orl_quit(1);
}

pair_lines_outcome pair_lines_read(FILE* stream, const char* path, const pair_lines_policy* policy,
                                   const graph* network1, const graph* network2,
                                   pair_lines_store_fn store, pair_lines_restart_fn restart,
                                   void* user) {
  orl_guard<line_buffer, line_buffer_delete> buffer(line_buffer_create());
  // Lives outside the loop so that what one pass settles about the column order holds in the next.
  pair_order order{0, 0, 0};
  pair_lines_outcome outcome{0, 0};
  while (!pair_lines_pass(stream, buffer.get(), path, policy, network1, network2, &order, &outcome,
                          store, user)) {
    // Only a swapped file whose first lines name nodes of both networks comes here, once.
    if (text_rewind(stream) != 0) pair_lines_read_failure(policy, path);
    outcome.unknown_lines = 0;
    // Lines before the one that asked for the reread may already be stored, so restart must undo
    // them. It may be null only for a policy that is not swappable, as straight placement never
    // returns PAIR_READ_AGAIN.
    restart(user);
  }
  outcome.swapped = order.swapped;
  return outcome;
}
