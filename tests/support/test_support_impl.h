/*
 * Turns the orl_abandon thrown by a callable into the text left in orl_errstr, which is emptied
 * first.
 */
#ifndef ORLAN_TESTS_TEST_SUPPORT_IMPL_H
#define ORLAN_TESTS_TEST_SUPPORT_IMPL_H

#include <cstring>

#include "run/orl_error.h"

template <class F>
std::string abandon_message(F f) {
  orl_errstr[0] = '\0';
  orl_outcome_clear();
  try {
    f();
  } catch (const orl_abandon&) {
    return orl_errstr;
  }
  return "<not abandoned>";
}

#endif
