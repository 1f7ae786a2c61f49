// SPDX-License-Identifier: MIT
// The Python module `orlan`: the batch tool's jobs (a search, the scoring of an alignment,
// the read of a network) called from Python, with Python's own data as input. A thin layer:
// the parameter record, its defaults and checks, the readers and the run are the core's; this
// file only turns Python objects into the core's inputs and its outcomes into Python values
// and exceptions.
#include <pthread.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "align/alignment_compute.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/orl_notice.h"
#include "base/orl_seed.h"
#include "control/param_table.h"
#include "control/run_stop.h"
#include "evaluate/evaluate.h"
#include "network/graph_read.h"
#include "run/launch.h"
#include "run/launch_extras.h"
#include "run/orlanparams.h"
#include "run/run_observer.h"
#include "run/run_search.h"
#include "run/run_simulation.h"

namespace py = pybind11;

namespace {

// The error channel, the stop requests, the run observer and the seed are process-wide: one
// job of the core at a time. It is taken with the GIL released, so that a run's callbacks,
// which take the GIL, can never wait for a thread that waits for this lock.
pthread_mutex_t core_lock = PTHREAD_MUTEX_INITIALIZER;
thread_local bool in_core_job = false;  // this thread runs a job: its callbacks may not start one
pid_t core_job_process = 0;             // the process of the job under way

// The child of a fork has only the thread that forked: a job that another thread was running
// stays the parent's, and so does the lock it held, which the child's jobs would wait for
// for ever. The child starts with a lock of its own (registered with pthread_atfork).
void core_after_fork_in_child(void) { pthread_mutex_init(&core_lock, nullptr); }

// A callback that forked, on the job's own thread: the child cannot go on with the job, whose
// worker threads stayed in the parent, and ends at once.
void core_refuse_forked_job(void) {
  if (getpid() == core_job_process) return;
  static const char text[] =
      "orlan: a process forked in a callback of a job cannot go on with it\n";
  const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
  (void)written;
  _exit(1);
}

class core_job {
 public:
  core_job() {
    if (in_core_job) throw std::runtime_error("orlan is already running a job on this thread");
    py::gil_scoped_release released;
    pthread_mutex_lock(&core_lock);
    in_core_job = true;
    core_job_process = getpid();
  }
  ~core_job() {
    in_core_job = false;
    pthread_mutex_unlock(&core_lock);
  }
  core_job(const core_job&) = delete;
  core_job& operator=(const core_job&) = delete;
};

using params_guard = orl_guard<orlanparams, orlanparams_delete>;
using graph_guard = orl_guard<graph, graph_delete>;

// The core's texts are bytes: names and paths as the files and the system give them, UTF-8
// or not. A name or a path comes to Python as os.fsdecode gives it (undecodable bytes as
// surrogates, which os.fsencode and this module turn back into the same bytes); a message, a
// warning or a log line with such bytes shown as escapes (\xe9), so that it prints anywhere.
py::str decoded(const char* text, size_t size, const char* errors) {
  PyObject* s = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(size), errors);
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

py::str name_str(const char* text) { return decoded(text, strlen(text), "surrogateescape"); }

py::str message_str(const char* text) { return decoded(text, strlen(text), "backslashreplace"); }

// The bytes of str(value), the inverse of name_str.
std::string name_bytes(const py::handle& value) {
  PyObject* b = PyUnicode_AsEncodedString(py::str(value).ptr(), "utf-8", "surrogateescape");
  if (!b) throw py::error_already_set();
  const py::bytes bytes = py::reinterpret_steal<py::bytes>(b);
  return std::string(PyBytes_AS_STRING(b), static_cast<size_t>(PyBytes_GET_SIZE(b)));
}

// The core's name of a node object: a string's own bytes (which the core holds to the rule
// for names), and for any other object its str() with "%" and what a name cannot hold (white
// space, a NUL, a "#" first, the pair lines' commas and double quotes) written as %XX, so
// that a tuple such as ('A', 1) is a name that the files carry: ('A'%2C%201).
std::string core_name(const py::handle& node) {
  const std::string text = name_bytes(node);
  if (py::isinstance<py::str>(node)) return text;
  std::string name;
  for (size_t k = 0; k < text.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (isspace(c) || c == '\0' || c == '%' || c == ',' || c == '"' || (k == 0 && c == '#')) {
      char escape[4];
      snprintf(escape, sizeof escape, "%%%02X", c);
      name += escape;
    } else {
      name += static_cast<char>(c);
    }
  }
  return name;
}

// The message of the channel as the Python exception of its kind of failure.
[[noreturn]] void raise_channel_error(void) {
  const std::string text = orlanerrorp ? orl_errstr : "The job was abandoned";
  const int kind = orl_errkind;
  orl_outcome_clear();
  PyObject* type = PyExc_ValueError;  // ORL_FAILURE_VALUE, ORL_FAILURE_FORMAT
  if (kind == ORL_FAILURE_MEMORY)
    type = PyExc_MemoryError;
  else if (kind == ORL_FAILURE_MISSING)
    type = PyExc_FileNotFoundError;
  else if (kind == ORL_FAILURE_FILE)
    type = PyExc_OSError;
  else if (kind == ORL_FAILURE_SYSTEM)
    type = PyExc_RuntimeError;
  PyErr_SetObject(type, message_str(text.c_str()).ptr());
  throw py::error_already_set();
}

// Runs f, which may abandon through the channel; an abandoned job raises its message.
template <class F>
void channel_call(const F& f) {
  bool abandoned = false;
  try {
    f();
  } catch (const orl_abandon&) {
    abandoned = true;
  }
  if (abandoned) raise_channel_error();
}

// A launch check that refused: its message is in the channel.
void raise_if_refused(int refused) {
  if (refused) raise_channel_error();
}

bool is_path(const py::handle& value) {
  return py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value) ||
         py::hasattr(value, "__fspath__");
}

// The bytes of a path as the system takes them (os.fsencode).
std::string path_text(const py::handle& value) {
  const py::bytes bytes = py::module_::import("os").attr("fsencode")(value);
  return bytes.cast<std::string>();
}

// A network given as a path, or held in memory as names and pairs of names, with the node
// objects that the names stand for.
struct network_input {
  bool in_memory = false;
  std::string path;
  std::vector<std::string> names;  // in node order
  std::vector<std::string> ends;   // two per edge
  py::dict objects;                // name (as name_str gives it) -> the caller's node object
  bool directed = false;           // a graph that says it is directed
};

// The name of a node object, recorded the first time the object is seen.
const std::string& node_name(network_input* in, py::dict* seen, const py::handle& node) {
  if (!seen->contains(node)) {
    in->names.push_back(core_name(node));
    (*seen)[node] = py::int_(in->names.size() - 1);
    in->objects[name_str(in->names.back().c_str())] = node;
  }
  return in->names[(*seen)[node].cast<size_t>()];
}

