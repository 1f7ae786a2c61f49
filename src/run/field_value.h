// SPDX-License-Identifier: MIT
// Numbers typed into the window's numeric fields or given to the batch tool's options, read
// the way the parameter record stores them, so that both front ends take a text alike.
#ifndef ORLAN_RUN_FIELD_VALUE_H
#define ORLAN_RUN_FIELD_VALUE_H

/* field_value_int: the whole text read as a base-10 integer (orl_number_integer); 0 for the
 * empty text. Values beyond the int range become INT_MAX or INT_MIN, so that a huge entry is
 * never taken for a small one; a text that is not a whole number alone ("2e4", "10k", "0x10")
 * becomes INT_MIN too, below the range of every numeric field, so that the launch refuses it
 * with that field's message instead of running with a part of it. found, when given, is set
 * to whether the text was a whole number. Raises nothing. Cost: one strtoll. */
int field_value_int(const char* text, bool* found = nullptr);

/* field_value_float: the whole text read as a decimal number (orl_number_decimal); 0 for the
 * empty text. Magnitudes beyond the float range become an infinity of the same sign; a text
 * that is not a number alone ("0.5e", "1,5") becomes NaN, which every decimal field's launch
 * check refuses. found as for field_value_int. Raises nothing. Cost: one strtod. */
float field_value_float(const char* text, bool* found = nullptr);

#endif
