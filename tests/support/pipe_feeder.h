// SPDX-License-Identifier: MIT
// A named pipe that a test feeds only once what it waits for holds (the window has shown a
// run, say), so that the reader at its other end waits in the meantime.
#ifndef ORLAN_TESTS_SUPPORT_PIPE_FEEDER_H
#define ORLAN_TESTS_SUPPORT_PIPE_FEEDER_H

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

/* pipe_feed_when: opens fifo for writing without blocking (retried until a reader, such as a
 * run's launch check, opens it) and keeps it open, so that the reader then waits for data
 * rather than for a writer; polls ready() every 5 ms until it holds, then writes text (again
 * while the write fails) and closes the pipe. Gives up after seconds. Blocks SIGPIPE on the
 * calling thread: a write before the reader has opened the pipe fails with EPIPE. Run it on a
 * thread of its own. */
inline void pipe_feed_when(const std::string& fifo, const char* text, int seconds,
                           const std::function<bool()>& ready) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  auto wait_a_little = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::chrono::steady_clock::now() < deadline;
  };
  int fd;
  while ((fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && wait_a_little()) {
  }
  if (fd < 0) return;
  while (!ready() && wait_a_little()) {
  }
  fcntl(fd, F_SETFL, 0);
  const size_t length = strlen(text);
  while (write(fd, text, length) != static_cast<ssize_t>(length) && wait_a_little()) {
  }
  close(fd);
}

#endif
