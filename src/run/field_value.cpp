// SPDX-License-Identifier: MIT
#include "run/field_value.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "base/orl_number.h"

int field_value_int(const char* text, bool* found) {
  long long v = 0;
  const int read = orl_number_integer(text, INT_MIN, INT_MAX, &v);
  if (found) *found = read != ORL_NUMBER_NONE;
  if (read == ORL_NUMBER_NONE) return text[0] == '\0' ? 0 : INT_MIN;
  return static_cast<int>(v);
}

float field_value_float(const char* text, bool* found) {
  double v = 0.0;
  const int read = orl_number_decimal(text, &v);
  if (found) *found = read == ORL_NUMBER_OK;
  if (read != ORL_NUMBER_OK) return text[0] == '\0' ? 0.0f : NAN;
  // Converting a double beyond the float range is undefined, so such values are mapped here.
  if (v > FLT_MAX) return HUGE_VALF;
  if (v < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(v);
}
