// The example generator: the command of examples/README.md makes the committed files again,
// and a file it cannot write makes it fail instead of reporting the networks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

const char* const example_settings =
    " --seed 2024 --nodes 500 --extra 20 --retain 0.45 --link 0.2 --remove 0.1 --add 0.1"
    " --decoys 3";

struct generated {
  int status;
  std::string out;
  std::string err;
};

generated generate(const scratch_dir& capture, const std::string& out_dir) {
  const std::string command = std::string(ORLAN_BINARY_DIR "/orlan-generate") +
                              example_settings + " --out '" + out_dir + "' >'" +
                              capture.file("stdout") + "' 2>'" + capture.file("stderr") + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(capture.file("stdout")),
          read_file(capture.file("stderr"))};
}

TEST(OrlanGenerate, ExampleCommandMakesTheCommittedFiles) {
  scratch_dir capture;
  scratch_dir out;
  const generated g = generate(capture, out.path());
  EXPECT_EQ(g.status, 0);
  EXPECT_EQ(g.out, "network1.gw: 500 nodes, 1558 edges\nnetwork2.sif: 520 nodes, 1600 edges\n");
  EXPECT_EQ(g.err, "");
  for (const char* name : {"network1.gw", "network2.sif", "similarity.txt"}) {
    EXPECT_EQ(read_file(out.file(name)), read_file(std::string(ORLAN_SOURCE_DIR "/examples/") + name))
        << name;
  }
}

TEST(OrlanGenerate, FileThatCannotBeWrittenFailsTheRun) {
  for (const char* blocked : {"network1.gw", "network2.sif", "similarity.txt"}) {
    scratch_dir capture;
    scratch_dir out;
    ASSERT_EQ(mkdir(out.file(blocked).c_str(), 0700), 0);
    const generated g = generate(capture, out.path());
    EXPECT_EQ(g.status, 1) << blocked;
    EXPECT_EQ(g.out, "") << blocked;
    EXPECT_EQ(g.err, "orlan-generate: cannot write into " + out.path() + "\n") << blocked;
  }
}

}  // namespace
