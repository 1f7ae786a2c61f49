// Network files as users get them wrong: directories, empty, binary and NUL-laden files,
// comment-only files, CR LF line ends, absurd counts. Each ends in a correct graph or in one
// of the reader's own messages, and an abandoned read leaves nothing behind under ASan.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "graph_dump.h"
#include "run/orl_error.h"
#include "support/test_support.h"

namespace {

const std::string LEDA = "LEDA.GRAPH\nstring\nshort\n-2\n";
const std::string FORMAT = "abandoned: File format error in network file: <path>";
const std::string READING = "abandoned: Error reading network file: <path>";
const std::string VERTEX_SET = "abandoned: Error allocating vertex set by name/number. Not enough memory?";

}  // namespace

TEST(NetworkRobustness, UserMistakesGiveAGraphOrTheReadersMessage) {
  // A PNG signature and header: not text, no line feed where a reader wants one.
  const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\xff\xfe", 22);
  const std::string comments = "# exported by hand\n#A B\n   # indented too\n";
  const std::vector<read_case> cases = {
      {"empty.gw", "", FORMAT},
      {"empty.sif", "", " | |"},
      {"empty.txt", "", " | |"},
      {"binary.gw", binary, FORMAT},
      {"binary.sif", binary, READING},
      {"binary.txt", binary, READING},
      {"comments.gw", comments, FORMAT},
      {"comments.sif", comments, " | |"},
      {"comments.txt", comments, " | |"},
      // A NUL ends the text of its line: what follows it on that line is not seen.
      {"nul_name.txt", std::string("A B\0C D\nB C\n", 12), "A B C | C B A | 1-2 0-1"},
      {"nul_word.txt", std::string("A\0 B\n", 5), READING},
      {"nul_count.gw", LEDA + std::string("\0" "1\n|{a}|\n0\n", 11), FORMAT},
      {"nul_line.sif", std::string("A pp\0 B\n", 8), READING},
      // The line after a NUL stays a line of its own; it is not joined to the cut one.
      {"nul_then_line.sif", std::string("A pp B\0junk\nC pp D\n", 20), "A B C D | D C B A | 2-3 0-1"},
      // 2^31 and beyond: no count wraps round into a small one.
      {"two_giga.gw", LEDA + "2147483648\n|{a}|\n0\n", VERTEX_SET},
      {"four_giga_plus_one.gw", LEDA + "4294967297\n|{a}|\n0\n", VERTEX_SET},
  };
  scratch_dir dir;
  for (const read_case& c : cases) {
    EXPECT_EQ(read_outcome(dir.write(c.name, c.text)), c.expected) << c.name;
  }
}

// CR LF line ends everywhere read exactly as LF line ends: no name keeps a carriage return.
TEST(NetworkRobustness, CrLfFilesReadAsLfFiles) {
  const std::vector<read_case> cases = {
      {"net.gw", LEDA + "3\n|{P1}|\n|{P 2}|\n|{P3}|\n3\n1 2 0 |{}|\n2 3 0 |{}|\n3 3 0 |{}|\n",
       "P1 P 2 P3 | P3 P1 P 2 | 2-2 1-2 0-1"},
      {"net.sif", "# header\nA pp B D\n\nD pp A\n", "A B D | D B A | 0-2 0-2 0-1"},
      {"net.txt", "# header\nA B 0.75\n\nB\tC\n", "A B C | C B A | 1-2 0-1"},
  };
  scratch_dir dir;
  for (const read_case& c : cases) {
    EXPECT_EQ(read_outcome(dir.write(std::string("lf_") + c.name, c.text)), c.expected) << c.name;
    EXPECT_EQ(read_outcome(dir.write(std::string("crlf_") + c.name, with_crlf(c.text))), c.expected)
        << c.name;
  }
}

// A directory opens on Linux but cannot be read: each reader gives one of its messages.
TEST(NetworkRobustness, DirectoryGivesTheReadersMessage) {
  scratch_dir dir;
  const std::vector<read_case> cases = {
      {"d.gw", "", FORMAT}, {"d.sif", "", READING}, {"d.txt", "", READING}};
  for (const read_case& c : cases) {
    std::string path = dir.file(c.name);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(read_outcome(path), c.expected) << c.name;
  }
}
