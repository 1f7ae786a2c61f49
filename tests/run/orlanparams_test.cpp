// SPDX-License-Identifier: MIT
#include "run/orlanparams.h"

#include <gtest/gtest.h>

#include <string>

#include "base/orl_alloc.h"
#include "support/orlanparams_defaults.h"
#include "support/processor_mask.h"

namespace {

// Checks how an orlanparams is created, given text and released, and where its default thread
// count comes from. Allocation failures are provoked with orl_alloc_fail_after, a shared switch
// that has to be set back to 0 before the test goes on, or later allocations could fail too.
TEST(OrlanParams, CreateHoldsTheWindowDefaults) {
  orlanparams* p = orlanparams_create();
  ASSERT_NE(p, nullptr);
  expect_orlanparams_defaults(p, expected_default_threads());
  EXPECT_GE(p->number_of_threads, 1);
  orlanparams_delete(p);
  orlanparams_delete(nullptr);
}

TEST(OrlanParams, DefaultThreadsAreTheProcessorsOfTheAffinityMask) {
  for (int wanted : {1, 2}) {
    processor_mask mask(wanted);
    // The expectation is the count the mask reports, not wanted itself. The mask object must live
    // until the parameters are created, as its scope ensures here.
    EXPECT_EQ(orlanparams_default_threads(), mask.count);
    orlanparams* p = orlanparams_create();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->number_of_threads, mask.count);
    orlanparams_delete(p);
  }
}

TEST(OrlanParams, CreateReturnsNullWhenAnyAllocationFails) {
  // Fails the first to the fifth allocation in turn. If orlanparams_create gains another
  // allocation, this bound has to grow with it.
  for (long n = 1; n <= 5; ++n) {
    orl_alloc_fail_after(n);
    orlanparams* p = orlanparams_create();
    orl_alloc_fail_after(0);
    EXPECT_EQ(p, nullptr) << "allocation " << n;
    orlanparams_delete(p);
  }
}

TEST(OrlanParams, StoreTextKeepsATrimmedCopyAndClearReleasesIt) {
  orlanparams* p = orlanparams_create();
  // A writable array, so that trimming in place would show: the outer blanks go from the copy, the
  // inner one in "net 1.gw" stays, and the source is unchanged.
  char typed[] = " \t/data/net 1.gw \n";
  EXPECT_EQ(orlanparams_store_text(&p->source_graph_file, typed), 0);
  EXPECT_STREQ(p->source_graph_file, "/data/net 1.gw");
  EXPECT_STREQ(typed, " \t/data/net 1.gw \n");
  // Text of blanks alone is stored as an empty string, which differs from the null that clearing
  // leaves.
  EXPECT_EQ(orlanparams_store_text(&p->initial_population_file, "   "), 0);
  EXPECT_STREQ(p->initial_population_file, "");
  orlanparams_clear_text(&p->initial_population_file);
  EXPECT_EQ(p->initial_population_file, nullptr);
  orlanparams_delete(p);
}

TEST(OrlanParams, StoreTextFailureKeepsTheOldText) {
  orlanparams* p = orlanparams_create();
  orlanparams_store_text(&p->output_name, "run1");
  // The next allocation fails, so the new copy has to be made before the old text is released.
  orl_alloc_fail_after(1);
  EXPECT_EQ(orlanparams_store_text(&p->output_name, "run2"), 1);
  orl_alloc_fail_after(0);
  EXPECT_STREQ(p->output_name, "run1");
  orlanparams_delete(p);
}

}  // namespace
