// SPDX-License-Identifier: MIT
// The parameter table: one row per name and option, every kept setting at its own place in
// run_params, the labels messages use, and the reading of a value by its row.
#include "control/param_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "control/run_params.h"

namespace {

// Checks the parameter table as a whole and then through its lookups. The first test walks the
// rows by index and collects names, options, keywords and offsets in sets, where a failed insert
// means a duplicate. The others start from a parameter's name and follow it to a choice's index, a
// default, a label for messages, or a value read from text into a run_params.
TEST(ParamTable, NamesOptionsAndKeptPlacesAreUnique) {
  std::set<std::string> names, options, keywords;
  std::set<size_t> offsets;
  int kept = 0;
  for (int k = 0; k < param_count(); k++) {
    const param_desc& d = param_table()[k];
    EXPECT_TRUE(names.insert(d.name).second) << d.name;
    if (d.option) {
      EXPECT_TRUE(options.insert(d.option).second) << d.option;
    }
    if (d.keyword) {
      EXPECT_TRUE(keywords.insert(d.keyword).second) << d.keyword;
    }
    // Rows that are not kept leave here, so their offsets are neither compared nor counted.
    if (d.kept == PARAM_NOT_KEPT) continue;
    kept++;
    EXPECT_TRUE(offsets.insert(d.offset).second) << d.name;
  }
  // Every field of run_params is kept: a new field gets a row.
  EXPECT_EQ(kept, 22);
  EXPECT_EQ(param_named("time_limit")->offset, offsetof(run_params, time_limit));
  EXPECT_EQ(param_named("no such parameter"), nullptr);
}

TEST(ParamTable, ChoicesAreTheirIndexInTheList) {
  const param_desc* measure = param_named("measure");
  const struct {
    const char* word;
    int index;
  } rows[] = {{"EC", 0}, {"ICS", 1}, {"S3", 2}, {"s3", -1}, {"S", -1}, {"S33", -1}, {"", -1}};
  // A word has to match in full and in the same case: "S" and "S33" are no match for "S3", and -1
  // stands for no match.
  for (const auto& row : rows) EXPECT_EQ(param_choice(measure, row.word), row.index) << row.word;
  // The default of a choice is its index as a number, here 2 for S3.
  EXPECT_EQ(param_default("measure"), 2.0);
  EXPECT_EQ(param_default("population_size"), 15000.0);
}

// Where a row has no field title or keyword, the label falls back to the option, as for
// refine_moves. A row with none of them gives an empty label, and an unknown name comes back
// unchanged.
TEST(ParamTable, MessagesNameAParameterByItsFieldItsOptionOrItsKeyword) {
  const struct {
    const char* name;
    const char* by_field;
    const char* by_option;
    const char* by_keyword;
  } rows[] = {
      {"generations", "\"Number of Generations\"", "--generations", "generations"},
      {"node_similarity", "\"Node Comparison File\"", "--node-similarity", "similarity"},
      {"initial_population", "\"Initial Population File\"", "--initial-population", "initial"},
      {"refine_moves", "--refine-moves", "--refine-moves", "--refine-moves"},
      {"output_dir", "\"Output File Directory\"", "--output-dir", "--output-dir"},
      {"output_prefix", "", "", ""},
      {"not a parameter", "not a parameter", "not a parameter", "not a parameter"},
  };
  for (const auto& row : rows) {
    EXPECT_STREQ(param_label(row.name, PARAM_BY_FIELD), row.by_field) << row.name;
    EXPECT_STREQ(param_label(row.name, PARAM_BY_OPTION), row.by_option) << row.name;
    EXPECT_STREQ(param_label(row.name, PARAM_BY_KEYWORD), row.by_keyword) << row.name;
  }
}

// Refused are numbers below the range, trailing characters, infinity, NaN and words in the wrong
// case. Whether an empty text is accepted depends on the row: checkpoint refuses it and
// similarity_raw takes it.
TEST(ParamTable, AValueIsReadByItsRowWithinItsRange) {
  const struct {
    const char* name;
    const char* text;
    int refused;
  } rows[] = {
      {"checkpoint_every", "7", 0},  {"checkpoint_every", "-1", 1},
      {"checkpoint_every", "7x", 1}, {"refine_moves", "9223372036854775807", 0},
      {"time_limit", "2.5", 0},      {"time_limit", "inf", 1},
      {"time_limit", "nan", 1},      {"checkpoint", "", 1},
      {"checkpoint", "c.orl", 0},    {"similarity_raw", "", 0},
      {"refine_start", "relax", 0},  {"refine_start", "Relax", 1},
  };
  for (const auto& row : rows) {
    run_params s;
    const run_params before = s;
    const param_desc* d = param_named(row.name);
    EXPECT_EQ(param_read(d, row.text, &s), row.refused) << row.name << " " << row.text;
    run_params copy;
    // Moves just this row's field into a fresh record. If s then equals copy, the read changed no
    // other field.
    param_copy(d, &s, &copy);
    if (row.refused) {
      // A refused value must leave the record as it was.
      EXPECT_EQ(memcmp(&s, &before, sizeof s), 0) << row.name << " " << row.text;
      continue;
    }
    // Stored (none of the texts is its row's default), and only in its row's field.
    EXPECT_NE(memcmp(&s, &before, sizeof s), 0) << row.name << " " << row.text;
    // For a text setting this compares pointers, so param_copy has to hand on the same pointer and
    // not a duplicate of the string.
    EXPECT_EQ(memcmp(&s, &copy, sizeof s), 0) << row.name << " " << row.text;
  }
  run_params s;
  // Any value other than the default 0 would do; it shows that param_set_default really writes.
  s.checkpoint_every = 5;
  param_set_default(param_named("checkpoint_every"), &s);
  EXPECT_EQ(s.checkpoint_every, 0);
  EXPECT_EQ(param_read(param_named("refine_start"), "relax", &s), 0);
  EXPECT_EQ(s.refine_start, RUN_REFINE_START_RELAX);
}

}  // namespace
