// SPDX-License-Identifier: MIT
// The temporary files of the writers: never through a planted link, removed on failure, and
// the leftovers of a killed run told apart from other files.
#include "base/orl_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

void write_text(const std::string& path, const char* text) {
  orl_output* out = orl_output_open(path.c_str(), "test_write", ORL_OUTPUT_PLAIN);
  fputs(text, out->stream);
  orl_output_commit(out);
}

// Links planted at the names an earlier version used for its temporary files, and at a
// random-looking one, are not written through: the file is written, the links are left.
TEST(OrlOutput, PlantedLinksAreNotFollowed) {
  scratch_dir dir;
  const std::string target = dir.write("precious.txt", "keep me\n");
  const std::string path = dir.file("result.txt");
  for (const std::string& name : {path + ".part", path + ".AAAAAA.part"})
    ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
  write_text(path, "new\n");
  EXPECT_EQ(read_file(path), "new\n");
  EXPECT_EQ(read_file(target), "keep me\n");
  EXPECT_EQ(list_dir(dir.path()),
            std::vector<std::string>(
                {"precious.txt", "result.txt", "result.txt.AAAAAA.part", "result.txt.part"}));
  struct stat info;
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

// Two writers of one name at once use two temporary files.
TEST(OrlOutput, TemporaryNamesDiffer) {
  scratch_dir dir;
  const std::string path = dir.file("r.txt");
  orl_output* first = orl_output_open(path.c_str(), "test_write", ORL_OUTPUT_PLAIN);
  orl_output* second = orl_output_open(path.c_str(), "test_write", ORL_OUTPUT_PLAIN);
  EXPECT_NE(std::string(first->part), std::string(second->part));
  EXPECT_EQ(std::string(first->part).rfind(path + ".", 0), 0u);
  EXPECT_EQ(std::string(first->part).size(), path.size() + 12);  // ".XXXXXX.part"
  orl_output_discard(first);
  orl_output_discard(second);
  EXPECT_TRUE(list_dir(dir.path()).empty());
}

TEST(OrlOutput, PlaceCheckGivesTheReason) {
  scratch_dir dir;
  EXPECT_EQ(orl_output_place_check(dir.file("x_final_stats.txt").c_str()), 0);
  EXPECT_EQ(orl_output_place_check(dir.file("nosub/x_final_stats.txt").c_str()), ENOENT);
  dir.write("plain", "");
  EXPECT_EQ(orl_output_place_check(dir.file("plain/x").c_str()), ENOTDIR);
  EXPECT_EQ(orl_output_place_check("/dev/null"), 0);  // written in place
  EXPECT_TRUE(list_dir(dir.path()) == std::vector<std::string>{"plain"});
}

// Only the names that begin with a stem and end in ".part" go; folders and other runs'
// files (an output name that merely begins like this one) stay.
TEST(OrlOutput, LeftoversOfTheGivenStemsAloneAreRemoved) {
  scratch_dir dir;
  for (const char* name :
       {"run_final_stats.txt.part", "run_final_stats.txt.Ab12Cd.part", "run_S3_6_4_2.txt.part",
        "run_final_stats.txt", "run_2_final_stats.txt.part", "run_final_stats.txt.x", "other.part"})
    dir.write(name, "x");
  ASSERT_EQ(mkdir(dir.file("run_final_stats.txt.dir.part").c_str(), 0700), 0);
  ASSERT_EQ(symlink("/nonexistent", dir.file("run_final_stats.txt.link.part").c_str()), 0);
  const std::string stats = dir.file("run_final_stats.txt.");
  const std::string periodic = dir.file("run_S3_6_4_");
  const char* const stems[] = {stats.c_str(), periodic.c_str()};
  orl_output_clear_leftovers(stems, 2);
  EXPECT_EQ(
      list_dir(dir.path()),
      std::vector<std::string>({"other.part", "run_2_final_stats.txt.part", "run_final_stats.txt",
                                "run_final_stats.txt.dir.part", "run_final_stats.txt.x"}));
}

}  // namespace
