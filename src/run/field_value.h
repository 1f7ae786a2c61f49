// Numbers typed into the window's numeric fields or given to the batch tool's options, read
// the way the parameter record stores them, so that both front ends take a text alike.
#ifndef ORLAN_RUN_FIELD_VALUE_H
#define ORLAN_RUN_FIELD_VALUE_H

/* field_value_int: the text read as a base-10 integer (strtol); 0 for text without a leading
 * number. Values beyond the int range become INT_MAX or INT_MIN, so that a huge entry is
 * never taken for a small one. found, when given, is set to whether the text had a leading
 * number. Raises nothing. Cost: one strtol. */
int field_value_int(const char* text, bool* found = nullptr);

/* field_value_float: the text read as a decimal number (strtod); 0 for text without a
 * leading number. Magnitudes beyond the float range become an infinity of the same sign.
 * found as for field_value_int. Raises nothing. Cost: one strtod. */
float field_value_float(const char* text, bool* found = nullptr);

#endif
