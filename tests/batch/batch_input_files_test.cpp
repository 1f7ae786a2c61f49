// SPDX-License-Identifier: MIT
// orlan-batch on input files as users get them: edges listed in both directions, a byte-order
// mark before the first line, an empty Network 1, and the similarity matrices, similarity
// pairs and alignment listings that their readers refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/listing_rejections.h"
#include "support/matrix_rejections.h"
#include "support/pairs_rejections.h"
#include "support/rejected_file.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

args_list seeded_run(const std::string& network1, const std::string& network2,
                     const std::string& dir) {
  return {"--network1",         network1, "--network2",    network2,
          "--output-dir",       dir,      "--output-name", "run",
          "--population-size",  "12",     "--generations", "6",
          "--threads",          "1",      "--seed",        "7",
          "--output-frequency", "3",      "--quiet"};
}

std::string fresh_dir(const run_fixture& f, const std::string& name) {
  std::string dir = f.dir.file(name);
  std::filesystem::create_directory(dir);
  return dir;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string repeated_warning(const std::string& path, int n) {
  return "warning: Network file " + path + ": " + std::to_string(n) + " repeated edges ignored.\n";
}

// Every edge listed a second time, the other way round, in both networks: the search, its
// log and every file it writes are those of the simple files, apart from the warnings.
TEST(BatchInputFiles, EdgesListedTwiceSearchAsTheSimpleFiles) {
  run_fixture f;
  const std::string gw = read_file(f.network1);
  const size_t edges_at = gw.find("5\n1 2");
  ASSERT_NE(edges_at, std::string::npos);
  std::string gw_twice = gw.substr(0, edges_at) + "10\n" + gw.substr(edges_at + 2);
  for (const name_pair& e : fixture_edges1) {
    auto at = [](const std::string& n) { return std::to_string(n[0] - 'a' + 1); };
    gw_twice += at(e.second) + " " + at(e.first) + " 0 |{}|\n";
  }
  std::string sif_twice = read_file(f.network2);
  for (const name_pair& e : fixture_edges2) sif_twice += e.second + " pp " + e.first + "\n";
  const std::string network1 = f.dir.write("twice1.gw", gw_twice);
  const std::string network2 = f.dir.write("twice2.sif", sif_twice);

  const std::string simple_dir = fresh_dir(f, "simple");
  const std::string twice_dir = fresh_dir(f, "twice");
  process_result simple = run_batch(seeded_run(f.network1, f.network2, simple_dir));
  process_result twice = run_batch(seeded_run(network1, network2, twice_dir));
  ASSERT_EQ(simple.status, 0) << simple.err;
  EXPECT_EQ(twice.status, 0);
  EXPECT_EQ(twice.err, repeated_warning(network1, 5) + repeated_warning(network2, 6));
  std::string expected = replaced(replaced(simple.out, f.network1, network1), f.network2, network2);
  EXPECT_EQ(twice.out, replaced(expected, simple_dir, twice_dir));
  EXPECT_EQ(all_files(twice_dir), all_files(simple_dir));
}

// An edge given in both directions is one edge: the map a->x, b->z conserves nothing, as x-z
// is no edge of Network 2, and no Network 2 edge lies in the image.
TEST(BatchInputFiles, EdgeGivenBothWaysIsScoredOnce) {
  scratch_dir dir;
  const std::string n1 = dir.write("n1.txt", "a b\nb a\n");
  const std::string n2 = dir.write("n2.txt", "x y\ny z\n");
  const std::string alignment = dir.write("al.txt", "a x\nb z\n");
  process_result r = run_batch({"--evaluate", alignment, "--network1", n1, "--network2", n2});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, repeated_warning(n1, 1));
  EXPECT_EQ(r.out, "Graph " + n1 + " read. 2 vertices, 1 edges.\nGraph " + n2 +
                       " read. 3 vertices, 2 edges.\nAlignment " + alignment +
                       " read.\ngeneration final\nscore 0.000000\nnode_score 0.000000\n"
                       "EC_score 0.000000\nICS_score -nan\nS3_score 0.000000\n"
                       "node_correctness 0.000000\n\nconserved_edges 0\ninduced_edges 0\n"
                       "union_edges 1\n");
}

