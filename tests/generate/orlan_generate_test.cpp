// SPDX-License-Identifier: MIT
// The example generator: the command of examples/README.md makes the committed files again,
// a file it cannot write makes it fail instead of reporting the networks, and a value it
// cannot use is bad usage before anything is made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace {

// Runs the built orlan-generate through the shell and checks its exit status, its two output
// streams and the files it leaves. Each run sends the streams into a capture directory, kept apart
// from the output directory, and they are read back before the next run, which may overwrite them.
// The edge readers turn the network files into sets of name pairs, so that two networks can be
// compared whatever the order of their edges. The settings here must stay those that made the
// committed example files.
const char* const example_settings =
    " --seed 2024 --nodes 500 --extra 20 --retain 0.45 --link 0.2 --remove 0.1 --add 0.1"
    " --decoys 3";

struct generated {
  // The exit status, or -1 when the shell did not exit normally.
  int status;
  std::string out;
  std::string err;
};

// orlan-generate with the words of options (a shell's text).
generated generate_with(const scratch_dir& capture, const std::string& options) {
  // The options go in unquoted so that the shell splits them into words; a caller must quote a
  // path that needs it.
  const std::string command = std::string(ORLAN_BINARY_DIR "/orlan-generate ") + options + " >'" +
                              capture.file("stdout") + "' 2>'" + capture.file("stderr") + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(capture.file("stdout")),
          read_file(capture.file("stderr"))};
}

generated generate(const scratch_dir& capture, const std::string& out_dir) {
  return generate_with(capture, std::string(example_settings) + " --out '" + out_dir + "'");
}

const char* const usage_text =
    "usage: orlan-generate [--seed S] [--nodes N] [--extra X] [--retain Q] [--link P]\n"
    "                      [--remove R] [--add A] [--noise random|closure] [--decoys D]\n"
    "                      [--out DIR]\n"
    "       orlan-generate --version\n";

// Any change to the random draws or the file layout fails here until the three example files are
// made again.
TEST(OrlanGenerate, ExampleCommandMakesTheCommittedFiles) {
  scratch_dir capture;
  scratch_dir out;
  const generated g = generate(capture, out.path());
  EXPECT_EQ(g.status, 0);
  // The 520 nodes are the 500 of --nodes plus the 20 of --extra.
  EXPECT_EQ(g.out, "network1.gw: 500 nodes, 1558 edges\nnetwork2.sif: 520 nodes, 1600 edges\n");
  EXPECT_EQ(g.err, "");
  for (const char* name : {"network1.gw", "network2.sif", "similarity.txt"}) {
    EXPECT_EQ(read_file(out.file(name)),
              read_file(std::string(ORLAN_SOURCE_DIR "/examples/") + name))
        << name;
  }
}

TEST(OrlanGenerate, FileThatCannotBeWrittenFailsTheRun) {
  for (const char* blocked : {"network1.gw", "network2.sif", "similarity.txt"}) {
    scratch_dir capture;
    scratch_dir out;
    // A directory under the file's name makes opening it for writing fail, even for a user whom
    // file permissions would not stop.
    ASSERT_EQ(mkdir(out.file(blocked).c_str(), 0700), 0);
    const generated g = generate(capture, out.path());
    EXPECT_EQ(g.status, 1) << blocked;
    // The summary must wait until all three files are written: even when only similarity.txt is
    // blocked, nothing is reported.
    EXPECT_EQ(g.out, "") << blocked;
    EXPECT_EQ(g.err, "orlan-generate: cannot write into " + out.path() + "\n") << blocked;
  }
}

