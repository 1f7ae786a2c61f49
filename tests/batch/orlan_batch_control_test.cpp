// SPDX-License-Identifier: MIT
// Runs under control, as a user sees them from the shell: stopped by SIGINT or SIGTERM,
// killed with SIGKILL and resumed from their checkpoints, resumes refused, and output files
// that cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/refined_line.h"
#include "support/resealed.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

args_list fixture_args(const run_fixture& f) {
  return {"--network1",
          f.network1,
          "--network2",
          f.network2,
          "--output-dir",
          f.out,
          "--output-name",
          "run",
          "--population-size",
          "6",
          "--threads",
          "1",
          "--seed",
          "1",
          "--quiet"};
}

// Waits (bounded) until path exists; false if it never does.
bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 30000; i++) {
    if (file_present(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

std::vector<std::string> part_files(const std::string& dir) {
  std::vector<std::string> parts;
  for (const std::string& name : list_dir(dir))
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0) parts.push_back(name);
  return parts;
}

TEST(OrlanBatchControl, FirstSignalStopsTheSearchWritesTheFinalFilesAndExits128PlusIt) {
  struct {
    int signal_number;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& c : cases) {
    run_fixture f;
    const std::string p = f.out + "/run";
    batch_child child = batch_start(
        with(fixture_args(f), {"--generations", "2000000000", "--checkpoint-every", "1"}));
    ASSERT_TRUE(wait_for_file(p + "_checkpoint.orl"));
    kill(child.pid, c.signal_number);
    process_result r = batch_wait(&child);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, "");
    std::smatch stop;
    ASSERT_TRUE(std::regex_search(
        r.out, stop, std::regex("Stopped at generation ([0-9]+) of 2000000000: interrupted\n")));
    EXPECT_EQ(r.out, "Graph " + f.network1 + " read. 5 vertices, 5 edges.\nGraph " + f.network2 +
                         " read. 6 vertices, 6 edges.\n" + stop.str(0) + "Checkpoint saved to " +
                         p + "_checkpoint.orl\n" + read_file(p + "_final_stats.txt") +
                         saved_lines(p));
    EXPECT_EQ(list_dir(f.out),
              std::vector<std::string>({"run_checkpoint.orl", "run_final_alignment.txt",
                                        "run_final_stats.txt", "run_final_visualize.sif"}));
    // The final statistics are those of the final alignment.
    std::map<std::string, std::string> map;
    for (const name_pair& pair : read_pairs(p + "_final_alignment.txt"))
      map[pair.first] = pair.second;
    char ec[32];
    snprintf(ec, sizeof ec, "EC_score %f\n", recount_alignment(map).conserved / 5.0);
    EXPECT_NE(read_file(p + "_final_stats.txt").find(ec), std::string::npos);
  }
}

// Generated networks and a seeded run that writes every kind of file at every generation.
struct kill_fixture {
  scratch_dir dir;
  std::string out;
  explicit kill_fixture(int threads) : out(dir.file("out")) {
    const std::string command = std::string(ORLAN_BINARY_DIR "/orlan-generate") +
                                " --seed 5 --nodes 60 --extra 6 --out '" + dir.path() +
                                "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    mkdir(out.c_str(), 0700);
    args = {"--network1",
            dir.file("network1.gw"),
            "--network2",
            dir.file("network2.sif"),
            "--output-dir",
            out,
            "--output-name",
            "run",
            "--population-size",
            "40",
            "--generations",
            "120",
            "--output-frequency",
            "120",
            "--checkpoint-every",
            "2",
            "--seed",
            "11",
            "--threads",
            std::to_string(threads),
            "--quiet"};
  }
  args_list args;
  void clear() {
    for (const std::string& name : list_dir(out)) unlink((out + "/" + name).c_str());
  }
};

// Where a kill landed, judged by the files it left.
const char* kill_moment(const std::string& out, const process_result& killed) {
  if (killed.status == 0) return "after the end";
  const std::vector<std::string> parts = part_files(out);
  for (const std::string& name : parts)
    if (name.compare(0, 19, "run_checkpoint.orl.") == 0) return "during a checkpoint write";
  for (const std::string& name : parts)
    if (name.compare(0, 20, "run_final_stats.txt.") == 0) return "during the final writes";
  if (file_present(out + "/run_final_stats.txt")) return "during the final writes";
  if (!file_present(out + "/run_checkpoint.orl")) return "before the first checkpoint";
  return "during the generations";
}

void kill_and_resume(int threads) {
  kill_fixture k(threads);
  const auto started = std::chrono::steady_clock::now();
  process_result reference = run_batch(k.args);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(reference.status, 0) << reference.err;
  const std::string expected = all_files(k.out);
  std::mt19937 random(1234 + threads);
  std::uniform_real_distribution<double> moment(0.0, seconds * 1.05);
  const int signals[] = {SIGKILL, SIGKILL, SIGINT, SIGKILL, SIGTERM, SIGKILL, SIGKILL, SIGKILL};
  for (int signal_number : signals) {
    k.clear();
    batch_child child = batch_start(k.args);
    std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
    kill(child.pid, signal_number);
    process_result killed = batch_wait(&child);
    const char* where = kill_moment(k.out, killed);
    std::cout << "[ kill " << signal_number << " at " << threads << " threads ] " << where << "\n";
    // Resumed until it ends: from the checkpoint when there is one, anew otherwise.
    process_result resumed = file_present(k.out + "/run_checkpoint.orl")
                                 ? run_batch({"--resume", k.out + "/run_checkpoint.orl", "--quiet"})
                                 : run_batch(k.args);
    ASSERT_EQ(resumed.status, 0) << resumed.err << " after " << killed.status << " " << where;
    EXPECT_EQ(all_files(k.out), expected) << "killed by " << signal_number << " " << where;
    EXPECT_TRUE(part_files(k.out).empty());
  }
}

TEST(OrlanBatchControl, KilledAtAnyMomentAndResumedEndsByteForByteAsTheUnbrokenRun) {
  kill_and_resume(1);
  kill_and_resume(3);
}

TEST(OrlanBatchControl, LeftoversOfAKillDuringAWriteDoNotChangeTheResumedRun) {
  kill_fixture k(1);
  ASSERT_EQ(run_batch(k.args).status, 0);
  const std::string expected = all_files(k.out);
  const std::string checkpoint = k.out + "/run_checkpoint.orl";
  // Killed once its first checkpoint is there.
  k.clear();
  batch_child child = batch_start(k.args);
  ASSERT_TRUE(wait_for_file(checkpoint));
  kill(child.pid, SIGKILL);
  batch_wait(&child);
  // What a kill in the middle of a checkpoint write and of the final writes leaves: half
  // files beside their names, and the files of later generations.
  for (const char* name :
       {"run_checkpoint.orl.part", "run_final_alignment.txt.part", "run_final_stats.txt",
        "run_S3_40_120_119.txt.part", "run.lock.Ab12Cd.part"})
    k.dir.write("out/" + std::string(name), "half a fi");
  std::ofstream(k.out + "/run_stats.txt", std::ios::app) << "generation 99\nscore";
  process_result resumed = run_batch({"--resume", checkpoint, "--quiet"});
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(all_files(k.out), expected);
}

// A second run of an output name, or of a checkpoint file, that a run is writing is refused
// before it reads or removes anything; the first run ends with its files whole, and its lock
// file goes with it.
TEST(OrlanBatchControl, ASecondRunOfTheSameNamesIsRefusedAndTheFirstEndsWhole) {
  run_fixture f;
  const std::string p = f.out + "/run";
  batch_child first = batch_start(
      with(fixture_args(f), {"--generations", "2000000000", "--checkpoint-every", "5"}));
  ASSERT_TRUE(wait_for_file(p + "_checkpoint.orl"));
  const std::string planted = f.dir.write("out/run_final_alignment.txt.ABCDEF.part", "half");
  const std::string by = " is in use by another run (process " + std::to_string(first.pid) + ")\n";
  const struct {
    args_list args;
    std::string err;
  } cases[] = {
      {with(fixture_args(f), {"--checkpoint-every", "5"}), "Output name " + p + by},
      {with(fixture_args(f), {"--output-name", "other", "--checkpoint", p + "_checkpoint.orl"}),
       "Checkpoint " + p + "_checkpoint.orl" + by},
      {{"--resume", p + "_checkpoint.orl", "--quiet"}, "Output name " + p + by},
      {{"--evaluate", f.dir.write("aligned.txt", "a a\nb b\nc c\nd d\ne e\n"), "--network1",
        f.network1, "--network2", f.network2, "--output-dir", f.out, "--output-name", "run"},
       "Output name " + p + by},
  };
  for (const auto& c : cases) {
    process_result second = run_batch(c.args);
    EXPECT_EQ(second.status, 1) << c.err;
    EXPECT_EQ(second.err, c.err);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(read_file(planted), "half");
  }
  EXPECT_EQ(read_file(p + ".lock"), std::to_string(first.pid) + "\n");
  kill(first.pid, SIGINT);
  process_result r = batch_wait(&first);
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_EQ(r.err, "");
  unlink(planted.c_str());
  EXPECT_EQ(list_dir(f.out),
            std::vector<std::string>({"run_checkpoint.orl", "run_final_alignment.txt",
                                      "run_final_stats.txt", "run_final_visualize.sif"}));
}

// A checkpoint fingerprints the bytes the run read: Network 2 replaced after its read (while
// the run waits for an initial alignment from a pipe) does not pass for the file the run read.
TEST(OrlanBatchControl, AnInputReplacedAfterItsReadIsRefusedOnResume) {
  run_fixture f;
  const std::string p = f.out + "/run";
  const std::string pipe = f.dir.file("first.txt");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string list = f.dir.write("list.txt", "first.txt\n");
  batch_child child =
      batch_start(with(fixture_args(f), {"--initial-population", list, "--generations", "3",
                                         "--checkpoint-every", "1"}));
  {
    std::ofstream feed(pipe);  // opens once the run has read both networks and opens the pipe
    f.dir.write("net2.sif", "a pp b\na pp c\nc pp d\nb pp c\nd pp e\ne pp f\na pp f\n");
    feed << "a a\nb b\nc c\nd d\ne e\n";
  }
  process_result r = batch_wait(&child);
  ASSERT_EQ(r.status, 0) << r.err;
  process_result resumed = run_batch({"--resume", p + "_checkpoint.orl", "--quiet"});
  EXPECT_EQ(resumed.status, 1);
  EXPECT_EQ(resumed.err, "Input file " + f.network2 + " has changed since checkpoint " + p +
                             "_checkpoint.orl: 49 bytes, were 42\n");
}

// An input that changes while the run reads it (the list file, replaced while the run waits
// for the alignment it names) is refused before any checkpoint holds a fingerprint of it.
TEST(OrlanBatchControl, AnInputChangedDuringItsReadIsRefused) {
  run_fixture f;
  const std::string p = f.out + "/run";
  const std::string pipe = f.dir.file("first.txt");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string list = f.dir.write("list.txt", "first.txt\n");
  batch_child child =
      batch_start(with(fixture_args(f), {"--initial-population", list, "--generations", "3",
                                         "--checkpoint-every", "1"}));
  {
    std::ofstream feed(pipe);
    const std::string other = f.dir.write("other.txt", "first.txt\nfirst.txt\n");
    ASSERT_EQ(rename(other.c_str(), list.c_str()), 0);
    feed << "a a\nb b\nc c\nd d\ne e\n";
  }
  process_result r = batch_wait(&child);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Input file " + list + " changed while the run read it\n");
  EXPECT_EQ(list_dir(f.out), std::vector<std::string>());
}

// A file at the lock's name that no run wrote is left alone, and so is the run's every file.
TEST(OrlanBatchControl, AForeignFileAtTheLockNameIsRefused) {
  run_fixture f;
  const std::string p = f.out + "/run";
  f.dir.write("out/run.lock", "my notes\n");
  f.dir.write("out/run_final_stats.txt", "old\n");
  process_result r = run_batch(with(fixture_args(f), {"--generations", "3"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Lock file " + p +
                       ".lock is not one of this program's: remove it or choose another output "
                       "name\n");
  EXPECT_EQ(read_file(p + ".lock"), "my notes\n");
  EXPECT_EQ(list_dir(f.out), std::vector<std::string>({"run.lock", "run_final_stats.txt"}));
}

// A checkpoint that would overwrite an input or an output of the run is refused before the
// run, whatever the name it is given by (a link, "..", the default name of the prefix), and
// every file stays as it was.
TEST(OrlanBatchControl, CheckpointNamingAnInputOrAnOutputIsRefused) {
  run_fixture f;
  const std::string p = f.out + "/run";
  const std::string list = f.dir.write("list.txt", "");
  ASSERT_EQ(symlink(f.network2.c_str(), f.dir.file("link.sif").c_str()), 0);
  ASSERT_EQ(link(f.network1.c_str(), f.dir.file("hard.gw").c_str()), 0);
  const std::string dotted = f.out + "/../net1.gw";
  struct {
    args_list extra;
    std::string message;
  } cases[] = {
      {{"--checkpoint", f.network1},
       "Checkpoint " + f.network1 + " would replace the input file " + f.network1},
      {{"--checkpoint", dotted},
       "Checkpoint " + dotted + " would replace the input file " + f.network1},
      {{"--checkpoint", f.dir.file("link.sif")},
       "Checkpoint " + f.dir.file("link.sif") + " would replace the input file " + f.network2},
      {{"--checkpoint", f.dir.file("hard.gw")},
       "Checkpoint " + f.dir.file("hard.gw") + " would replace the input file " + f.network1},
      {{"--checkpoint", list, "--initial-population", list},
       "Checkpoint " + list + " would replace the input file " + list},
      {{"--checkpoint", p + "_final_alignment.txt"},
       "Checkpoint " + p + "_final_alignment.txt would replace the output file " + p +
           "_final_alignment.txt"},
      {{"--checkpoint", f.out + "/./run_final_visualize.sif"},
       "Checkpoint " + f.out + "/./run_final_visualize.sif would replace the output file " + p +
           "_final_visualize.sif"},
      {{"--checkpoint", p + "_stats.txt", "--output-frequency", "2"},
       "Checkpoint " + p + "_stats.txt would replace the output file " + p + "_stats.txt"},
      {{"--checkpoint", p + "_S3_6_4_2.txt", "--output-frequency", "2"},
       "Checkpoint " + p + "_S3_6_4_2.txt would replace the output file " + p + "_S3_6_4_2.txt"},
      {{"--checkpoint-every", "1", "--network1", f.dir.write("out/run_checkpoint.orl", "a b\n")},
       "Checkpoint " + p + "_checkpoint.orl would replace the input file " + p + "_checkpoint.orl"},
      {{"--checkpoint", f.dir.path()}, "Checkpoint " + f.dir.path() + " is a folder, not a file"},
      {{"--checkpoint", f.dir.file("nosuch/c.orl")},
       "Checkpoints cannot be created in " + f.dir.file("nosuch") + ": No such file or directory"},
      {{"--checkpoint", f.dir.write("notes.txt", "my notes\n")},
       "Checkpoint " + f.dir.file("notes.txt") + " would replace a file that is not a checkpoint"},
      {{"--checkpoint", f.dir.write("short.txt", "ORLAN")},
       "Checkpoint " + f.dir.file("short.txt") + " would replace a file that is not a checkpoint"},
  };
  for (const auto& c : cases) {
    const std::string before = all_files(f.dir.path()) + all_files(f.out);
    process_result r = run_batch(
        with(with(fixture_args(f), {"--generations", "4", "--checkpoint-every", "1"}), c.extra));
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(all_files(f.dir.path()) + all_files(f.out), before) << c.message;
  }
  // A periodic name that the run does not write is no output of it; an empty file holds
  // nothing to lose.
  process_result r = run_batch(with(fixture_args(f), {"--generations", "4", "--output-frequency",
                                                      "2", "--checkpoint", p + "_S3_6_4_3.txt"}));
  EXPECT_EQ(r.status, 0) << r.err;
  r = run_batch(
      with(fixture_args(f), {"--generations", "4", "--checkpoint", f.dir.write("empty.orl", "")}));
  EXPECT_EQ(r.status, 0) << r.err;
}

// The paths a checkpoint holds pass the launch's checks again on resume: an edited checkpoint
// (its checksum made right) cannot make the resume write its checkpoints over another file, nor
// its outputs into a folder that is not there.
TEST(OrlanBatchControl, ResumeChecksThePathsTheCheckpointHolds) {
  run_fixture f;
  const std::string checkpoint = f.out + "/run_checkpoint.orl";
  ASSERT_EQ(
      run_batch(with(fixture_args(f), {"--generations", "4", "--checkpoint-every", "1"})).status,
      0);
  const std::string saved = read_file(checkpoint);
  const std::string victim = f.dir.write("out/precious_notes.txt", "keep me\n");
  const std::string prefix = f.out + "/run";
  const std::string moved = f.dir.file("oux/run");
  ASSERT_EQ(victim.size(), checkpoint.size());
  ASSERT_EQ(moved.size(), prefix.size());
  // Stored texts are a 4-byte length and the bytes; the prefix alone, not as the start of the
  // checkpoint's path.
  const std::string length(1, static_cast<char>(prefix.size()));
  const struct {
    std::string from, to;
    std::string message;
  } cases[] = {
      {checkpoint, victim,
       "Checkpoint " + victim + " would replace a file that is not a checkpoint"},
      {length + std::string(3, '\0') + prefix, length + std::string(3, '\0') + moved,
       "Output files cannot be created in " + f.dir.file("oux") + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string edited = saved;
    const size_t at = edited.find(c.from);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, c.from.size(), c.to);
    f.dir.write("out/run_checkpoint.orl", resealed(edited));
    const std::string before = all_files(f.dir.path()) + all_files(f.out);
    process_result r = run_batch({"--resume", checkpoint, "--quiet"});
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(all_files(f.dir.path()) + all_files(f.out), before);
  }
  EXPECT_EQ(read_file(victim), "keep me\n");
}

TEST(OrlanBatchControl, ResumeWithACheckpointNamingAnInputIsRefused) {
  run_fixture f;
  const std::string checkpoint = f.out + "/run_checkpoint.orl";
  ASSERT_EQ(
      run_batch(with(fixture_args(f), {"--generations", "4", "--checkpoint-every", "1"})).status,
      0);
  const std::string before = all_files(f.dir.path()) + all_files(f.out);
  process_result r = run_batch({"--resume", checkpoint, "--checkpoint", f.network2});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Checkpoint " + f.network2 + " would replace the input file " + f.network2 + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(all_files(f.dir.path()) + all_files(f.out), before);
}

TEST(OrlanBatchControl, ResumeTakesOnlyTheControlsAgain) {
  run_fixture f;
  struct {
    args_list extra;
    std::string problem;
  } cases[] = {
      {{"--generations", "9"}, "option not allowed with --resume: --generations"},
      {{"--seed", "2"}, "option not allowed with --resume: --seed"},
      {{"--network1", "x"}, "option not allowed with --resume: --network1"},
      {{"--resume", ""}, "bad value for --resume: "},
      {{"--checkpoint-every", "0"}, "bad value for --checkpoint-every: 0"},
      {{"--checkpoint-every", "1.5"}, "bad value for --checkpoint-every: 1.5"},
      {{"--checkpoint", ""}, "bad value for --checkpoint: "},
  };
  for (const auto& c : cases) {
    process_result r = run_batch(with({"--resume", f.dir.file("c.orl")}, c.extra));
    EXPECT_EQ(r.status, 2) << c.problem;
    EXPECT_EQ(r.err, "orlan-batch: " + c.problem +
                         "\nusage: orlan-batch --network1 PATH --network2 PATH "
                         "[OPTION]...\nTry 'orlan-batch --help' for the list of options.\n");
  }
  process_result zero = run_batch({"--resume", f.dir.file("c.orl"), "--threads", "0"});
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.err, "--threads must be a positive integer\n");
}

TEST(OrlanBatchControl, ResumeGoesOnWithTheGivenControls) {
  run_fixture f;
  const std::string p = f.out + "/run";
  const std::string moved = f.dir.file("moved.orl");
  args_list a = with(fixture_args(f), {"--generations", "30", "--output-frequency", "30",
                                       "--checkpoint-every", "10"});
  ASSERT_EQ(run_batch(a).status, 0);
  const std::string expected = all_files(f.out);
  // Generation 30's checkpoint: the resumed run only writes the final files again.
  process_result again = run_batch({"--resume", p + "_checkpoint.orl", "--checkpoint", moved,
                                    "--checkpoint-every", "5", "--threads", "2"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "Graph " + f.network1 + " read. 5 vertices, 5 edges.\nGraph " + f.network2 +
                           " read. 6 vertices, 6 edges.\nResuming from checkpoint " + p +
                           "_checkpoint.orl at generation 30 of 30.\n" +
                           read_file(p + "_final_stats.txt") + saved_lines(p));
  EXPECT_EQ(all_files(f.out), expected);
  EXPECT_FALSE(file_present(moved));  // no generation left that is a multiple of 5
}

TEST(OrlanBatchControl, ARunStoppedByItsTimeLimitSavesACheckpointAndGoesOnFromIt) {
  run_fixture f;
  const std::string p = f.out + "/run";
  const std::string checkpoint = f.dir.file("saved.orl");
  args_list a = with(fixture_args(f), {"--generations", "20", "--output-frequency", "4"});
  ASSERT_EQ(run_batch(a).status, 0);
  const std::string expected = all_files(f.out);
  for (const std::string& name : list_dir(f.out)) unlink((f.out + "/" + name).c_str());
  process_result stopped =
      run_batch(with(a, {"--time-limit", "0.000001", "--refine", "0", "--checkpoint", checkpoint}));
  EXPECT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_NE(stopped.out.find("Stopped at generation 0 of 20: time limit\nCheckpoint saved to " +
                             checkpoint + "\n"),
            std::string::npos);
  // A resume stopped at once into another checkpoint file saves the state there, as it says.
  const std::string moved = f.dir.file("moved.orl");
  process_result again = run_batch(
      {"--resume", checkpoint, "--checkpoint", moved, "--time-limit", "0.000001", "--quiet"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("Stopped at generation 0 of 20: time limit\nCheckpoint saved to " +
                           moved + "\n"),
            std::string::npos)
      << again.out;
  // The time limit is the checkpoint's too, unless it is given again.
  for (const std::string& from : {checkpoint, moved}) {
    process_result resumed = run_batch({"--resume", from, "--time-limit", "1000000"});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("Resuming from checkpoint " + from + " at generation 0 of 20.\n"),
              std::string::npos);
    EXPECT_EQ(all_files(f.out), expected);
  }
}

TEST(OrlanBatchControl, RefusedResumesNameTheFileAndTouchNothing) {
  run_fixture f;
  const std::string p = f.out + "/run";
  const std::string checkpoint = p + "_checkpoint.orl";
  ASSERT_EQ(run_batch(with(fixture_args(f), {"--generations", "8", "--output-frequency", "4",
                                             "--checkpoint-every", "3"}))
                .status,
            0);
  const std::string good = read_file(checkpoint);
  const std::string network1 = read_file(f.network1);
  struct {
    std::string checkpoint;  // contents of the file resumed from
    std::string network1;    // contents of Network 1 at the resume, "" for none
    std::string message;
  } cases[] = {
      {"a b\nc d\n", network1, "Not an ORLAN++ checkpoint: " + checkpoint},
      {good.substr(0, good.size() - 1), network1, "Checkpoint " + checkpoint + " is truncated"},
      {good.substr(0, 30), network1, "Checkpoint " + checkpoint + " is truncated"},
      {good.substr(0, 19) + std::string("\x02\0\0\0", 4) + good.substr(23), network1,
       "Checkpoint " + checkpoint + " has format version 2; this program reads version 1"},
      {good.substr(0, 100) + char(good[100] ^ 1) + good.substr(101), network1,
       "Checkpoint " + checkpoint + " is corrupted: its checksum does not match"},
      {good, network1 + "\n",
       "Input file " + f.network1 + " has changed since checkpoint " + checkpoint + ": " +
           std::to_string(network1.size() + 1) + " bytes, were " + std::to_string(network1.size())},
      {good, network1.substr(0, network1.size() - 2) + "0\n",
       "Input file " + f.network1 + " has changed since checkpoint " + checkpoint +
           ": its contents differ"},
      {good, "", "Input file " + f.network1 + " of checkpoint " + checkpoint + " cannot be read"},
  };
  for (const auto& c : cases) {
    f.dir.write("out/run_checkpoint.orl", c.checkpoint);
    if (c.network1.empty())
      unlink(f.network1.c_str());
    else
      f.dir.write("net1.gw", c.network1);
    const std::string before = all_files(f.out);
    process_result r = run_batch({"--resume", checkpoint});
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(all_files(f.out), before) << c.message;
  }
  // A statistics log shorter than the checkpoint says.
  f.dir.write("net1.gw", network1);
  f.dir.write("out/run_checkpoint.orl", good);
  f.dir.write("out/run_stats.txt", "generation 0\n");
  const std::string before = all_files(f.out);
  process_result r = run_batch({"--resume", checkpoint});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Statistics log " + p + "_stats.txt is shorter than checkpoint " + checkpoint +
                       " says\n");
  EXPECT_EQ(all_files(f.out), before);
  process_result missing = run_batch({"--resume", f.dir.file("none.orl")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Couldn't read checkpoint file: " + f.dir.file("none.orl") + "\n");
}

// The phase a checkpoint file says (1 the search, 2 the refinement), or 0 while there is none.
unsigned checkpoint_phase(const std::string& path) {
  const std::string bytes = read_file(path);
  if (bytes.size() < 27) return 0;
  return static_cast<unsigned char>(bytes[23]) | static_cast<unsigned char>(bytes[24]) << 8;
}

// Waits (bounded) until the checkpoint at path is one of the refinement.
bool wait_for_refinement(const std::string& path) {
  for (int i = 0; i < 30000; i++) {
    if (checkpoint_phase(path) == 2) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A seeded run of the example networks whose refinement has three save points (two full
// stretches of 4 194 304 moves per thread and a short one), with a checkpoint at each.
struct refine_kill_fixture {
  run_fixture f;
  std::string checkpoint = f.out + "/run_checkpoint.orl";
  args_list args = {"--network1",
                    ORLAN_SOURCE_DIR "/examples/network1.gw",
                    "--network2",
                    ORLAN_SOURCE_DIR "/examples/network2.sif",
                    "--output-dir",
                    f.out,
                    "--output-name",
                    "run",
                    "--population-size",
                    "10",
                    "--generations",
                    "2",
                    "--output-frequency",
                    "2",
                    "--checkpoint-every",
                    "1",
                    "--refine-moves",
                    "8488608",
                    "--seed",
                    "4",
                    "--threads",
                    "2",
                    "--quiet"};
  void clear() {
    for (const std::string& name : list_dir(f.out)) unlink((f.out + "/" + name).c_str());
  }
  // The run started again and stopped by signal_number once its first checkpoint of the
  // refinement is there (two save points still to come).
  process_result interrupted(int signal_number) {
    clear();
    batch_child child = batch_start(args);
    EXPECT_TRUE(wait_for_refinement(checkpoint));
    kill(child.pid, signal_number);
    return batch_wait(&child);
  }
};

// The log of a run resumed in its refinement: the unbroken run's network lines, the
// resume's line, then the unbroken run's log from the refinement's line on.
std::string resumed_log(const std::string& unbroken, const std::string& checkpoint) {
  const size_t networks = unbroken.find('\n', unbroken.find('\n') + 1) + 1;
  return unbroken.substr(0, networks) + "Resuming from checkpoint " + checkpoint +
         " in the refinement after generation 2 of 2.\n" +
         unbroken.substr(unbroken.find("Refined from "));
}

TEST(OrlanBatchControl, KilledDuringTheRefinementAndResumedEndsByteForByteAsTheUnbrokenRun) {
  refine_kill_fixture k;
  process_result unbroken = run_batch(k.args);
  ASSERT_EQ(unbroken.status, 0) << unbroken.err;
  EXPECT_NE(unbroken.out.find(" in 16977216 moves\n"), std::string::npos) << unbroken.out;
  const std::string expected = all_files(k.f.out);
  EXPECT_EQ(checkpoint_phase(k.checkpoint), 2u);  // the last one: the refinement's end

  process_result killed = k.interrupted(SIGKILL);
  ASSERT_EQ(killed.status, 128 + SIGKILL);
  ASSERT_FALSE(file_present(k.f.out + "/run_final_stats.txt"));  // killed while refining
  process_result resumed = run_batch({"--resume", k.checkpoint, "--quiet"});
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(resumed.out, resumed_log(unbroken.out, k.checkpoint));
  EXPECT_EQ(all_files(k.f.out), expected);
  EXPECT_TRUE(part_files(k.f.out).empty());
}

TEST(OrlanBatchControl, AStopDuringTheRefinementSavesItAndTheResumedRunSpendsTheRestOfItsBudget) {
  refine_kill_fixture k;
  process_result unbroken = run_batch(k.args);
  ASSERT_EQ(unbroken.status, 0) << unbroken.err;
  refined_line whole;
  ASSERT_TRUE(find_refined(unbroken.out, &whole));

  process_result stopped = k.interrupted(SIGTERM);
  EXPECT_EQ(stopped.status, 143) << stopped.err;
  EXPECT_NE(stopped.out.find("\nStopped during refinement: interrupted\nCheckpoint saved to " +
                             k.checkpoint + "\nRefined from "),
            std::string::npos)
      << stopped.out;
  EXPECT_EQ(checkpoint_phase(k.checkpoint), 2u);
  refined_line cut;
  ASSERT_TRUE(find_refined(stopped.out, &cut));
  EXPECT_LT(cut.moves, whole.moves);

  process_result resumed = run_batch({"--resume", k.checkpoint, "--quiet"});
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  refined_line rest;
  ASSERT_TRUE(find_refined(resumed.out, &rest));
  EXPECT_EQ(rest.from, whole.from);  // from the search's best, as the unbroken run
  EXPECT_EQ(rest.moves, whole.moves);
  EXPECT_GE(rest.to, cut.to);
  EXPECT_EQ(resumed.out.find("Stopped"), std::string::npos);
  EXPECT_EQ(rest.after.substr(0, rest.after.find("\n\n") + 2),
            read_file(k.f.out + "/run_final_stats.txt"));
}

TEST(OrlanBatchControl, RefusedResumesInTheRefinementNameTheFileAndTouchNothing) {
  run_fixture f;
  const std::string p = f.out + "/run";
  const std::string checkpoint = p + "_checkpoint.orl";
  ASSERT_EQ(run_batch(with(fixture_args(f),
                           {"--generations", "4", "--output-frequency", "2", "--checkpoint-every",
                            "1", "--threads", "2", "--refine-moves", "1000"}))
                .status,
            0);
  const std::string good = read_file(checkpoint);
  ASSERT_EQ(checkpoint_phase(checkpoint), 2u);
  // Without its refinement section (the last one): the body's length made shorter.
  const size_t section = good.rfind("REFN", good.size() - 32);
  std::string missing = good.substr(0, section) + good.substr(good.size() - 32);
  const size_t body = good.size() - 32 - 35 - (good.size() - 32 - section);
  for (int i = 0; i < 8; i++) missing[27 + i] = static_cast<char>(body >> (8 * i));
  // Its text damaged ("refinement 3" made "refinement 7").
  std::string damaged = good;
  damaged[damaged.find("refinement 3") + 11] = '7';
  // Taken during the earlier refinement (its section's first line "refinement 1").
  std::string earlier = good;
  earlier[earlier.find("refinement 3") + 11] = '1';
  struct {
    std::string bytes;
    std::string out;  // what the resume printed before it was refused
    std::string message;
  } cases[] = {
      {resealed(missing), "",
       "Checkpoint " + checkpoint + " is corrupted: its refinement is missing"},
      {resealed(damaged),
       "Graph " + f.network1 + " read. 5 vertices, 5 edges.\nGraph " + f.network2 +
           " read. 6 vertices, 6 edges.\n",
       "Checkpoint " + checkpoint + " is corrupted: its refinement does not fit its run"},
      {resealed(earlier),
       "Graph " + f.network1 + " read. 5 vertices, 5 edges.\nGraph " + f.network2 +
           " read. 6 vertices, 6 edges.\n",
       "Checkpoint " + checkpoint +
           " was taken during the refinement of an earlier version, which this version cannot "
           "go on with"},
  };
  for (const auto& c : cases) {
    f.dir.write("out/run_checkpoint.orl", c.bytes);
    const std::string before = all_files(f.out);
    process_result r = run_batch({"--resume", checkpoint});
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(all_files(f.out), before) << c.message;
  }
  // The good one resumes, at another thread count too: the refinement keeps its two chains.
  f.dir.write("out/run_checkpoint.orl", good);
  process_result resumed = run_batch({"--resume", checkpoint, "--threads", "1", "--quiet"});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_NE(resumed.out.find(" in 2000 moves\n"), std::string::npos) << resumed.out;
}

TEST(OrlanBatchControl, AFailedWriteLeavesNeitherAFileNorItsPart) {
  {
    // A full disk: every write past 60 bytes fails. The good file already there stays.
    run_fixture f;
    f.dir.write("out/run_final_stats.txt", "old\n");
    process_result r = run_batch_file_limit(with(fixture_args(f), {"--generations", "4"}), 60);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "population_save_best_stats: Couldn't write file: " + f.out +
                         "/run_final_stats.txt\n");
    EXPECT_EQ(r.out.find("saved to"), std::string::npos);
    EXPECT_EQ(list_dir(f.out), std::vector<std::string>({"run_final_stats.txt"}));
    EXPECT_EQ(read_file(f.out + "/run_final_stats.txt"), "old\n");
  }
  for (const char* name : {"run_S3_6_4_0.txt", "run_checkpoint.orl"}) {
    run_fixture f;
    process_result r = run_batch_file_limit(
        with(fixture_args(f),
             {"--generations", "4", "--output-frequency", "1", "--checkpoint-every", "1"}),
        std::string(name) == "run_checkpoint.orl" ? 200 : 10);
    EXPECT_EQ(r.status, 1);
    const std::string who =
        std::string(name) == "run_checkpoint.orl" ? "checkpoint_write" : "alignment_write";
    EXPECT_EQ(r.err, who + ": Couldn't write file: " + f.out + "/" + name + "\n");
    EXPECT_FALSE(file_present(f.out + "/" + name));
    EXPECT_TRUE(part_files(f.out).empty());
  }
}

// The three final files are one set: when one cannot be written, none of the new ones is
// renamed into place, and the previous run's three stay as they were. /dev/full under the
// last one's name is written in place (the device stays a device) and fails as a full disk.
TEST(OrlanBatchControl, FinalFilesAreWrittenAllOrNothing) {
  struct {
    std::string full;  // the final file that cannot be written
    std::string who;
  } cases[] = {{"run_final_alignment.txt", "alignment_write"},
               {"run_final_visualize.sif", "alignment_graph_write"}};
  for (const auto& c : cases) {
    run_fixture f;
    for (const char* name :
         {"run_final_stats.txt", "run_final_alignment.txt", "run_final_visualize.sif"})
      if (c.full != name) f.dir.write("out/" + std::string(name), std::string("old ") + name);
    ASSERT_EQ(symlink("/dev/full", (f.out + "/" + c.full).c_str()), 0);
    // (Reading /dev/full never ends: the files are compared apart from the link.)
    auto previous_set = [&] {
      std::string text;
      for (const std::string& name : list_dir(f.out))
        text += name + "\n" + (name == c.full ? "" : read_file(f.out + "/" + name));
      return text;
    };
    const std::string before = previous_set();
    process_result r = run_batch(with(fixture_args(f), {"--generations", "4"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.who + ": Couldn't write file: " + f.out + "/" + c.full + "\n");
    EXPECT_EQ(r.out.find("saved to"), std::string::npos);
    EXPECT_EQ(previous_set(), before) << c.full;
    EXPECT_TRUE(part_files(f.out).empty());
  }
}

// A symbolic link planted where a temporary file might go is never written through: the
// temporary names are drawn at random and created exclusively, and the leftovers of this
// output name (as a killed run leaves them) are removed, link and all, at launch.
TEST(OrlanBatchControl, PlantedLinksAtTemporaryNamesAreNotFollowed) {
  run_fixture f;
  const std::string target = f.dir.write("precious.txt", "keep me\n");
  for (const char* name : {"run_final_alignment.txt.part", "run_checkpoint.orl.part",
                           "run_final_stats.txt.AAAAAA.part"})
    ASSERT_EQ(symlink(target.c_str(), (f.out + "/" + std::string(name)).c_str()), 0);
  process_result r =
      run_batch(with(fixture_args(f), {"--generations", "4", "--checkpoint-every", "1"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(target), "keep me\n");
  EXPECT_EQ(list_dir(f.out),
            std::vector<std::string>({"run_checkpoint.orl", "run_final_alignment.txt",
                                      "run_final_stats.txt", "run_final_visualize.sif"}));
  struct stat info;
  for (const std::string& name : list_dir(f.out)) {
    ASSERT_EQ(lstat((f.out + "/" + name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
  }
}

// Temporary files get the mode a plain fopen would give: 0666 less the umask.
TEST(OrlanBatchControl, OutputFilesKeepTheUsualMode) {
  run_fixture f;
  const mode_t saved = umask(022);
  process_result r = run_batch(with(fixture_args(f), {"--generations", "4"}));
  umask(saved);
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat info;
  for (const std::string& name : list_dir(f.out)) {
    ASSERT_EQ(stat((f.out + "/" + name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << name;
  }
}

// A second SIGINT or SIGTERM ends the tool at once: its status is not the one of a stopped
// run (whose final files are written), it says so, and the log printed until then is there.
// The tool is stopped while both signals are sent, so that both arrive in the search.
TEST(OrlanBatchControl, SecondSignalEndsAtOnceWithItsOwnStatusAndTheLog) {
  run_fixture f;
  const std::string p = f.out + "/run";
  f.dir.write("out/run_final_stats.txt", "old\n");
  batch_child child = batch_start(
      with(fixture_args(f), {"--generations", "2000000000", "--checkpoint-every", "1000"}));
  ASSERT_TRUE(wait_for_file(p + "_checkpoint.orl"));
  kill(child.pid, SIGSTOP);
  kill(child.pid, SIGINT);
  kill(child.pid, SIGTERM);
  kill(child.pid, SIGCONT);
  process_result r = batch_wait(&child);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Ended at once by a second signal: the final files were not written.\n");
  EXPECT_EQ(r.out, "Graph " + f.network1 + " read. 5 vertices, 5 edges.\nGraph " + f.network2 +
                       " read. 6 vertices, 6 edges.\n");
  EXPECT_EQ(read_file(p + "_final_stats.txt"), "old\n");
  // The run's lock files go with it.
  EXPECT_FALSE(file_present(p + ".lock"));
  EXPECT_FALSE(file_present(p + "_checkpoint.orl.lock"));
}

// A stop of the search does not end the refinement that follows it; a second signal then ends
// the refinement, with the best alignment written, and the status is the first signal's.
TEST(OrlanBatchControl, ASecondSignalEndsTheRefinementAfterAStoppedSearchWithTheFinalFiles) {
  run_fixture f;
  const std::string p = f.out + "/run";
  f.dir.write("out/run_final_stats.txt", "old\n");
  batch_child child =
      batch_start(with(fixture_args(f), {"--generations", "2000000000", "--checkpoint-every",
                                         "1000", "--refine-moves", "1000000000000"}));
  ASSERT_TRUE(wait_for_file(p + "_checkpoint.orl"));
  kill(child.pid, SIGINT);
  ASSERT_TRUE(wait_for_refinement(p + "_checkpoint.orl"));
  kill(child.pid, SIGTERM);
  process_result r = batch_wait(&child);
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(
      r.out.find(": interrupted\nStopped during refinement: interrupted\nCheckpoint saved to " + p +
                 "_checkpoint.orl\nRefined from "),
      std::string::npos)
      << r.out;
  const std::string stats = read_file(p + "_final_stats.txt");
  EXPECT_NE(stats.find("S3_score "), std::string::npos) << stats;
}

}  // namespace