// A byte-order mark at the start of every kind of text input is skipped: the run is that of
// the files without it.
TEST(BatchInputFiles, ByteOrderMarksAreSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  run_fixture f;
  const std::string alignment = "a a\nb b\nc c\nd d\ne e\n";
  const std::string pairs = "a a 0.9\nb b 0.8\nc d 0.5\n";
  const std::string dense =
      "5 6\n1 0 0 0 0 0\n0 1 0 0 0 0\n0 0 1 0 0 0\n0 0 0 1 0 0\n0 0 0 0 1 0\n";
  std::string csv;  // every cell of the 5 x 6 matrix, 1 on the diagonal
  for (char a = 'a'; a <= 'e'; ++a)
    for (char b = 'a'; b <= 'f'; ++b)
      csv += std::string(1, a) + "," + b + "," + (a == b ? "1" : "0") + "\n";
  struct {
    std::string name;
    args_list plain;
    args_list marked;
  } cases[] = {
      {"networks",
       {"--network1", f.network1, "--network2", f.network2},
       {"--network1", f.dir.write("m1.gw", bom + read_file(f.network1)), "--network2",
        f.dir.write("m2.sif", bom + read_file(f.network2))}},
      {"pairs",
       {"--similarity-pairs", f.dir.write("p.tsv", pairs)},
       {"--similarity-pairs", f.dir.write("mp.tsv", bom + pairs)}},
      {"dense",
       {"--node-similarity", f.dir.write("d.txt", dense)},
       {"--node-similarity", f.dir.write("md.txt", bom + dense)}},
      {"csv",
       {"--node-similarity", f.dir.write("c.csv", csv)},
       {"--node-similarity", f.dir.write("mc.csv", bom + csv)}},
      {"population",
       {"--initial-population",
        (f.dir.write("al.txt", alignment), f.dir.write("list.txt", "al.txt\n"))},
       {"--initial-population",
        (f.dir.write("mal.txt", bom + alignment), f.dir.write("mlist.txt", bom + "mal.txt\n"))}},
  };
  for (const auto& c : cases) {
    const std::string plain_dir = fresh_dir(f, "plain_" + c.name);
    const std::string marked_dir = fresh_dir(f, "marked_" + c.name);
    process_result plain = run_batch(with(seeded_run(f.network1, f.network2, plain_dir), c.plain));
    process_result marked =
        run_batch(with(seeded_run(f.network1, f.network2, marked_dir), c.marked));
    ASSERT_EQ(plain.status, 0) << c.name << plain.err;
    EXPECT_EQ(marked.status, 0) << c.name;
    EXPECT_EQ(marked.err, plain.err) << c.name;
    EXPECT_EQ(all_files(marked_dir), all_files(plain_dir)) << c.name;
  }
  // The alignment file that --evaluate scores.
  const std::string marked = f.dir.write("eval.txt", bom + alignment);
  process_result r =
      run_batch({"--evaluate", marked, "--network1", f.network1, "--network2", f.network2});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("conserved_edges 5\n"), std::string::npos) << r.out;
}

// Every similarity matrix the readers refuse (the table their tests share), given to a run:
// its message on standard error, exit status 1, nothing written.
TEST(BatchInputFiles, RefusedMatricesEndTheRunWithTheReadersMessage) {
  scratch_dir dir;
  const std::string network1 = dir.write("n1.txt", kMatrixNetwork1);
  const std::string network2 = dir.write("n2.txt", kMatrixNetwork2);
  const std::string out = dir.file("out");
  std::filesystem::create_directory(out);
  for (const matrix_rejection& r : matrix_rejections()) {
    const rejected_file file(dir, r.file, r.text);
    process_result p =
        run_batch(with(seeded_run(network1, network2, out), {"--node-similarity", file.path}));
    EXPECT_EQ(p.status, 1) << r.file;
    EXPECT_EQ(p.err, rejection_message(r.message, file.path) + "\n");
    EXPECT_TRUE(list_dir(out).empty()) << r.file;
  }
}

