// SPDX-License-Identifier: MIT
#include "control/checkpoint.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "align/alignment.h"
#include "control/run_stop.h"
#include "support/resealed.h"
#include "support/test_graphs.h"
#include "support/test_support.h"

namespace {

// Four members over networks of 3 and 5 nodes, and a checkpoint of them.
struct checkpoint_fixture {
  // Fields are initialized in the order they are declared, so dir has to stand before input, whose
  // initializer writes a file into it.
  scratch_dir dir;
  graph_guard network1{build_graph(numbered_names("a", 3), {{1, 0}, {2, 1}})};
  graph_guard network2{build_graph(numbered_names("a", 5), {{1, 0}, {2, 1}, {4, 3}})};
  std::vector<alignment*> members;
  // Two lines of 6 bytes each, 12 bytes in all; the tests of the stored size and of a changed
  // input count on that length.
  std::string input = dir.write("net1.txt", "a0 a1\na1 a2\n");
  checkpoint_input fingerprint{};
  checkpoint c{};
  checkpoint_fixture() {
    for (int m = 0; m < 4; m++) {
      members.push_back(alignment_calloc(network1.get(), network2.get()));
      // Each member gets its own fixed seed, 1 to 4, so the permutations are the same on every run
      // of the test.
      rng stream = seeded_rng(static_cast<unsigned>(m + 1));
      alignment_randomize(members.back(), &stream);
    }
    EXPECT_EQ(checkpoint_fingerprint(input.c_str(), &fingerprint, nullptr), 0);
    c.phase = CHECKPOINT_PHASE_SEARCH;
    // The settings point into the fixture's own path string, so c can be used only while the
    // fixture lives.
    c.settings.source_graph_file = input.c_str();
    c.settings.target_graph_file = input.c_str();
    c.settings.initial_population_file = nullptr;
    c.settings.output_file_prefix = "out/run";
    c.settings.edge_optimizing_measure = 2;
    // Has to agree with member_count below: a checkpoint of 4 members whose population size says 9
    // is refused as out of range.
    c.settings.population_size = 4;
    c.settings.elite_count = 2;
    c.settings.number_of_generations = 50;
    c.settings.output_frequency = 5;
    c.settings.edge_node_weight = 0.3f;
    c.settings.node_matrix_comparison_file = nullptr;
    c.settings.number_of_threads = 2;
    c.settings.time_limit = 1.5;
    c.settings.checkpoint_every = 10;
    c.settings.checkpoint_path = "out/run_checkpoint.orl";
    c.seed_fixed = 1;
    // The largest 32-bit unsigned value, which a signed or narrower reading would not give back.
    c.seed = 4294967295u;
    c.generation = 20;
    c.stats_log_end = 1234;
    c.stream = seeded_rng(99);
    c.input_count = 2;
    // Static, so that c.inputs still points at live storage once the constructor has returned; the
    // array is shared by all fixtures and filled again by each one.
    static checkpoint_input inputs[2];
    inputs[0] = inputs[1] = fingerprint;
    c.inputs = inputs;
    c.member_count = 4;
    // The entries per member, one for each of network2's 5 nodes.
    c.degree = 5;
  }
  ~checkpoint_fixture() {
    // The destructor's body runs before any field is destroyed, so the alignments go while both
    // networks they were made over still exist.
    for (alignment* a : members) alignment_delete(a);
  }
  // Writes c as it stands at the call, so a test changes f.c first and then writes; a second write
  // under the same name replaces the file.
  std::string write(const std::string& name) {
    std::string path = dir.file(name);
    checkpoint_write(path.c_str(), &c, members.data());
    return path;
  }
};

using checkpoint_guard = orl_guard<checkpoint, checkpoint_delete>;

TEST(Checkpoint, ReadBackIsTheStateWritten) {
  checkpoint_fixture f;
  const std::string path = f.write("c.orl");
  checkpoint_guard back(checkpoint_read(path.c_str()));
  ASSERT_TRUE(back.get());
  const run_params& s = back->settings;
  EXPECT_STREQ(s.source_graph_file, f.input.c_str());
  EXPECT_EQ(s.initial_population_file, nullptr);
  EXPECT_STREQ(s.output_file_prefix, "out/run");
  EXPECT_EQ(s.edge_optimizing_measure, 2);
  EXPECT_EQ(s.population_size, 4);
  EXPECT_EQ(s.elite_count, 2);
  EXPECT_EQ(s.number_of_generations, 50);
  EXPECT_EQ(s.output_frequency, 5);
  EXPECT_EQ(s.edge_node_weight, 0.3f);
  EXPECT_EQ(s.number_of_threads, 2);
  EXPECT_EQ(s.time_limit, 1.5);
  EXPECT_EQ(s.checkpoint_every, 10);
  EXPECT_STREQ(s.checkpoint_path, "out/run_checkpoint.orl");
  EXPECT_EQ(back->seed_fixed, 1);
  EXPECT_EQ(back->seed, 4294967295u);
  EXPECT_EQ(back->generation, 20);
  EXPECT_EQ(back->stats_log_end, 1234);
  // The generator's whole state is compared, since a resumed run can draw the same numbers as an
  // unbroken one only from the same state.
  EXPECT_EQ(0, memcmp(&back->stream, &f.c.stream, sizeof(rng)));
  ASSERT_EQ(back->input_count, 2);
  EXPECT_EQ(back->inputs[0].size, 12u);
  EXPECT_EQ(0, memcmp(back->inputs[1].hash, f.fingerprint.hash, CHECKPOINT_HASH_SIZE));
  ASSERT_EQ(back->member_count, 4);
  ASSERT_EQ(back->degree, 5);
  // The members read back lie in one array, row after row: entry i of member m is at m * 5 + i, so
  // member 2 starts at 10.
  for (int m = 0; m < 4; m++)
    for (int i = 0; i < 5; i++)
      EXPECT_EQ(back->members[m * 5 + i], f.members[m]->perm->elements[i]);
  // No partial file may remain beside the checkpoint after a write that succeeded.
  EXPECT_FALSE(file_present(path + ".part"));
}

// The refinement's start is written only when it is not the default, so that the checkpoints of
// runs that do not choose it are those they were before it existed.
TEST(Checkpoint, TheRefinementsStartIsWrittenOnlyWhenChosen) {
  checkpoint_fixture f;
  const std::string plain = f.write("plain.orl");
  EXPECT_EQ(read_file(plain).find("refine_start"), std::string::npos);
  f.c.settings.refine_start = RUN_REFINE_START_RELAX;
  const std::string relax = f.write("relax.orl");
  EXPECT_NE(read_file(relax).find("refine_start"), std::string::npos);
  // A file without the entry has to read back as the default start, so the reader fills in what
  // the writer left out.
  for (const auto& [path, start] : {std::make_pair(plain, RUN_REFINE_START_SEARCH),
                                    std::make_pair(relax, RUN_REFINE_START_RELAX)}) {
    checkpoint_guard back(checkpoint_read(path.c_str()));
    ASSERT_TRUE(back.get());
    EXPECT_EQ(back->settings.refine_start, start) << path;
  }
}

TEST(Checkpoint, SizeIsFourBytesPerNetwork2NodePerMemberAndAFixedPart) {
  checkpoint_fixture f;
  const size_t four = read_file(f.write("four.orl")).size();
  // Both counts go down together, as the reader wants them equal. One member less saves 5 entries
  // of 4 bytes, 20 bytes, and the rest keeps its size.
  f.c.member_count = 3;
  f.c.settings.population_size = 3;
  const size_t three = read_file(f.write("three.orl")).size();
  EXPECT_EQ(four - three, 4u * 5);
}

// A checkpoint of the refinement: the search stopped by its time limit at generation 20.
std::string refinement_checkpoint(checkpoint_fixture* f, const std::string& name,
                                  const std::string& text) {
  f->c.phase = CHECKPOINT_PHASE_REFINE;
  f->c.search_stop = RUN_STOP_TIME_LIMIT;
  // Only the pointer is stored, so f->c refers to the caller's text even after the return; writing
  // f->c again needs that text still alive. The size leaves out the terminating null.
  f->c.refinement = text.c_str();
  f->c.refinement_size = text.size();
  return f->write(name);
}

// Each case damages a good file in one place. Damage meant to get past the checksum goes through
// resealed, so that the later check named in the message is the one that refuses it; the byte
// flipped at 60 is left unsealed and stops at the checksum.
TEST(Checkpoint, EveryBadFileIsRefusedWithItsMessage) {
  checkpoint_fixture f;
  const std::string good = read_file(f.write("good.orl"));
  // Counted back from the end: 32 bytes close the file, and before them lie 4 members of 5 entries
  // of 4 bytes, 20 bytes each.
  const size_t members_at = good.size() - 32 - 4 * 20;  // the first member's first entry
  std::string not_perm = good;
  // 4 is a valid entry for 5 nodes, so only the repetition is wrong. Entries are stored low byte
  // first and are below 5, so setting one byte sets the whole value.
  not_perm[members_at] = 4;  // member 0's first two entries both 4
  not_perm[members_at + 4] = 4;
  std::string phase = good;
  // The phase follows the 19 bytes of the opening line and the 4 bytes of the version, which puts
  // its low byte at 23.
  phase[23] = 3;
  std::string refining = good;  // of the refinement, without its section
  refining[23] = 2;
  std::string range = good;
  // The value starts 4 bytes after the 15 letters of its name. One digit replaces another, so
  // nothing behind it moves.
  range.replace(good.find("population_size") + 15 + 4, 1, "9");  // 4 members, N = 9
  // A checkpoint of the refinement and its damaged sections.
  const std::string refined = read_file(refinement_checkpoint(&f, "r.orl", "refinement 1\n"));
  // The 13 bytes are the text "refinement 1\n", which ends the body; the 4 bytes of the stop
  // reason stand right before it.
  const size_t stop_at = refined.size() - 32 - 13 - 4;  // the search's stop reason
  std::string reason = refined;
  reason[stop_at] = 3;
  std::string nul = refined;
  // Overwrites the "1" before the final newline. A null inside the text would end it early for
  // whoever reads it as a C string.
  nul[refined.size() - 32 - 2] = '\0';
  std::string cut = refined;  // the section's length one past the body's end
  // The low byte of the section's length lies 8 bytes before the stop reason.
  cut[stop_at - 8] = static_cast<char>(cut[stop_at - 8] + 1);
  std::string finished = refined;  // no stop, at generation 20 of 50
  finished[stop_at] = RUN_STOP_NONE;
  // The rows also fix which check comes first. "ORLAN++ check" is the start of a right opening
  // line and so counts as truncated, while an empty file does not count as a checkpoint at all.
  // The version bytes 07 01 00 00 are 7 + 256 = 263, and that file is not resealed, so the version
  // is judged before the checksum.
  struct {
    std::string bytes;
    std::string message;  // "%s" is the path
  } cases[] = {
      {"", "Not an ORLAN++ checkpoint: %s"},
      {"ORLAN-- checkpoint\nxxxxxxxxxxxxxxxx", "Not an ORLAN++ checkpoint: %s"},
      {"ORLAN++ check", "Checkpoint %s is truncated"},
      {good.substr(0, 21), "Checkpoint %s is truncated"},
      {good.substr(0, good.size() - 33), "Checkpoint %s is truncated"},
      {good.substr(0, 19) + std::string("\x07\x01\0\0", 4) + good.substr(23),
       "Checkpoint %s has format version 263; this program reads version 1"},
      {good + "x", "Checkpoint %s is corrupted: it has bytes after its end"},
      {good.substr(0, 60) + char(good[60] ^ 0x20) + good.substr(61),
       "Checkpoint %s is corrupted: its checksum does not match"},
      {resealed(phase), "Checkpoint %s is of phase 3, which this program cannot resume"},
      {resealed(refining), "Checkpoint %s is corrupted: its refinement is missing"},
      {resealed(not_perm), "Checkpoint %s is corrupted: a member is not a permutation"},
      {resealed(range), "Checkpoint %s is corrupted: its settings are out of range"},
      {resealed(reason), "Checkpoint %s is corrupted: its refinement is damaged"},
      {resealed(nul), "Checkpoint %s is corrupted: its refinement is damaged"},
      {resealed(cut), "Checkpoint %s is corrupted: a section is cut off"},
      {resealed(finished), "Checkpoint %s is corrupted: its settings are out of range"},
  };
  for (const auto& c : cases) {
    const std::string path = f.dir.write("bad.orl", c.bytes);
    // The path is known only once the file is written, so it is put into the message here.
    std::string wanted = c.message;
    wanted.replace(wanted.find("%s"), 2, path);
    // Should a damaged file be accepted after all, checkpoint_delete frees the result and the
    // comparison of messages fails.
    EXPECT_EQ(abandon_message([&] { checkpoint_delete(checkpoint_read(path.c_str())); }), wanted);
  }
  // A directory stands for a path whose contents cannot be read.
  EXPECT_EQ(abandon_message([&] { checkpoint_read(f.dir.path().c_str()); }),
            "Couldn't read checkpoint file: " + f.dir.path());
  // A whole checkpoint that a hole of a terabyte follows (a sparse file, no disk taken) is
  // refused by its size, unread: reading it whole was "Not enough memory?" at best.
  const std::string sparse = f.dir.write("sparse.orl", good);
  // The cast comes before the shift because 1 << 40 does not fit an int.
  ASSERT_EQ(truncate(sparse.c_str(), static_cast<off_t>(1) << 40), 0);
  EXPECT_EQ(abandon_message([&] { checkpoint_read(sparse.c_str()); }),
            "Checkpoint " + sparse + " is corrupted: it has bytes after its end");
}

// The text is 13 + 16 = 29 bytes. Comparing it as a string also shows that the reader puts a null
// after those bytes.
TEST(Checkpoint, TheRefinementReadsBackWithTheSearchsStopAndIsSkippedInASearchCheckpoint) {
  checkpoint_fixture f;
  const std::string path = refinement_checkpoint(&f, "r.orl", "refinement 1\nsettings 0x0p+0\n");
  checkpoint_guard back(checkpoint_read(path.c_str()));
  ASSERT_TRUE(back.get());
  EXPECT_EQ(back->phase, CHECKPOINT_PHASE_REFINE);
  EXPECT_EQ(back->search_stop, RUN_STOP_TIME_LIMIT);
  EXPECT_EQ(back->refinement_size, 29u);
  EXPECT_STREQ(back->refinement, "refinement 1\nsettings 0x0p+0\n");
  EXPECT_EQ(back->generation, 20);
  // 15 is 3 * 5, the start of the last member, which lies next to the refinement in the file.
  for (int i = 0; i < 5; i++) EXPECT_EQ(back->members[15 + i], f.members[3]->perm->elements[i]);
  // The same file marked as one of the search: read as that, the refinement left aside.
  std::string search = read_file(path);
  // Only the phase byte changes; the section stays in the file, and the reader has to pass over it
  // without calling it extra bytes.
  search[23] = CHECKPOINT_PHASE_SEARCH;
  const std::string search_path = f.dir.write("s.orl", resealed(search));
  checkpoint_guard as_search(checkpoint_read(search_path.c_str()));
  ASSERT_TRUE(as_search.get());
  EXPECT_EQ(as_search->phase, CHECKPOINT_PHASE_SEARCH);
  EXPECT_EQ(as_search->refinement, nullptr);
  EXPECT_EQ(as_search->generation, 20);
}

TEST(Checkpoint, InputsThatChangedAreRefused) {
  checkpoint_fixture f;
  const std::string path = f.write("c.orl");
  checkpoint_guard back(checkpoint_read(path.c_str()));
  checkpoint_inputs_check(back.get(), path.c_str(), nullptr);  // unchanged: no refusal
  // Still 12 bytes, so the size agrees and only the hash can tell the difference.
  f.dir.write("net1.txt", "a0 a1\na1 a3\n");
  EXPECT_EQ(abandon_message([&] { checkpoint_inputs_check(back.get(), "C", nullptr); }),
            "Input file " + f.input + " has changed since checkpoint C: its contents differ");
  // Now 6 bytes: a differing size is reported with both numbers instead of as differing contents.
  f.dir.write("net1.txt", "a0 a1\n");
  EXPECT_EQ(abandon_message([&] { checkpoint_inputs_check(back.get(), "C", nullptr); }),
            "Input file " + f.input + " has changed since checkpoint C: 6 bytes, were 12");
}

// A stamp tells the file it was taken of from a file put in its place or grown since, and is
// never taken of what is no regular file.
TEST(Checkpoint, AStampKnowsItsFile) {
  scratch_dir dir;
  const std::string path = dir.write("net.txt", "a b\n");
  checkpoint_input input;
  checkpoint_stamp stamp;
  ASSERT_EQ(checkpoint_fingerprint(path.c_str(), &input, &stamp), 0);
  EXPECT_EQ(stamp.taken, 1);
  EXPECT_TRUE(checkpoint_stamp_same(path.c_str(), &stamp));
  // The same contents under another name: after the rename the path leads to a different file,
  // which the stamp has to notice although a fingerprint would be equal.
  const std::string other = dir.write("other.txt", "a b\n");
  ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
  EXPECT_FALSE(checkpoint_stamp_same(path.c_str(), &stamp));
  // Taken anew, because the old stamp no longer matches and would hide whether the growth below is
  // noticed.
  ASSERT_EQ(checkpoint_fingerprint(path.c_str(), &input, &stamp), 0);
  // The temporary stream closes at the end of this statement, so the added line is in the file
  // before the stamp is compared.
  std::ofstream(path, std::ios::app) << "b c\n";
  EXPECT_FALSE(checkpoint_stamp_same(path.c_str(), &stamp));
  ASSERT_EQ(checkpoint_fingerprint(dir.path().c_str(), &input, &stamp), -1);
  // A device can be fingerprinted without error, yet it leaves the stamp marked as not taken, and
  // such a stamp matches nothing, not even its own path.
  ASSERT_EQ(checkpoint_fingerprint("/dev/null", &input, &stamp), 0);
  EXPECT_EQ(stamp.taken, 0);
  EXPECT_FALSE(checkpoint_stamp_same("/dev/null", &stamp));
}

TEST(Checkpoint, AFileThatCannotBeWrittenLeavesThePreviousOne) {
  checkpoint_fixture f;
  const std::string path = f.write("c.orl");
  const std::string before = read_file(path);
  // Makes the new checkpoint differ from the old one, so that a replaced file would show in the
  // comparison below.
  f.c.generation = 30;
  // A full disk: writes past 64 bytes fail (the soft file size limit, raised again after).
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered; a process may raise that again up to its hard limit without
  // special rights.
  small.rlim_cur = 64;
  // By default this signal ends the process when a write passes the limit; ignored, it lets the
  // write fail with an error that checkpoint_write can report.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message =
      abandon_message([&] { checkpoint_write(path.c_str(), &f.c, f.members.data()); });
  // Restored before the checks, since the limit holds for every file this process writes, a test
  // log included.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(message, "checkpoint_write: Couldn't write file: " + path);
  EXPECT_EQ(read_file(path), before);
  // The failed attempt must not leave its partial file behind either.
  for (const auto& entry : std::filesystem::directory_iterator(f.dir.path()))
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

}  // namespace
