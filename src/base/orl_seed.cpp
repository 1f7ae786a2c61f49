// SPDX-License-Identifier: MIT
#include "base/orl_seed.h"

#include <atomic>
#include <ctime>

namespace {
// Serves seeds from the clock or from a stored value, as a flag shared by these functions decides.
std::atomic<bool> seed_fixed{false};
std::atomic<unsigned> fixed_seed{0};
}  // namespace

unsigned orl_seed_time(void) {
  if (seed_fixed.load(std::memory_order_relaxed)) return fixed_seed.load(std::memory_order_relaxed);
  return static_cast<unsigned>(time(nullptr));
}

void orl_seed_fix(unsigned seed) {
  fixed_seed.store(seed, std::memory_order_relaxed);
  seed_fixed.store(true, std::memory_order_relaxed);
}

// Only the flag drops; the old seed stays stored, unread until orl_seed_fix overwrites it.
void orl_seed_unfix(void) { seed_fixed.store(false, std::memory_order_relaxed); }

int orl_seed_is_fixed(void) { return seed_fixed.load(std::memory_order_relaxed) ? 1 : 0; }