// A path; a graph with nodes and edges (networkx), numbered in its node order; or an iterable
// of pairs, numbered in the order their nodes first appear. Nodes are any hashable objects,
// named by str() for the core; two with one name are refused by the core.
network_input network_from(const py::handle& value) {
  network_input in;
  if (is_path(value)) {
    in.path = path_text(value);
    return in;
  }
  in.in_memory = true;
  py::dict seen;
  py::iterable pairs;
  if (py::hasattr(value, "nodes") && py::hasattr(value, "edges")) {
    for (const py::handle node : value.attr("nodes")) node_name(&in, &seen, node);
    pairs = value.attr("edges");
    in.directed = py::hasattr(value, "is_directed") && value.attr("is_directed")().cast<bool>();
  } else {
    pairs = py::reinterpret_borrow<py::iterable>(value);
  }
  for (const py::handle pair : pairs) {
    const py::tuple ends = py::tuple(py::reinterpret_borrow<py::object>(pair));
    if (ends.size() != 2)
      throw py::value_error("A network's pair must hold two names: " +
                            py::repr(pair).cast<std::string>());
    in.ends.push_back(node_name(&in, &seen, ends[0]));
    in.ends.push_back(node_name(&in, &seen, ends[1]));
  }
  return in;
}

// The caller's object for a node of the core's graph: its own for a network in memory, the
// name for a file's.
py::object node_object(const network_input& in, const char* name) {
  const py::str key = name_str(name);
  if (in.in_memory && in.objects.contains(key)) return in.objects[key];
  return std::move(key);
}

std::vector<const char*> c_texts(const std::vector<std::string>& texts) {
  std::vector<const char*> c;
  c.reserve(texts.size());
  for (const std::string& t : texts) c.push_back(t.c_str());
  return c;
}

// A NUL byte would end the name early for the core (which holds names as C texts), making
// "a\0b" and "a\0c" one node: refused before the core sees it.
void check_no_nul(const std::vector<std::string>& names, const char* label) {
  for (const std::string& name : names) {
    if (name.find('\0') != std::string::npos)
      throw py::value_error(
          std::string("Node name with a NUL byte in ") + label + ": " +
          py::repr(decoded(name.data(), name.size(), "surrogateescape")).cast<std::string>());
  }
}

// The graph of a network in memory (null for a path, which the job reads itself).
graph* network_build(const network_input& in, const char* label) {
  if (!in.in_memory) return nullptr;
  check_no_nul(in.names, label);
  check_no_nul(in.ends, label);
  const std::vector<const char*> names = c_texts(in.names);
  const std::vector<const char*> ends = c_texts(in.ends);
  graph* g = nullptr;
  channel_call([&] {
    g = graph_from_names(label, names.data(), static_cast<int>(names.size()), ends.data(),
                         static_cast<int>(ends.size() / 2));
  });
  return g;
}

// The file's network, without the edges of an edge list below least_weight (0: every edge).
graph* network_read(const std::string& path, double least_weight) {
  graph* g = nullptr;
  channel_call([&] { g = graph_read_weighted(path.c_str(), least_weight); });
  return g;
}

void store_text(char** field, const std::string& text) {
  if (orlanparams_store_text(field, text.c_str()) != 0) throw std::bad_alloc();
}

// The keywords' values, each refused with a ValueError that names the keyword, what it takes
// and what it was given: "generations must be a positive integer, not 2.5".
[[noreturn]] void refuse_keyword(const char* name, const char* wanted, const py::handle& value) {
  throw py::value_error(std::string(name) + " must be " + wanted + ", not " +
                        py::repr(value).cast<std::string>());
}

// The Python keyword of the parameter called name in the parameter table.
const char* keyword_of(const char* name) { return param_named(name)->keyword; }

// An integer (an int or anything with __index__, never a bool) in the range that the
// parameter table gives the parameter called name.
long long integer_keyword(const py::handle& value, const char* name, const char* wanted) {
  const param_desc* d = param_named(name);
  if (py::isinstance<py::bool_>(value) || !PyIndex_Check(value.ptr()))
    refuse_keyword(d->keyword, wanted, value);
  const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
  if (!number) throw py::error_already_set();
  int overflow = 0;
  const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (overflow != 0 || n < d->least || n > d->most) refuse_keyword(d->keyword, wanted, value);
  return n;
}

// A real number (an int, a float or anything with __float__, never a bool or a text) that
// inside(x) accepts.
template <class Inside>
double number_keyword(const py::handle& value, const char* name, const char* wanted,
                      const Inside& inside) {
  name = keyword_of(name);
  if (py::isinstance<py::bool_>(value) || py::isinstance<py::str>(value) ||
      py::isinstance<py::bytes>(value))
    refuse_keyword(name, wanted, value);
  const double x = PyFloat_AsDouble(value.ptr());
  if (x == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    refuse_keyword(name, wanted, value);
  }
  if (!inside(x)) refuse_keyword(name, wanted, value);
  return x;
}

double seconds_keyword(const py::handle& value, const char* name, const char* wanted) {
  return number_keyword(value, name, wanted, [](double x) { return x > 0.0 && std::isfinite(x); });
}

// "S3", "EC" or "ICS", in any case.
int measure_code(const py::handle& measure) {
  if (py::isinstance<py::str>(measure)) {
    const std::string text = measure.cast<std::string>();
    for (int code : {ORL_MEASURE_EC, ORL_MEASURE_ICS, ORL_MEASURE_S3})
      if (strcasecmp(text.c_str(), carrier_measure_tag(code)) == 0) return code;
  }
  refuse_keyword(keyword_of("measure"), "'S3', 'EC' or 'ICS'", measure);
}

float alpha_keyword(const py::handle& alpha) {
  return static_cast<float>(number_keyword(alpha, "alpha", "a number between 0 and 1 inclusive",
                                           [](double x) { return x >= 0.0 && x <= 1.0; }));
}

// Names that the pair files cannot hold (their separators, a comment's "#" first, a NUL) would
// be read as other names or not at all.
void check_pair_name(const std::string& name, const char* separators, const char* what) {
  if (name.empty() || name[0] == '#' || name.find_first_of(separators) != std::string::npos ||
      name.find('\0') != std::string::npos)
    throw py::value_error(std::string("Bad node name in ") + what + ": " + name);
}

// A text read by the core's readers as the file it stands for; seekable, as they need.
class memory_file {
 public:
  explicit memory_file(std::string text) : text_(text.empty() ? "\n" : std::move(text)) {
    stream_ = fmemopen(&text_[0], text_.size(), "r");
    if (!stream_) throw std::bad_alloc();
  }
  ~memory_file() { fclose(stream_); }
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;
  FILE* stream() const { return stream_; }

 private:
  std::string text_;
  FILE* stream_;
};

const char SIMILARITY_LABEL[] = "(similarity table)";
const char MAPPING_LABEL[] = "(mapping)";
const char PAIR_SEPARATORS[] = " \t\",\r\n";
// The keyword that keeps similarity values above 1, as the readers' warning names it.
const char RAW_NAME[] = "similarity_raw=True";

// The "name1 name2 value" lines of similarity pairs: from a dict {(name1, name2): value}, a
// table of three columns (pandas' itertuples) or an iterable of triples. Values are written as
// Python writes them, so that they read as the same text in a file would.
std::string similarity_text(const py::handle& value) {
  std::string text;
  auto line = [&](const py::handle& first, const py::handle& second, const py::handle& v) {
    const std::string a = core_name(first);
    const std::string b = core_name(second);
    check_pair_name(a, PAIR_SEPARATORS, "the similarity table");
    check_pair_name(b, PAIR_SEPARATORS, "the similarity table");
    const py::float_ number(py::reinterpret_borrow<py::object>(v));
    text += a + "\t" + b + "\t" + py::repr(number).cast<std::string>() + "\n";
  };
  if (py::isinstance<py::dict>(value)) {
    for (const auto item : py::reinterpret_borrow<py::dict>(value)) {
      const py::tuple key = py::tuple(py::reinterpret_borrow<py::object>(item.first));
      if (key.size() != 2) throw py::value_error("A similarity key must hold two names");
      line(key[0], key[1], item.second);
    }
    return text;
  }
  py::iterable rows = py::hasattr(value, "itertuples")
                          ? py::iterable(value.attr("itertuples")(py::arg("index") = false))
                          : py::reinterpret_borrow<py::iterable>(value);
  for (const py::handle row : rows) {
    const py::tuple cells = py::tuple(py::reinterpret_borrow<py::object>(row));
    if (cells.size() != 3) throw py::value_error("A similarity row must hold three columns");
    line(cells[0], cells[1], cells[2]);
  }
  return text;
}

