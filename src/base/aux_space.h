// SPDX-License-Identifier: MIT
// Allocate or abandon: the scratch of the scoring, the refinement and the run driver, whose
// every failure is one message.
#ifndef ORLAN_BASE_AUX_SPACE_H
#define ORLAN_BASE_AUX_SPACE_H

/* aux_space_no_memory: reports "Error allocating auxiliary space. Not enough memory?" and
 * abandons the run; shared by the scoring scratch and the scoring context's lookups. */
[[noreturn]] void aux_space_no_memory();

/* aux_space_int_array: an uninitialised array of count ints, or aux_space_no_memory. */
int* aux_space_int_array(long long count);

#endif
