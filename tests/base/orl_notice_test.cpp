// SPDX-License-Identifier: MIT
// The notice channel: the tools' "note: " and "warning: " lines on standard error, whatever
// their length; a diverted channel hands a front end each notice's kind and text, cut to
// ORL_NOTICE_SIZE - 1, and a null sink gives standard error back.
#include "base/orl_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using notice = std::pair<orl_notice_kind, std::string>;

void keep(orl_notice_kind kind, const char* text, void* user) {
  static_cast<std::vector<notice>*>(user)->push_back({kind, text});
}

TEST(OrlNotice, StandardErrorHasTheToolsLines) {
  const std::string long_text(3 * ORL_NOTICE_SIZE, 'x');
  testing::internal::CaptureStderr();
  orl_notice(ORL_NOTE, "Network file %s: line %d taken for a header and skipped:%s", "a.txt", 1,
             " from to");
  orl_notice(ORL_WARNING, "%s%s: %d repeated edges ignored.", "Network file ", "b.txt", 2);
  orl_notice(ORL_NOTE, "%s", long_text.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "note: Network file a.txt: line 1 taken for a header and skipped: from to\n"
            "warning: Network file b.txt: 2 repeated edges ignored.\n"
            "note: " +
                long_text + "\n");
}

TEST(OrlNotice, ADivertedChannelHandsEachNoticeOverUntilGivenBack) {
  std::vector<notice> kept;
  const std::string long_text(ORL_NOTICE_SIZE + 10, 'y');
  testing::internal::CaptureStderr();
  orl_notice_divert(keep, &kept);
  orl_notice(ORL_WARNING, "Network file %s: directed edges taken as undirected.", "c.gml");
  orl_notice(ORL_NOTE, "%d of its edge lines below the least weight %g left out.", 3, 0.5);
  orl_notice(ORL_NOTE, "%s", long_text.c_str());
  orl_notice_divert(nullptr, nullptr);
  orl_notice(ORL_WARNING, "back");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: back\n");
  EXPECT_EQ(kept, (std::vector<notice>{
                      {ORL_WARNING, "Network file c.gml: directed edges taken as undirected."},
                      {ORL_NOTE, "3 of its edge lines below the least weight 0.5 left out."},
                      {ORL_NOTE, long_text.substr(0, ORL_NOTICE_SIZE - 1)},
                  }));
}

}  // namespace