// The similarity of a job in the record: a path is the node similarity file (dense or named
// triples, as --node-similarity), anything else similarity pairs (as --similarity-pairs).
std::unique_ptr<memory_file> similarity_into(orlanparams* p, const py::object& similarity) {
  if (similarity.is_none()) return nullptr;
  if (is_path(similarity)) {
    p->node_optimizing_measure = 1;
    store_text(&p->node_matrix_comparison_file, path_text(similarity));
    return nullptr;
  }
  auto file = std::make_unique<memory_file>(similarity_text(similarity));
  store_text(&p->similarity_pairs_file, SIMILARITY_LABEL);
  return file;
}

// The statistics record of a scored alignment, as --evaluate prints it, as Python floats in
// double precision: the edge measures and the node correctness the counts' ratios, score and
// node_score from the similarity values and alpha as their decimals (alignment_decimal_scores).
py::dict stats_of(const alignment* a, const alignment_decimals& decimals) {
  const int e1 = a->domain->n_edges;
  py::dict stats;
  stats["score"] = decimals.score;
  stats["node_score"] = decimals.node_score;
  for (int measure : {ORL_MEASURE_EC, ORL_MEASURE_ICS, ORL_MEASURE_S3})
    stats[py::str(std::string(carrier_measure_tag(measure)) + "_score")] =
        edge_measure_ratio<double>(measure, a->conserved_edges, a->induced_edges, a->union_edges,
                                   e1);
  stats["node_correctness"] =
      static_cast<double>(alignment_correct_nodes(a)) / a->domain->n_vertices;
  stats["conserved_edges"] = a->conserved_edges;
  stats["induced_edges"] = a->induced_edges;
  stats["union_edges"] = a->union_edges;
  return stats;
}

// Each Network 1 node's object to its Network 2 node's object, in Network 1's node order.
py::dict mapping_of(const alignment* a, const network_input& in1, const network_input& in2) {
  py::dict mapping;
  for (int i = 0; i < a->domain->n_vertices; ++i)
    mapping[node_object(in1, a->domain->vertices_by_number[i]->name)] =
        node_object(in2, a->range->vertices_by_number[a->perm->elements[i]]->name);
  return mapping;
}

// What align and evaluate return.
struct align_result {
  py::dict mapping;
  py::dict stats;
  int generations;
  std::string stop_reason;
};

// evaluate returned the statistics dict before it returned a Result: read as that dict, a
// Result still answers with its statistics, so that callers written for it go on, and says
// once per place that this is going away.
const py::dict& stats_as_dict(const align_result& r) {
  if (PyErr_WarnEx(PyExc_DeprecationWarning,
                   "evaluate() returns a Result: read its statistics as result.stats[...], "
                   "not from the Result itself",
                   1) != 0)
    throw py::error_already_set();
  return r.stats;
}

// A job watched from Python: its log, the readers' warnings, and for a run the progress
// (a callback, or a bar) once a generation and Ctrl-C. Called on the job's thread, which may
// have released the GIL; what Python raises there stops the run (a stop request, never an
// abandon) and is raised once the job has ended.
struct job_watch {
  py::object progress = py::none();  // the caller's callable, or None
  bool bar = false;                  // progress=True: a bar on standard error
  int generations = 0;               // the search's bar's end without a time limit
  double search_seconds = 0.0;       // with one: the search's share of it, the bar's end
  std::chrono::steady_clock::time_point started;  // when the job began
  bool refining = false;                          // the bar is the refinement's
  int shown_generation = 0;                       // what the search's bar shows last
  float shown_best = 0.0f;
  py::object tqdm_bar = py::none();  // tqdm's bar once shown
  bool line_shown = false;           // the plain bar's line is on standard error
  bool verbose = false;              // the log on sys.stdout as well
  py::object logger;                 // logging.getLogger("orlan")
  bool stopped_by_progress = false;
  PyObject* error[3] = {nullptr, nullptr, nullptr};  // what a callback, a warning or Ctrl-C
                                                     // raised
  job_watch() : logger(py::module_::import("logging").attr("getLogger")("orlan")) {}
  job_watch(const job_watch&) = delete;
  job_watch& operator=(const job_watch&) = delete;
  ~job_watch() {
    for (PyObject* o : error) Py_XDECREF(o);
  }
};

// Keeps the exception just raised and asks the run to stop.
void watch_keep_error(job_watch* w) {
  PyErr_Fetch(&w->error[0], &w->error[1], &w->error[2]);
  run_stop_request(RUN_STOP_INTERRUPTED);
}

// Runs f, Python code called back from the job's thread with the GIL held, which may fork
// (a logging handler, a signal handler, tqdm, the caller's callback) or raise: what it
// raises is kept and stops the run.
template <class F>
void watch_call(job_watch* w, const F& f) {
  try {
    f();
    core_refuse_forked_job();
  } catch (py::error_already_set& e) {
    core_refuse_forked_job();
    e.restore();
    watch_keep_error(w);
  }
}

// A piece of the core's output, whole lines: a record of the logger "orlan" at level INFO
// (without its last line end), and when verbose on sys.<stream> after prefix, as the tools
// print it.
void watch_info(void* user, const char* stream, const char* prefix, const char* text) {
  job_watch* w = static_cast<job_watch*>(user);
  py::gil_scoped_acquire held;
  if (w->error[0]) return;
  watch_call(w, [&] {
    const py::str piece = message_str(text);
    if (w->verbose)
      py::module_::import("sys").attr(stream).attr("write")(py::str("{}{}").format(prefix, piece));
    const py::str record = piece.attr("rstrip")("\n");
    if (py::len(record) > 0) w->logger.attr("info")("%s", record);
  });
}

// A piece of the core's log, on sys.stdout when verbose.
void watch_log(const char* text, void* user) { watch_info(user, "stdout", "", text); }

// What a bar shows: tqdm's description, end and unit, where it is (counts: ints; seconds:
// floats), what follows it, and the plain line that stands for it without tqdm.
struct bar_state {
  const char* desc;
  py::object total;
  const char* unit;
  const char* format;  // tqdm's bar_format, or null for its own
  py::object position;
  std::string postfix;
  std::string line;
};

// progress=True: tqdm's bar when tqdm is installed, else one line on standard error that each
// call rewrites.
void bar_draw(job_watch* w, const bar_state& b) {
  if (w->tqdm_bar.is_none() && !w->line_shown) {
    try {
      w->tqdm_bar = py::module_::import("tqdm").attr("tqdm")(
          py::arg("total") = b.total, py::arg("unit") = b.unit, py::arg("desc") = b.desc,
          py::arg("bar_format") =
              b.format ? py::object(py::str(b.format)) : py::object(py::none()));
    } catch (py::error_already_set& e) {
      if (!e.matches(PyExc_ImportError)) throw;
    }
  }
  if (!w->tqdm_bar.is_none()) {
    w->tqdm_bar.attr("set_postfix_str")(b.postfix, py::arg("refresh") = false);
    const py::object step = b.position - w->tqdm_bar.attr("n");
    if (step > py::int_(0)) w->tqdm_bar.attr("update")(step);
    return;
  }
  const py::object err = py::module_::import("sys").attr("stderr");
  err.attr("write")("\r" + b.line);
  err.attr("flush")();
  w->line_shown = true;
}

