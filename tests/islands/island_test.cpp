// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/orl_alloc.h"
#include "base/orl_guard.h"
#include "base/orl_seed.h"
#include "control/run_stop.h"
#include "islands/island.h"
#include "islands/island_options.h"
#include "islands/islands_fixture.h"

namespace {

// A stand-in for the other ranks of a job: what they send and what they decide.
struct fake_ranks {
  std::vector<int> delivered;   // what ring_shift receives from the previous rank
  std::vector<int> sent;        // what ring_shift was given
  int others_max = 0;           // all_max: the largest value of the other ranks
  int best = 0;                 // best_rank's answer
  std::vector<char> root_data;  // to_root on rank 0: the bytes rank `from` sends
  std::vector<char> root_sent;  // to_root elsewhere: the bytes this rank sent
};

// The link's callbacks are captureless lambdas, so what they record and answer is reached through
// the link's user pointer, which fake_link sets to the fake_ranks.
fake_ranks& ranks_of(island_link* link) { return *static_cast<fake_ranks*>(link->user); }

// Builds a link that needs no other process: each callback answers from the fields of others,
// which must outlive the link. Four of the five null members get a function below; the fifth stays
// null, so the code exercised through this link must not need it.
island_link fake_link(int rank, int size, fake_ranks* others) {
  island_link link{rank, size, nullptr, nullptr, nullptr, nullptr, nullptr, others};
  link.ring_shift = [](island_link* l, const int* send, int* receive, int count) {
    ranks_of(l).sent.assign(send, send + count);
    // sent is recorded before this check, so a test can still look at it after a mismatch. The
    // ASSERT leaves only the lambda, with receive unfilled; a test that expects no exchange leaves
    // delivered empty, so that a shift of one or more values fails here.
    ASSERT_EQ(ranks_of(l).delivered.size(), size_t(count));
    std::copy(ranks_of(l).delivered.begin(), ranks_of(l).delivered.end(), receive);
  };
  // The caller's own value takes part, as in a reduction over all the ranks.
  link.all_max = [](island_link* l, int value) { return std::max(value, ranks_of(l).others_max); };
  // The score passed in is ignored, so a test names the winning rank whatever this island's
  // members score.
  link.best_rank = [](island_link* l, float) { return ranks_of(l).best; };
  // data goes both ways: rank 0 has it overwritten with root_data, rank `from` has it read into
  // root_sent, and the remaining ranks leave it alone. With from 0 the bytes are already where
  // they belong, so nothing is copied or recorded.
  link.to_root = [](island_link* l, int from, void* data, int bytes) {
    if (from == 0) return;
    char* bytes_at = static_cast<char*>(data);
    if (l->rank == 0) {
      ASSERT_EQ(ranks_of(l).root_data.size(), size_t(bytes));
      memcpy(bytes_at, ranks_of(l).root_data.data(), size_t(bytes));
    } else if (l->rank == from) {
      ranks_of(l).root_sent.assign(bytes_at, bytes_at + bytes);
    }
  };
  return link;
}

constexpr int kNodes = 30;

// A seeded run of the ring network aligned to itself, its 16 members ranked (a ranking of
// more than ten members draws from the run's stream), no output.
struct ring_run {
  // The order of the members matters: network and prefix are made from dir, and the settings point
  // into both strings. search comes last, so it is destroyed first, while all of them still exist.
  scratch_dir dir;
  std::string network = dir.write("ring.sif", ring_network(kNodes));
  std::string prefix = dir.file("run");
  orl_guard<run_search, run_search_delete> search{nullptr};
  ring_run() {
    run_settings s;
    s.source_graph_file = network.c_str();
    s.target_graph_file = network.c_str();
    s.initial_population_file = nullptr;
    s.output_file_prefix = prefix.c_str();
    s.edge_optimizing_measure = 2;
    s.population_size = 16;
    s.elite_count = 8;
    s.number_of_generations = 10;
    s.output_frequency = 0;
    s.edge_node_weight = 1.0f;
    s.node_matrix_comparison_file = nullptr;
    s.number_of_threads = 1;
    s.time_limit = 0.0;
    // The seed is fixed only around the creation, so each ring_run starts from the same population
    // and stream. AnExchangeRepeatsOnTheSameState compares two separate runs and depends on this.
    orl_seed_fix(7);
    search.reset(run_search_create(&s));
    orl_seed_unfix();
  }
  population* members() const { return search->members; }
};

// Copies the elements, so the result keeps its values when an exchange later changes or replaces
// the member.
std::vector<int> perm_of(const alignment* a) {
  return std::vector<int>(a->perm->elements, a->perm->elements + a->perm->degree);
}

// Node i goes to node i, which is a perfect alignment when a network is aligned to itself.
std::vector<int> identity(int n) {
  std::vector<int> p(size_t(n), 0);
  for (int i = 0; i < n; i++) p[size_t(i)] = i;
  return p;
}

// Keeps the members' order, so comparing two results checks the ranking as well as the contents.
std::vector<std::vector<int>> member_perms(const population* p) {
  std::vector<std::vector<int>> perms;
  for (int i = 0; i < p->size; i++) perms.push_back(perm_of(p->members[i]));
  return perms;
}

// Rank 1 of 3 with an interval of 1 and 2 migrants: the top two members leave, and two known
// permutations arrive in place of the bottom two.
TEST(Island, AnExchangeSendsTheBestAndReplacesTheLowestRankedThenRanksAgain) {
  ring_run run;
  fake_ranks others;
  island_link link = fake_link(1, 3, &others);
  orl_guard<island, island_delete> is(island_create(run.search.get(), &link, {1, 2}));
  population* p = run.members();
  std::vector<std::vector<int>> before = member_perms(p);
  std::vector<int> reversed = identity(kNodes);
  std::reverse(reversed.begin(), reversed.end());
  // The migrants arrive in one buffer, one permutation after the other: 2 x 30 = 60 values, the
  // count that ring_shift checks. The second maps node i to 29 - i.
  others.delivered = identity(kNodes);
  others.delivered.insert(others.delivered.end(), reversed.begin(), reversed.end());

  island_migrate(is.get());

  // Members are sent in rank order, best first, as two permutations laid end to end.
  std::vector<int> expected_sent = before[0];
  expected_sent.insert(expected_sent.end(), before[1].begin(), before[1].end());
  EXPECT_EQ(others.sent, expected_sent);
  // The received perfect alignment leads; the two lowest-ranked members are gone.
  EXPECT_EQ(perm_of(p->members[0]), identity(kNodes));
  EXPECT_EQ(p->members[0]->score, 1.0f);
  // 14 of the 16 old members stay and the 2 received ones make up the number again.
  std::vector<std::vector<int>> expected(before.begin(), before.end() - 2);
  expected.push_back(identity(kNodes));
  expected.push_back(reversed);
  std::vector<std::vector<int>> after = member_perms(p);
  // Only the place of the perfect alignment is known beforehand, so both sides are sorted and
  // compared as collections; the loop below checks the ranking itself.
  std::sort(expected.begin(), expected.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, expected);
  // Received members must be scored like the others, and the scores must not rise from one rank to
  // the next.
  for (int i = 0; i < p->size; i++) {
    EXPECT_EQ(p->members[i]->scored, 1);
    if (i > 0) {
      EXPECT_GE(p->members[i - 1]->score, p->members[i]->score);
    }
  }
}

// The ranking after an exchange draws from the run's stream, so the same exchange on the same
// state leaves the same order and stream.
TEST(Island, AnExchangeRepeatsOnTheSameState) {
  std::vector<std::vector<int>> orders[2];
  rng streams[2];
  for (int k = 0; k < 2; k++) {
    ring_run run;
    fake_ranks others;
    island_link link = fake_link(0, 2, &others);
    orl_guard<island, island_delete> is(island_create(run.search.get(), &link, {1, 4}));
    // The ring delivers four copies of this island's own best, 4 x 30 = 120 values, so the new
    // ranking also has equal members to put in order.
    for (int i = 0; i < 4; i++) {
      std::vector<int> copy = perm_of(run.members()->members[0]);
      others.delivered.insert(others.delivered.end(), copy.begin(), copy.end());
    }
    const rng stream_before = run.members()->stream;
    island_migrate(is.get());
    // Shows that the exchange did draw from the stream; without this, the equal streams at the end
    // could just mean that neither run drew anything.
    EXPECT_NE(memcmp(&stream_before, &run.members()->stream, sizeof(rng)), 0);
    orders[k] = member_perms(run.members());
    streams[k] = run.members()->stream;
  }
  EXPECT_EQ(orders[0], orders[1]);
  EXPECT_EQ(memcmp(&streams[0], &streams[1], sizeof(rng)), 0);
}

TEST(Island, NoExchangeWithOneIslandOrNoMigrants) {
  // Each reason for having no exchange is tried alone: no migrants among 3 islands, then 3
  // migrants on a single island.
  for (island_plan plan : {island_plan{1, 0}, island_plan{1, 3}}) {
    ring_run run;
    fake_ranks others;
    island_link link = fake_link(0, plan.migrants == 0 ? 3 : 1, &others);
    orl_guard<island, island_delete> is(island_create(run.search.get(), &link, plan));
    std::vector<std::vector<int>> before = member_perms(run.members());
    island_migrate(is.get());  // the fake ring would fail on its empty delivery
    // The order is compared too, so a skipped exchange must not rank the members again.
    EXPECT_EQ(member_perms(run.members()), before);
    EXPECT_TRUE(others.sent.empty());
  }
}

TEST(Island, ExchangesFollowEveryKthGenerationBeforeTheLast) {
  ring_run run;  // 10 generations
  struct plan_case {
    int size, interval, migrants;
    std::vector<int> after;  // the generations followed by an exchange
  };
  // With 10 generations, interval 3 gives 3, 6 and 9. Interval 5 gives 5 but not 10, as nothing
  // would follow an exchange after the last generation, and interval 11 is never reached.
  const std::vector<plan_case> cases = {
      {3, 3, 2, {3, 6, 9}}, {2, 5, 1, {5}}, {3, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {1, 3, 2, {}},        {3, 3, 0, {}},  {3, 11, 2, {}}};
  for (const plan_case& c : cases) {
    fake_ranks others;
    island_link link = fake_link(0, c.size, &others);
    orl_guard<island, island_delete> is(
        island_create(run.search.get(), &link, {c.interval, c.migrants}));
    std::vector<int> after;
    // Both ends are asked about: 0 is a multiple of every interval and 10 is the last generation,
    // yet neither may be followed by an exchange.
    for (int g = 0; g <= 10; g++)
      if (island_migrates_after(is.get(), g)) after.push_back(g);
    EXPECT_EQ(after, c.after) << c.size << " " << c.interval << " " << c.migrants;
  }
}

// Runs the four pairs of asking rank (0 or 2) and winning rank (0 or 2), since what is sent and
// what is returned depend on both.
TEST(Island, OutputsShowTheBestOverTheIslandsOnRankZeroOnly) {
  ring_run run;
  const alignment* own = run.members()->members[0];
  // The run's own best must fall short of perfect, or the alignment received from another rank
  // could not be told from it by its score.
  ASSERT_LT(own->score, 1.0f);
  for (int rank : {0, 2}) {
    for (int best : {0, 2}) {
      SCOPED_TRACE(std::to_string(rank) + " " + std::to_string(best));
      fake_ranks others;
      others.best = best;
      std::vector<int> perfect = identity(kNodes);
      // Just the permutation travels, as the raw bytes of its 30 ints; rank 0 has to work out the
      // score and the conserved edges for itself.
      others.root_data.assign(reinterpret_cast<char*>(perfect.data()),
                              reinterpret_cast<char*>(perfect.data() + kNodes));
      island_link link = fake_link(rank, 3, &others);
      orl_guard<island, island_delete> is(island_create(run.search.get(), &link, {1, 1}));
      const alignment* shown = island_shown(run.search.get(), is.get());
      // Other ranks have nothing to show, but the winner among them must have sent its best to
      // rank 0.
      if (rank != 0) {
        EXPECT_EQ(shown, nullptr);
        std::vector<int> sent(kNodes);
        if (best == rank) {
          ASSERT_EQ(others.root_sent.size(), sizeof(int) * kNodes);
          memcpy(sent.data(), others.root_sent.data(), others.root_sent.size());
          EXPECT_EQ(sent, perm_of(own));
        }
      } else if (best == 0) {
        // When rank 0 wins, the very member of its population is returned, not a copy: the
        // pointers are compared.
        EXPECT_EQ(shown, own);
      } else {
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(perm_of(shown), perfect);
        EXPECT_EQ(shown->scored, 1);
        EXPECT_EQ(shown->score, 1.0f);
        // All edges of the ring network are conserved: 30 + 30 / 3 = 40.
        EXPECT_EQ(shown->conserved_edges, kNodes + kNodes / 3);
      }
    }
  }
  // NaN compares false with everything, so it is turned into the lowest possible value before
  // scores are compared between ranks; ordinary scores pass unchanged.
  EXPECT_EQ(island_score_rank(NAN), -INFINITY);
  EXPECT_EQ(island_score_rank(0.25f), 0.25f);
}

// The division rounds down, with a minimum of 1: 39 / 20 gives 1, 40 / 20 gives 2, and 2 / 20
// would give 0 but is raised to 1.
TEST(Island, TheDefaultMigrantsAreATwentiethOfThePopulation) {
  const std::vector<std::pair<int, int>> cases = {
      {2, 1}, {39, 1}, {40, 2}, {1000, 50}, {15000, 750}};
  for (const auto& c : cases) EXPECT_EQ(island_default_migrants(c.first), c.second) << c.first;
}

// Agreement takes a plain maximum, so it relies on the numeric order of the reasons: none, then
// time limit, then interrupted. A time limit here and an interrupt elsewhere therefore end as
// interrupted on every rank.
TEST(Island, TheStopIsTheLargestReasonOfAllIslands) {
  ring_run run;
  struct stop_case {
    int local, others, agreed;
  };
  const std::vector<stop_case> cases = {
      {RUN_STOP_NONE, RUN_STOP_NONE, RUN_STOP_NONE},
      {RUN_STOP_NONE, RUN_STOP_TIME_LIMIT, RUN_STOP_TIME_LIMIT},
      {RUN_STOP_TIME_LIMIT, RUN_STOP_NONE, RUN_STOP_TIME_LIMIT},
      {RUN_STOP_TIME_LIMIT, RUN_STOP_INTERRUPTED, RUN_STOP_INTERRUPTED},
      {RUN_STOP_INTERRUPTED, RUN_STOP_TIME_LIMIT, RUN_STOP_INTERRUPTED}};
  for (const stop_case& c : cases) {
    fake_ranks others;
    others.others_max = c.others;
    island_link link = fake_link(1, 3, &others);
    orl_guard<island, island_delete> is(island_create(run.search.get(), &link, {1, 1}));
    // The request is state of the whole process, not of the run or the island, so each case has to
    // clear what the one before it left.
    run_stop_reset();
    if (c.local != RUN_STOP_NONE) run_stop_request(c.local);
    EXPECT_EQ(island_stop_reason(is.get()), c.agreed);
  }
  // Clears the last case's interrupt, which would otherwise still be pending for later tests in
  // this process.
  run_stop_reset();
}

// Only the exact pair %r is replaced, at each place it occurs and with as many digits as the rank
// has; a % at the end or before another letter stays as it is.
TEST(IslandOptions, RankPathsReplaceEveryMark) {
  struct path_case {
    const char* path;
    int rank;
    const char* expected;
  };
  for (const path_case& c : std::vector<path_case>{{"pop%r.txt", 0, "pop0.txt"},
                                                   {"d%r/pop%r.txt", 12, "d12/pop12.txt"},
                                                   {"plain.txt", 3, "plain.txt"},
                                                   {"100%", 3, "100%"},
                                                   {"%x%r", 7, "%x7"}}) {
    // The path comes back in a newly allocated block that the caller owns, even when it holds no
    // mark; the guard releases it.
    orl_block_guard path(island_rank_path(c.path, c.rank));
    EXPECT_STREQ(static_cast<const char*>(path.get()), c.expected);
  }
}

// One command line and what parsing it must give. interval and migrants are compared only for
// cases that run or that have interval 3, so the zeros in the other rows are not expectations.
struct parse_case {
  std::vector<std::string> args;
  int action;
  int interval, migrants;
  std::string problem;
};

TEST(IslandOptions, TheExchangeOptionsBesideOrlanBatchs) {
  // Options may be shortened while they stay unambiguous: --migration can only be
  // --migration-interval, but --mig also fits --migrants and is refused as unknown. That row
  // expects interval 3, because options read before the error keep their effect. Numbers must be
  // plain whole ones: 5x, 1e2 and a leading blank are refused.
  const std::vector<parse_case> cases = {
      {{}, BATCH_RUN, ISLAND_DEFAULT_INTERVAL, ISLAND_DEFAULT_MIGRANTS, ""},
      {{"--migration-interval", "7", "--migrants=0", "--population-size", "40"},
       BATCH_RUN,
       7,
       0,
       ""},
      {{"--migration", "3", "--mig"},
       BATCH_USAGE_ERROR,
       3,
       ISLAND_DEFAULT_MIGRANTS,
       "unknown option: --mig"},
      {{"--migrants", "-1"}, BATCH_USAGE_ERROR, 0, 0, "bad value for --migrants: -1"},
      {{"--migration-interval", "0"},
       BATCH_USAGE_ERROR,
       0,
       0,
       "bad value for --migration-interval: 0"},
      {{"--migration-interval", "5x"},
       BATCH_USAGE_ERROR,
       0,
       0,
       "bad value for --migration-interval: 5x"},
      {{"--migrants", "1e2"}, BATCH_USAGE_ERROR, 0, 0, "bad value for --migrants: 1e2"},
      {{"--migrants", " 2"}, BATCH_USAGE_ERROR, 0, 0, "bad value for --migrants:  2"},
      {{"--population-size", "2e4"},
       BATCH_USAGE_ERROR,
       0,
       0,
       "bad value for --population-size: 2e4"},
      {{"--migrants"}, BATCH_USAGE_ERROR, 0, 0, "option needs a value: --migrants"},
      {{"--evaluate", "a.txt"},
       BATCH_USAGE_ERROR,
       0,
       0,
       "--evaluate runs no search: use orlan-batch"},
      {{"--refine-moves", "100"}, BATCH_RUN, ISLAND_DEFAULT_INTERVAL, ISLAND_DEFAULT_MIGRANTS, ""},
      {{"--refine", "50%"}, BATCH_USAGE_ERROR, 0, 0, "--refine with a share needs --time-limit"},
      {{"--draw-components", "2"},
       BATCH_USAGE_ERROR,
       0,
       0,
       "--draw and --draw-components are not options of orlan-islands: use orlan-batch "
       "--evaluate on the final alignment"},
      {{"--report"},
       BATCH_USAGE_ERROR,
       0,
       0,
       "--report is not an option of orlan-islands: use orlan-batch --evaluate on the final "
       "alignment"},
      {{"--tables"},
       BATCH_USAGE_ERROR,
       0,
       0,
       "--tables is not an option of orlan-islands: use orlan-batch"},
      {{"--help"}, BATCH_HELP, 0, 0, ""},
  };
  for (const parse_case& c : cases) {
    // The networks every job needs, then the case's options.
    std::vector<std::string> words = {"orlan-islands", "--network1", "a.gw", "--network2", "b.gw"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    // argv points into the strings of words, so it is built only after words has stopped growing;
    // a later insertion could move them.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // Ends the array as main's argv ends; the count passed to the parser leaves this entry out.
    argv.push_back(nullptr);
    orl_guard<orlanparams, orlanparams_delete> p(orlanparams_create());
    batch_options options{};
    island_plan plan{ISLAND_DEFAULT_INTERVAL, ISLAND_DEFAULT_MIGRANTS};
    char problem[200] = "";
    const int action = island_options_parse(int(words.size()), argv.data(), p.get(), &options,
                                            &plan, problem, sizeof problem);
    // Five words are fixed, so words[5] is the case's first option, if it has one.
    SCOPED_TRACE(words.size() > 5 ? words[5] : "none");
    EXPECT_EQ(action, c.action);
    EXPECT_EQ(problem, c.problem);
    if (c.action == BATCH_RUN || c.interval == 3) {
      EXPECT_EQ(plan.migration_interval, c.interval);
      EXPECT_EQ(plan.migrants, c.migrants);
    }
    // Only the row with --population-size 40 has five words; it shows that options shared with
    // orlan-batch still reach the parameters when mixed with the exchange options.
    if (c.args.size() == 5) {
      EXPECT_EQ(p->population_size, 40);
    }
  }
}

}  // namespace
