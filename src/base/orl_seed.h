// SPDX-License-Identifier: MIT
// Seeds of the process-wide pseudo-random generator. A run seeds from the clock; a fixed seed
// (the batch tool's --seed, or a test) replaces every clock reading used as a seed, so a run
// repeats at any thread count (each thread count its own run).
#ifndef ORLAN_BASE_ORL_SEED_H
#define ORLAN_BASE_ORL_SEED_H

/* orl_seed_time: the current calendar time in seconds as a 32-bit value, or the fixed seed
 * when one is set. */
unsigned orl_seed_time(void);

/* orl_seed_fix: every later orl_seed_time() returns seed. */
void orl_seed_fix(unsigned seed);

/* orl_seed_is_fixed: 1 when a fixed seed replaces the clock (orl_seed_time() is then that
 * seed), 0 otherwise. */
int orl_seed_is_fixed(void);

/* orl_seed_unfix: orl_seed_time() reads the clock again. */
void orl_seed_unfix(void);

#endif