std::string best_text(float best_score) {
  char text[64];
  snprintf(text, sizeof text, "best score %.4f", static_cast<double>(best_score));
  return text;
}

// The search's bar: its generations, or with a time limit the seconds of its share of it,
// which the generations then do not reach.
void bar_show(job_watch* w, int generation, float best_score) {
  w->shown_generation = generation;
  w->shown_best = best_score;
  const std::string best = best_text(best_score);
  char line[160];
  if (w->search_seconds <= 0.0) {
    snprintf(line, sizeof line, "orlan: generation %d of %d, %s", generation, w->generations,
             best.c_str());
    bar_draw(w, {"orlan", py::int_(w->generations), "generation", nullptr, py::int_(generation),
                 best, line});
    return;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - w->started).count();
  // The search's share is spent once the refinement begins, whatever the clock says: the
  // search stops before a generation that would overrun it.
  const double at = w->refining ? w->search_seconds : std::min(elapsed, w->search_seconds);
  snprintf(line, sizeof line, "orlan: generation %d, %.2f of %.2f s, %s", generation, at,
           w->search_seconds, best.c_str());
  // Seconds of seconds make no rate to show.
  bar_draw(w, {"orlan", py::float_(w->search_seconds), "s",
               "{l_bar}{bar}| {n:.2f}/{total:.2f} s [{elapsed}<{remaining}{postfix}]",
               py::float_(at), "generation " + std::to_string(generation) + ", " + best, line});
}

// Ends the bar, if one was shown (tqdm's closed, the plain line ended).
void bar_end(job_watch* w) {
  if (!w->tqdm_bar.is_none()) w->tqdm_bar.attr("close")();
  if (w->line_shown) py::module_::import("sys").attr("stderr").attr("write")("\n");
  w->tqdm_bar = py::none();
  w->line_shown = false;
}

// The refinement's bar, in place of the search's: the share of its budget spent.
void refine_bar_show(job_watch* w, double done, float best_score) {
  if (!w->refining) {
    w->refining = true;
    if (w->search_seconds > 0.0) bar_show(w, w->shown_generation, w->shown_best);
    bar_end(w);
  }
  const int percent = static_cast<int>(std::min(1.0, std::max(0.0, done)) * 100.0);
  const std::string best = best_text(best_score);
  char line[160];
  snprintf(line, sizeof line, "orlan: refining, %d%% done, %s", percent, best.c_str());
  bar_draw(w, {"orlan refine", py::int_(100), "%", "{l_bar}{bar}| [{elapsed}<{remaining}{postfix}]",
               py::int_(percent), best, line});
}

void watch_generation(int generation, int, float best_score, void* user) {
  job_watch* w = static_cast<job_watch*>(user);
  py::gil_scoped_acquire held;
  if (w->error[0] || w->stopped_by_progress) return;
  const int signalled = PyErr_CheckSignals();
  core_refuse_forked_job();  // a signal handler may fork
  if (signalled != 0) {
    watch_keep_error(w);
    return;
  }
  if (w->bar) watch_call(w, [&] { bar_show(w, generation, best_score); });
  if (w->error[0] || w->progress.is_none()) return;
  watch_call(w, [&] {
    if (!w->progress(generation, best_score).is(py::bool_(false))) return;
    w->stopped_by_progress = true;
    run_stop_request(RUN_STOP_INTERRUPTED);
  });
}

// A warning of the core as a Python UserWarning; one that the warnings filter turns into an
// error stops the job.
void watch_warning(const char* text, void* user) {
  job_watch* w = static_cast<job_watch*>(user);
  py::gil_scoped_acquire held;
  if (w->error[0]) return;
  const py::str message = message_str(text);
  const int refused = PyErr_WarnFormat(PyExc_UserWarning, 1, "%U", message.ptr()) != 0;
  core_refuse_forked_job();  // a warnings hook may fork too
  if (refused) watch_keep_error(w);
}

// A notice of the core: a warning a UserWarning; a note as the log is, but on sys.stderr when
// verbose, where the tools print it.
void watch_notice(orl_notice_kind kind, const char* text, void* user) {
  if (kind == ORL_WARNING)
    watch_warning(text, user);
  else
    watch_info(user, "stderr", "note: ", (std::string(text) + "\n").c_str());
}

// The log and the notices of a job go to its watch while the job holds the core.
class job_diversion {
 public:
  explicit job_diversion(job_watch* w) {
    orl_log_divert(watch_log, w);
    orl_notice_divert(watch_notice, w);
  }
  ~job_diversion() {
    orl_notice_divert(nullptr, nullptr);
    orl_log_divert(nullptr, nullptr);
  }
  job_diversion(const job_diversion&) = delete;
  job_diversion& operator=(const job_diversion&) = delete;
};

// Raises what a watched job kept, if anything.
void watch_raise(job_watch* w) {
  if (!w->error[0]) return;
  PyErr_Restore(w->error[0], w->error[1], w->error[2]);
  for (PyObject*& o : w->error) o = nullptr;
  throw py::error_already_set();
}

// The refinement forgets the search's stop request when it starts: a stop asked for is asked
// for again, and Ctrl-C is looked at about ten times a second.
void watch_refinement(double done, float best_score, void* user) {
  job_watch* w = static_cast<job_watch*>(user);
  py::gil_scoped_acquire held;
  if (!w->error[0] && PyErr_CheckSignals() != 0) watch_keep_error(w);
  core_refuse_forked_job();  // a signal handler may fork too
  if (!w->error[0] && w->bar) watch_call(w, [&] { refine_bar_show(w, done, best_score); });
  if (w->error[0] || w->stopped_by_progress) run_stop_request(RUN_STOP_INTERRUPTED);
}

std::string stop_reason_of(const run_search* r, const job_watch& w) {
  if (r->search_stop == RUN_STOP_NONE) return "finished";
  if (w.stopped_by_progress) return "progress";
  return run_stop_text(r->search_stop);
}

// The run of the record and networks, kept until its result is taken.
run_search* align_run(const run_settings& settings, job_watch* watch) {
  const run_observer observer{watch_generation, nullptr, watch, watch_refinement};
  run_simulation_observe(&observer);
  run_search* r = nullptr;
  bool abandoned = false;
  {
    py::gil_scoped_release released;
    try {
      r = run_simulation_kept(&settings);
    } catch (const orl_abandon&) {
      abandoned = true;
    }
  }
  run_simulation_observe(nullptr);
  if (abandoned) raise_channel_error();
  return r;
}

void apply_seed(const py::object& seed) {
  if (seed.is_none()) {
    orl_seed_unfix();
    return;
  }
  orl_seed_fix(static_cast<unsigned>(
      integer_keyword(seed, "seed", "an integer from 0 to 4294967295 or None")));
}

