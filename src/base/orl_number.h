// SPDX-License-Identifier: MIT
// Numbers given as text: option values, the window's numeric fields, the generator's options
// and the settings of a checkpoint. The whole text is the number, so that "2e4", "10k" or
// "12abc" are refused instead of read as 2, 10 or 12.
#ifndef ORLAN_BASE_ORL_NUMBER_H
#define ORLAN_BASE_ORL_NUMBER_H

// What a text read as a number was.
enum orl_number_result {
  ORL_NUMBER_OK = 0,     // the number, within its range
  ORL_NUMBER_NONE = 1,   // no number alone: empty, white space around it, characters after it
  ORL_NUMBER_RANGE = 2,  // a number outside its range
};

/* orl_number_integer: text as a base-10 whole number (an optional sign, then digits: strtoll's
 * form without its leading white space) from least to most. Returns ORL_NUMBER_OK with the
 * number in *value; ORL_NUMBER_RANGE for a whole number below least or above most (also one
 * beyond the range of long long), *value then held at the nearer bound; ORL_NUMBER_NONE for
 * any other text, *value untouched. Raises nothing. Cost: one strtoll. */
int orl_number_integer(const char* text, long long least, long long most, long long* value);

/* orl_number_decimal: text as a decimal number in any form strtod reads ("0.5", "-2",
 * "1e-3", hexadecimal, "inf", "nan"), without white space around it. Returns ORL_NUMBER_OK
 * with the number in *value (a magnitude beyond the double range is an infinity of its sign,
 * one below it 0 or a subnormal); ORL_NUMBER_NONE for any other text, *value untouched. The
 * caller checks the range. Raises nothing. Cost: one strtod. */
int orl_number_decimal(const char* text, double* value);

/* orl_number_decimal_unit: as orl_number_decimal, for a number followed at once by the text
 * unit and nothing after it ("25%" with unit "%"). Copies nothing, so it cannot fail. Cost:
 * one strtod. */
int orl_number_decimal_unit(const char* text, const char* unit, double* value);

/* orl_number_float_decimal: the shortest decimal (at most 9 significant digits) that reads back
 * as value in single precision, as a double: the 0.804 that a float read from "0.804" holds,
 * not 0.8040000200271606. Infinities and NaN come back as they are. Raises nothing. Cost: up
 * to 9 snprintf and strtof. */
double orl_number_float_decimal(float value);

#endif
