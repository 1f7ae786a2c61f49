// SPDX-License-Identifier: MIT
// Lock files: one holder at a time, told by its process id; a file left by an ended holder is
// taken over, anything else at the name is left alone.
#include "base/orl_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

int take(const std::string& path, orl_lock** lock, long* holder) {
  return orl_lock_take(path.c_str(), lock, holder);
}

TEST(OrlLock, TheHolderIsNamedAndTheFileGoesWithTheLock) {
  scratch_dir dir;
  const std::string path = dir.file("run.lock");
  orl_lock* first = nullptr;
  long holder = -5;
  ASSERT_EQ(take(path, &first, &holder), ORL_LOCK_TAKEN);
  EXPECT_EQ(read_file(path), std::to_string(getpid()) + "\n");
  // A second taker, another open file of this process as well as a child process, is refused.
  orl_lock* second = nullptr;
  EXPECT_EQ(take(path, &second, &holder), ORL_LOCK_HELD);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(holder, getpid());
  const pid_t child = fork();
  if (child == 0) {
    orl_lock* in_child = nullptr;
    long seen = 0;
    _exit(take(path, &in_child, &seen) == ORL_LOCK_HELD && seen == getppid() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  orl_lock_delete(first);
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>());
  ASSERT_EQ(take(path, &second, &holder), ORL_LOCK_TAKEN);
  orl_lock_delete(second);
  orl_lock_delete(nullptr);
}

// What a killed holder leaves (its id) locks nothing.
TEST(OrlLock, AFileLeftByAnEndedHolderIsTakenOver) {
  for (const char* left : {"999999\n", "1\n"}) {
    scratch_dir dir;
    const std::string path = dir.write("run.lock", left);
    orl_lock* lock = nullptr;
    long holder = 0;
    ASSERT_EQ(take(path, &lock, &holder), ORL_LOCK_TAKEN) << left;
    EXPECT_EQ(read_file(path), std::to_string(getpid()) + "\n");
    orl_lock_delete(lock);
    EXPECT_FALSE(file_present(path));
  }
}

TEST(OrlLock, AnythingElseAtTheNameIsLeftAsItWas) {
  for (const char* other : {"", "notes\n", "12", "12\n13\n", "-4\n", "+4\n", "0\n", "4 \n"}) {
    scratch_dir dir;
    const std::string path = dir.write("run.lock", other);
    orl_lock* lock = nullptr;
    long holder = 0;
    EXPECT_EQ(take(path, &lock, &holder), ORL_LOCK_FOREIGN) << other;
    EXPECT_EQ(lock, nullptr);
    EXPECT_EQ(read_file(path), other);
  }
  scratch_dir dir;
  const std::string target = dir.write("precious.txt", "keep me\n");
  const std::string link_path = dir.file("run.lock");
  ASSERT_EQ(symlink(target.c_str(), link_path.c_str()), 0);
  orl_lock* lock = nullptr;
  long holder = 0;
  EXPECT_EQ(take(link_path, &lock, &holder), ORL_LOCK_FAILED);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(read_file(target), "keep me\n");
  ASSERT_EQ(unlink(link_path.c_str()), 0);
  ASSERT_EQ(symlink(dir.file("nowhere").c_str(), link_path.c_str()), 0);
  EXPECT_EQ(take(link_path, &lock, &holder), ORL_LOCK_FAILED);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(file_present(dir.file("nowhere")));
  EXPECT_EQ(take(dir.file("missing/run.lock"), &lock, &holder), ORL_LOCK_FAILED);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>({"precious.txt", "run.lock"}));
}

}  // namespace
