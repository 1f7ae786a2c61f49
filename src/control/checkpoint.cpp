// SPDX-License-Identifier: MIT
#include "control/checkpoint.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_number.h"
#include "base/orl_output.h"
#include "control/param_table.h"
#include "control/run_stop.h"

namespace {

const char MAGIC[] = "ORLAN++ checkpoint\n";
// The terminating NUL of the array is left out: the line has 19 characters, so HEAD_SIZE is 19 +
// 16 = 35.
const size_t MAGIC_SIZE = sizeof MAGIC - 1;
const size_t HEAD_SIZE = MAGIC_SIZE + 4 + 4 + 8;  // magic, version, phase, body length
const size_t SECTION_HEAD = 4 + 8;                // tag, length
// Generation (4), log length (8), seed flag (4) and seed (4), then the stream's state words with
// its front and rear. With the 33 stream numbers of the file format that is 20 + 132 = 152 bytes.
// It must follow every change to state_section, because read_state refuses any other size.
const size_t STATE_SIZE = 4 + 8 + 4 + 4 + 4 * (RNG_DEGREE + 2);

// Never returns, so callers go on to use the pointer they just tested without an else branch.
[[noreturn]] void checkpoint_no_memory() {
  orl_error_memory("checkpoint");
  orl_quit(1);
}

// The path and the reason fill the message; the failure is recorded as one of format, unlike the
// unreadable file of checkpoint_unreadable.
[[noreturn]] void checkpoint_corrupted(const char* path, const char* what) {
  orl_error_of(ORL_FAILURE_FORMAT, "Checkpoint %s is corrupted: %s", path, what);
  orl_quit(1);
}

void hash_context_free(EVP_MD_CTX* context) { EVP_MD_CTX_free(context); }
using hash_guard = orl_guard<EVP_MD_CTX, hash_context_free>;

// Returns a context ready for SHA-256 updates. The caller owns it and puts it in a hash_guard; a
// failure of either OpenSSL call ends the program through checkpoint_no_memory, so the result is
// never null.
EVP_MD_CTX* hash_start() {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (!context) checkpoint_no_memory();
  if (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
    // No guard holds the context yet, so it is freed by hand here.
    EVP_MD_CTX_free(context);
    checkpoint_no_memory();
  }
  return context;
}

// ---- Little-endian numbers ---------------------------------------------------------------

void put_le(unsigned char* at, uint64_t value, int bytes) {
  // Shifting the value, not copying its memory, makes the bytes the same on every machine: 300 in
  // 4 bytes is 2C 01 00 00.
  for (int i = 0; i < bytes; i++) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t get_le(const unsigned char* at, int bytes) {
  uint64_t value = 0;
  // Runs from the last byte, the most significant, down to the first, undoing put_le: 00, 00, 01,
  // 2C gives 1 * 256 + 44 = 300. With fewer than 8 bytes the upper bits stay 0, so a negative
  // 32-bit number comes back only after the caller's cast to int32_t.
  for (int i = bytes - 1; i >= 0; i--) value = value << 8 | at[i];
  return value;
}

// ---- A growing block of bytes, for the small sections ------------------------------------

struct byte_buffer {
  // Owned by the buffer and released by buffer_free. The first size bytes are in use and size
  // never exceeds capacity; an empty buffer starts as null, 0, 0.
  unsigned char* data;
  size_t size;
  size_t capacity;
};

void buffer_free(byte_buffer* b) {
  if (b) orl_free(b->data);
}

// Appends count bytes, doubling the capacity from 256 until they fit: with 200 bytes held and 400
// to add, 256 becomes 512, then 1024. Growing may move the block, so no pointer into data may be
// kept across a call.
void buffer_bytes(byte_buffer* b, const void* bytes, size_t count) {
  if (b->size + count > b->capacity) {
    size_t capacity = b->capacity ? b->capacity : 256;
    while (capacity < b->size + count) capacity *= 2;
    void* grown = orl_realloc_array(b->data, capacity, 1);
    if (!grown) checkpoint_no_memory();
    b->data = static_cast<unsigned char*>(grown);
    b->capacity = capacity;
  }
  memcpy(b->data + b->size, bytes, count);
  b->size += count;
}

// bytes may be at most 8, the size of the local array.
void buffer_number(byte_buffer* b, uint64_t value, int bytes) {
  unsigned char le[8];
  put_le(le, value, bytes);
  buffer_bytes(b, le, static_cast<size_t>(bytes));
}

// The length goes first and no NUL is stored; reader_text reads this form back.
void buffer_text(byte_buffer* b, const char* text) {
  const size_t length = strlen(text);
  buffer_number(b, length, 4);
  buffer_bytes(b, text, length);
}

// ---- The settings as named texts ----------------------------------------------------------

// The settings are the kept rows of the parameter table (control/param_table.h), each under its
// name; a text not given is left out.

bool setting_is_text(const param_desc& d) { return d.type == PARAM_PATH; }

// A kept number as a double, to be held to its range.
double setting_number(const run_params* s, const param_desc& d) {
  // A path row would fall to the default case and be read as an int, so callers test
  // setting_is_text first.
  switch (d.type) {
    case PARAM_FLOAT:
      return *param_at<float>(s, &d);
    case PARAM_SECONDS:
      return *param_at<double>(s, &d);
    case PARAM_LONG:
      return static_cast<double>(*param_at<long long>(s, &d));
    default:
      return *param_at<int>(s, &d);
  }
}

// The value of one setting as text into value (room for 64 bytes), or the borrowed text.
const char* setting_value(const run_params* s, const param_desc& d, char* value) {
  switch (d.type) {
    case PARAM_PATH:
      return *param_at<const char*>(s, &d);
    case PARAM_FLOAT:
      // "%a" writes the binary value exactly in hexadecimal, so no digits are lost: 0.5 can be
      // written as 0x1p-1. A float widens to double without change, and narrowing it again in
      // setting_store gives the same float.
      snprintf(value, 64, "%a", static_cast<double>(*param_at<float>(s, &d)));
      return value;
    case PARAM_SECONDS:
      snprintf(value, 64, "%a", *param_at<double>(s, &d));
      return value;
    case PARAM_LONG:
      snprintf(value, 64, "%lld", *param_at<long long>(s, &d));
      return value;
    default:
      snprintf(value, 64, "%d", *param_at<int>(s, &d));
      return value;
  }
}

// The text a checkpoint keeps of d, or null when it keeps none: a parameter not kept, a text
// not given, a number kept only when set that is 0.
const char* kept_text(const run_params* s, const param_desc& d, char* value) {
  if (d.kept == PARAM_NOT_KEPT) return nullptr;
  // Such a row is left out at 0, and read_settings does not insist on it: the record there starts
  // zeroed, so an absent number reads as 0.
  if (d.kept == PARAM_KEPT_WHEN_SET && !setting_is_text(d) && setting_number(s, d) == 0.0)
    return nullptr;
  return setting_value(s, d, value);
}

// The count stands before the pairs, so the table is walked twice, with kept_text making the same
// choice both times. The value array is reused for each row, which is why its text is copied into
// b before the next one.
void settings_section(byte_buffer* b, const run_params* s) {
  char value[64];
  uint32_t count = 0;
  for (int k = 0; k < param_count(); k++)
    if (kept_text(s, param_table()[k], value)) ++count;
  buffer_number(b, count, 4);
  for (int k = 0; k < param_count(); k++) {
    const param_desc& d = param_table()[k];
    const char* text = kept_text(s, d, value);
    if (!text) continue;
    buffer_text(b, d.name);
    buffer_text(b, text);
  }
}

void inputs_section(byte_buffer* b, const checkpoint* c) {
  buffer_number(b, static_cast<uint64_t>(c->input_count), 4);
  for (int i = 0; i < c->input_count; i++) {
    buffer_text(b, c->inputs[i].path);
    buffer_number(b, c->inputs[i].size, 8);
    buffer_bytes(b, c->inputs[i].hash, CHECKPOINT_HASH_SIZE);
  }
}

// The order and widths here are those read_state reads, and together they make STATE_SIZE.
void state_section(byte_buffer* b, const checkpoint* c) {
  buffer_number(b, static_cast<uint32_t>(c->generation), 4);
  buffer_number(b, static_cast<uint64_t>(c->stats_log_end), 8);
  buffer_number(b, static_cast<uint32_t>(c->seed_fixed), 4);
  buffer_number(b, c->seed, 4);
  for (int i = 0; i < RNG_DEGREE; i++)
    buffer_number(b, static_cast<uint32_t>(c->stream.state[i]), 4);
  buffer_number(b, static_cast<uint32_t>(c->stream.front), 4);
  buffer_number(b, static_cast<uint32_t>(c->stream.rear), 4);
}

void refinement_section(byte_buffer* b, const checkpoint* c) {
  // The stop reason has a fixed width, and the text after it runs to the end of the section, so
  // the text needs no length of its own.
  buffer_number(b, static_cast<uint32_t>(c->search_stop), 4);
  buffer_bytes(b, c->refinement, c->refinement_size);
}

void rank_section(byte_buffer* b, const checkpoint* c) {
  buffer_number(b, static_cast<uint32_t>(c->job_rank), 4);
  buffer_number(b, static_cast<uint32_t>(c->job_ranks), 4);
}

// ---- Writing: every byte goes to the file and the running checksum -----------------------

struct checkpoint_sink {
  FILE* stream;
  EVP_MD_CTX* hash;
};

// Everything the checksum covers must pass through here, or the digest would not match the file.
// The result of fwrite is not looked at on each call; stdio keeps a write error in the stream's
// error flag.
void sink_bytes(checkpoint_sink* sink, const void* bytes, size_t count) {
  fwrite(bytes, 1, count, sink->stream);
  EVP_DigestUpdate(sink->hash, bytes, count);
}

void sink_number(checkpoint_sink* sink, uint64_t value, int bytes) {
  unsigned char le[8];
  put_le(le, value, bytes);
  sink_bytes(sink, le, static_cast<size_t>(bytes));
}

// The tag is exactly four bytes, without a NUL. Tag and length are the SECTION_HEAD bytes that
// checkpoint_write counts for each section.
void sink_section(checkpoint_sink* sink, const char* tag, const byte_buffer* b) {
  sink_bytes(sink, tag, 4);
  sink_number(sink, b->size, 8);
  sink_bytes(sink, b->data, b->size);
}

// Writes the members straight to the sink rather than through a byte_buffer, so that memory does
// not grow with N * N2. The section length is computed beforehand and must equal the member_bytes
// of checkpoint_write.
void sink_members(checkpoint_sink* sink, const checkpoint* c, alignment* const* members) {
  // Both factors are widened before multiplying, so the product is not held to the range of int.
  const uint64_t count = static_cast<uint64_t>(c->member_count) * static_cast<uint64_t>(c->degree);
  sink_bytes(sink, "MEMB", 4);
  sink_number(sink, 8 + 4 * count, 8);
  sink_number(sink, static_cast<uint32_t>(c->member_count), 4);
  sink_number(sink, static_cast<uint32_t>(c->degree), 4);
  unsigned char chunk[4096];
  size_t used = 0;
  for (int m = 0; m < c->member_count; m++) {
    const int* elements = members[m]->perm->elements;
    for (int i = 0; i < c->degree; i++) {
      put_le(chunk + used, static_cast<uint32_t>(elements[i]), 4);
      used += 4;
      // The chunk holds 1024 entries of 4 bytes, so used meets its size exactly and can't step
      // over it. The chunk carries on from one member to the next.
      if (used == sizeof chunk) {
        sink_bytes(sink, chunk, used);
        used = 0;
      }
    }
  }
  // What is left after the last full chunk; it may be nothing.
  sink_bytes(sink, chunk, used);
}

// ---- Reading -------------------------------------------------------------------------------

// A bounded read position in one section; any read past its end marks it bad.
struct reader {
  const unsigned char* data;
  size_t size;
  size_t at;
  bool bad;
};

const unsigned char* reader_take(reader* r, size_t count) {
  // at never exceeds size, so the subtraction can't wrap. Testing at + count against size instead
  // could wrap for a huge length read from the file and let it through.
  if (r->bad || count > r->size - r->at) {
    r->bad = true;
    return nullptr;
  }
  const unsigned char* at = r->data + r->at;
  r->at += count;
  return at;
}

uint64_t reader_number(reader* r, int bytes) {
  const unsigned char* at = reader_take(r, static_cast<size_t>(bytes));
  // A failed read gives 0, which is also a proper value, so callers must look at bad before they
  // rely on the number. Since bad stays set, one look after several reads is enough.
  return at ? get_le(at, bytes) : 0;
}

// A heap copy of the next text; null when it is cut off or holds a NUL byte (r marked bad).
char* reader_text(reader* r) {
  const size_t length = reader_number(r, 4);
  // The length is held against the section before anything is allocated, so a false length can't
  // ask for gigabytes.
  const unsigned char* bytes = reader_take(r, length);
  if (!bytes) return nullptr;
  // A NUL inside would make the C string shorter than the stored text, so that a path or name
  // would stand for something other than what was written.
  if (memchr(bytes, '\0', length)) {
    r->bad = true;
    return nullptr;
  }
  char* text = static_cast<char*>(orl_malloc(length + 1));
  if (!text) checkpoint_no_memory();
  memcpy(text, bytes, length);
  text[length] = '\0';
  return text;
}

// The whole text must be the number.
bool parse_int(const char* text, int* value) {
  long long v = 0;
  if (orl_number_integer(text, INT32_MIN, INT32_MAX, &v) != ORL_NUMBER_OK) return false;
  *value = static_cast<int>(v);
  return true;
}

bool parse_long(const char* text, long long* value) {
  return orl_number_integer(text, LLONG_MIN, LLONG_MAX, value) == ORL_NUMBER_OK;
}

bool parse_double(const char* text, double* value) {
  return orl_number_decimal(text, value) == ORL_NUMBER_OK;
}

// Stores one setting; false for a value that is not of its kind.
bool setting_store(run_params* s, const param_desc& d, char* text) {
  // A path is not copied: the settings take over the heap text, and checkpoint_delete frees it.
  if (setting_is_text(d)) {
    *param_at<const char*>(s, &d) = text;
    return true;
  }
  // The text of a number is needed only for parsing, so the guard frees it on every return below.
  orl_block_guard owned(text);
  double v = 0;
  if (d.type == PARAM_LONG) return parse_long(text, param_at<long long>(s, &d));
  if (d.type != PARAM_FLOAT && d.type != PARAM_SECONDS)
    return parse_int(text, param_at<int>(s, &d));
  if (!parse_double(text, &v)) return false;
  if (d.type == PARAM_FLOAT)
    *param_at<float>(s, &d) = static_cast<float>(v);
  else
    *param_at<double>(s, &d) = v;
  return true;
}

// The kept row called name, or null.
const param_desc* kept_setting(const char* name) {
  const param_desc* d = param_named(name);
  return d && d->kept != PARAM_NOT_KEPT ? d : nullptr;
}

void read_settings(reader* r, checkpoint* c, const char* path) {
  // One flag per row of the table, indexed by the row's distance from its start; it catches a
  // repeated name here and a row never given below.
  bool seen[PARAM_MAX_ROWS] = {};
  const uint64_t count = reader_number(r, 4);
  for (uint64_t k = 0; k < count && !r->bad; k++) {
    orl_block_guard name(reader_text(r));
    // Not guarded, because setting_store takes the text over; the branch that refuses the name
    // before that call has to free it.
    char* value = reader_text(r);
    if (r->bad) break;
    const param_desc* d = kept_setting(static_cast<const char*>(name.get()));
    // A repeated path would also overwrite the pointer to the first text and lose it.
    if (!d || seen[d - param_table()]) {
      orl_free(value);
      checkpoint_corrupted(path, "its settings are not those of a run");
    }
    seen[d - param_table()] = true;
    if (!setting_store(&c->settings, *d, value))
      checkpoint_corrupted(path, "a setting is not a number");
  }
  // The section must end exactly where the last pair does; bytes left over are refused just like a
  // section that is too short.
  if (r->bad || r->at != r->size) checkpoint_corrupted(path, "its settings are cut off");
  for (int k = 0; k < param_count(); k++)
    if (!seen[k] && param_table()[k].kept == PARAM_KEPT)
      checkpoint_corrupted(path, "a setting is missing");
}

void read_inputs(reader* r, checkpoint* c, const char* path) {
  const uint64_t count = reader_number(r, 4);
  // The bound comes before the allocation and keeps a false count from sizing it.
  if (r->bad || count > RUN_PARAMS_MAX_INPUTS)
    checkpoint_corrupted(path, "its input files are cut off");
  // At least one entry is asked for, since an allocation of zero bytes may give null, which the
  // next line would take for lack of memory.
  c->inputs =
      static_cast<checkpoint_input*>(orl_calloc(count ? count : 1, sizeof(checkpoint_input)));
  if (!c->inputs) checkpoint_no_memory();
  for (uint64_t i = 0; i < count; i++) {
    checkpoint_input* input = &c->inputs[c->input_count];
    input->path = reader_text(r);
    if (r->bad) break;
    // Counted as soon as its path is stored, so input_count covers exactly the entries whose path
    // checkpoint_delete must free. A size or hash that is cut off marks the reader bad and ends
    // the loop on its next turn, or is caught after it.
    ++c->input_count;
    input->size = reader_number(r, 8);
    const unsigned char* hash = reader_take(r, CHECKPOINT_HASH_SIZE);
    if (hash) memcpy(input->hash, hash, CHECKPOINT_HASH_SIZE);
  }
  if (r->bad || r->at != r->size) checkpoint_corrupted(path, "its input files are cut off");
}

void read_state(reader* r, checkpoint* c, const char* path) {
  // With the size settled first, none of the reads below can run past the end, so bad is not
  // tested again. The values themselves are judged later, by checkpoint_in_range.
  if (r->size != STATE_SIZE) checkpoint_corrupted(path, "its state is cut off");
  c->generation = static_cast<int32_t>(reader_number(r, 4));
  c->stats_log_end = static_cast<int64_t>(reader_number(r, 8));
  c->seed_fixed = static_cast<int32_t>(reader_number(r, 4));
  c->seed = static_cast<uint32_t>(reader_number(r, 4));
  for (int i = 0; i < RNG_DEGREE; i++)
    c->stream.state[i] = static_cast<int32_t>(reader_number(r, 4));
  c->stream.front = static_cast<int32_t>(reader_number(r, 4));
  c->stream.rear = static_cast<int32_t>(reader_number(r, 4));
}

// The search's stop reason, then the text: no NUL inside, so that it reads as one string.
void read_refinement(reader* r, checkpoint* c, const char* path) {
  c->search_stop = static_cast<int32_t>(reader_number(r, 4));
  if (r->bad || c->search_stop < RUN_STOP_NONE || c->search_stop > RUN_STOP_INTERRUPTED)
    checkpoint_corrupted(path, "its refinement is damaged");
  // All that is left is the text, so this read can't fail, and an empty text still gives a pointer
  // that is not null.
  const size_t length = r->size - r->at;
  const unsigned char* text = reader_take(r, length);
  if (memchr(text, '\0', length)) checkpoint_corrupted(path, "its refinement is damaged");
  char* copy = static_cast<char*>(orl_malloc(length + 1));
  if (!copy) checkpoint_no_memory();
  memcpy(copy, text, length);
  copy[length] = '\0';
  c->refinement = copy;
  c->refinement_size = length;
}

// Each member must be a permutation of 0 .. degree-1; seen is degree zeroed entries.
bool members_valid(const int32_t* members, int count, int degree, unsigned char* seen) {
  for (int m = 0; m < count; m++) {
    const int32_t* perm = members + static_cast<size_t>(m) * static_cast<size_t>(degree);
    memset(seen, 0, static_cast<size_t>(degree));
    for (int i = 0; i < degree; i++) {
      // The range is tested before the entry is used as an index into seen. For degree 4, 2 0 3 1
      // passes and 2 0 2 1 fails at its third entry. With degree distinct values below degree,
      // none can be left out, so no further count is needed.
      if (perm[i] < 0 || perm[i] >= degree || seen[perm[i]]) return false;
      seen[perm[i]] = 1;
    }
  }
  return true;
}

void read_members(reader* r, checkpoint* c, const char* path) {
  const uint64_t count = reader_number(r, 4);
  const uint64_t degree = reader_number(r, 4);
  // The size is divided rather than count and degree multiplied, so large numbers can't overflow.
  // For 3 members of 5 entries, 60 bytes must remain: 60 / 4 / 5 = 3 and 60 % 20 = 0. With 61
  // bytes the quotient is still 3, and only the remainder, 1, shows the extra byte. Zero is
  // refused first because degree is a divisor.
  if (r->bad || count < 1 || degree < 1 || count > INT32_MAX || degree > INT32_MAX ||
      (r->size - r->at) / 4 / degree != count || (r->size - r->at) % (4 * degree) != 0)
    checkpoint_corrupted(path, "its members are cut off");
  c->member_count = static_cast<int>(count);
  c->degree = static_cast<int>(degree);
  c->members = static_cast<int32_t*>(orl_malloc_array(count * degree, sizeof(int32_t)));
  if (!c->members) checkpoint_no_memory();
  for (uint64_t k = 0; k < count * degree; k++)
    c->members[k] = static_cast<int32_t>(reader_number(r, 4));
  // Scratch for members_valid, which clears it before each member.
  orl_block_guard seen(orl_malloc(degree));
  if (!seen.get()) checkpoint_no_memory();
  if (!members_valid(c->members, c->member_count, c->degree,
                     static_cast<unsigned char*>(seen.get())))
    checkpoint_corrupted(path, "a member is not a permutation");
}

// Every kept number within its range (the table's), which rejects NaN too.
bool settings_in_range(const run_params* s) {
  for (int k = 0; k < param_count(); k++) {
    const param_desc& d = param_table()[k];
    if (d.kept == PARAM_NOT_KEPT || setting_is_text(d)) continue;
    const double v = setting_number(s, d);
    // Written as a negated conjunction because comparisons with NaN are false: v < least || v >
    // most would let NaN through.
    if (!(v >= d.least && v <= d.most)) return false;
  }
  return true;
}

// The parameters of a run that launch_check lets through, and a state that fits them.
bool checkpoint_in_range(const checkpoint* c) {
  // The sections may come in any order, so rules that tie one to another are checked only here,
  // when all are read: member_count against the population size, the generation against the number
  // of generations. For a refinement the stop reason must be RUN_STOP_NONE exactly at the last
  // generation: with 1000 generations, a search that ended at 400 needs another reason.
  const run_params& s = c->settings;
  return settings_in_range(&s) && s.elite_count < s.population_size &&
         s.output_frequency <= s.number_of_generations &&
         s.number_of_threads <= s.population_size && c->generation >= 0 &&
         c->generation <= s.number_of_generations && c->stats_log_end >= 0 &&
         (c->seed_fixed == 0 || c->seed_fixed == 1) && c->member_count == s.population_size &&
         rng_valid(&c->stream) &&
         (c->phase != CHECKPOINT_PHASE_REFINE ||
          (c->search_stop == RUN_STOP_NONE) == (c->generation == s.number_of_generations));
}

// The fingerprinted files must be the settings' inputs, in their order.
bool inputs_match_settings(const checkpoint* c) {
  const char* paths[RUN_PARAMS_MAX_INPUTS];
  // Gathers borrowed paths from the settings; nothing here is to be freed.
  const int count = run_params_inputs(&c->settings, paths);
  if (count != c->input_count) return false;
  for (int i = 0; i < count; i++)
    if (strcmp(paths[i], c->inputs[i].path) != 0) return false;
  return true;
}

// The rank of an island job's checkpoint, and the job's ranks.
void read_rank(reader* r, checkpoint* c, const char* path) {
  const uint64_t rank = reader_number(r, 4);
  const uint64_t ranks = reader_number(r, 4);
  // A rank below ranks fits an int once ranks does. A stored ranks of 0 is refused, because 0 in
  // the record means that no rank was stored.
  if (r->bad || ranks < 1 || rank >= ranks || ranks > INT_MAX)
    checkpoint_corrupted(path, "its rank is out of range");
  c->job_rank = static_cast<int>(rank);
  c->job_ranks = static_cast<int>(ranks);
}

// The sections of the body, each known one once; unknown ones are skipped, and so is the
// refinement's in a checkpoint of the search. The rank's is optional.
void read_body(const unsigned char* body, size_t size, checkpoint* c, const char* path) {
  // Same order as parts. The first four are required in either phase, RANK is optional, and REFN
  // comes last so that known = 5 leaves it out for a search.
  static const char* const tags[] = {"SETS", "INPT", "STAT", "MEMB", "RANK", "REFN"};
  void (*const parts[])(reader*, checkpoint*, const char*) = {
      read_settings, read_inputs, read_state, read_members, read_rank, read_refinement};
  const int known = c->phase == CHECKPOINT_PHASE_REFINE ? 6 : 5;
  bool seen[6] = {};
  reader body_reader{body, size, 0, false};
  // Each turn either moves on by at least the 12 bytes of a section head or ends the program, so
  // the loop ends even for sections of length 0.
  while (body_reader.at < size) {
    const unsigned char* tag = reader_take(&body_reader, 4);
    const uint64_t length = reader_number(&body_reader, 8);
    const unsigned char* contents = reader_take(&body_reader, length);
    if (!tag || !contents) checkpoint_corrupted(path, "a section is cut off");
    for (int k = 0; k < known; k++) {
      if (memcmp(tag, tags[k], 4) != 0) continue;
      if (seen[k]) checkpoint_corrupted(path, "a section is repeated");
      seen[k] = true;
      // Each section gets a reader of its own, so a parser can't run on into the next section.
      reader part{contents, length, 0, false};
      parts[k](&part, c, path);
    }
  }
  for (int k = 0; k < 4; k++)
    if (!seen[k]) checkpoint_corrupted(path, "a section is missing");
  if (known == 6 && !seen[5]) checkpoint_corrupted(path, "its refinement is missing");
  // Must follow the section checks above, and comes before the inputs are compared with the
  // settings.
  if (!checkpoint_in_range(c)) checkpoint_corrupted(path, "its settings are out of range");
  if (!inputs_match_settings(c))
    checkpoint_corrupted(path, "its input files are not those of its settings");
}

checkpoint_stamp stamp_of(const struct stat& info) {
  const auto nanoseconds = [](const struct timespec& t) {
    // Seconds are widened to 64 bits before multiplying: 2 s and 5 ns make 2000000005.
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  return checkpoint_stamp{1,
                          static_cast<uint64_t>(info.st_dev),
                          static_cast<uint64_t>(info.st_ino),
                          static_cast<int64_t>(info.st_size),
                          nanoseconds(info.st_mtim),
                          nanoseconds(info.st_ctim)};
}

[[noreturn]] void checkpoint_truncated(const char* path) {
  orl_error_of(ORL_FAILURE_FORMAT, "Checkpoint %s is truncated", path);
  orl_quit(1);
}

// Magic line, version and length against the file's size, from the file's first bytes (head:
// its first HEAD_SIZE bytes, or all of a shorter file); returns the body's length.
size_t check_head(const unsigned char* head, size_t size, const char* path) {
  // A short file counts as truncated only if its bytes begin the magic line: "ORLAN" is a
  // truncated checkpoint, while an empty file or "hello" is not a checkpoint.
  if (size < MAGIC_SIZE) {
    if (size > 0 && memcmp(head, MAGIC, size) == 0) checkpoint_truncated(path);
    orl_error_of(ORL_FAILURE_FORMAT, "Not an ORLAN++ checkpoint: %s", path);
    orl_quit(1);
  }
  if (memcmp(head, MAGIC, MAGIC_SIZE) != 0) {
    orl_error_of(ORL_FAILURE_FORMAT, "Not an ORLAN++ checkpoint: %s", path);
    orl_quit(1);
  }
  if (size < MAGIC_SIZE + 4) checkpoint_truncated(path);
  const uint32_t version = static_cast<uint32_t>(get_le(head + MAGIC_SIZE, 4));
  // Decided before the length is read, since the rest of the layout is that of this version alone.
  if (version != CHECKPOINT_VERSION) {
    orl_error("Checkpoint %s has format version %u; this program reads version %d", path, version,
              CHECKPOINT_VERSION);
    orl_quit(1);
  }
  // Guarantees at least 35 + 32 = 67 bytes, so the subtraction for room can't wrap.
  if (size < HEAD_SIZE + CHECKPOINT_HASH_SIZE) checkpoint_truncated(path);
  const uint64_t body = get_le(head + MAGIC_SIZE + 8, 8);
  // What the file's size leaves for the body: 1000 bytes leave 933. A stated length of 934 means a
  // truncated file, and one of 932 means bytes after the end.
  const size_t room = size - HEAD_SIZE - CHECKPOINT_HASH_SIZE;
  if (body > room) checkpoint_truncated(path);
  if (body < room) checkpoint_corrupted(path, "it has bytes after its end");
  return static_cast<size_t>(body);
}

// The frame of the whole file: its head, then its checksum; returns the body's length.
size_t check_frame(const unsigned char* bytes, size_t size, const char* path) {
  const size_t body = check_head(bytes, size, path);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  // Hashes head and body, which is what sink_bytes fed to the hash when writing; the 32 bytes
  // after them are the stored digest.
  if (EVP_Digest(bytes, HEAD_SIZE + body, digest, &digest_size, EVP_sha256(), nullptr) != 1)
    checkpoint_no_memory();
  if (memcmp(digest, bytes + HEAD_SIZE + body, CHECKPOINT_HASH_SIZE) != 0)
    checkpoint_corrupted(path, "its checksum does not match");
  return body;
}

[[noreturn]] void checkpoint_unreadable(const char* path) {
  orl_error_of(ORL_FAILURE_FILE, "Couldn't read checkpoint file: %s", path);
  orl_quit(1);
}

// The whole file into a heap block of *size bytes, once its head says that its size is right:
// a file far longer than a checkpoint (a sparse one of gigabytes) is refused unread.
unsigned char* file_contents(const char* path, size_t* size) {
  orl_file_guard stream(fopen(path, "rb"));
  struct stat info;
  // The status is asked of the open stream, not of the path, so it belongs to the file being read
  // even if the path is replaced meanwhile.
  if (!stream.get() || fstat(fileno(stream.get()), &info) != 0 || !S_ISREG(info.st_mode))
    checkpoint_unreadable(path);
  const size_t length = static_cast<size_t>(info.st_size);
  unsigned char head[HEAD_SIZE];
  const size_t head_size = length < HEAD_SIZE ? length : HEAD_SIZE;
  if (fread(head, 1, head_size, stream.get()) != head_size) checkpoint_unreadable(path);
  // Called for its refusals alone; the length it returns is taken again in check_frame. It must
  // come before the allocation, which is sized by the file.
  check_head(head, length, path);
  unsigned char* bytes = static_cast<unsigned char*>(orl_malloc(length));
  if (!bytes) checkpoint_no_memory();
  memcpy(bytes, head, head_size);
  // Fewer bytes than the status gave, for instance when the file shrinks while it is read, count
  // as unreadable.
  if (fread(bytes + head_size, 1, length - head_size, stream.get()) != length - head_size) {
    orl_free(bytes);
    checkpoint_unreadable(path);
  }
  *size = length;
  return bytes;
}

}  // namespace

int checkpoint_fingerprint(const char* path, checkpoint_input* input, checkpoint_stamp* stamp) {
  orl_file_guard stream(fopen(path, "rb"));
  if (!stream.get()) return -1;
  if (stamp) {
    struct stat info;
    *stamp = checkpoint_stamp{};
    // Taken before the first read, so a write made during or after the reading shows up as a
    // difference in checkpoint_stamp_same. For anything but a regular file the stamp stays zeroed,
    // with taken 0.
    if (fstat(fileno(stream.get()), &info) == 0 && S_ISREG(info.st_mode)) *stamp = stamp_of(info);
  }
  hash_guard hash(hash_start());
  unsigned char chunk[65536];
  uint64_t size = 0;
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, stream.get())) > 0) {
    EVP_DigestUpdate(hash.get(), chunk, n);
    size += n;
  }
  // fread returns 0 both at the end and on an error; without this test the digest of a partly read
  // file would pass for the whole. On -1 input is left untouched.
  if (ferror(stream.get())) return -1;
  unsigned int digest_size = 0;
  EVP_DigestFinal_ex(hash.get(), input->hash, &digest_size);
  input->path = path;
  input->size = size;
  return 0;
}

