// SPDX-License-Identifier: MIT
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "base/orl_error.h"
#include "network/graph_read.h"

// A failed allocation must come back as null, as it does outside the sanitizer, so that the
// reader's own "Not enough memory?" message is what the harness sees. Requests above 64 MB are
// refused, which plays the part of a machine without that much memory: a count read from a
// header is then answered quickly instead of with gigabytes of pages to map and walk.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

namespace {
std::string scratch;
// Filled on first request and owned here until remove_scratch. They stay null in a harness that
// never asks for them.
graph* network1 = nullptr;
graph* network2 = nullptr;

// Runs as an atexit handler. Such handlers run in reverse order of registration, so one that a
// harness registers after fuzz_setup can still use the networks. An abort skips it, leaving the
// input files in the scratch directory.
void remove_scratch() {
  graph_delete(network1);
  graph_delete(network2);
  // With an error code, file system errors do not throw; an exception leaving an exit handler
  // would end the process through std::terminate.
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
}

graph* read_fixed_network(const char* name, const char* text) {
  std::string path = fuzz_write(name, reinterpret_cast<const uint8_t*>(text), strlen(text));
  try {
    return graph_read(path.c_str());
  } catch (const orl_abandon&) {
    fuzz_fail(std::string("fixed network not read: ") + orl_errstr);
  }
}

// Matches text against pattern, where "%d" is -?[0-9]+ and "%s" any (possibly empty) text.
bool matches(const char* text, const char* pattern) {
  // The whole text must be used up; a mere prefix does not match.
  if (*pattern == '\0') return *text == '\0';
  if (pattern[0] == '%' && pattern[1] == 's') {
    // Tries each suffix of text, the empty one included, until the rest of the pattern fits. With
    // "%s: x" against "a: b: x", the try at the first colon fails on b and the one at the second
    // succeeds.
    for (const char* t = text;; t++) {
      if (matches(t, pattern + 2)) return true;
      if (*t == '\0') return false;
    }
  }
  if (pattern[0] == '%' && pattern[1] == 'd') {
    const char* t = text;
    if (*t == '-') t++;
    if (*t < '0' || *t > '9') return false;
    while (*t >= '0' && *t <= '9') t++;
    // The digits are taken greedily and never given back, so a pattern must not put a digit right
    // after "%d".
    return matches(t, pattern + 2);
  }
  // At the end of text the terminator differs from the pattern character, so the recursion never
  // steps past it.
  return *text == *pattern && matches(text + 1, pattern + 1);
}
}  // namespace

[[noreturn]] void fuzz_fail(const std::string& what) {
  fprintf(stderr, "\n*** reader check failed: %s\n", what.c_str());
  abort();
}

void fuzz_setup(void) {
  // Must be a writable array, because mkdtemp replaces the six X in place.
  char pattern[] = "/tmp/orlan-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) fuzz_fail("no scratch directory");
  scratch = pattern;
  atexit(remove_scratch);
  int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) {
    dup2(null_fd, 1);
    close(null_fd);
  }
}

std::string fuzz_path(const std::string& name) { return scratch + "/" + name; }

std::string fuzz_write(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = fuzz_path(name);
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) fuzz_fail("cannot write " + path);
  // An empty input may come with a null data pointer, so fwrite is skipped; fopen has already left
  // an empty file.
  if (size && fwrite(data, 1, size, out) != size) fuzz_fail("cannot write " + path);
  fclose(out);
  return path;
}

const graph* fuzz_network1(void) {
  // Needs fuzz_setup first, since the text goes through a file in the scratch directory.
  if (!network1) network1 = read_fixed_network("network1.txt", "p q\nq r\np r\n");
  return network1;
}

const graph* fuzz_network2(void) {
  if (!network2) network2 = read_fixed_network("network2.txt", "x y\ny z\nx z\nz w\n");
  return network2;
}

void fuzz_expect_message(std::initializer_list<std::string> patterns) {
  if (!orlandonep || !orlanerrorp) fuzz_fail("abandoned without an error outcome");
  // Accepted whatever the caller lists, because the allocation limit set above can make a reader
  // fail on a large count.
  bool known = matches(orl_errstr, "Error allocating %s. Not enough memory?");
  for (const std::string& p : patterns) known = known || matches(orl_errstr, p.c_str());
  if (!known) fuzz_fail(std::string("unexpected message: ") + orl_errstr);
  // Wiped so that a message left from this input cannot satisfy the check of a later one.
  orl_errstr[0] = '\0';
  orl_outcome_clear();
}

void fuzz_expect_model_message(std::string wanted, const std::string& path) {
  if (wanted.empty()) fuzz_fail(std::string("rejected a file the model reads: ") + orl_errstr);
  // The path ends every line of a message, after any name the line quotes (names hold no
  // line feed), and the channel keeps 1023 characters.
  size_t at = wanted.rfind("%s");
  // Only the last "%s", and those before a line feed, stand for the path; one elsewhere may belong
  // to a name quoted from the input and stays.
  if (at != std::string::npos) wanted.replace(at, 2, path);
  for (at = wanted.find("%s\n"); at != std::string::npos; at = wanted.find("%s\n", at))
    wanted.replace(at, 2, path);
  // Cut only after the path is in place, since the limit applies to the finished message.
  wanted = wanted.substr(0, 1023);
  if (wanted != orl_errstr) fuzz_fail(std::string("message differs from the model: ") + orl_errstr);
  fuzz_expect_message({wanted});
}

