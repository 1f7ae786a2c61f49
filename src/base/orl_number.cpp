// SPDX-License-Identifier: MIT
#include "base/orl_number.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// strtoll and strtod skip white space before the number; here it makes the text no number.
bool orl_number_starts(const char* text) {
  return text[0] != '\0' && !isspace(static_cast<unsigned char>(text[0]));
}

}  // namespace

int orl_number_integer(const char* text, long long least, long long most, long long* value) {
  if (!orl_number_starts(text)) return ORL_NUMBER_NONE;
  char* end = nullptr;
  // A successful strtoll leaves errno as it was, so an ERANGE from an earlier call would pass for
  // an overflow here.
  errno = 0;
  const long long v = strtoll(text, &end, 10);
  if (end == text || *end != '\0') return ORL_NUMBER_NONE;
  // Beyond long long, strtoll gives LLONG_MIN or LLONG_MAX with ERANGE: outside any range.
  const bool beyond = errno == ERANGE;
  // Beyond long long the sign alone picks the side: a v of LLONG_MIN is not less than a least of
  // LLONG_MIN, so comparing would accept it.
  const bool below = beyond ? v < 0 : v < least;
  const bool above = beyond ? v > 0 : v > most;
  if (below || above) {
    *value = below ? least : most;
    return ORL_NUMBER_RANGE;
  }
  *value = v;
  return ORL_NUMBER_OK;
}

int orl_number_decimal(const char* text, double* value) {
  return orl_number_decimal_unit(text, "", value);
}

int orl_number_decimal_unit(const char* text, const char* unit, double* value) {
  if (!orl_number_starts(text)) return ORL_NUMBER_NONE;
  char* end = nullptr;
  const double v = strtod(text, &end);
  // With the empty unit of orl_number_decimal, the number must end the text.
  if (end == text || strcmp(end, unit) != 0) return ORL_NUMBER_NONE;
  *value = v;
  return ORL_NUMBER_OK;
}

double orl_number_float_decimal(float value) {
  if (!std::isfinite(value)) return value;
  char text[32];
  // For the float nearest 0.804, one and two digits both give "0.8", which reads back as another
  // float; three give "0.804", which matches and is returned as a double.
  for (int digits = 1; digits < 9; ++digits) {
    snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (strtof(text, nullptr) == value) return strtod(text, nullptr);
  }
  // Nine significant digits tell any two floats apart, so this needs no check.
  snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return strtod(text, nullptr);
}
