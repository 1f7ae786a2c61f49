// SPDX-License-Identifier: MIT
// The launch's memory refusal as a test of a front end expects it: a population of about
// 12 TB on the fixture's Network 1 and a chain of 2000 nodes, beyond any machine, and the
// exact message this machine gives for it. For test programs that link the core.
#ifndef ORLAN_TESTS_SUPPORT_MEMORY_REFUSAL_H
#define ORLAN_TESTS_SUPPORT_MEMORY_REFUSAL_H

#include <string>

#include "base/orl_error.h"
#include "ga/population.h"
#include "network/graph.h"
#include "run/launch_memory.h"

// The population size of the refusal (the elite half of it) and Network 2's nodes.
const int kHugePopulation = 1000000000;
const int kChainNodes = 2000;

// A chain of kChainNodes nodes "v0" .. as an edge list.
inline std::string chain_network() {
  std::string text;
  for (int k = 1; k < kChainNodes; k++)
    text += "v" + std::to_string(k - 1) + " v" + std::to_string(k) + "\n";
  return text;
}

/* huge_population_refusal: the message of the launch for kHugePopulation members with the
 * fixture's Network 1 (5 nodes, 5 edges), the chain and threads threads on this machine; the
 * error channel is cleared again. */
inline std::string huge_population_refusal(int threads) {
  const graph network1{nullptr, nullptr, 5, nullptr, 5};
  const graph network2{nullptr, nullptr, kChainNodes, nullptr, kChainNodes - 1};
  const double needed =
      population_memory(kHugePopulation, kHugePopulation / 2, &network1, &network2, threads);
  int limited = 0;
  const double available = launch_memory_available(&limited);
  orl_errstr[0] = '\0';
  launch_memory_fits(kHugePopulation, needed, available, limited);
  std::string message = orl_errstr;
  orl_outcome_clear();
  return message;
}

#endif
