// SPDX-License-Identifier: MIT
// The defaults the help of orlan-batch and orlan-islands states are those of a fresh parameter
// record, which the window shows too: one row per "(default ...)" of the help's run options.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "align/carrier.h"
#include "base/orl_guard.h"
#include "cli/batch_options.h"
#include "control/param_table.h"
#include "run/orlanparams.h"

namespace {

// The default the help gives for option: the text after "(default " up to ")" or ":", on the
// option's line or its continuation lines; "" when there is none.
std::string help_default(const std::string& help, const std::string& option) {
  const size_t line = help.find("\n  " + option + " ");
  if (line == std::string::npos) return "";
  size_t end = help.find("\n  --", line + 1);
  if (end == std::string::npos) end = help.size();
  const size_t start = help.find("(default ", line);
  if (start == std::string::npos || start > end) return "";
  const size_t value = start + 9;
  return help.substr(value, help.find_first_of("):", value) - value);
}

std::string real_text(float value) {
  char text[32];
  snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string text_or(const char* text, const char* none) { return text && *text ? text : none; }

TEST(HelpDefaults, EveryDefaultOfTheRunOptionsIsTheParameterRecords) {
  orl_guard<orlanparams, orlanparams_delete> p(orlanparams_create());
  ASSERT_NE(p.get(), nullptr);
  const std::string help = std::string("\n") + batch_help_run_options();
  const struct {
    const char* option;
    std::string record;
  } rows[] = {
      {"--measure", carrier_measure_tag(p->edge_optimizing_measure)},
      {"--node-similarity", text_or(p->node_matrix_comparison_file, "none")},
      {"--alpha", real_text(p->edge_node_weight)},
      {"--initial-population", text_or(p->initial_population_file, "none")},
      {"--population-size", std::to_string(p->population_size)},
      {"--generations", std::to_string(p->number_of_generations)},
      {"--elite-fraction", real_text(p->fraction_elite)},
      {"--output-frequency", std::to_string(p->output_frequency)},
      {"--min-weight", real_text(static_cast<float>(param_default("min_weight1")))},
  };
  for (const auto& row : rows) EXPECT_EQ(help_default(help, row.option), row.record) << row.option;

  // A default added to the help gets a row here.
  int stated = 0;
  for (size_t at = help.find("(default "); at != std::string::npos;
       at = help.find("(default ", at + 1))
    stated++;
  EXPECT_EQ(stated, static_cast<int>(sizeof rows / sizeof rows[0]));
}

// The help of --resume lists the options a resumed run takes again, wrapped to the help's width.
TEST(HelpDefaults, ResumeListsTheOptionsAResumedRunTakes) {
  EXPECT_EQ(batch_help_options("resume", "resume"),
            "  --resume FILE              go on with the run saved in the checkpoint FILE; only\n"
            "                             --threads, --time-limit, --checkpoint-every,\n"
            "                             --checkpoint and --quiet may be given with it\n");
}

}  // namespace