// The time limit and the refinement as orlan-batch's --time-limit and --refine take them:
// refine in seconds, a share of the time limit ("90%"), or 0 for none (launch_read_refine);
// a time limit without a refinement refines for LAUNCH_REFINE_SHARE of it.
launch_extras extras_of(const py::object& time_limit, const py::object& refine) {
  launch_extras e;
  if (!time_limit.is_none())
    e.time_limit =
        seconds_keyword(time_limit, "time_limit", "a positive number of seconds or None");
  const char* wanted =
      "a number of seconds (0: none), a share of time_limit such as '90%', or None";
  if (py::isinstance<py::str>(refine)) {
    if (launch_read_refine(refine.cast<std::string>().c_str(), &e) != 0)
      refuse_keyword(keyword_of("refine_seconds"), wanted, refine);
  } else if (!refine.is_none()) {
    const double seconds = number_keyword(refine, "refine_seconds", wanted,
                                          [](double x) { return x >= 0.0 && std::isfinite(x); });
    e.refine_seconds = seconds;
    e.refine_off = seconds == 0.0;
  }
  if (launch_extras_finish(&e) != 0)
    throw py::value_error(std::string(keyword_of("refine_seconds")) + " as a share (" +
                          refine.cast<std::string>() + ") needs " + keyword_of("time_limit"));
  return e;
}

// The least weight of an edge kept from each network's edge-list file: min_weight for both
// (as --min-weight), min_weight1 or min_weight2 for one (as --min-weight1, --min-weight2),
// which wins over min_weight for its network; 0 for none. Networks held in memory carry no
// weights.
struct least_weights {
  double first = 0.0;
  double second = 0.0;
};

double least_weight_keyword(const py::object& weight, const char* name) {
  return number_keyword(weight, name, "a number of at least 0 or None",
                        [](double x) { return x >= 0.0 && x <= DBL_MAX; });
}

struct weight_keywords {
  py::object both, first, second;
};

least_weights least_weights_of(const weight_keywords& k, const network_input& in1,
                               const network_input& in2) {
  least_weights w;
  if (!k.both.is_none()) {
    w.first = w.second = least_weight_keyword(k.both, "min_weight");
    if (in1.in_memory || in2.in_memory)
      throw py::value_error(std::string(keyword_of("min_weight")) +
                            " needs both networks as edge-list files");
  }
  const struct {
    const py::object& given;
    const char* name;
    const network_input& in;
    double* least;
    const char* label;
  } one[] = {{k.first, "min_weight1", in1, &w.first, "Network 1"},
             {k.second, "min_weight2", in2, &w.second, "Network 2"}};
  for (const auto& o : one) {
    if (o.given.is_none()) continue;
    *o.least = least_weight_keyword(o.given, o.name);
    if (o.in.in_memory)
      throw py::value_error(std::string(keyword_of(o.name)) + " needs " + o.label +
                            " as an edge-list file");
  }
  return w;
}

// A network that says it is directed is taken as undirected, with the warning a directed
// file gives.
void warn_if_directed(const network_input& in, const char* label) {
  if (in.directed &&
      PyErr_WarnFormat(PyExc_UserWarning, 1, "%s: directed edges taken as undirected.", label) != 0)
    throw py::error_already_set();
}

// progress: None or False (none), True (a bar) or a callable.
void watch_progress(job_watch* w, const py::object& progress, int generations,
                    const launch_extras& extras) {
  if (progress.is_none() || progress.is(py::bool_(false))) return;
  if (progress.is(py::bool_(true))) {
    w->bar = true;
    w->generations = generations;
    if (extras.time_limit > 0.0) w->search_seconds = extras.time_limit - extras.refine_seconds;
    w->started = std::chrono::steady_clock::now();
    return;
  }
  if (!PyCallable_Check(progress.ptr()))
    throw py::type_error(
        "progress must be None, True, False or a callable, not " +
        py::str(py::type::handle_of(progress).attr("__name__")).cast<std::string>());
  w->progress = progress;
}

// Ends the bar however the run ends.
class bar_ending {
 public:
  explicit bar_ending(job_watch* w) : w_(w) {}
  ~bar_ending() {
    try {
      bar_end(w_);
    } catch (py::error_already_set&) {
      // What the bar's end raises is lost with it: the run's own outcome is the one raised.
    }
  }
  bar_ending(const bar_ending&) = delete;
  bar_ending& operator=(const bar_ending&) = delete;

 private:
  job_watch* w_;
};

// The keywords of align() in the parameter record, each checked and refused by its own name.
struct align_keywords {
  py::object measure, population_size, generations, elite_fraction, threads, alpha;
};

void keywords_into(orlanparams* p, const align_keywords& k) {
  p->edge_optimizing_measure = measure_code(k.measure);
  p->population_size = static_cast<int>(
      integer_keyword(k.population_size, "population_size", "an integer of at least 2"));
  p->number_of_generations =
      static_cast<int>(integer_keyword(k.generations, "generations", "a positive integer"));
  p->fraction_elite = static_cast<float>(
      number_keyword(k.elite_fraction, "elite_fraction", "a number between 0 and 1 exclusive",
                     [](double x) { return x > 0.0 && x < 1.0; }));
  if (!k.threads.is_none())
    p->number_of_threads =
        static_cast<int>(integer_keyword(k.threads, "threads", "a positive integer or None"));
  p->edge_node_weight = alpha_keyword(k.alpha);
}

align_result align_job(const py::object& network1, const py::object& network2,
                       const align_keywords& keywords, const py::object& seed,
                       const py::object& time_limit, const py::object& refine,
                       const py::object& similarity, bool similarity_raw, const py::object& initial,
                       const weight_keywords& weights, const py::object& progress, bool verbose) {
  const network_input in1 = network_from(network1);
  const network_input in2 = network_from(network2);
  params_guard p(orlanparams_create());
  if (!p.get()) throw std::bad_alloc();
  p->naming = PARAM_BY_KEYWORD;
  keywords_into(p.get(), keywords);
  const launch_extras extras = extras_of(time_limit, refine);
  warn_if_directed(in1, "Network 1");
  warn_if_directed(in2, "Network 2");
  job_watch watch;
  watch.verbose = verbose;
  watch_progress(&watch, progress, p->number_of_generations, extras);
  core_job job;
  job_diversion diverted(&watch);
  p->similarity_raw = similarity_raw ? 1 : 0;
  store_text(&p->source_graph_file, in1.path);
  store_text(&p->target_graph_file, in2.path);
  if (!initial.is_none()) store_text(&p->initial_population_file, path_text(initial));
  const std::unique_ptr<memory_file> pairs = similarity_into(p.get(), similarity);
  const least_weights least = least_weights_of(weights, in1, in2);
  apply_seed(seed);
  graph_guard g1(network_build(in1, "Network 1"));
  graph_guard g2(network_build(in2, "Network 2"));
  watch_raise(&watch);
  raise_if_refused(launch_check_library(p.get(), 1, g1.get(), g2.get()));
  run_settings settings;
  launch_settings(p.get(), &settings);
  launch_extras_apply(&extras, &settings);
  settings.min_weight1 = least.first;
  settings.min_weight2 = least.second;
  settings.writes_elsewhere = 1;
  settings.network1 = g1.get();
  settings.network2 = g2.get();
  if (pairs) settings.pairs_reading.stream = pairs->stream();
  settings.pairs_reading.raw_name = RAW_NAME;
  bar_ending bar(&watch);
  orl_guard<run_search, run_search_delete> r(align_run(settings, &watch));
  const alignment* best = r->members->members[0];
  align_result result{mapping_of(best, in1, in2),
                      stats_of(best, alignment_decimal_scores(best, r->scoring)), r->generation,
                      stop_reason_of(r.get(), watch)};
  if (!watch.error[0]) return result;
  // Ctrl-C (or the callback's own exception) ends the run with its best member kept; a
  // KeyboardInterrupt carries it as its `result`.
  PyErr_NormalizeException(&watch.error[0], &watch.error[1], &watch.error[2]);
  if (PyErr_GivenExceptionMatches(watch.error[0], PyExc_KeyboardInterrupt)) {
    result.stop_reason = "interrupted";
    PyObject_SetAttrString(watch.error[1], "result", py::cast(result).ptr());
  }
  watch_raise(&watch);
  return result;
}

