// SPDX-License-Identifier: MIT
#include "run/launch.h"

#include <cstdio>
#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_notice.h"
#include "control/param_table.h"
#include "evaluate/evaluate.h"
#include "run/path_test.h"
#include "run/run_places.h"
#include "run/run_simulation.h"

namespace {

// The name of the parameter called name in p's messages: its field or its option.
const char* label(const orlanparams* p, const char* name) { return param_label(name, p->naming); }

// The advisory that the output frequency does not divide the generations, in p's names: the
// window's is LAUNCH_ADVISORY_TEXT.
void launch_advise(const orlanparams* p, orl_warn_fn advisory, void* user) {
  // The article goes only before window labels. With option names the text reads "You probably
  // want --output-frequency to divide --generations.", where "the" would be out of place.
  const char* article = p->naming == PARAM_BY_FIELD ? "the " : "";
  char* text = orl_format("You probably want %s%s to divide %s%s.", article,
                          label(p, "output_frequency"), article, label(p, "generations"));
  // The advisory is optional, so when its text cannot be allocated it is dropped without an error
  // and the launch goes on.
  if (text) advisory(text, user);
  orl_free(text);
}

// Drops one trailing "/" or, failing that, one trailing backslash, in the record's own text.
void launch_trim_separator(char* dir) {
  size_t length = strlen(dir);
  // An empty text has no last character, and length - 1 would wrap around to a huge index.
  if (length == 0) return;
  if (dir[length - 1] == '/' || dir[length - 1] == '\\') dir[length - 1] = '\0';
}

// Trims the record's own text first, so the test, the messages and the prefix built later all use
// the same spelling: "out/" is tested as "out" and gives "out/name", not "out//name".
int launch_check_output_dir(orlanparams* p) {
  launch_trim_separator(p->output_dir);
  int kind = is_dir(p->output_dir);
  if (kind == -1) {
    orl_error_of(ORL_FAILURE_MISSING, "%s. No such directory: %s", label(p, "output_dir"),
                 p->output_dir);
    return 1;
  }
  if (kind == 0) {
    orl_error_of(ORL_FAILURE_FILE, "%s. Not a directory: %s", label(p, "output_dir"),
                 p->output_dir);
    return 1;
  }
  return 0;
}

// output_dir "/" output_name, replacing the previous prefix; null again when memory runs out.
int launch_build_prefix(orlanparams* p) {
  // The record owns its prefix. Releasing the old one here lets the same record be checked
  // repeatedly without a leak.
  orl_free(p->output_file_prefix);
  p->output_file_prefix = orl_format("%s/%s", p->output_dir, p->output_name);
  if (!p->output_file_prefix) {
    orl_error_memory("output file prefix");
    return 1;
  }
  return 0;
}

// The network files of p, but not the path of a network given already built.
int launch_check_networks(const orlanparams* p, const graph* given1 = nullptr,
                          const graph* given2 = nullptr) {
  if (!given1 && !file_exists(p->source_graph_file)) {
    orl_error_of(ORL_FAILURE_MISSING, "%s. No such file: %s", label(p, "network1"),
                 p->source_graph_file);
    return 1;
  }
  if (!given2 && !file_exists(p->target_graph_file)) {
    orl_error_of(ORL_FAILURE_MISSING, "%s. No such file: %s", label(p, "network2"),
                 p->target_graph_file);
    return 1;
  }
  return 0;
}

// The initial population is optional: a null path passes, and only a path that was given must
// exist.
int launch_check_initial(const orlanparams* p) {
  if (p->initial_population_file && !file_exists(p->initial_population_file)) {
    orl_error_of(ORL_FAILURE_MISSING, "%s. No such file: %s", label(p, "initial_population"),
                 p->initial_population_file);
    return 1;
  }
  return 0;
}

// The order decides which message appears when several paths are bad. The directory check must
// also precede the prefix, which is built from the trimmed directory.
int launch_check_files(orlanparams* p) {
  if (launch_check_networks(p) != 0) return 1;
  if (launch_check_output_dir(p) != 0 || launch_build_prefix(p) != 0) return 1;
  return launch_check_initial(p);
}

// Written so that a weight that is not a number is refused too: it would make every score NaN.
int launch_check_weight(const orlanparams* p) {
  if (!(p->edge_node_weight >= 0.0f && p->edge_node_weight <= 1.0f)) {
    orl_error("%s needs to be between 0 and 1 inclusive", label(p, "alpha"));
    return 1;
  }
  // The similarity file matters only while the node measure is on, so a stale path left in the
  // record with the measure off does not block the launch.
  if (p->node_optimizing_measure != 0 && !file_exists(p->node_matrix_comparison_file)) {
    // A null pointer must not reach %s, so a file that was never chosen is shown as "(none)".
    const char* shown = p->node_matrix_comparison_file ? p->node_matrix_comparison_file : "(none)";
    orl_error_of(ORL_FAILURE_MISSING, "%s. No such file: %s", label(p, "node_similarity"), shown);
    return 1;
  }
  return 0;
}

// The elite count is the product in single precision, truncated; a product at or beyond the
// int range (only for sizes near it) is held at the population size.
int launch_elite_count(int size, float fraction) {
  // Truncation rounds down: size 50 with fraction 0.25 gives 12.5 and so 12, while size 3 with the
  // same fraction gives 0.75 and so no elite member.
  float product = static_cast<float>(size) * fraction;
  // The bound is 2^31, one above the largest 32-bit int, which a float cannot hold exactly.
  // Converting a float this large to int is undefined, so the test comes before the cast.
  if (product >= 2147483648.0f) return size;
  return static_cast<int>(product);
}

int launch_check_sizes(orlanparams* p) {
  if (p->population_size < 1) {
    orl_error("%s must be a positive integer", label(p, "population_size"));
    return 1;
  }
  // The generation step draws two different parents, which one member cannot give.
  if (p->population_size < 2) {
    orl_error("%s must be at least 2", label(p, "population_size"));
    return 1;
  }
  if (p->number_of_generations < 1) {
    orl_error("%s must be a positive integer", label(p, "generations"));
    return 1;
  }
  // Negating the accepted range also refuses NaN, for which both comparisons are false. The elite
  // count below relies on this check having passed.
  if (!(p->fraction_elite > 0.0f && p->fraction_elite < 1.0f)) {
    orl_error("%s must be between 0 and 1 exclusive", label(p, "elite_fraction"));
    return 1;
  }
  // Derived from the two fields just checked, so a later change to either needs this check again
  // before launch_settings copies the count.
  p->elite_count = launch_elite_count(p->population_size, p->fraction_elite);
  return 0;
}

// Runs after launch_check_sizes, because the upper bound of the frequency is the generation count
// validated there.
int launch_check_output_and_threads(orlanparams* p, orl_warn_fn advisory, void* user) {
  if (p->output_frequency < 0 || p->output_frequency > p->number_of_generations) {
    orl_error("%s must be a non-negative integer no more than the number of generations",
              label(p, "output_frequency"));
    return 1;
  }
  // The zero test comes first because it guards the remainder against division by zero. For 100
  // generations, a frequency of 30 leaves 10 and triggers the advisory, while 25 leaves 0 and does
  // not. A null advisory turns the notice off.
  if (p->output_frequency != 0 && p->number_of_generations % p->output_frequency != 0 && advisory)
    launch_advise(p, advisory, user);
  if (launch_check_threads(p) != 0) return 1;
  // The cap is written back to the record: 16 threads for a population of 10 become 10.
  if (p->number_of_threads > p->population_size) p->number_of_threads = p->population_size;
  return 0;
}

}  // namespace

