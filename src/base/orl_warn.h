// SPDX-License-Identifier: MIT
// The warning callback of every layer: readers hand it what they accept but want the user to
// know, the launch its advisory. The front end decides where the text goes.
#ifndef ORLAN_BASE_ORL_WARN_H
#define ORLAN_BASE_ORL_WARN_H

// Receives one warning, a line of text without a line end, and the user value given with the
// function; it returns for the work to go on.
typedef void (*orl_warn_fn)(const char* text, void* user);

#endif
