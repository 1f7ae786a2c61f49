// SPDX-License-Identifier: MIT
// Checkpoints of a job's islands: one file per rank, and a resumed job that writes the files
// of the job that never stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "islands/islands_fixture.h"
#include "support/resealed.h"

namespace {

using file_map = std::map<std::string, std::string>;

// Every file of dir by name, leaving out the ".part" files that a job killed while writing
// leaves behind.
file_map finished_files(const std::string& dir) {
  file_map files;
  for (const std::string& name : list_dir(dir))
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".part") != 0)
      files[name] = read_file(dir + "/" + name);
  return files;
}

// The names of the files that are not in both or differ, so that a failure stays readable.
std::vector<std::string> differences(const file_map& a, const file_map& b) {
  std::vector<std::string> names;
  for (const auto& file : a)
    if (!b.count(file.first) || b.at(file.first) != file.second) names.push_back(file.first);
  for (const auto& file : b)
    if (!a.count(file.first)) names.push_back(file.first);
  return names;
}

// Puts text at path as a new file (a ".previous" name linked to the old one keeps it).
void write_file(const std::string& path, const std::string& text) {
  { std::ofstream(path + ".new", std::ios::binary) << text; }
  ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
}

// A generated pair and the options of a 2-rank job into out with a checkpoint every 10
// generations.
struct checkpointed_job {
  scratch_dir dir;
  std::string network1, network2;
  checkpointed_job() {
    const std::string pair = dir.file("pair");
    std::filesystem::create_directory(pair);
    const std::string command = std::string(ORLAN_BINARY_DIR "/orlan-generate --seed 4 ") +
                                "--nodes 40 --out " + pair + " > /dev/null";
    EXPECT_EQ(system(command.c_str()), 0);
    network1 = pair + "/network1.gw";
    network2 = pair + "/network2.sif";
  }
  std::string out(const std::string& name) const {
    const std::string path = dir.file(name);
    std::filesystem::create_directories(path);
    return path;
  }
  args_list args(const std::string& out, const std::string& generations,
                 const std::string& population) const {
    return {"--network1",
            network1,
            "--network2",
            network2,
            "--output-dir",
            out,
            "--output-name",
            "run",
            "--population-size",
            population,
            "--generations",
            generations,
            "--output-frequency",
            "4",
            "--checkpoint-every",
            "10",
            "--threads",
            "1",
            "--seed",
            "9",
            "--migration-interval",
            "5",
            "--migrants",
            "2",
            "--quiet"};
  }
  static args_list resume_args(const std::string& out) {
    return {
        "--resume", out + "/run_checkpoint_%r.orl", "--migration-interval", "5", "--migrants", "2",
        "--quiet"};
  }
};

TEST(IslandResume, EveryRankKeepsACheckpointOfItsOwn) {
  checkpointed_job job;
  const std::string out = job.out("whole");
  process_result r = run_islands(2, job.args(out, "20", "12"));
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"run_checkpoint_0.orl", "run_checkpoint_1.orl",
                           "run_checkpoint_0.orl.previous", "run_checkpoint_1.orl.previous"})
    EXPECT_TRUE(file_present(out + "/" + name)) << name;
  EXPECT_FALSE(file_present(out + "/run_checkpoint.orl"));
  EXPECT_NE(read_file(out + "/run_checkpoint_0.orl"), read_file(out + "/run_checkpoint_1.orl"));
}