// The text is passed as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void launch_warning(const char* text, void*) { orl_notice(ORL_WARNING, "%s", text); }

int launch_check(orlanparams* p, orl_warn_fn advisory, void* user) {
  if (launch_check_files(p) != 0 || launch_check_weight(p) != 0 || launch_check_sizes(p) != 0)
    return 1;
  return launch_check_output_and_threads(p, advisory, user);
}

// The assignment of a fresh value resets every field first, so nothing from an earlier use of s
// survives in the fields not set here.
void launch_settings(const orlanparams* p, run_settings* s) {
  *s = run_settings{};
  s->source_graph_file = p->source_graph_file;
  s->target_graph_file = p->target_graph_file;
  s->initial_population_file = p->initial_population_file;
  s->output_file_prefix = p->output_file_prefix;
  s->edge_optimizing_measure = p->edge_optimizing_measure;
  s->population_size = p->population_size;
  s->elite_count = p->elite_count;
  s->number_of_generations = p->number_of_generations;
  s->output_frequency = p->output_frequency;
  s->edge_node_weight = p->edge_node_weight;
  // With the node measure off the path was not checked, so it is withheld even when the record
  // still holds one.
  s->node_matrix_comparison_file =
      p->node_optimizing_measure ? p->node_matrix_comparison_file : nullptr;
  s->number_of_threads = p->number_of_threads;
  s->similarity_pairs_file = p->similarity_pairs_file;
  s->similarity_raw = p->similarity_raw;
}

