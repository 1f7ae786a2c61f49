// Numbers typed into the window's numeric fields, read the way the record stores them.
#ifndef ORLAN_UI_FIELD_VALUE_H
#define ORLAN_UI_FIELD_VALUE_H

/* field_value_int: the text read as a base-10 integer (strtol); 0 for text without a leading
 * number. Values beyond the int range become INT_MAX or INT_MIN, so that a huge entry is
 * never taken for a small one. Raises nothing. Cost: one strtol. */
int field_value_int(const char* text);

/* field_value_float: the text read as a decimal number (strtod); 0 for text without a
 * leading number. Magnitudes beyond the float range become an infinity of the same sign.
 * Raises nothing. Cost: one strtod. */
float field_value_float(const char* text);

#endif