// A job killed at any moment goes on from the checkpoints of its ranks and writes the files
// of the job that was never killed.
TEST(IslandResume, AKilledTwoRankJobResumesToTheSameFiles) {
  checkpointed_job job;
  const std::string out = job.out("out");  // both jobs in one place: checkpoints name it
  process_result r = run_islands(2, job.args(out, "2000", "100"));
  ASSERT_EQ(r.status, 0) << r.err;
  const file_map whole = finished_files(out);
  std::filesystem::remove_all(out);
  std::filesystem::create_directory(out);
  {
    mpi_job running(2, islands_program(), job.args(out, "2000", "100"));
    const std::string halfway = out + "/run_S3_100_2000_1000.txt";
    for (int k = 0; k < 6000 && !file_present(halfway); k++)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(file_present(halfway));
    ASSERT_EQ(waitpid(running.pid(), nullptr, WNOHANG), 0) << "the job ended before the kill";
    EXPECT_EQ(running.kill_all().status, 128 + SIGKILL);
  }
  EXPECT_FALSE(file_present(out + "/run_final_alignment.txt"));
  process_result resumed = run_islands(2, checkpointed_job::resume_args(out));
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(resumed.out.substr(0, resumed.out.find('\n')), "Islands: 2 ranks of 1 thread");
  EXPECT_NE(resumed.out.find("Resuming from checkpoint " + out + "/run_checkpoint_0.orl"),
            std::string::npos)
      << resumed.out;
  EXPECT_GT(whole.size(), 10u);
  EXPECT_EQ(differences(finished_files(out), whole), std::vector<std::string>());
}

// A job killed while its ranks refine their islands' best goes on from the refinement's
// checkpoints (each rank's at a save point of its own) and writes the files of the job that
// was never killed.
TEST(IslandResume, AJobKilledInItsRefinementResumesToTheSameFiles) {
  checkpointed_job job;
  const std::string out = job.out("out");
  args_list args = job.args(out, "20", "12");
  args.insert(args.end(), {"--refine-moves", "10000000"});
  process_result r = run_islands(2, args);
  ASSERT_EQ(r.status, 0) << r.err;
  const file_map whole = finished_files(out);
  std::filesystem::remove_all(out);
  std::filesystem::create_directory(out);
  {
    mpi_job running(2, islands_program(), args);
    auto refining = [&](int rank) {
      const std::string path = out + "/run_checkpoint_" + std::to_string(rank) + ".orl";
      return file_present(path) && read_file(path).find("refinement 3\n") != std::string::npos;
    };
    for (int k = 0; k < 12000 && !(refining(0) && refining(1)); k++)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(refining(0) && refining(1));
    ASSERT_EQ(waitpid(running.pid(), nullptr, WNOHANG), 0) << "the job ended before the kill";
    EXPECT_EQ(running.kill_all().status, 128 + SIGKILL);
  }
  EXPECT_FALSE(file_present(out + "/run_final_alignment.txt"));
  process_result resumed = run_islands(2, checkpointed_job::resume_args(out));
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_NE(resumed.out.find("Resuming from checkpoint " + out +
                             "/run_checkpoint_0.orl in the refinement after generation 20 of "
                             "20.\n"),
            std::string::npos)
      << resumed.out;
  EXPECT_NE(resumed.out.find("Refined from "), std::string::npos) << resumed.out;
  EXPECT_EQ(differences(finished_files(out), whole), std::vector<std::string>());
}

// A job that died while its ranks wrote their checkpoints: rank 1's newest checkpoint did not
// reach its file, rank 0's did. The job goes on from the generation before, rank 0 from the
// second name of its checkpoint, and writes the files of the job that never stopped.
TEST(IslandResume, RanksWhoseCheckpointsDifferResumeFromTheOlderGeneration) {
  checkpointed_job job;
  const std::string out = job.out("out");
  process_result r = run_islands(2, job.args(out, "40", "12"));
  ASSERT_EQ(r.status, 0) << r.err;
  const file_map whole = finished_files(out);
  std::filesystem::remove(out + "/run_final_alignment.txt");
  std::filesystem::copy_file(out + "/run_checkpoint_1.orl.previous", out + "/run_checkpoint_1.orl",
                             std::filesystem::copy_options::overwrite_existing);
  process_result resumed = run_islands(2, checkpointed_job::resume_args(out));
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_NE(resumed.out.find("Resuming from checkpoint " + out +
                             "/run_checkpoint_0.orl.previous at generation 30 of 40.\n"),
            std::string::npos)
      << resumed.out;
  EXPECT_EQ(differences(finished_files(out), whole), std::vector<std::string>());
}

