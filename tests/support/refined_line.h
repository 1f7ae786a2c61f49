// SPDX-License-Identifier: MIT
// The "Refined from S to S' in N moves" line of a run's log, for the refinement tests of the
// driver and of the batch tool.
#ifndef ORLAN_TESTS_SUPPORT_REFINED_LINE_H
#define ORLAN_TESTS_SUPPORT_REFINED_LINE_H

#include <cstdio>
#include <string>

struct refined_line {
  double from;
  double to;
  long long moves;
  std::string after;  // the log from the line after it
};

// Finds the line in log; false when there is none or it is malformed.
inline bool find_refined(const std::string& log, refined_line* line) {
  size_t at = log.find("Refined from ");
  if (at == std::string::npos) return false;
  char tail[64];
  if (sscanf(log.c_str() + at, "Refined from %lf to %lf in %lld moves%63[\n]", &line->from,
             &line->to, &line->moves, tail) != 4)
    return false;
  line->after = log.substr(log.find('\n', at) + 1);
  return true;
}

#endif