namespace {

// Runs f, catching an abandoned run; 0 when it ended normally, 1 when it was abandoned.
template <class F>
int launch_catching(const F& f) {
  // Only orl_abandon becomes a return value; an exception of another type passes through to the
  // caller. Standard output is flushed on both handled paths.
  try {
    f();
  } catch (const orl_abandon&) {
    fflush(stdout);
    return 1;
  }
  fflush(stdout);
  return 0;
}

}  // namespace

int launch_run_settings(const run_settings* s) {
  if (launch_catching([&] { run_simulation_settings(s); }) != 0) return 1;
  // Reached only after a normal end; an abandoned run returns above and leaves the flag as it was.
  orlandonep = 1;
  return 0;
}

int launch_resume(const char* checkpoint_path, const run_resume_controls* controls) {
  if (launch_catching([&] { run_simulation_resume(checkpoint_path, controls); }) != 0) return 1;
  orlandonep = 1;
  return 0;
}

checkpoint* launch_open_checkpoint(const char* path) {
  checkpoint* c = nullptr;
  if (launch_catching([&] { c = checkpoint_read(path); }) != 0) return nullptr;
  return c;
}

int launch_check_threads(const orlanparams* p) {
  if (p->number_of_threads >= 1) return 0;
  orl_error("%s must be a positive integer", label(p, "threads"));
  return 1;
}

int launch_check_evaluate(orlanparams* p) {
  if (launch_check_networks(p) != 0) return 1;
  // Clears the prefix of an earlier launch. Without this, scoring with an empty output directory
  // would still hand that old prefix to launch_evaluate.
  orlanparams_clear_text(&p->output_file_prefix);
  if (p->output_dir[0] != '\0' && (launch_check_output_dir(p) != 0 || launch_build_prefix(p) != 0))
    return 1;
  return launch_check_weight(p);
}

int launch_check_library(orlanparams* p, int search, const graph* network1, const graph* network2) {
  if (launch_check_networks(p, network1, network2) != 0) return 1;
  orlanparams_clear_text(&p->output_file_prefix);
  // Scoring needs no search settings, so the sizes, frequency and threads stay unchecked here and
  // elite_count is not updated.
  if (!search) return launch_check_weight(p);
  if (launch_check_initial(p) != 0 || launch_check_weight(p) != 0 || launch_check_sizes(p) != 0)
    return 1;
  return launch_check_output_and_threads(p, nullptr, nullptr);
}

evaluate_request launch_evaluate_request(const orlanparams* p, const char* alignment_path,
                                         const similarity_pairs_source* pairs) {
  evaluate_request request;
  request.alignment_path = alignment_path;
  request.network1_path = p->source_graph_file;
  request.network2_path = p->target_graph_file;
  request.edge_measure = p->edge_optimizing_measure;
  request.alpha = p->edge_node_weight;
  request.matrix_path = p->node_optimizing_measure ? p->node_matrix_comparison_file : nullptr;
  // The caller may pass its source unconditionally, since it is used only when the record names a
  // pairs file.
  request.pairs = p->similarity_pairs_file ? pairs : nullptr;
  return request;
}

int launch_evaluate(const orlanparams* p, const char* alignment_path, double min_weight1,
                    double min_weight2) {
  // The request refers to this local, which must therefore outlive the evaluate_alignment call
  // below.
  const similarity_pairs_source pairs{p->similarity_pairs_file, p->similarity_raw};
  evaluate_request request = launch_evaluate_request(p, alignment_path, &pairs);
  request.min_weight1 = min_weight1;
  request.min_weight2 = min_weight2;
  request.output_prefix = p->output_file_prefix;
  return launch_catching([&] {
    // Taken inside the caught function, so an abandon raised while locking also returns 1. The
    // guard releases the lock when scoring ends, whether normally or by an abandon.
    orl_guard<orl_lock, orl_lock_delete> lock(run_places_lock_output(p->output_file_prefix));
    evaluate_alignment(&request);
  });
}
