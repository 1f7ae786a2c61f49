// SPDX-License-Identifier: MIT
// --version of every tool, and the build step that finds the version text: the project's
// version, with the commit when the tree is a git checkout.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "support/test_support.h"

#include "orlan_version.h"

namespace {

struct command_result {
  int status;
  std::string out;
};

// Runs a shell command, its standard output captured (standard error to the test's).
command_result run(const std::string& command) {
  scratch_dir capture;
  const int status = std::system((command + " >'" + capture.file("out") + "'").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(capture.file("out"))};
}

TEST(ToolVersions, EveryToolPrintsItsVersionLine) {
  // The text is the project's version, then the commit when built from a checkout.
  EXPECT_TRUE(
      std::regex_match(ORLAN_VERSION_TEXT,
                       std::regex(ORLAN_PROJECT_VERSION "( \\(commit [0-9a-f]{12}(-dirty)?\\))?")))
      << ORLAN_VERSION_TEXT;
  std::vector<std::string> tools = {"orlan-batch", "orlan-generate"};
#ifdef ORLAN_HAS_UI
  tools.push_back("orlan");
#endif
  for (const std::string& tool : tools) {
    command_result r = run(std::string(ORLAN_BINARY_DIR "/") + tool + " --version");
    EXPECT_EQ(r.status, 0) << tool;
    EXPECT_EQ(r.out, tool + " (ORLAN++) " ORLAN_VERSION_TEXT "\n");
  }
}

// The version text that cmake/OrlanVersion.cmake writes for the tree at source.
std::string version_text(const std::string& source, const scratch_dir& out) {
  const std::string header = out.file("orlan_version.h");
  command_result r =
      run("'" ORLAN_CMAKE "' -DSOURCE_DIR='" + source + "' -DVERSION=2.3.4 -DOUTPUT='" + header +
          "' -P '" ORLAN_SOURCE_DIR "/cmake/OrlanVersion.cmake'");
  EXPECT_EQ(r.status, 0);
  std::string text = read_file(header);
  const std::string start = "#define ORLAN_VERSION_TEXT \"";
  size_t at = text.find(start);
  if (at == std::string::npos) return "<no definition>";
  at += start.size();
  return text.substr(at, text.find('"', at) - at);
}

TEST(ToolVersions, CommitIsNamedOnlyForTheTopOfACheckout) {
  scratch_dir tree;
  scratch_dir out;
  EXPECT_EQ(version_text(tree.path(), out), "2.3.4");
  if (run("git --version >/dev/null 2>&1").status != 0) GTEST_SKIP() << "no git";
  const std::string git = "git -C '" + tree.path() + "' ";
  tree.write("file.txt", "one\n");
  ASSERT_EQ(run(git + "init -q && " + git + "add file.txt && " + git +
                "-c user.name=t -c user.email=t@t commit -qm one")
                .status,
            0);
  std::string commit = run(git + "rev-parse --short=12 HEAD").out;
  ASSERT_EQ(commit.size(), 13u);
  commit.pop_back();
  EXPECT_EQ(version_text(tree.path(), out), "2.3.4 (commit " + commit + ")");
  tree.write("file.txt", "two\n");
  EXPECT_EQ(version_text(tree.path(), out), "2.3.4 (commit " + commit + "-dirty)");
  // A folder inside the checkout is not the top of one.
  ASSERT_EQ(run("mkdir '" + tree.file("inner") + "'").status, 0);
  EXPECT_EQ(version_text(tree.file("inner"), out), "2.3.4");
}

}  // namespace
