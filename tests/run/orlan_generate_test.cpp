// The example generator: the command of examples/README.md makes the committed files again,
// and a file it cannot write makes it fail instead of reporting the networks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

// Runs the orlan-generate program through the shell and compares its exit status, both output
// streams and the files it leaves. generate_with does one run and collects the results, and
// generate adds these fixed settings and an output directory. The status tells the outcomes apart:
// 0 for files made or help shown, 1 for a file that cannot be written, 2 for bad usage.
const char* const example_settings =
    " --seed 2024 --nodes 500 --extra 20 --retain 0.45 --link 0.2 --remove 0.1 --add 0.1"
    " --decoys 3";

struct generated {
  int status;
  std::string out;
  std::string err;
};

// orlan-generate with the words of options (a shell's text).
generated generate_with(const scratch_dir& capture, const std::string& options) {
  // The options stay unquoted so that the shell splits them into words, while the capture paths
  // are quoted. Each run overwrites the stdout and stderr files in capture, so one directory can
  // serve several runs because their text is read before returning.
  const std::string command = std::string(ORLAN_BINARY_DIR "/orlan-generate ") + options +
                              " >'" + capture.file("stdout") + "' 2>'" +
                              capture.file("stderr") + "'";
  const int status = std::system(command.c_str());
  // system returns a wait status, not an exit code. A shell that did not exit normally gives -1,
  // which no test expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(capture.file("stdout")),
          read_file(capture.file("stderr"))};
}

generated generate(const scratch_dir& capture, const std::string& out_dir) {
  return generate_with(capture, std::string(example_settings) + " --out '" + out_dir + "'");
}

// Compared with the whole of standard error after bad usage, but only with the start of standard
// output after --help, where the option list follows.
const char* const usage_text =
    "usage: orlan-generate [--seed S] [--nodes N] [--extra X] [--retain Q] [--link P]\n"
    "                      [--remove R] [--add A] [--decoys D] [--out DIR]\n";

TEST(OrlanGenerate, ExampleCommandMakesTheCommittedFiles) {
  scratch_dir capture;
  scratch_dir out;
  const generated g = generate(capture, out.path());
  EXPECT_EQ(g.status, 0);
  EXPECT_EQ(g.out, "network1.gw: 500 nodes, 1558 edges\nnetwork2.sif: 520 nodes, 1600 edges\n");
  EXPECT_EQ(g.err, "");
  for (const char* name : {"network1.gw", "network2.sif", "similarity.txt"}) {
    // The files are compared as whole texts, so a change to the order of random draws or to the
    // number format needs newly committed examples.
    EXPECT_EQ(read_file(out.file(name)), read_file(std::string(ORLAN_SOURCE_DIR "/examples/") + name))
        << name;
  }
}

TEST(OrlanGenerate, FileThatCannotBeWrittenFailsTheRun) {
  for (const char* blocked : {"network1.gw", "network2.sif", "similarity.txt"}) {
    scratch_dir capture;
    scratch_dir out;
    // A directory under the file's name makes opening it for writing fail even for root, which
    // permission bits would not do.
    ASSERT_EQ(mkdir(out.file(blocked).c_str(), 0700), 0);
    const generated g = generate(capture, out.path());
    EXPECT_EQ(g.status, 1) << blocked;
    // Even when only the last file is blocked, nothing may be reported, so the summary has to wait
    // until all three files are written.
    EXPECT_EQ(g.out, "") << blocked;
    EXPECT_EQ(g.err, "orlan-generate: cannot write into " + out.path() + "\n") << blocked;
  }
}

// "--name=VALUE" reads as "--name VALUE"; --help prints the usage and the options on
// standard output; bad usage prints the usage on standard error.
TEST(OrlanGenerate, OptionsAsOtherToolsTakeThem) {
  scratch_dir capture, spaced, joined;
  const generated a = generate_with(capture, "--seed 5 --nodes 40 --retain 0.5 --out " +
                                                 spaced.path());
  ASSERT_EQ(a.status, 0) << a.err;
  const generated b = generate_with(capture, "--seed=5 --nodes=40 --retain=0.5 --out=" +
                                                 joined.path());
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, a.out);
  for (const char* name : {"network1.gw", "network2.sif", "similarity.txt"})
    EXPECT_EQ(read_file(joined.file(name)), read_file(spaced.file(name))) << name;

  // --help wins over the settings given before it, and the run still counts as a success.
  const generated help = generate_with(capture, "--nodes 3 --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.compare(0, strlen(usage_text), usage_text), 0) << help.out;
  EXPECT_NE(help.out.find("\n  --decoys D   decoy values per row"), std::string::npos);
  EXPECT_EQ(help.err, "");

  // In turn: a refused node count, an unknown option, a missing value, a missing value after a
  // good option, and a word that is no option.
  for (const char* bad : {"--nodes=1", "--size=4", "--out", "--nodes 40 --seed", "help"}) {
    const generated g = generate_with(capture, bad);
    EXPECT_EQ(g.status, 2) << bad;
    EXPECT_EQ(g.out, "") << bad;
    EXPECT_EQ(g.err, usage_text) << bad;
  }
}

}  // namespace
