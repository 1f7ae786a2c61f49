// SPDX-License-Identifier: MIT
#include "run/launch_extras.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/orl_error.h"
#include "base/orl_number.h"

namespace {

// The number 0 itself. A text that is 0 only because it is below the smallest double
// ("1e-400") is no 0: it is read, and refused, as a number of seconds.
bool is_zero(const char* text) {
  double value = 1.0;
  if (orl_number_decimal(text, &value) != ORL_NUMBER_OK || value != 0.0) return false;
  // strtod sets errno on a range error but leaves it alone on success, so a stale ERANGE from an
  // earlier call would make a plain "0" look like an underflow. This second parse is made for
  // errno alone.
  errno = 0;
  strtod(text, nullptr);
  return errno != ERANGE;
}

}  // namespace

int launch_read_seconds(const char* text, double* seconds) {
  double s = 0.0;
  // The test is written as !(s > 0.0) so that a NaN, which fails every comparison, is refused too.
  if (orl_number_decimal(text, &s) != ORL_NUMBER_OK || !(s > 0.0) || !std::isfinite(s)) return 1;
  *seconds = s;
  return 0;
}

int launch_read_refine(const char* text, launch_extras* e) {
  double seconds = 0.0;
  double percent = 0.0;
  const size_t length = strlen(text);
  // A last character of "%" selects the share, and any other text is read as seconds. The length
  // test keeps an empty text from being indexed at -1.
  if (length > 0 && text[length - 1] == '%') {
    if (orl_number_decimal_unit(text, "%", &percent) != ORL_NUMBER_OK || !(percent > 0.0) ||
        percent > 100.0)
      return 1;
  } else if (!is_zero(text) && launch_read_seconds(text, &seconds) != 0) {
    return 1;
  }
  // All four fields are set together so that a later reading replaces an earlier one whole. "50%"
  // gives a share of 0.5 and no seconds, "30" gives 30 seconds and no share.
  e->refine_seconds = seconds;
  e->refine_share = percent / 100.0;
  e->refine_moves = 0;
  // Both are 0 only when is_zero accepted the text, because the other two readings refuse 0. So
  // "0" means no refinement, while "0%" is an error.
  e->refine_off = seconds == 0.0 && percent == 0.0;
  return 0;
}

int launch_read_count(const char* text, int* count) {
  long long k = 0;
  // The upper bound INT_MAX is what makes the narrowing cast below lossless.
  if (orl_number_integer(text, 1, INT_MAX, &k) != ORL_NUMBER_OK) return 1;
  *count = static_cast<int>(k);
  return 0;
}

int launch_extras_finish(launch_extras* e) {
  if (e->refine_share > 0.0) {
    if (!(e->time_limit > 0.0)) return 1;
    // A share of 0.5 with a time limit of 600 gives 300 seconds. The share stays set, so calling
    // this again gives the same result.
    e->refine_seconds = e->refine_share * e->time_limit;
    return 0;
  }
  // refine_off counts as given, otherwise an explicit "0" would be overridden by the default
  // share, which turns a limit of 100 into 90 seconds of refinement.
  const bool refine_given = e->refine_off || e->refine_seconds > 0.0 || e->refine_moves > 0;
  if (e->time_limit > 0.0 && !refine_given) e->refine_seconds = LAUNCH_REFINE_SHARE * e->time_limit;
  return 0;
}

namespace {

// The window's "0" (or nothing) for none.
bool none(const char* text) { return text[0] == '\0' || is_zero(text); }

int bad_value(const char* option, const char* text) {
  orl_error("bad value for --%s: %s", option, text);
  return 1;
}

}  // namespace

int launch_check_extras(const char* time_limit, const char* refine, const char* checkpoint_every,
                        launch_extras* e) {
  *e = launch_extras{};
  if (!none(time_limit) && launch_read_seconds(time_limit, &e->time_limit) != 0)
    return bad_value("time-limit", time_limit);
  // Only an empty text is skipped here, not a zero as for the other two fields: "0" must reach
  // launch_read_refine to set refine_off.
  if (refine[0] != '\0' && launch_read_refine(refine, e) != 0) return bad_value("refine", refine);
  if (!none(checkpoint_every) && launch_read_count(checkpoint_every, &e->checkpoint_every) != 0)
    return bad_value("checkpoint-every", checkpoint_every);
  // This comes last because it needs both the time limit and the refinement already read.
  if (launch_extras_finish(e) != 0) {
    orl_error("--refine with a share needs --time-limit");
    return 1;
  }
  return 0;
}

void launch_extras_apply(const launch_extras* e, run_settings* s) {
  // refine_share and refine_off are not passed on: launch_extras_finish has already turned them
  // into seconds, or left the seconds at 0.
  s->time_limit = e->time_limit;
  s->refine_seconds = e->refine_seconds;
  s->refine_moves = e->refine_moves;
  s->checkpoint_every = e->checkpoint_every;
}
