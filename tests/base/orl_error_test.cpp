// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"

namespace {

TEST(OrlError, CutsLongMessagesTo1023Characters) {
  // The error text is global and outlives a test, so the tests here that record an error end with
  // orl_outcome_clear.
  std::string text(2000, 'x');
  orl_error("%s", text.c_str());
  EXPECT_EQ(std::string(orl_errstr), std::string(1023, 'x'));
  orl_outcome_clear();
}

TEST(OrlError, FormatsPathAndKeepsPercentInsideIt) {
  // The path holds a literal "%s", which would be expanded if the finished message were ever used
  // as a format string again.
  orl_error("Couldn't open network file: %s", "/data/100%s_net.gw");
  EXPECT_STREQ(orl_errstr, "Couldn't open network file: /data/100%s_net.gw");
  EXPECT_EQ(orlandonep, 1);
  EXPECT_EQ(orlanerrorp, 1);
  orl_outcome_clear();
  EXPECT_EQ(orlandonep, 0);
  EXPECT_EQ(orlanerrorp, 0);
}

// The kind is what the error says it is, whatever its words; a plain orl_error is a value's.
TEST(OrlError, CarriesTheKindItWasGivenNotOneOfItsWords) {
  orl_error_of(ORL_FAILURE_FILE, "Not enough memory? %s", "No such file");
  EXPECT_STREQ(orl_errstr, "Not enough memory? No such file");
  EXPECT_EQ(orl_errkind, ORL_FAILURE_FILE);
  // No clear comes before this call, so it also shows a plain orl_error replacing the earlier file
  // kind.
  orl_error("Couldn't open network file: %s", "x.gw");
  EXPECT_EQ(orl_errkind, ORL_FAILURE_VALUE);
  orl_error_memory("edge set");
  EXPECT_STREQ(orl_errstr, "Error allocating edge set. Not enough memory?");
  EXPECT_EQ(orl_errkind, ORL_FAILURE_MEMORY);
  EXPECT_EQ(orlanerrorp, 1);
  orl_outcome_clear();
  EXPECT_EQ(orl_errkind, ORL_FAILURE_VALUE);
}

TEST(OrlQuit, ThrowsWithoutChangingFlags) {
  orl_outcome_clear();
  EXPECT_THROW(orl_quit(1), orl_abandon);
  EXPECT_EQ(orlandonep, 0);
  EXPECT_EQ(orlanerrorp, 0);
  orl_error("boom");
  EXPECT_THROW(orl_quit(1), orl_abandon);
  EXPECT_EQ(orlandonep, 1);
  EXPECT_EQ(orlanerrorp, 1);
  orl_outcome_clear();
}

int deleted_count = 0;
void count_delete(int* p) {
  // Null is not counted, so deleted_count counts only real deletions.
  if (p) {
    ++deleted_count;
    delete p;
  }
}

TEST(OrlGuard, ReleasesRecordWhenRunIsAbandoned) {
  deleted_count = 0;
  try {
    // The guard lives inside the try block, so unwinding from orl_quit destroys it before the
    // handler is entered.
    orl_guard<int, count_delete> g(new int(7));
    orl_quit(1);
  } catch (const orl_abandon&) {
  }
  EXPECT_EQ(deleted_count, 1);
  {
    orl_guard<int, count_delete> g(new int(8));
    // After release the caller owns the pointer; the plain delete bypasses count_delete, so the
    // count stays at 1.
    int* kept = g.release();
    delete kept;
  }
  EXPECT_EQ(deleted_count, 1);
}

TEST(OrlAlloc, InjectedFailureHitsTheChosenAllocationOnce) {
  // Counting starts here: a succeeds, b is the second request and fails, and c succeeds without a
  // reset.
  orl_alloc_fail_after(2);
  void* a = orl_malloc(8);
  void* b = orl_malloc(8);
  void* c = orl_malloc(8);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  orl_free(a);
  orl_free(c);
  EXPECT_EQ(orl_calloc(SIZE_MAX / 2, 4), nullptr);  // overflowing product
  void* z = orl_malloc(0);
  EXPECT_NE(z, nullptr);
  orl_free(z);
}

TEST(OrlAlloc, IntSizeRefusesNegativeFactorsAndProductsBeyondAnInt) {
  // A size of -1 means refused, while a zero factor gives a valid 0. 46340 squared is 2147395600,
  // just within INT_MAX (2147483647), but 46341 squared is 2147488281. -3 x -4 is refused although
  // its product, 12, would fit, and LLONG_MAX x 2 overflows even long long.
  struct {
    long long count, each;
    int size;
  } cases[] = {{3, 4, 12},
               {0, 5, 0},
               {5, 0, 0},
               {INT_MAX, 1, INT_MAX},
               {46340, 46340, 2147395600},
               {-1, 3, -1},
               {3, -1, -1},
               {-3, -4, -1},
               {INT_MAX, 2, -1},
               {46341, 46341, -1},
               {LLONG_MAX, 2, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(orl_int_size(c.count, c.each), c.size) << c.count << " x " << c.each;
  }
}

}  // namespace
