// SPDX-License-Identifier: MIT
#include "islands/islands_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The environment mpirun needs here, set in the child only: running as root (as CI does);
// no probe of X displays by hwloc's GL component (the window tests' display server may go
// away under it, and Xlib then ends the process); in sanitizer builds the leak reports of
// Open MPI's own start-up blocks suppressed, its components kept loaded until the exit so
// that the reports name the library they come from.
void job_environment(void) {
  setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
  setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
  setenv("HWLOC_COMPONENTS", "-gl", 1);
  unsetenv("DISPLAY");
  // Options already in the variable are kept and these are appended after a colon, the separator
  // of sanitizer options; a later setting of the same option overrides an earlier one.
  std::string lsan = getenv("LSAN_OPTIONS") ? getenv("LSAN_OPTIONS") : "";
  lsan += ":print_suppressions=0:suppressions=" ORLAN_SOURCE_DIR "/tests/islands/lsan.supp";
  setenv("LSAN_OPTIONS", lsan.c_str(), 1);
  setenv("OMPI_MCA_mca_base_component_disable_dlclose", "1", 1);
  setenv("PMIX_MCA_mca_base_component_disable_dlclose", "1", 1);
  std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
  setenv("ASAN_OPTIONS", (asan + ":fast_unwind_on_malloc=0").c_str(), 1);
}

// Runs in the forked child and never returns: the descriptors become standard output and error,
// and execv replaces the process. execv searches no PATH, so command[0] must be a path. If it
// fails, status 127 reports it as a shell would, and _exit skips the exit handlers and stream
// buffers copied from the test process.
[[noreturn]] void exec_job(const args_list& command, int out_fd, int err_fd) {
  setpgid(0, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  job_environment();
  std::vector<char*> argv;
  // The pointers refer to command's own strings, which must stay unchanged until execv.
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// More ranks than cores may run, unbound: the machine is shared.
args_list job_command(int ranks, const std::string& program, const args_list& args) {
  // The program comes after mpirun's own options, so that everything in args goes to the program.
  args_list command = {
      MPIRUN_PROGRAM, "-n", std::to_string(ranks), "--oversubscribe", "--bind-to", "none", program};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// The parent process id in /proc/PID/stat, or -1.
pid_t parent_of(const std::string& pid) {
  std::string stat = read_file("/proc/" + pid + "/stat");
  // The command name stands in parentheses and may itself hold spaces or parentheses, so fields
  // are counted from the last one: "12 (a) b) S 7" gives state S and parent 7.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  char state;
  int parent = -1;
  if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) return -1;
  return parent;
}

}  // namespace

mpi_job::mpi_job(int ranks, const std::string& program, const args_list& args)
    : mpi_job(job_command(ranks, program, args)) {}

mpi_job::mpi_job(const args_list& command) : done_(false) {
  int out_fd = open(capture_.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err_fd = open(capture_.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  fflush(stdout);
  pid_ = fork();
  if (pid_ == 0) exec_job(command, out_fd, err_fd);
  // Parent and child both set the group, so it exists whichever runs first, and a later
  // kill(-pid_) finds it.
  setpgid(pid_, pid_);
  close(out_fd);
  close(err_fd);
}

mpi_job::~mpi_job() {
  // After wait() the process id is reaped and may be reused, so it must not be signalled again. A
  // failed fork leaves -1, whose negation would address process 1.
  if (done_ || pid_ <= 0) return;
  kill(-pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

process_result mpi_job::wait(int limit_seconds) {
  process_result r{-1, "", ""};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limit_seconds);
  int status = 0;
  pid_t ended = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs.
  while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    // The ranks go first: they are found by their parent's id, which they lose once mpirun dies.
    for (pid_t rank : ranks()) kill(rank, SIGKILL);
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  } else {
    // A job ended by SIGKILL (9) gives 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  done_ = true;
  r.out = read_file(capture_.file("stdout"));
  r.err = read_file(capture_.file("stderr"));
  return r;
}

std::vector<pid_t> mpi_job::ranks() const {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (parent_of(name) == pid_) found.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  closedir(proc);
  return found;
}

process_result mpi_job::kill_all() {
  // Listed before any signal is sent, since ranks() finds nothing once mpirun is gone.
  const std::vector<pid_t> ranks_left = ranks();
  for (pid_t rank : ranks_left) kill(rank, SIGKILL);
  kill(-pid_, SIGKILL);
  process_result r = wait(60);
  // The ranks are not children of this process, so waitpid cannot await them; signal 0 only tests
  // whether the id still exists, for up to 3000 polls of 20 ms per rank.
  for (pid_t rank : ranks_left)
    for (int k = 0; k < 3000 && kill(rank, 0) == 0; k++)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return r;
}

std::string islands_program(void) { return ORLAN_BINARY_DIR "/orlan-islands"; }

process_result run_islands(int ranks, const args_list& args) {
  mpi_job job(ranks, islands_program(), args);
  return job.wait(120);
}

process_result run_program(const std::string& program, const args_list& args) {
  args_list command = {program};
  command.insert(command.end(), args.begin(), args.end());
  mpi_job job(command);
  return job.wait(60);
}

process_result run_mpmd_each_rank_status(const std::vector<std::pair<int, args_list>>& parts) {
  // mpirun would end the other ranks once one has exited with a status other than 0.
  args_list command = {
      MPIRUN_PROGRAM, "--mca", "orte_abort_on_non_zero_status", "0", "--oversubscribe",
      "--bind-to",    "none"};
  for (size_t i = 0; i < parts.size(); i++) {
    if (i > 0) command.push_back(":");
    // After the -c script, sh takes the next word as $0, here the program, and the rest as "$@".
    // The status is saved in s because echo overwrites $?.
    const args_list part = {"-n",
                            std::to_string(parts[i].first),
                            "/bin/sh",
                            "-c",
                            "\"$0\" \"$@\"; s=$?; echo \"rank exit $s\" >&2; exit $s",
                            islands_program()};
    command.insert(command.end(), part.begin(), part.end());
    command.insert(command.end(), parts[i].second.begin(), parts[i].second.end());
  }
  mpi_job job(command);
  return job.wait(120);
}

process_result run_each_rank_status(int ranks, const args_list& args) {
  return run_mpmd_each_rank_status({{ranks, args}});
}

int occurrences(const std::string& within, const std::string& text) {
  int count = 0;
  // The search resumes one character on, so overlapping matches count: "aa" occurs twice in "aaa".
  for (size_t at = within.find(text); at != std::string::npos; at = within.find(text, at + 1))
    ++count;
  return count;
}

std::string ring_network(int n) {
  std::string text;
  for (int i = 0; i < n; i++) {
    text += "n" + std::to_string(i) + " pp n" + std::to_string((i + 1) % n) + "\n";
    // For n = 7 the chords are n0 to n5, n3 to n1 and n6 to n4, the modulo wrapping past the last
    // node.
    if (i % 3 == 0) text += "n" + std::to_string(i) + " pp n" + std::to_string((i + 5) % n) + "\n";
  }
  return text;
}

std::string identity_alignment(int n) {
  std::string text;
  for (int i = 0; i < n; i++) text += "n" + std::to_string(i) + " n" + std::to_string(i) + "\n";
  return text;
}
