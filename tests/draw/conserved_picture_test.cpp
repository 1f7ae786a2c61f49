// SPDX-License-Identifier: MIT
#include "draw/conserved_picture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "support/test_support.h"

namespace {

// A conserved subgraph of two components: a triangle with a tail and one edge.
const char kSubgraph[] = "a=A i b=B\nb=B i c=C\nc=C i a=A\nc=C i d=D\ne=E i f=F\n";

TEST(ConservedPicture, EveryFailedAllocationAbandonsWithItsMessage) {
  // Allocation n = 1, 2, ... fails in turn until a picture is made: the record and the
  // reader's arrays each give their message, and nothing is left behind under ASan.
  scratch_dir dir;
  const std::string path = dir.write("c.sif", kSubgraph);
  const std::set<std::string> messages = {
      "Error allocating the picture. Not enough memory?",
      "Error allocating graph. Not enough memory?",
      "Error allocating vertex set by name/number. Not enough memory?",
      "Error allocating edge set. Not enough memory?",
      "Error allocating vertex. Not enough memory?",
      "Error allocating vertex name. Not enough memory?",
      "Error allocating edge. Not enough memory?",
      "Error allocating line buffer. Not enough memory?",
  };
  std::set<std::string> seen;
  for (long n = 1; n < 500; n++) {
    conserved_picture* made = nullptr;
    orl_alloc_fail_after(n);
    const std::string message =
        abandon_message([&] { made = conserved_picture_create(path.c_str(), "title", 2); });
    orl_alloc_fail_after(0);
    if (made) {
      conserved_picture_delete(made);
      break;
    }
    EXPECT_EQ(messages.count(message), 1u) << "allocation " << n << ": " << message;
    seen.insert(message);
  }
  orl_outcome_clear();
  EXPECT_EQ(seen.count("Error allocating the picture. Not enough memory?"), 1u);
}

TEST(ConservedPicture, FilesWithoutAPictureNameThePath) {
  scratch_dir dir;
  const std::string missing = dir.file("none.sif");
  const std::string empty = dir.write("empty.sif", "");
  EXPECT_EQ(abandon_message([&] { conserved_picture_create(missing.c_str(), "title", 1); }),
            "Couldn't open conserved subgraph file: " + missing);
  EXPECT_EQ(abandon_message([&] { conserved_picture_create(empty.c_str(), "title", 1); }),
            "No conserved edge to draw: " + empty + " is empty");
  orl_outcome_clear();
}

TEST(ConservedPicture, DeleteNullDoesNothing) { conserved_picture_delete(nullptr); }

}  // namespace

// The font library behind Graphviz's layout keeps caches at exit in blocks it no longer
// points to, and Graphviz keeps the text of its plugin configuration; they are not this
// program's leaks. (Read by the leak checker of sanitizer builds only.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libgvc.so\n";
}
