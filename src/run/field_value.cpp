#include "run/field_value.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

int field_value_int(const char* text, bool* found) {
  char* end = nullptr;
  long v = strtol(text, &end, 10);
  if (found) *found = end != text;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

float field_value_float(const char* text, bool* found) {
  char* end = nullptr;
  double v = strtod(text, &end);
  if (found) *found = end != text;
  // Converting a double beyond the float range is undefined, so such values are mapped here.
  if (v > FLT_MAX) return HUGE_VALF;
  if (v < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(v);
}
