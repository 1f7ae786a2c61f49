// SPDX-License-Identifier: MIT
// How the network readers refuse a line of a file. Private to the network readers.
#ifndef ORLAN_NETWORK_READ_ERRORS_H
#define ORLAN_NETWORK_READ_ERRORS_H

/* network_line_error: abandons (orl_error_of with ORL_FAILURE_FORMAT, then orl_quit(1)) with
 * "<what> in network file (line = <line>): <path>". */
[[noreturn]] void network_line_error(const char* what, int line, const char* path);

/* network_line_error_under: network_line_error with the first line "<first>: <path>" before
 * it, for the refusals that have long been told so ("Error reading network file", "File format
 * error in network file"): whoever looks for that line still finds it. */
[[noreturn]] void network_line_error_under(const char* first, const char* what, int line,
                                           const char* path);

#endif