align_result evaluate_job(const py::object& network1, const py::object& network2,
                          const py::object& mapping, const py::object& measure,
                          const py::object& similarity, bool similarity_raw,
                          const py::object& alpha, const weight_keywords& weights, bool verbose) {
  const int measure_chosen = measure_code(measure);
  const float alpha_chosen = alpha_keyword(alpha);
  const network_input in1 = network_from(network1);
  const network_input in2 = network_from(network2);
  warn_if_directed(in1, "Network 1");
  warn_if_directed(in2, "Network 2");
  const least_weights least = least_weights_of(weights, in1, in2);
  std::string listing;
  const bool in_memory = !is_path(mapping);
  if (in_memory) {
    for (const auto item : py::dict(mapping)) {
      const std::string a = core_name(item.first);
      const std::string b = core_name(item.second);
      check_pair_name(a, " \t\r\n", "the mapping");
      check_pair_name(b, " \t\r\n", "the mapping");
      listing += a + " " + b + "\n";
    }
  }
  job_watch watch;
  watch.verbose = verbose;
  core_job job;
  job_diversion diverted(&watch);
  params_guard p(orlanparams_create());
  if (!p.get()) throw std::bad_alloc();
  p->naming = PARAM_BY_KEYWORD;
  p->edge_optimizing_measure = measure_chosen;
  p->edge_node_weight = alpha_chosen;
  p->similarity_raw = similarity_raw ? 1 : 0;
  store_text(&p->source_graph_file, in1.path);
  store_text(&p->target_graph_file, in2.path);
  const std::unique_ptr<memory_file> pairs = similarity_into(p.get(), similarity);
  graph_guard g1(network_build(in1, "Network 1"));
  graph_guard g2(network_build(in2, "Network 2"));
  raise_if_refused(launch_check_library(p.get(), 0, g1.get(), g2.get()));
  if (!in1.in_memory) g1.reset(network_read(in1.path, least.first));
  if (!in2.in_memory) g2.reset(network_read(in2.path, least.second));
  const std::unique_ptr<memory_file> listed =
      in_memory ? std::make_unique<memory_file>(listing) : nullptr;
  const std::string alignment_path = in_memory ? MAPPING_LABEL : path_text(mapping);
  similarity_pairs_source source{p->similarity_pairs_file, p->similarity_raw,
                                 pairs ? pairs->stream() : nullptr, RAW_NAME};
  evaluate_request request = launch_evaluate_request(p.get(), alignment_path.c_str(), &source);
  request.alignment_stream = listed ? listed->stream() : nullptr;
  align_result result{py::dict(), py::dict(), 0, "evaluated"};
  channel_call([&] {
    alignment_decimals decimals;
    orl_guard<alignment, alignment_delete> a(
        evaluate_score(&request, g1.get(), g2.get(), &decimals));
    result.mapping = mapping_of(a.get(), in1, in2);
    result.stats = stats_of(a.get(), decimals);
  });
  watch_raise(&watch);
  return result;
}

py::tuple read_network_job(const py::object& path, bool verbose) {
  const std::string text = path_text(path);
  job_watch watch;
  watch.verbose = verbose;
  core_job job;
  job_diversion diverted(&watch);
  graph_guard g(network_read(text, 0.0));
  watch_raise(&watch);
  py::list names;
  for (int k = 0; k < g->n_vertices; ++k) names.append(name_str(g->vertices_by_number[k]->name));
  py::list edges;
  for (int k = 0; k < g->n_edges; ++k) {
    const edge* e = g->edges[k];
    edges.append(py::make_tuple(names[e->first], names[e->second]));
  }
  return py::make_tuple(names, edges);
}

// A function of the module as a function of Python's own takes its arguments: its parameters
// in order, each with its default (none: required) and whether it is keyword-only, so that a
// wrong call raises Python's own TypeError ("align() got an unexpected keyword argument 'x'")
// and the signature that help() and inspect show is the real one.
struct py_param {
  std::string name;
  py::object fallback;  // the default; null for a required parameter
  bool keyword_only;
};

struct py_signature {
  std::string function;
  std::vector<py_param> params;
};

// The parameter of the table's parameter called name, under its Python keyword.
py_param keyword_param(const char* name, py::object fallback, bool keyword_only) {
  return py_param{param_named(name)->keyword, std::move(fallback), keyword_only};
}

// "align(network1, network2, measure='S3', *, population_size=15000, ...)\n--\n\n" then doc:
// the first line is the signature CPython gives as __text_signature__ and inspect reads.
std::string signed_doc(const py_signature& sig, const char* doc) {
  std::string text = sig.function + "(";
  bool starred = false;
  for (size_t k = 0; k < sig.params.size(); ++k) {
    const py_param& param = sig.params[k];
    if (k > 0) text += ", ";
    if (param.keyword_only && !starred) {
      text += "*, ";
      starred = true;
    }
    text += param.name;
    if (param.fallback) text += "=" + py::repr(param.fallback).cast<std::string>();
  }
  return text + ")\n--\n\n" + doc;
}

// "'a'", "'a' and 'b'", "'a', 'b', and 'c'", as Python lists missing arguments.
std::string quoted_list(const std::vector<std::string>& names) {
  std::string text;
  for (size_t k = 0; k < names.size(); ++k) {
    if (k > 0 && names.size() > 2) text += ",";
    if (k > 0) text += k + 1 == names.size() ? " and " : " ";
    text += "'" + names[k] + "'";
  }
  return text;
}

[[noreturn]] void refuse_call(const py_signature& sig, const std::string& what) {
  throw py::type_error(sig.function + "() " + what);
}

// Too many positional arguments: "takes 1 positional argument but 2 were given", "takes from 2
// to 3 positional arguments but 4 were given", "... but 4 positional arguments (and 1
// keyword-only argument) were given".
[[noreturn]] void refuse_positional(const py_signature& sig, size_t given, size_t keyword_only) {
  size_t most = 0;
  size_t least = 0;
  for (const py_param& param : sig.params) {
    if (param.keyword_only) break;
    ++most;
    if (!param.fallback) ++least;
  }
  const std::string takes = least == most
                                ? std::to_string(most)
                                : "from " + std::to_string(least) + " to " + std::to_string(most);
  std::string count = std::to_string(given);
  if (keyword_only > 0)
    count += std::string(" positional argument") + (given == 1 ? "" : "s") + " (and " +
             std::to_string(keyword_only) + " keyword-only argument" +
             (keyword_only == 1 ? "" : "s") + ")";
  refuse_call(sig, "takes " + takes + " positional argument" + (most == 1 ? "" : "s") + " but " +
                       count + (given == 1 && keyword_only == 0 ? " was" : " were") + " given");
}

// A call's arguments, bound to the signature's parameters; read by the parameters' names.
struct bound_call {
  const py_signature* sig;
  std::vector<py::object> values;  // in the signature's order

  const py::object& operator[](const char* name) const {
    for (size_t k = 0; k < sig->params.size(); ++k)
      if (sig->params[k].name == name) return values[k];
    throw std::logic_error(sig->function + "() has no parameter " + name);
  }
};

