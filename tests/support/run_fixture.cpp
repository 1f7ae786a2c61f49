// SPDX-License-Identifier: MIT
#include "support/run_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

// Writes two small networks into a scratch directory, recounts the edge figures of an alignment
// between them, and runs orlan-batch as a child process. The network files and the recount draw on
// the same edge lists, so a change to a list reaches both. The runners share one path: open the
// capture targets, fork, redirect and exec in the child, close the parent's copies, wait, and
// collect the output. Whether output goes to files, a pseudo-terminal or pipes decides if it is
// read after the wait or must be drained before it.
const std::vector<std::string> fixture_nodes1 = {"a", "b", "c", "d", "e"};
const std::vector<name_pair> fixture_edges1 = {
    {"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "e"}, {"a", "c"}};
const std::vector<name_pair> fixture_edges2 = {{"a", "b"}, {"a", "c"}, {"c", "d"},
                                               {"b", "c"}, {"d", "e"}, {"e", "f"}};

namespace {

// Edges refer to nodes by their 1-based position in the node list, so {"a", "c"} becomes "1 3 0
// |{}|". The two counts of 5 are literals and have to follow the sizes of the lists.
std::string gw_text() {
  std::string text = "LEDA.GRAPH\nstring\nshort\n-2\n5\n";
  for (const std::string& n : fixture_nodes1) text += "|{" + n + "}|\n";
  text += "5\n";
  for (const name_pair& e : fixture_edges1) {
    auto at = [](const std::string& n) {
      return std::find(fixture_nodes1.begin(), fixture_nodes1.end(), n) - fixture_nodes1.begin() +
             1;
    };
    text += std::to_string(at(e.first)) + " " + std::to_string(at(e.second)) + " 0 |{}|\n";
  }
  return text;
}

std::string sif_text() {
  std::string text;
  for (const name_pair& e : fixture_edges2) text += e.first + " pp " + e.second + "\n";
  return text;
}

// Holds each edge in both directions, so a lookup need not know which end comes first; the set is
// therefore twice as large as the list.
std::set<name_pair> edge_set(const std::vector<name_pair>& edges) {
  std::set<name_pair> set;
  for (const name_pair& e : edges) {
    set.insert(e);
    set.insert({e.second, e.first});
  }
  return set;
}

}  // namespace

// Members are initialised in declaration order, so dir exists before the files are written into
// it.
run_fixture::run_fixture()
    : network1(dir.write("net1.gw", gw_text())),
      network2(dir.write("net2.sif", sif_text())),
      out(dir.file("out")) {
  std::filesystem::create_directory(out);
}

// Every node of fixture_nodes1 must be a key of map, since map.at throws otherwise. Mapping a to f
// and the rest to themselves loses a-b and a-c: conserved is 3, induced 4 (c-d, b-c, d-e, e-f),
// union_edges 5 + 4 - 3 = 6 and node_correctness 4 / 5.
recount recount_alignment(const std::map<std::string, std::string>& map) {
  std::set<name_pair> edges2 = edge_set(fixture_edges2);
  std::set<std::string> images;
  for (const auto& m : map) images.insert(m.second);
  recount r{0, 0, 0, 0.0f};
  for (const name_pair& e : fixture_edges1)
    if (edges2.count({map.at(e.first), map.at(e.second)})) ++r.conserved;
  // Counted over the plain list, not the doubled edges2, so that an edge counts once.
  for (const name_pair& e : fixture_edges2)
    if (images.count(e.first) && images.count(e.second)) ++r.induced;
  r.union_edges = int(fixture_edges1.size()) + r.induced - r.conserved;
  int same = 0;
  for (const auto& m : map) same += m.first == m.second;
  r.node_correctness = float(same) / float(map.size());
  return r;
}

// An unreadable file gives no pairs, and a last word without a partner is dropped.
std::vector<name_pair> read_pairs(const std::string& path) {
  std::istringstream in(read_file(path));
  std::vector<name_pair> pairs;
  std::string a, b;
  while (in >> a >> b) pairs.push_back({a, b});
  return pairs;
}

// A closing line feed adds no empty last line, while blank lines in between are kept.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, and all_files needs a fixed one to make runs comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string all_files(const std::string& dir) {
  std::string text;
  for (const std::string& name : list_dir(dir)) text += name + "\n" + read_file(dir + "/" + name);
  return text;
}

namespace {

// Stops at end of file and on an error alike: on Linux a pseudo-terminal's master reports EIO once
// its other side is closed.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
  return text;
}

[[noreturn]] void exec_batch(const std::vector<std::string>& args, int out_fd, int err_fd) {
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  std::vector<char*> argv;
  std::string program = ORLAN_BINARY_DIR "/orlan-batch";
  argv.push_back(program.data());
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails; _exit ends the child without running the exit handlers or
  // flushing the stdio buffers copied from the parent.
  _exit(127);
}

// orlan-batch started as batch_start starts it; when unprivileged and the tests run as root,
// as the user "nobody" (exit status 126 if it cannot become nobody).
batch_child start_batch(const std::vector<std::string>& args, bool unprivileged) {
  // The directory is on the heap because it must outlive this call; batch_wait deletes it.
  batch_child child{-1, "", "", new scratch_dir};
  child.out_path = child.capture->file("stdout");
  child.err_path = child.capture->file("stderr");
  // Opened before the fork with the tests' own rights, so a child that becomes nobody can still
  // write to these mode 0600 files through the descriptors.
  int out_fd = open(child.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err_fd = open(child.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  fflush(stdout);
  child.pid = fork();
  if (child.pid == 0) {
    // The user is changed last: after setuid the process would no longer have the right to change
    // its groups.
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(126);
    exec_batch(args, out_fd, err_fd);
  }
  close(out_fd);
  close(err_fd);
  return child;
}

}  // namespace

process_result run_batch_unprivileged(const std::vector<std::string>& args) {
  batch_child child = start_batch(args, true);
  return batch_wait(&child);
}

process_result run_batch(const std::vector<std::string>& args, bool stderr_tty) {
  scratch_dir capture;
  std::string out_path = capture.file("stdout");
  std::string err_path = capture.file("stderr");
  int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err_fd = -1;
  int master = -1;
  if (stderr_tty) {
    openpty(&master, &err_fd, nullptr, nullptr, nullptr);
  } else {
    err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  fflush(stdout);
  pid_t child = fork();
  if (child == 0) exec_batch(args, out_fd, err_fd);
  close(out_fd);
  close(err_fd);
  process_result r{-1, "", ""};
  // Drained before waitpid, since the child could block on a full terminal buffer and never exit.
  if (stderr_tty) r.err = drain(master);  // read until the child closes the terminal
  int status = 0;
  waitpid(child, &status, 0);
  if (master >= 0) close(master);
  // A child killed by signal 9 gives 128 + 9 = 137.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = read_file(out_path);
  if (!stderr_tty) r.err = read_file(err_path);
  return r;
}

batch_child batch_start(const std::vector<std::string>& args) { return start_batch(args, false); }

process_result batch_wait(batch_child* child) {
  int status = 0;
  waitpid(child->pid, &status, 0);
  process_result r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                   read_file(child->out_path), read_file(child->err_path)};
  // Both files have been read into r by now; deleting the directory removes them.
  delete child->capture;
  child->capture = nullptr;
  return r;
}

process_result run_batch_file_limit(const std::vector<std::string>& args, long max_bytes) {
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0) return {-1, "", ""};
  if (pipe(err_pipe) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return {-1, "", ""};
  }
  fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    rlimit limit{static_cast<rlim_t>(max_bytes), static_cast<rlim_t>(max_bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    // An ignored signal stays ignored across execv, so setting it here reaches the tool.
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    exec_batch(args, out_pipe[1], err_pipe[1]);
  }
  // The parent's write ends must be closed first, or drain would wait for an end of file that
  // never comes.
  close(out_pipe[1]);
  close(err_pipe[1]);
  // The log and the messages of these small runs fit a pipe's buffer, so one is read after
  // the other.
  process_result r{-1, drain(out_pipe[0]), drain(err_pipe[0])};
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}