TEST(OrlanGenerate, BadValuesAreUsageErrorsThatWriteNothing) {
  struct {
    // One entry for each word of the command line, so that an empty value can be given as a word
    // of its own.
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"--link", "x"}, "bad value for --link: x"},
      {{"--link", "0.2x"}, "bad value for --link: 0.2x"},
      {{"--link", "-0.1"}, "bad value for --link: -0.1"},
      {{"--remove", "1.5"}, "bad value for --remove: 1.5"},
      {{"--retain", "0"}, "bad value for --retain: 0"},
      {{"--retain", "1.01"}, "bad value for --retain: 1.01"},
      {{"--add", "11"}, "bad value for --add: 11"},
      {{"--add", "nan"}, "bad value for --add: nan"},
      {{"--nodes", "2000000000"}, "bad value for --nodes: 2000000000"},
      {{"--nodes", "20001"}, "bad value for --nodes: 20001"},
      {{"--nodes", "1"}, "bad value for --nodes: 1"},
      {{"--nodes", "12abc"}, "bad value for --nodes: 12abc"},
      {{"--nodes", "1e3"}, "bad value for --nodes: 1e3"},
      {{"--extra", "-1"}, "bad value for --extra: -1"},
      {{"--extra", "20001"}, "bad value for --extra: 20001"},
      {{"--decoys", "3x"}, "bad value for --decoys: 3x"},
      {{"--seed", "-1"}, "bad value for --seed: -1"},
      {{"--seed", "1.5"}, "bad value for --seed: 1.5"},
      {{"--seed", ""}, "bad value for --seed: "},
      {{"--noise", "triangle"}, "bad value for --noise: triangle"},
      {{"--bogus", "1"}, "unknown option: --bogus"},
      {{"--nodes"}, "option needs a value: --nodes"},
      // Values that are each in range but together ask for too much.
      {{"--nodes", "2", "--extra", "0", "--add", "1"},
       "Network 2 would have 2 edges, more than 1 (lower --add)"},
      {{"--nodes", "5", "--extra", "0", "--remove", "0", "--add", "1", "--noise", "closure"},
       "Network 1 has too few open paths of length two for Network 2's 10 edges (lower --add)"},
      {{"--nodes", "8000", "--retain", "1", "--decoys", "0"},
       "Network 1 would have more than 10000000 edges (lower --retain or --nodes)"},
  };
  for (const auto& c : cases) {
    scratch_dir capture;
    scratch_dir out;
    // The --out option comes first so that a lone option such as --nodes ends the arguments and
    // finds no value.
    std::string command =
        std::string(ORLAN_BINARY_DIR "/orlan-generate --out '") + out.path() + "'";
    // Without the quotes the shell would drop the empty value of --seed, and the message would be
    // about a missing value.
    for (const std::string& word : c.args) command += " '" + word + "'";
    command += " >'" + capture.file("stdout") + "' 2>'" + capture.file("stderr") + "'";
    const int status = std::system(command.c_str());
    // Bad usage exits with 2, a failed write with 1.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << c.problem;
    EXPECT_EQ(read_file(capture.file("stderr")),
              "orlan-generate: " + c.problem + "\n" + usage_text);
    EXPECT_EQ(read_file(capture.file("stdout")), "") << c.problem;
    for (const char* name : {"network1.gw", "network2.sif", "similarity.txt"})
      EXPECT_FALSE(file_present(out.file(name))) << c.problem << " " << name;
  }
}

using name_pair = std::pair<std::string, std::string>;

// Edges have no direction, so (b, a) and (a, b) must become the same pair.
name_pair ordered(const std::string& a, const std::string& b) {
  return a < b ? name_pair(a, b) : name_pair(b, a);
}

// The edges of network1.gw (LEDA text, 1-based ends) by the names of their ends.
std::set<name_pair> gw_edges(const std::string& path) {
  std::istringstream in(read_file(path));
  std::string line;
  // Skips the four header lines that come before the node count.
  for (int k = 0; k < 4; ++k) std::getline(in, line);
  int count = 0;
  in >> count;
  std::vector<std::string> names(count);
  for (std::string& name : names) {
    in >> line;
    // Drops two marks at each end: |{ab}| has 6 characters, so 2 are taken from position 2, giving
    // ab. A name must hold no spaces, as it is read as one word.
    name = line.substr(2, line.size() - 4);  // |{name}|
  }
  std::set<name_pair> edges;
  int lines = 0, a = 0, b = 0;
  in >> lines;
  for (int k = 0; k < lines && in >> a >> b; ++k) {
    edges.insert(ordered(names[a - 1], names[b - 1]));
    // Drops the rest of the edge line, so that the next read starts at the ends of the next edge.
    std::getline(in, line);
  }
  return edges;
}

std::set<name_pair> sif_edges(const std::string& path) {
  // Words are read in threes without regard to line ends, so a line with a lone node would shift
  // every edge after it.
  std::istringstream in(read_file(path));
  std::set<name_pair> edges;
  std::string a, type, b;
  while (in >> a >> type >> b) edges.insert(ordered(a, b));
  return edges;
}