// Every sparse similarity pairs file the reader refuses (the table its tests share), given to
// a run: its message on standard error, exit status 1, nothing written and a final file of an
// earlier run left as it was.
TEST(BatchInputFiles, RefusedPairsEndTheRunWithTheReadersMessage) {
  scratch_dir dir;
  const std::string network1 = dir.write("n1.txt", kPairsNetwork1);
  const std::string network2 = dir.write("n2.txt", kPairsNetwork2);
  std::filesystem::create_directory(dir.file("out"));
  const std::string earlier = dir.write("out/run_final_alignment.txt", "a x\nb y\nc z\n");
  for (const pairs_rejection& r : pairs_rejections()) {
    rejected_file file(dir, r.file, r.text);
    args_list args =
        with(seeded_run(network1, network2, dir.file("out")), {"--similarity-pairs", file.path});
    if (r.raw) args.push_back("--similarity-raw");
    process_result p = run_batch(args);
    EXPECT_EQ(p.status, 1) << r.file;
    EXPECT_EQ(p.err, rejection_message(r.message, file.path) + "\n");
    EXPECT_EQ(p.out.find("saved to"), std::string::npos) << r.file;
    EXPECT_EQ(list_dir(dir.file("out")), std::vector<std::string>({"run_final_alignment.txt"}));
    EXPECT_EQ(read_file(earlier), "a x\nb y\nc z\n") << r.file;
  }
}

// Every alignment listing the reader refuses (the table its tests share), scored by
// --evaluate: its message on standard error, exit status 1, nothing written and the
// statistics of an earlier scoring left as they were.
TEST(BatchInputFiles, RefusedListingsEndTheScoringWithTheReadersMessage) {
  scratch_dir dir;
  const std::string network1 = dir.write("n1.txt", kListingNetwork1);
  const std::string network2 = dir.write("n2.txt", kListingNetwork2);
  std::filesystem::create_directory(dir.file("out"));
  const std::string earlier = dir.write("out/run_final_stats.txt", "generation final\n");
  for (const listing_rejection& r : listing_rejections()) {
    rejected_file file(dir, r.file, r.text);
    process_result p =
        run_batch({"--evaluate", file.path, "--network1", network1, "--network2", network2,
                   "--output-dir", dir.file("out"), "--output-name", "run"});
    EXPECT_EQ(p.status, 1) << r.file;
    EXPECT_EQ(p.err, rejection_message(r.message, file.path) + "\n");
    EXPECT_EQ(p.out.find("saved to"), std::string::npos) << r.file;
    EXPECT_EQ(list_dir(dir.file("out")), std::vector<std::string>({"run_final_stats.txt"}));
    EXPECT_EQ(read_file(earlier), "generation final\n") << r.file;
  }
}

// Inputs refused once read, each with its message on standard error and exit status 1; a
// final file of an earlier run in the output directory stays as it was.
TEST(BatchInputFiles, UnusableInputsAreRefused) {
  run_fixture f;
  const std::string earlier = f.out + "/run_final_alignment.txt";
  const std::string earlier_text = "a a\nb b\nc c\nd d\ne e\n";
  const std::string empty = f.dir.write("empty.txt", "");
  const std::string comments = f.dir.write("comments.sif", "# nothing here\n\n");
  struct {
    args_list extra;
    std::string message;
  } cases[] = {
      {{"--network1", empty}, "Network 1 (" + empty + ") has no nodes."},
      {{"--network1", comments}, "Network 1 (" + comments + ") has no nodes."},
  };
  for (const auto& c : cases) {
    f.dir.write("out/run_final_alignment.txt", earlier_text);
    process_result r = run_batch(with(seeded_run(f.network1, f.network2, f.out), c.extra));
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out.find("saved to"), std::string::npos);
    EXPECT_EQ(list_dir(f.out), std::vector<std::string>({"run_final_alignment.txt"}));
    EXPECT_EQ(read_file(earlier), earlier_text);
  }
  // Scaled pairs lie between 0 and 1, so a value refused raw (see the table of refused pairs
  // files) reads without --similarity-raw.
  const std::string raw = f.dir.write("raw.tsv", "a a 1\nb b 3.5e37\n");
  process_result scaled = run_batch(with(seeded_run(f.network1, f.network2, fresh_dir(f, "scaled")),
                                         {"--similarity-pairs", raw}));
  EXPECT_EQ(scaled.status, 0) << scaled.err;
  // The scoring of an alignment refuses an empty Network 1 too.
  process_result r =
      run_batch({"--evaluate", earlier, "--network1", empty, "--network2", f.network2});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Network 1 (" + empty + ") has no nodes.\n");
}

}  // namespace