// A switch: True or False, or the integers 1 and 0; nothing else (a text such as "no" would be
// true).
bool switch_keyword(const bound_call& call, const char* name) {
  const py::object& value = call[name];
  if (py::isinstance<py::bool_>(value)) return value.cast<bool>();
  if (PyLong_CheckExact(value.ptr())) {
    const long n = PyLong_AsLong(value.ptr());
    if (n == 0 || n == 1) return n == 1;
    PyErr_Clear();
  }
  refuse_keyword(name, "True or False", value);
}

// The values of a call's arguments in the signature's order, bound as Python binds them.
bound_call bind_call(const py_signature& sig, const py::args& args, const py::kwargs& kwargs) {
  const std::vector<py_param>& params = sig.params;
  std::vector<py::object> values(params.size());
  size_t positional = 0;
  while (positional < params.size() && !params[positional].keyword_only) ++positional;
  if (args.size() > positional) {
    size_t keyword_only = 0;
    for (size_t k = positional; k < params.size(); ++k)
      keyword_only += kwargs.contains(params[k].name.c_str()) ? 1 : 0;
    refuse_positional(sig, args.size(), keyword_only);
  }
  for (size_t k = 0; k < args.size(); ++k) values[k] = args[k];
  for (const auto item : kwargs) {
    const std::string name = item.first.cast<std::string>();
    size_t k = 0;
    while (k < params.size() && params[k].name != name) ++k;
    if (k == params.size()) refuse_call(sig, "got an unexpected keyword argument '" + name + "'");
    if (values[k]) refuse_call(sig, "got multiple values for argument '" + name + "'");
    values[k] = py::reinterpret_borrow<py::object>(item.second);
  }
  std::vector<std::string> missing;
  for (size_t k = 0; k < params.size(); ++k) {
    if (!values[k] && !params[k].fallback) missing.push_back(params[k].name);
    if (!values[k]) values[k] = params[k].fallback;
  }
  if (!missing.empty())
    refuse_call(sig, "missing " + std::to_string(missing.size()) + " required positional argument" +
                         (missing.size() == 1 ? "" : "s") + ": " + quoted_list(missing));
  return bound_call{&sig, std::move(values)};
}

// Defines the module's function sig.function as job(its call's arguments bound by bind_call).
template <class Job>
void define(py::module_& m, const py_signature& sig, const char* doc, const Job& job) {
  m.def(
      sig.function.c_str(),
      [sig, job](const py::args& args, const py::kwargs& kwargs) {
        return job(bind_call(sig, args, kwargs));
      },
      signed_doc(sig, doc).c_str());
}

const char ALIGN_DOC[] = R"(Align network1 onto network2 with the genetic search of orlan-batch.

A network is a path (an edge list, GW, SIF, GraphML, GML or Pajek file, as the tools read
them), a networkx graph (numbered in its node order) or an iterable of pairs of nodes
(numbered in the order its nodes first appear). Nodes held in memory are any hashable
objects, named by str() for the core (two of one name are refused); Result.mapping gives
them back as the objects themselves, and a file's nodes as their names. A directed graph is
taken as undirected, with a warning. Network 1 must not have more nodes than Network 2.

measure: "S3", "EC" or "ICS", in any case. population_size, generations, elite_fraction,
alpha: as orlan-batch's options, with its defaults. threads: worker threads (None: the
processors this process may run on). seed: 0 to 4294967295 for a repeatable run (the same
result as orlan-batch --seed at the same thread count), None for the clock. time_limit:
seconds, the search stops at the end of the first generation past it. refine: seconds of
simulated annealing of the best alignment after the search, or a share of time_limit such
as "90%" (as --refine), within the time limit; None with a time limit: 90 % of it (the
recommended run), 0: none. similarity: a node similarity file (as --node-similarity), or
similarity pairs as a dict {(node1, node2): value}, a pandas table of three columns or an
iterable of triples (as --similarity-pairs: pairs not given are 0, values above 1 are divided
by the largest unless similarity_raw=True). initial: an initial population list file.
min_weight: keep only the edges of at least this weight of both networks' edge-list files
(as --min-weight); min_weight1, min_weight2: the same for one network's file (as
--min-weight1, --min-weight2), over min_weight for it. progress: called as
progress(generation, best_score) after generation 0 and every generation; returning False
stops the search at the end of that generation; True shows a progress bar on standard error
(tqdm's when tqdm is installed, else one line rewritten each time): the search's generations,
or with a time limit the seconds of the search's share of it, then the share of the
refinement's budget spent.

Nothing is printed: the log lines (files read, each generation's record) are records of the
logger "orlan" at level INFO, and with verbose=True are also written to sys.stdout as the
tools print them. The readers' notes (a header line skipped, edge lines below min_weight left
out) are records of that logger too, with verbose=True also written to sys.stderr as the
tools print them ("note: ..."); the readers' warnings (repeated edges, a directed file) are
UserWarnings. The search runs with the GIL released; one job of the core runs at a time per process (a child forked meanwhile by another
thread has a core of its own).
Ctrl-C stops the search at the end of the current generation and raises KeyboardInterrupt
whose `result` attribute holds the best alignment found so far.

A bad keyword value raises ValueError naming the keyword ("generations must be a positive
integer, not 2.5"), a call that Python would refuse its TypeError ("align() got an unexpected
keyword argument 'generation'"); the core's failures raise the exception of their kind with the tools'
messages: ValueError (bad values, malformed input), FileNotFoundError (a missing file),
OSError (a file that cannot be read or written), MemoryError, or RuntimeError (a worker thread
the system would not start). Returns a Result: its statistics are Python floats in double
precision, the edge measures and the node correctness the counts' ratios, node_score the mean
similarity of the aligned pairs and score the two mixed by alpha, each similarity value and
alpha taken as the decimal given.)";

const char EVALUATE_DOC[] =
    R"(Score an existing alignment as orlan-batch --evaluate does, without a search.

network1, network2, similarity, similarity_raw and the min_weight keywords are given as to
align(). mapping is a dict
from Network 1 nodes to Network 2 nodes (objects or names, such as Result.mapping), or the
path of an alignment file ("name1 name2" lines, in either column order); every Network 1 node
must be aligned. verbose, the log, notes and warnings: as for align(). Returns a Result: its
mapping as align()'s gives it (the caller's node objects for networks in memory, names for
files'), its statistics as align()'s, generations 0 and stop_reason 'evaluated'. Reading the statistics from the Result
itself (result["S3_score"]), as from the dict that earlier versions returned, still works and
gives a DeprecationWarning. Raises as align() does.)";

const char READ_NETWORK_DOC[] = R"(Read a network file as the tools read it.

Returns (names, edges): the node names in node number order, and the edges as pairs of names
in the order the core keeps them (each edge once, self-loops dropped for edge lists and SIF).
Names that are not UTF-8 come as os.fsdecode gives them. verbose, the log, the reader's notes
and warnings: as for align(). Raises OSError or ValueError with the reader's message.)";

}  // namespace

