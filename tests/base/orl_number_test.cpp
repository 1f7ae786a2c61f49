// SPDX-License-Identifier: MIT
// The one number parser of options, fields and settings: the whole text is the number.
#include "base/orl_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Each row starts from a value of 7, so the test sees both the return code and what the call
// leaves behind. ORL_NUMBER_RANGE still writes a result, the nearer bound, while ORL_NUMBER_NONE
// must not touch the variable.
TEST(OrlNumber, IntegerIsTheWholeTextWithinItsRange) {
  struct {
    const char* text;
    // Both bounds are inclusive: with 0 to 10, "10" is accepted as it stands and "11" is a range
    // error held at 10.
    long long least, most;
    int result;
    long long value;  // after the call, from 7
  } cases[] = {
      {"0", 0, 10, ORL_NUMBER_OK, 0},
      {"10", 0, 10, ORL_NUMBER_OK, 10},
      {"+3", 0, 10, ORL_NUMBER_OK, 3},
      {"-4", -5, 10, ORL_NUMBER_OK, -4},
      {"007", 0, 10, ORL_NUMBER_OK, 7},
      {"9223372036854775807", LLONG_MIN, LLONG_MAX, ORL_NUMBER_OK, LLONG_MAX},
      {"-9223372036854775808", LLONG_MIN, LLONG_MAX, ORL_NUMBER_OK, LLONG_MIN},
      // Outside the range: held at the nearer bound.
      {"11", 0, 10, ORL_NUMBER_RANGE, 10},
      {"-1", 0, 10, ORL_NUMBER_RANGE, 0},
      {"99999999999999999999", 0, 10, ORL_NUMBER_RANGE, 10},
      {"-99999999999999999999", 0, 10, ORL_NUMBER_RANGE, 0},
      {"9223372036854775808", LLONG_MIN, LLONG_MAX, ORL_NUMBER_RANGE, LLONG_MAX},
      {"-9223372036854775809", LLONG_MIN, LLONG_MAX, ORL_NUMBER_RANGE, LLONG_MIN},
      // No number alone: the value stays.
      {"", 0, 10, ORL_NUMBER_NONE, 7},
      {"2e4", 0, 100000, ORL_NUMBER_NONE, 7},
      {"10k", 0, 100, ORL_NUMBER_NONE, 7},
      {"12abc", 0, 100, ORL_NUMBER_NONE, 7},
      {"1.5", 0, 10, ORL_NUMBER_NONE, 7},
      {"1.0", 0, 10, ORL_NUMBER_NONE, 7},
      {"0x10", 0, 100, ORL_NUMBER_NONE, 7},
      {" 5", 0, 10, ORL_NUMBER_NONE, 7},
      {"5 ", 0, 10, ORL_NUMBER_NONE, 7},
      {"\t5", 0, 10, ORL_NUMBER_NONE, 7},
      {"5\n", 0, 10, ORL_NUMBER_NONE, 7},
      {"-", 0, 10, ORL_NUMBER_NONE, 7},
      {"+", 0, 10, ORL_NUMBER_NONE, 7},
      {"--5", -10, 10, ORL_NUMBER_NONE, 7},
      {"abc", 0, 10, ORL_NUMBER_NONE, 7},
  };
  for (const auto& c : cases) {
    // Set anew for each row, so no row can pass on the result of the one before. In the rows that
    // expect it untouched, 7 lies strictly inside the range and cannot be mistaken for a bound.
    long long value = 7;
    EXPECT_EQ(orl_number_integer(c.text, c.least, c.most, &value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// Unlike the integer parser this one has no range result: "-1e999" overflows to minus infinity and
// "1e-999" underflows to 0, both ORL_NUMBER_OK. Hexadecimal is read too, "0x1p-2" being 1 * 2^-2 =
// 0.25. Leading blanks are refused although strtod itself would skip them.
TEST(OrlNumber, DecimalIsTheWholeTextInAnyFormOfStrtod) {
  struct {
    const char* text;
    int result;
    double value;  // after the call, from 7
  } cases[] = {
      {"0.5", ORL_NUMBER_OK, 0.5},      {"-2", ORL_NUMBER_OK, -2.0},
      {"1e-3", ORL_NUMBER_OK, 1e-3},    {"2E4", ORL_NUMBER_OK, 2e4},
      {".25", ORL_NUMBER_OK, 0.25},     {"0x1p-2", ORL_NUMBER_OK, 0.25},
      {"inf", ORL_NUMBER_OK, HUGE_VAL}, {"-1e999", ORL_NUMBER_OK, -HUGE_VAL},
      {"1e-999", ORL_NUMBER_OK, 0.0},   {"", ORL_NUMBER_NONE, 7.0},
      {"0.5x", ORL_NUMBER_NONE, 7.0},   {"0.5e", ORL_NUMBER_NONE, 7.0},
      {"10s", ORL_NUMBER_NONE, 7.0},    {"1,5", ORL_NUMBER_NONE, 7.0},
      {"1.5.5", ORL_NUMBER_NONE, 7.0},  {" 0.5", ORL_NUMBER_NONE, 7.0},
      {"0.5 ", ORL_NUMBER_NONE, 7.0},   {"50%", ORL_NUMBER_NONE, 7.0},
      {"x", ORL_NUMBER_NONE, 7.0},
  };
  for (const auto& c : cases) {
    double value = 7.0;
    EXPECT_EQ(orl_number_decimal(c.text, &value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  // Kept out of the table because NaN is unequal to itself, so the EXPECT_EQ of the loop would
  // fail on a correct result.
  double value = 7.0;
  EXPECT_EQ(orl_number_decimal("nan", &value), ORL_NUMBER_OK);
  EXPECT_TRUE(std::isnan(value));
}

// The unit is required and does not scale the number: "50%" gives 50, not 0.5, and "50" alone is
// refused. In "5e%" the exponent has no digits, so the number ends after the 5 and the rest, "e%",
// is not the unit.
TEST(OrlNumber, DecimalWithAUnitIsTheNumberAndThenExactlyTheUnit) {
  struct {
    const char* text;
    int result;
    double value;  // after the call, from 7
  } cases[] = {
      {"50%", ORL_NUMBER_OK, 50.0},   {"0.5%", ORL_NUMBER_OK, 0.5},
      {"1e1%", ORL_NUMBER_OK, 10.0},  {"%", ORL_NUMBER_NONE, 7.0},
      {"", ORL_NUMBER_NONE, 7.0},     {"50", ORL_NUMBER_NONE, 7.0},
      {"50%%", ORL_NUMBER_NONE, 7.0}, {"50 %", ORL_NUMBER_NONE, 7.0},
      {" 50%", ORL_NUMBER_NONE, 7.0}, {"5e%", ORL_NUMBER_NONE, 7.0},
      {"50%x", ORL_NUMBER_NONE, 7.0}, {"nan(%", ORL_NUMBER_NONE, 7.0},
  };
  for (const auto& c : cases) {
    double value = 7.0;
    EXPECT_EQ(orl_number_decimal_unit(c.text, "%", &value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// Widening a float keeps its rounding error: 0.804f becomes about 0.80400002 as a double, not
// 0.804. The function must return the double of the shortest decimal that reads back as the same
// float, hence 0.33333334 for a third. 16777217 is 2^24 + 1, which a float cannot hold, so that
// literal is already 16777216 before the call.
TEST(OrlNumber, FloatDecimalIsTheShortestTextThatReadsBack) {
  struct {
    float value;
    double decimal;
  } cases[] = {
      {0.804f, 0.804},
      {0.3f, 0.3},
      {1.0f, 1.0},
      {0.0f, 0.0},
      {-2.5e-7f, -2.5e-7},
      {1.0f / 3.0f, 0.33333334},
      {16777217.0f, 16777216.0},
      {3.4e38f, 3.4e38},
  };
  for (const auto& c : cases) EXPECT_EQ(orl_number_float_decimal(c.value), c.decimal) << c.value;
  // Infinity and NaN have no decimal digits to shorten and come back as they are.
  EXPECT_EQ(orl_number_float_decimal(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(orl_number_float_decimal(NAN)));
}

}  // namespace