// A set of checkpoints that is not one job's (resumed by fewer ranks, files of two ranks
// exchanged, a rank's file from another job) is refused on every rank before anything is
// written, and stays resumable; a set written before ranks were recorded still resumes.
TEST(IslandResume, ASetThatIsNotOneJobsIsRefusedAndKept) {
  checkpointed_job job;
  const std::string out = job.out("out");
  ASSERT_EQ(run_islands(3, job.args(out, "20", "12")).status, 0);
  const std::string other = job.out("other");
  args_list other_args = job.args(other, "20", "12");
  other_args[other_args.size() - 6] = "10";  // another seed
  ASSERT_EQ(run_islands(3, other_args).status, 0);
  const file_map whole = finished_files(out);
  const std::string c0 = out + "/run_checkpoint_0.orl", c1 = out + "/run_checkpoint_1.orl";
  const struct {
    int ranks;
    std::string file0, file1;
    std::string message;
  } cases[] = {
      {2, c0, c1,
       "Checkpoint " + c0 + " was written by rank 0 of a job of 3 ranks, not by rank 0 of 2"},
      {3, c1, c0,
       "Checkpoint " + c0 + " was written by rank 1 of a job of 3 ranks, not by rank 0 of 3"},
      {3, c0, other + "/run_checkpoint_1.orl",
       "The checkpoints of the ranks are not of one job: their seeds differ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string kept0 = whole.at("run_checkpoint_0.orl");
    const std::string kept1 = whole.at("run_checkpoint_1.orl");
    const std::string put0 = read_file(c.file0), put1 = read_file(c.file1);
    write_file(c0, put0);
    write_file(c1, put1);
    const file_map before = finished_files(out);
    process_result r = run_each_rank_status(c.ranks, checkpointed_job::resume_args(out));
    EXPECT_EQ(occurrences("\n" + r.err, "\n" + c.message + "\n"), 1) << r.err;
    EXPECT_EQ(occurrences(r.err, "rank exit 1\n"), c.ranks) << r.err;
    EXPECT_EQ(differences(finished_files(out), before), std::vector<std::string>());
    write_file(c0, kept0);
    write_file(c1, kept1);
  }
  // Without their ranks, as an earlier version wrote them: the same files again.
  for (int rank = 0; rank < 3; rank++) {
    const std::string path = out + "/run_checkpoint_" + std::to_string(rank) + ".orl";
    std::string bytes = read_file(path);
    const size_t section = bytes.size() - 32 - 20;
    ASSERT_EQ(bytes.compare(section, 4, "RANK"), 0);
    bytes.erase(section, 20);
    uint64_t body = 0;
    memcpy(&body, bytes.data() + 27, 8);
    body -= 20;
    memcpy(&bytes[27], &body, 8);
    write_file(path, resealed(bytes));
  }
  std::filesystem::remove(out + "/run_final_alignment.txt");
  process_result resumed = run_islands(3, checkpointed_job::resume_args(out));
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  file_map now = finished_files(out);
  for (int rank = 0; rank < 3; rank++) now.erase("run_checkpoint_" + std::to_string(rank) + ".orl");
  file_map expected = whole;
  for (int rank = 0; rank < 3; rank++)
    expected.erase("run_checkpoint_" + std::to_string(rank) + ".orl");
  EXPECT_EQ(differences(now, expected), std::vector<std::string>());
}

TEST(IslandResume, CheckpointsOfSeveralRanksNeedTheRankInTheirPath) {
  checkpointed_job job;
  const std::string out = job.out("out");
  process_result r = run_each_rank_status(
      2, {"--network1", job.network1, "--network2", job.network2, "--output-dir", out,
          "--population-size", "12", "--generations", "5", "--checkpoint", out + "/c.orl"});
  const std::string message =
      "--checkpoint needs \"%r\" (the rank) in its path in a job of more than one rank\n";
  EXPECT_EQ(occurrences(r.err, message), 1) << r.err;
  EXPECT_EQ(occurrences(r.err, "rank exit 1\n"), 2) << r.err;
  EXPECT_EQ(list_dir(out), std::vector<std::string>());
  process_result missing = run_each_rank_status(2, {"--resume", out + "/c_%r.orl"});
  EXPECT_EQ(occurrences(missing.err, "Couldn't read checkpoint file: " + out + "/c_0.orl\n"), 1)
      << missing.err;
  EXPECT_EQ(occurrences(missing.err, "rank exit 1\n"), 2) << missing.err;
}

}  // namespace