bool checkpoint_replaceable(const char* path) {
  struct stat info;
  // The status is asked before opening, so a device or pipe is never opened just to look at its
  // first bytes.
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return true;
  orl_file_guard stream(fopen(path, "rb"));
  char head[MAGIC_SIZE];
  return stream.get() && fread(head, 1, MAGIC_SIZE, stream.get()) == MAGIC_SIZE &&
         memcmp(head, MAGIC, MAGIC_SIZE) == 0;
}

bool checkpoint_stamp_same(const char* path, const checkpoint_stamp* stamp) {
  struct stat info;
  if (!stamp->taken || stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const checkpoint_stamp now = stamp_of(info);
  return now.device == stamp->device && now.inode == stamp->inode && now.size == stamp->size &&
         now.modified_ns == stamp->modified_ns && now.changed_ns == stamp->changed_ns;
}

void checkpoint_write(const char* path, const checkpoint* c, alignment* const* members) {
  byte_buffer sets{nullptr, 0, 0}, inputs{nullptr, 0, 0}, state{nullptr, 0, 0},
      refinement{nullptr, 0, 0}, rank{nullptr, 0, 0};
  // The guards hold the local buffers and free their data on return, while the structs themselves
  // live on the stack.
  orl_guard<byte_buffer, buffer_free> sets_guard(&sets), inputs_guard(&inputs), state_guard(&state),
      refinement_guard(&refinement), rank_guard(&rank);
  settings_section(&sets, &c->settings);
  inputs_section(&inputs, c);
  state_section(&state, c);
  const bool refining = c->phase == CHECKPOINT_PHASE_REFINE;
  if (refining) refinement_section(&refinement, c);
  const bool ranked = c->job_ranks > 0;
  if (ranked) rank_section(&rank, c);
  const uint64_t member_bytes =
      8 + 4 * static_cast<uint64_t>(c->member_count) * static_cast<uint64_t>(c->degree);
  // The body length stands in the head, before the sections, so each size must be known by now:
  // the small sections are built in memory and the members' size is computed. The two flags count
  // as 0 or 1, so a ranked refinement has 6 heads, 72 bytes. The size of a section left out is 0.
  // A new section must be added to this sum, or check_head will refuse the file.
  const uint64_t body = (4 + refining + ranked) * SECTION_HEAD + sets.size + inputs.size +
                        state.size + member_bytes + refinement.size + rank.size;

  hash_guard hash(hash_start());
  // Opened only once the sections are built. The guard discards the output unless it is released
  // to the commit at the end.
  orl_guard<orl_output, orl_output_discard> out(
      orl_output_open(path, "checkpoint_write", ORL_OUTPUT_DURABLE));
  checkpoint_sink sink{out->stream, hash.get()};
  sink_bytes(&sink, MAGIC, MAGIC_SIZE);
  sink_number(&sink, CHECKPOINT_VERSION, 4);
  sink_number(&sink, static_cast<uint32_t>(c->phase), 4);
  sink_number(&sink, body, 8);
  sink_section(&sink, "SETS", &sets);
  sink_section(&sink, "INPT", &inputs);
  sink_section(&sink, "STAT", &state);
  sink_members(&sink, c, members);
  if (refining) sink_section(&sink, "REFN", &refinement);
  if (ranked) sink_section(&sink, "RANK", &rank);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  EVP_DigestFinal_ex(hash.get(), digest, &digest_size);
  // Written past the sink: the hash is already finished, and the digest does not cover itself.
  fwrite(digest, 1, CHECKPOINT_HASH_SIZE, out->stream);
  orl_output_commit(out.release());
}

checkpoint* checkpoint_read(const char* path) {
  size_t size = 0;
  orl_block_guard bytes(file_contents(path, &size));
  const unsigned char* data = static_cast<const unsigned char*>(bytes.get());
  // Comes before any field is interpreted, so a damaged phase number is reported as a checksum
  // that does not match, not as an unknown phase.
  const size_t body = check_frame(data, size, path);
  const uint32_t phase = static_cast<uint32_t>(get_le(data + MAGIC_SIZE + 4, 4));
  if (phase != CHECKPOINT_PHASE_SEARCH && phase != CHECKPOINT_PHASE_REFINE) {
    orl_error("Checkpoint %s is of phase %u, which this program cannot resume", path, phase);
    orl_quit(1);
  }
  // Zeroed, so that pointers are null and counts 0 while the record is only partly filled, and
  // job_ranks stays 0 when there is no RANK section.
  orl_guard<checkpoint, checkpoint_delete> c(
      static_cast<checkpoint*>(orl_calloc(1, sizeof(checkpoint))));
  if (!c.get()) checkpoint_no_memory();
  // Set before read_body, which chooses by it the sections it knows and requires.
  c->phase = static_cast<int>(phase);
  read_body(data + HEAD_SIZE, body, c.get(), path);
  return c.release();
}

void checkpoint_inputs_check(const checkpoint* c, const char* checkpoint_path,
                             checkpoint_stamp* stamps) {
  for (int i = 0; i < c->input_count; i++) {
    const checkpoint_input& was = c->inputs[i];
    checkpoint_input now;
    // A stamps array that is not null needs room for input_count entries.
    if (checkpoint_fingerprint(was.path, &now, stamps ? &stamps[i] : nullptr) != 0) {
      orl_error_of(ORL_FAILURE_FILE, "Input file %s of checkpoint %s cannot be read", was.path,
                   checkpoint_path);
      orl_quit(1);
    }
    // The sizes are compared first, since they give the more telling message; the digests then
    // decide between files of equal length.
    if (now.size != was.size) {
      orl_error("Input file %s has changed since checkpoint %s: %" PRIu64 " bytes, were %" PRIu64,
                was.path, checkpoint_path, now.size, was.size);
      orl_quit(1);
    }
    if (memcmp(now.hash, was.hash, CHECKPOINT_HASH_SIZE) != 0) {
      orl_error("Input file %s has changed since checkpoint %s: its contents differ", was.path,
                checkpoint_path);
      orl_quit(1);
    }
  }
}

// Meant for records that own their texts; one put together for checkpoint_write borrows them and
// must not come here.
void checkpoint_delete(checkpoint* c) {
  if (!c) return;
  for (int k = 0; k < param_count(); k++) {
    const param_desc& d = param_table()[k];
    // The same test by which read_settings stores a path as a heap text, so exactly those are
    // freed.
    if (d.kept != PARAM_NOT_KEPT && setting_is_text(d))
      orl_free(const_cast<char*>(*param_at<const char*>(&c->settings, &d)));
  }
  // Needs the entries of inputs, so it runs before the array itself is freed.
  for (int i = 0; i < c->input_count; i++) orl_free(const_cast<char*>(c->inputs[i].path));
  orl_free(c->inputs);
  orl_free(c->members);
  orl_free(const_cast<char*>(c->refinement));
  orl_free(c);
}
