// SPDX-License-Identifier: MIT
// Every parameter of a run, described once: its name, orlan-batch's option and help, the
// window's field, the Python keyword, its type, default and range, and whether a checkpoint
// keeps it (and where in run_params). The option parser, the help, the checkpoint's settings,
// the messages that name a parameter and the Python keywords are all read from this table, so
// that a new parameter is one row here and the code that uses its value.
#ifndef ORLAN_CONTROL_PARAM_TABLE_H
#define ORLAN_CONTROL_PARAM_TABLE_H

#include <cstddef>

// How a value is written and kept.
enum param_type {
  PARAM_PATH,     // a path, kept as a text
  PARAM_CHOICE,   // one word of choices, kept as its index (an int)
  PARAM_INT,      // a whole number, kept as an int
  PARAM_FLOAT,    // a decimal number, kept as a float
  PARAM_SECONDS,  // a decimal number, kept as a double
  PARAM_LONG,     // a whole number, kept as a long long
  PARAM_SWITCH,   // an option without a value: 1 when given, kept as an int
  PARAM_ACTION    // an option that asks for something else than a run (--help)
};

// Whether checkpoints keep a parameter.
enum param_kept {
  PARAM_NOT_KEPT = 0,
  PARAM_KEPT = 1,           // every checkpoint has it
  PARAM_KEPT_OPTIONAL = 2,  // a checkpoint may lack it (a text not given, or a number that
                            // older checkpoints did not have): it is then null or 0 (off)
  PARAM_KEPT_WHEN_SET = 3,  // as PARAM_KEPT_OPTIONAL, and a number written only when it is not
                            // 0, so that the checkpoints of runs without it stay as they were
};

struct param_desc {
  const char* name;     // the parameter's name, the checkpoint's name of the setting
  const char* option;   // orlan-batch's long option without "--", or null
  const char* value;    // the option's value in the help ("PATH"), or null for a switch
  const char* help;     // the help's description, lines separated by "\n", or null: not listed;
                        // "%R" in a line stands for the options that may be given with
                        // --resume, the line then wrapped to the help's width
  const char* field;    // the window's field label, or null
  const char* keyword;  // the keyword of Python's align(), or null
  int type;             // PARAM_*
  const char* choices;  // PARAM_CHOICE: the words, "|" between them, index order; else null
  double fallback;      // the default of a number (of a choice: its index); 0 is none
  double least;         // the range a kept number lies in
  double most;
  int kept;          // PARAM_NOT_KEPT, PARAM_KEPT or PARAM_KEPT_OPTIONAL
  size_t offset;     // where run_params holds it, when kept
  int with_resume;   // 1: may be given with --resume (a resumed run takes the rest from
                     // its checkpoint)
  int required = 0;  // 1: a run (or a scoring) needs the option
  char letter = 0;   // the option's one-letter form ("-h"), or 0
};

// The most rows the table may have (a command line's given options are one bit each).
enum { PARAM_MAX_ROWS = 64 };

/* param_table: the rows, in the order of orlan-batch's help; param_count: how many. */
const param_desc* param_table(void);
int param_count(void);

/* param_named: the row of the parameter called name, or null. Cost: O(rows). */
const param_desc* param_named(const char* name);

/* param_default: the default (fallback) of the parameter called name; 0 for a name not in the
 * table. Cost: O(rows). */
double param_default(const char* name);

/* param_choice: the index of word among d's choices, or -1. Cost: O(choices). */
int param_choice(const param_desc* d, const char* word);

struct run_params;

/* param_at: the field of *s that the kept parameter d is held in, as a T (the type its row
 * names: float, double, long long, int or const char*). Cost: O(1). */
template <class T>
T* param_at(run_params* s, const param_desc* d) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(s) + d->offset);
}
template <class T>
const T* param_at(const run_params* s, const param_desc* d) {
  return reinterpret_cast<const T*>(reinterpret_cast<const char*>(s) + d->offset);
}

/* param_read: text as the value of the kept parameter d (not an action) into *s: a path as it
 * is (borrowed; the empty text is refused), a switch as 1, a choice as the index of its word, a
 * number when the whole text is one of d's type within d's range. Returns 0, or 1 with *s
 * untouched. Cost: one strtod or strtoll. */
int param_read(const param_desc* d, const char* text, run_params* s);

/* param_set_default: d's default (its fallback; a path none) into *s, for the kept parameter d.
 * Never fails. */
void param_set_default(const param_desc* d, run_params* s);

/* param_copy: the value of the kept parameter d from *from into *to. Never fails. */
void param_copy(const param_desc* d, const run_params* from, run_params* to);

// How a message names a parameter: as the window's field ("\"Number of Generations\""), as
// orlan-batch's option ("--generations") or as the Python keyword ("generations").
enum param_naming { PARAM_BY_FIELD = 0, PARAM_BY_OPTION = 1, PARAM_BY_KEYWORD = 2 };

/* param_label: the name of the parameter called name in messages, as naming asks: the field
 * label in double quotes, "--" and the option, or the keyword (the field falling back on the
 * option, the option and the keyword on the option, then the field, when the row has not the
 * one asked for). A static text; the name
 * itself for a name not in the table. */
const char* param_label(const char* name, int naming);

#endif
