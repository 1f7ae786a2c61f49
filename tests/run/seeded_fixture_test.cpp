// SPDX-License-Identifier: MIT
// Seeded one-thread runs of the example networks must write exactly the bytes that the build
// of commit c457f06 wrote (tests/fixtures/seeded_runs, made by its make.sh): faster code and
// new options may never change the result of a run that does not use them, and neither may
// the processor or the compiler's target options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

struct seeded_case {
  const char* name;
  std::vector<std::string> options;
};

const std::string examples = std::string(ORLAN_SOURCE_DIR) + "/examples/";

const seeded_case seeded_cases[] = {
    {"s3_similarity",
     {"--measure", "S3", "--node-similarity", examples + "similarity.txt", "--alpha", "0.5",
      "--population-size", "200", "--generations", "40", "--elite-fraction", "0.5",
      "--output-frequency", "4", "--seed", "7"}},
    {"ec_plain",
     {"--measure", "EC", "--population-size", "150", "--generations", "30", "--elite-fraction",
      "0.3", "--output-frequency", "3", "--seed", "0"}},
    {"ics_max_seed",
     {"--measure", "ICS", "--population-size", "100", "--generations", "25", "--elite-fraction",
      "0.1", "--seed", "4294967295"}},
    // alpha 0.45 is not a binary fraction: a build that fused the score's multiplications
    // and additions (-mfma, -march=native, aarch64) would end with another alignment.
    {"ec_similarity_045",
     {"--measure", "EC", "--node-similarity", examples + "similarity.txt", "--alpha", "0.45",
      "--population-size", "120", "--generations", "30", "--elite-fraction", "0.4",
      "--output-frequency", "2", "--seed", "11"}},
};

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(SeededRuns, OneThreadRunsWriteTheRecordedBytes) {
  for (const seeded_case& c : seeded_cases) {
    scratch_dir dir;
    std::vector<std::string> args = {"--network1",    examples + "network1.gw",
                                     "--network2",    examples + "network2.sif",
                                     "--output-dir",  dir.path(),
                                     "--output-name", "run",
                                     "--threads",     "1",
                                     "--quiet"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    process_result r = run_batch(args);
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const std::string expected_dir =
        std::string(ORLAN_SOURCE_DIR) + "/tests/fixtures/seeded_runs/" + c.name;
    std::string expected_out = read_file(expected_dir + "/stdout.txt");
    expected_out = replace_all(expected_out, "OUT/", dir.path() + "/");
    expected_out = replace_all(expected_out, "examples/", examples);
    EXPECT_EQ(r.out, expected_out) << c.name;
    std::vector<std::string> files = list_dir(dir.path());
    std::vector<std::string> expected_files = list_dir(expected_dir);
    std::vector<std::string> recorded;
    for (const std::string& f : expected_files)
      if (f != "stdout.txt") recorded.push_back(f);
    ASSERT_EQ(files, recorded) << c.name;
    for (const std::string& f : files)
      EXPECT_EQ(read_file(dir.path() + "/" + f), read_file(expected_dir + "/" + f))
          << c.name << "/" << f;
  }
}

}  // namespace