PYBIND11_MODULE(orlan, m) {
  pthread_atfork(nullptr, nullptr, core_after_fork_in_child);
  m.doc() =
      "ORLAN++ from Python: align two undirected networks with the genetic search of "
      "orlan-batch, score an existing alignment, read a network file.";
  m.attr("__version__") = ORLAN_PROJECT_VERSION;

  py::class_<align_result>(m, "Result",
                           "The outcome of align() or evaluate(): an alignment and its statistics.")
      .def(py::init([](py::dict mapping, py::dict stats, int generations, std::string stop_reason) {
             return align_result{std::move(mapping), std::move(stats), generations,
                                 std::move(stop_reason)};
           }),
           py::arg("mapping"), py::arg("stats"), py::arg("generations") = 0,
           py::arg("stop_reason") = "finished",
           "A Result of the given fields (for tests, or one rebuilt from saved values).")
      .def_readonly("mapping", &align_result::mapping,
                    "dict: each Network 1 node to its Network 2 node, as the caller's own "
                    "node objects for a network given in memory, as names for a file's.")
      .def_readonly("stats", &align_result::stats,
                    "dict: score, node_score, EC_score, ICS_score, S3_score, node_correctness, "
                    "conserved_edges, induced_edges, union_edges (as --evaluate prints them).")
      .def_readonly("generations", &align_result::generations, "int: the generations done.")
      .def_readonly("stop_reason", &align_result::stop_reason,
                    "str: 'finished' (all generations), 'time limit', 'progress' (the callback "
                    "returned False), 'interrupted' (Ctrl-C) or 'evaluated' (made by evaluate(), "
                    "with no search).")
      .def(
          "to_pandas",
          [](const align_result& r) {
            py::object pandas;
            try {
              pandas = py::module_::import("pandas");
            } catch (py::error_already_set& e) {
              if (!e.matches(PyExc_ImportError)) throw;
              throw py::import_error("Result.to_pandas() needs pandas (Debian: python3-pandas)");
            }
            py::list rows;
            for (const auto item : r.mapping) rows.append(py::make_tuple(item.first, item.second));
            return pandas.attr("DataFrame")(
                rows, py::arg("columns") = py::make_tuple("network1", "network2"));
          },
          "The mapping as a pandas DataFrame of two columns, network1 and network2, one row "
          "per Network 1 node in its node order. Raises ImportError without pandas.")
      // The dict's reading of the statistics, deprecated (stats_as_dict).
      .def("__getitem__",
           [](const align_result& r, const py::object& key) { return stats_as_dict(r)[key]; })
      .def(
          "get",
          [](const align_result& r, const py::object& key, const py::object& fallback) {
            return stats_as_dict(r).attr("get")(key, fallback);
          },
          py::arg("key"), py::arg("default") = py::none())
      .def("keys", [](const align_result& r) { return stats_as_dict(r).attr("keys")(); })
      .def("values", [](const align_result& r) { return stats_as_dict(r).attr("values")(); })
      .def("items", [](const align_result& r) { return stats_as_dict(r).attr("items")(); })
      .def("__iter__", [](const align_result& r) { return py::iter(stats_as_dict(r)); })
      .def("__len__", [](const align_result& r) { return py::len(stats_as_dict(r)); })
      .def("__contains__", [](const align_result& r,
                              const py::object& key) { return stats_as_dict(r).contains(key); })
      .def("__eq__",
           [](const align_result& a, const py::object& other) -> py::object {
             if (!py::isinstance<align_result>(other))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             const align_result& b = other.cast<const align_result&>();
             return py::bool_(a.mapping.equal(b.mapping) && a.stats.equal(b.stats) &&
                              a.generations == b.generations && a.stop_reason == b.stop_reason);
           })
      .def(py::pickle(
          [](const align_result& r) {
            return py::make_tuple(r.mapping, r.stats, r.generations, r.stop_reason);
          },
          [](const py::tuple& t) {
            if (t.size() != 4) throw py::value_error("A pickled orlan.Result holds four fields");
            return align_result{t[0].cast<py::dict>(), t[1].cast<py::dict>(), t[2].cast<int>(),
                                t[3].cast<std::string>()};
          }))
      .def("__repr__", [](const align_result& r) {
        py::object score = py::none();
        if (r.stats.contains("score")) score = r.stats["score"];
        return "<orlan.Result score=" + py::repr(score).cast<std::string>() +
               " generations=" + std::to_string(r.generations) + " stop_reason='" + r.stop_reason +
               "'>";
      });
  // Equal results have no one hash: their dicts may change.
  m.attr("Result").attr("__hash__") = py::none();

  // The defaults are the batch tool's, from its parameter record.
  params_guard d(orlanparams_create());
  if (!d.get()) throw std::bad_alloc();
  const char* default_measure = carrier_measure_tag(d->edge_optimizing_measure);

  // Every function binds its own arguments (define), so pybind11's signature lines, which
  // would show "*args, **kwargs", are left out; each doc begins with its own.
  py::options options;
  options.disable_function_signatures();
  const py::object none = py::none();
  const py_signature align_signature{
      "align",
      {keyword_param("network1", py::object(), false),
       keyword_param("network2", py::object(), false),
       keyword_param("measure", py::str(default_measure), false),
       keyword_param("population_size", py::int_(d->population_size), true),
       keyword_param("generations", py::int_(d->number_of_generations), true),
       keyword_param("elite_fraction", py::float_(d->fraction_elite), true),
       keyword_param("threads", none, true),
       keyword_param("seed", none, true),
       keyword_param("time_limit", none, true),
       keyword_param("refine_seconds", none, true),
       keyword_param("node_similarity", none, true),
       keyword_param("similarity_raw", py::bool_(false), true),
       keyword_param("alpha", py::float_(d->edge_node_weight), true),
       keyword_param("initial_population", none, true),
       keyword_param("min_weight", none, true),
       keyword_param("min_weight1", none, true),
       keyword_param("min_weight2", none, true),
       {"progress", none, true},
       {"verbose", py::bool_(false), true}}};
  define(m, align_signature, ALIGN_DOC, [](const bound_call& a) {
    const align_keywords keywords{a["measure"],        a["population_size"], a["generations"],
                                  a["elite_fraction"], a["threads"],         a["alpha"]};
    return align_job(a["network1"], a["network2"], keywords, a["seed"], a["time_limit"],
                     a["refine"], a["similarity"], switch_keyword(a, "similarity_raw"),
                     a["initial"], {a["min_weight"], a["min_weight1"], a["min_weight2"]},
                     a["progress"], switch_keyword(a, "verbose"));
  });

  const py_signature evaluate_signature{
      "evaluate",
      {keyword_param("network1", py::object(), false),
       keyword_param("network2", py::object(), false),
       {"mapping", py::object(), false},
       keyword_param("measure", py::str(default_measure), false),
       keyword_param("node_similarity", none, true),
       keyword_param("similarity_raw", py::bool_(false), true),
       keyword_param("alpha", py::float_(d->edge_node_weight), true),
       keyword_param("min_weight", none, true),
       keyword_param("min_weight1", none, true),
       keyword_param("min_weight2", none, true),
       {"verbose", py::bool_(false), true}}};
  define(m, evaluate_signature, EVALUATE_DOC, [](const bound_call& a) {
    return evaluate_job(a["network1"], a["network2"], a["mapping"], a["measure"], a["similarity"],
                        switch_keyword(a, "similarity_raw"), a["alpha"],
                        {a["min_weight"], a["min_weight1"], a["min_weight2"]},
                        switch_keyword(a, "verbose"));
  });

  const py_signature read_network_signature{
      "read_network", {{"path", py::object(), false}, {"verbose", py::bool_(false), true}}};
  define(m, read_network_signature, READ_NETWORK_DOC, [](const bound_call& a) {
    return read_network_job(a["path"], switch_keyword(a, "verbose"));
  });
}