void fuzz_check_graph(const graph* g, bool ordered) {
  int n = g->n_vertices;
  if (n < 0 || g->n_edges < 0) fuzz_fail("negative count");
  std::vector<int> seen(n, 0);
  for (int k = 0; k < n; k++) {
    const vertex* v = g->vertices_by_number[k];
    if (!v || !v->name || v->number != k) fuzz_fail("vertices_by_number broken");
    const vertex* w = g->vertices_by_name[k];
    if (!w || w->number < 0 || w->number >= n || g->vertices_by_number[w->number] != w)
      fuzz_fail("vertices_by_name holds a foreign record");
    // The n slots hold records in range with none twice, so each record appears exactly once.
    if (seen[w->number]++) fuzz_fail("vertices_by_name holds a record twice");
    if (k > 0 && strcmp(g->vertices_by_name[k - 1]->name, w->name) < 0)
      fuzz_fail("vertices_by_name not in descending order");
  }
  for (int k = 0; k < n; k++) {
    int found = graph_find_vertex_number(g, g->vertices_by_number[k]->name);
    // Compares names rather than numbers, so a lookup that returns another vertex of the same name
    // passes.
    if (found < 0 || strcmp(g->vertices_by_number[found]->name, g->vertices_by_number[k]->name))
      fuzz_fail("a stored name is not found");
  }
  for (int i = 0; i < g->n_edges; i++) {
    const edge* e = g->edges[i];
    if (!e || e->first < 0 || e->first >= n || e->second < 0 || e->second >= n)
      fuzz_fail("edge end out of range");
    if (ordered && e->first >= e->second) fuzz_fail("edge not stored as (smaller, larger)");
    if (i > 0) {
      const edge* d = g->edges[i - 1];
      if (d->first < e->first || (d->first == e->first && d->second < e->second))
        fuzz_fail("edges not in descending order");
    }
  }
}

void fuzz_check_model(const graph* g, const std::vector<std::string>& names,
                      const std::vector<std::pair<int, int>>& edges) {
  // Checked first, so that the index into names below stays in range.
  if (g->n_vertices != static_cast<int>(names.size()))
    fuzz_fail("vertex count differs from the model");
  for (int k = 0; k < g->n_vertices; k++)
    if (names[k] != g->vertices_by_number[k]->name) fuzz_fail("vertex name differs from the model");
  std::vector<std::pair<int, int>> sorted = edges;
  // Pairs compare by first, then second: (0,1), (1,2), (0,2) becomes (1,2), (0,2), (0,1).
  std::sort(sorted.begin(), sorted.end(), std::greater<std::pair<int, int>>());
  if (g->n_edges != static_cast<int>(sorted.size())) fuzz_fail("edge count differs from the model");
  for (int i = 0; i < g->n_edges; i++)
    if (g->edges[i]->first != sorted[i].first || g->edges[i]->second != sorted[i].second)
      fuzz_fail("edge differs from the model");
}

void fuzz_check_permutation(const permutation* p, int degree) {
  if (!p || p->degree != degree) fuzz_fail("permutation of the wrong degree");
  std::vector<char> seen(degree, 0);
  for (int i = 0; i < degree; i++) {
    int e = p->elements[i];
    // The range test comes before seen is indexed; degree values in range without a repeat must
    // cover them all.
    if (e < 0 || e >= degree || seen[e]++) fuzz_fail("not a permutation");
  }
}

void fuzz_read_networks(void) {
  fuzz_network1();
  fuzz_network2();
}

bool fuzz_line(fuzz_cursor* c, std::string* text) {
  if (c->at == c->size) return false;
  size_t start = c->at;
  // The position moves past the line feed as it is tested, so the feed belongs to the line. A NUL
  // shortens only the text, not the advance: "a", NUL, "b\nc" gives "a" and then "c".
  while (c->at < c->size && c->data[c->at++] != '\n') {
  }
  *text = std::string(reinterpret_cast<const char*>(c->data) + start, c->at - start);
  *text = text->substr(0, text->find('\0'));
  return true;
}

std::vector<std::string> fuzz_lines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  fuzz_cursor c{data, size, 0};
  std::string line;
  while (fuzz_line(&c, &line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> fuzz_words(const std::string& text, const char* delimiters) {
  std::vector<std::string> words;
  size_t at = text.find_first_not_of(delimiters);
  while (at != std::string::npos) {
    size_t end = text.find_first_of(delimiters, at);
    words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    // Trailing delimiters give npos here, which ends the loop without adding an empty word: " p
    // x\n" split at white space gives just "p" and "x".
    at = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
  }
  return words;
}
