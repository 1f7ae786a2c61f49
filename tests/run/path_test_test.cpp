// SPDX-License-Identifier: MIT
#include "run/path_test.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/test_support.h"

namespace {

// Puts the two path questions to real files, directories and links in a scratch directory.
// file_exists answers 1 or 0, while is_dir answers 1 for a directory, 0 for something else that
// exists and -1 when the path leads nowhere.
TEST(PathTest, FileExistsWhenItCanBeOpenedForReading) {
  scratch_dir dir;
  std::string file = dir.write("a.txt", "x");
  EXPECT_EQ(file_exists(file.c_str()), 1);
  EXPECT_EQ(file_exists(dir.file("missing").c_str()), 0);
  EXPECT_EQ(file_exists(""), 0);
  EXPECT_EQ(file_exists(nullptr), 0);
}

TEST(PathTest, UnreadableFileCountsAsMissing) {
  // Permission bits do not stop root from reading, so the expectation below would not hold there.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  scratch_dir dir;
  std::string file = dir.write("locked.txt", "x");
  chmod(file.c_str(), 0);
  EXPECT_EQ(file_exists(file.c_str()), 0);
}

TEST(PathTest, IsDirFollowsLinksAndTellsTheThreeCases) {
  scratch_dir dir;
  std::string file = dir.write("a.txt", "x");
  std::string link = dir.file("link");
  ASSERT_EQ(symlink(dir.path().c_str(), link.c_str()), 0);
  std::string dangling = dir.file("dangling");
  ASSERT_EQ(symlink(dir.file("nowhere").c_str(), dangling.c_str()), 0);
  EXPECT_EQ(is_dir(dir.path().c_str()), 1);
  EXPECT_EQ(is_dir(link.c_str()), 1);
  EXPECT_EQ(is_dir(file.c_str()), 0);
  EXPECT_EQ(is_dir(dir.file("missing").c_str()), -1);
  // Going below a regular file is a different system error from a missing name, yet gives the same
  // -1.
  EXPECT_EQ(is_dir((file + "/below").c_str()), -1);
  // The link itself exists, but it is followed to a target that does not, hence -1 and not 0.
  EXPECT_EQ(is_dir(dangling.c_str()), -1);
  EXPECT_EQ(is_dir(""), -1);
}

}  // namespace
