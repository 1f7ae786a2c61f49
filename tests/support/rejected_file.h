// SPDX-License-Identifier: MIT
// The file of a row of a rejection table, made as the row's name asks, for the readers' tests
// and the batch tool's alike.
#ifndef ORLAN_TESTS_SUPPORT_REJECTED_FILE_H
#define ORLAN_TESTS_SUPPORT_REJECTED_FILE_H

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>

#include "support/pipe_feeder.h"
#include "support/test_support.h"

// A name ending in "/" makes a folder, in "|" a named pipe fed the text once a reader opens it
// (a stream that cannot be read again from its start), in "?" nothing (a missing file); any
// other name a file holding the text. path is the name without that ending, inside dir.
class rejected_file {
 public:
  rejected_file(const scratch_dir& dir, const std::string& name, const std::string& text)
      : path(dir.file(name.substr(0, name.size() - 1))) {
    switch (name.back()) {
      case '/':
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        break;
      case '|':
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        feeder_ = std::thread(
            [this, text] { pipe_feed_when(path, text.c_str(), 20, [] { return true; }); });
        break;
      case '?':
        break;
      default:
        path = dir.write(name, text);
    }
  }
  // A pipe that no reader opened gives its feeder up after 20 seconds.
  ~rejected_file() {
    if (feeder_.joinable()) feeder_.join();
  }
  rejected_file(const rejected_file&) = delete;
  rejected_file& operator=(const rejected_file&) = delete;

  std::string path;

 private:
  std::thread feeder_;
};

#endif
