// SPDX-License-Identifier: MIT
// What the pictures and the report page share in their texts.
#ifndef ORLAN_DRAW_DRAW_TEXT_H
#define ORLAN_DRAW_DRAW_TEXT_H

#include <string>

// The most points a chart draws of one phase of a run; a longer trace is thinned evenly, its
// last point always kept.
const int DRAW_CHART_POINTS = 2000;

/* draw_html_text: s with the characters that HTML and Graphviz's HTML-like labels reserve
 * ("&", "<", ">" and the double quote) written as entities. Cost: O(length). */
std::string draw_html_text(const std::string& s);

/* draw_base_name: path without its folders (what follows its last "/"), within path. */
const char* draw_base_name(const char* path);

#endif