// With --noise closure every edge that Network 2 adds joins two nodes that share a neighbour
// in Network 1, and as many are added as with random noise.
TEST(OrlanGenerate, ClosureNoiseAddsEdgesThatCloseOpenPaths) {
  scratch_dir capture, random, closure;
  // With --remove 0 and --extra 0, Network 2 keeps all edges of Network 1 and gains no nodes, so
  // whatever it has beyond them was added as noise.
  const std::string options = "--seed 3 --nodes 120 --extra 0 --remove 0 --add 0.2 --out ";
  const generated r = generate_with(capture, options + random.path());
  const generated c = generate_with(capture, options + closure.path() + " --noise closure");
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(c.out, r.out);
  const std::set<name_pair> one = gw_edges(closure.file("network1.gw"));
  // The kind of noise must not change Network 1, or the two runs could not be compared.
  EXPECT_EQ(gw_edges(random.file("network1.gw")), one);
  std::map<std::string, std::set<std::string>> next;
  for (const name_pair& e : one) {
    // Each edge is entered from both ends, so that next gives all neighbours of a node.
    next[e.first].insert(e.second);
    next[e.second].insert(e.first);
  }
  int added = 0, closing = 0;
  for (const name_pair& e : sif_edges(closure.file("network2.sif"))) {
    // Compares by name, which works because both networks name their nodes alike.
    if (one.count(e)) continue;
    ++added;
    // If Network 1 has a-b and b-c and Network 2 adds a-c, the middle b is found. Indexing next
    // may insert an empty set for a new name, but std::map keeps references valid, so the loop is
    // not disturbed.
    for (const std::string& middle : next[e.first])
      if (next[e.second].count(middle)) {
        ++closing;
        // Two ends may share several neighbours; without the break one edge would count more than
        // once and closing would exceed added.
        break;
      }
  }
  EXPECT_EQ(added, int(sif_edges(random.file("network2.sif")).size() - one.size()));
  // Without this, a run that added nothing would pass the next check as 0 == 0.
  EXPECT_GT(added, 0);
  EXPECT_EQ(closing, added);
}

// "--name=VALUE" reads as "--name VALUE"; --help prints the usage and the options on
// standard output; bad usage prints the usage on standard error.
TEST(OrlanGenerate, OptionsAsOtherToolsTakeThem) {
  scratch_dir capture, spaced, joined;
  const generated a =
      generate_with(capture, "--seed 5 --nodes 40 --retain 0.5 --out " + spaced.path());
  ASSERT_EQ(a.status, 0) << a.err;
  const generated b =
      generate_with(capture, "--seed=5 --nodes=40 --retain=0.5 --out=" + joined.path());
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, a.out);
  for (const char* name : {"network1.gw", "network2.sif", "similarity.txt"})
    EXPECT_EQ(read_file(joined.file(name)), read_file(spaced.file(name))) << name;

  // --help wins over the option before it: no network is made or reported, and the status is 0.
  const generated help = generate_with(capture, "--nodes 3 --help");
  EXPECT_EQ(help.status, 0);
  // Only the start is compared, since the list of options follows the usage.
  EXPECT_EQ(help.out.compare(0, strlen(usage_text), usage_text), 0) << help.out;
  EXPECT_NE(help.out.find("\n  --decoys D   decoy values per row"), std::string::npos);
  EXPECT_EQ(help.err, "");

  // For a joined option the message names only the part before the equals sign, as with --size=4.
  const struct {
    const char* args;
    const char* problem;
  } bad[] = {
      {"--nodes=1", "bad value for --nodes: 1"},
      {"--size=4", "unknown option: --size"},
      {"--out", "option needs a value: --out"},
      {"--nodes 40 --seed", "option needs a value: --seed"},
      {"help", "unknown option: help"},
  };
  for (const auto& c : bad) {
    const generated g = generate_with(capture, c.args);
    EXPECT_EQ(g.status, 2) << c.args;
    EXPECT_EQ(g.out, "") << c.args;
    EXPECT_EQ(g.err, std::string("orlan-generate: ") + c.problem + "\n" + usage_text) << c.args;
  }
}

}  // namespace
