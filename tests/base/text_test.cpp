// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_guard.h"
#include "base/trimwhitespace.h"
#include "support/test_support.h"

namespace {

// Every line line_buffer_read_trimmed gives for text, then a marker for its first none.
std::vector<std::string> lines_of(const std::string& text) {
  // Locals are destroyed in reverse order, so the buffer goes first, then the file is closed, and
  // the directory outlives both.
  scratch_dir dir;
  orl_file_guard f(fopen(dir.write("t.txt", text).c_str(), "r"));
  orl_guard<line_buffer, line_buffer_delete> b(line_buffer_create());
  std::vector<std::string> out;
  while (line_buffer_read_trimmed(b.get(), f.get())) out.push_back(b->text);
  // A blank line is pushed as "", so the marker is needed to tell the end of the file from an
  // empty last line.
  out.push_back("<none>");
  EXPECT_EQ(line_buffer_read_trimmed(b.get(), f.get()), 0);  // stays at none
  return out;
}

// Only the end of a line is trimmed: "  y\t" keeps its leading blanks, and "a\vb\f" loses the form
// feed but keeps the inner vertical tab. The NUL row passes its length, 12, because a string built
// from the bare literal would stop at the NUL.
TEST(LineBufferReadTrimmed, SplitsLinesAndTrimsTheirEnds) {
  struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {"<none>"}},
      {"abc\nlast", {"abc", "last", "<none>"}},
      {"x  \r\n  y\t\n", {"x", "  y", "<none>"}},
      {"\n \t \n\nz\n", {"", "", "", "z", "<none>"}},
      {"a\vb\f\n", {"a\vb", "<none>"}},
      {std::string("a b\0junk \nc\n", 12),
       {"a b", "c", "<none>"}},  // a NUL ends the text, not the line
  };
  for (const auto& c : cases) EXPECT_EQ(lines_of(c.text), c.lines) << c.text;
}

// The lengths lie around 1024 and 2048, where the newline or the terminator may no longer fit. The
// blank at n / 2 must survive: for 2046 it is at index 1023, where trimming a partly read line
// would lose it.
TEST(LineBufferReadTrimmed, ReadsLongLinesWholeAcrossGrowths) {
  for (size_t n : {1022u, 1023u, 1024u, 2046u, 2047u, 2048u, 5000u, 70000u}) {
    std::string line(n, 'q');
    line[n / 2] = ' ';
    EXPECT_EQ(lines_of(line + "\nend\n"), (std::vector<std::string>{line, "end", "<none>"})) << n;
    EXPECT_EQ(lines_of(line), (std::vector<std::string>{line, "<none>"})) << n;
  }
}

TEST(LineBufferReadTrimmed, AllocationFailureGivesItsMessage) {
  scratch_dir dir;
  std::string path = dir.write("t.txt", std::string(3000, 'w') + "\n");
  for (long nth : {1, 2, 3, 4}) {  // the record, its first text, then each growth
    orl_file_guard f(fopen(path.c_str(), "r"));
    // Set after fopen and before the buffer is created, so that the count covers the record as
    // well. The line has 3000 characters so that the fourth allocation, a second growth, is
    // reached.
    orl_alloc_fail_after(nth);
    EXPECT_EQ(abandon_message([&] {
                orl_guard<line_buffer, line_buffer_delete> b(line_buffer_create());
                line_buffer_read_trimmed(b.get(), f.get());
              }),
              "Error allocating line buffer. Not enough memory?")
        << nth;
    orl_alloc_fail_after(0);
  }
}

// The result points into the caller's array: leading blanks are skipped by moving the pointer,
// trailing ones cut by writing a NUL. An all-blank text gives its terminator, spaces + 3, and
// stays unchanged. For heap text, the original pointer is therefore the one to free.
TEST(TrimWhitespace, WorksInPlace) {
  char spaces[] = "   ";
  char* r = trimwhitespace(spaces);
  EXPECT_EQ(r, spaces + 3);
  EXPECT_EQ(std::string(spaces), "   ");

  char x[] = " x\n";
  r = trimwhitespace(x);
  EXPECT_EQ(r, x + 1);
  EXPECT_STREQ(r, "x");
  EXPECT_EQ(x[2], '\0');

  char inner[] = "\t a  b \r\n";
  EXPECT_STREQ(trimwhitespace(inner), "a  b");
  char empty[] = "";
  EXPECT_EQ(trimwhitespace(empty), empty);
  char plain[] = "plain";
  EXPECT_EQ(trimwhitespace(plain), plain);
  EXPECT_STREQ(plain, "plain");
}

}  // namespace
