// SPDX-License-Identifier: MIT
// The parameters of one run, as the window's fields (or the batch tool's options) hold them.
#ifndef ORLAN_RUN_ORLANPARAMS_H
#define ORLAN_RUN_ORLANPARAMS_H

#include "align/carrier.h"  // the edge measure codes

struct orlanparams {
  char* source_graph_file;            // Network 1 path; owned, never null
  char* target_graph_file;            // Network 2 path; owned, never null
  char* output_dir;                   // owned, never null
  char* output_name;                  // owned, never null
  char* output_file_prefix;           // output_dir "/" output_name, built at each launch; or null
  int population_size;                // 15000
  int number_of_generations;          // 2000
  int number_of_threads;              // usable processors (numprocs), at least 1
  char* initial_population_file;      // or null for none
  float fraction_elite;               // 0.5
  int output_frequency;               // 0
  float edge_node_weight;             // alpha, 0.5
  int node_optimizing_measure;        // 1 when the node similarity file is selected
  char* node_matrix_comparison_file;  // or null
  int edge_optimizing_measure;        // ORL_MEASURE_EC, ORL_MEASURE_ICS or ORL_MEASURE_S3 (default)
  // Sparse node similarity (the window's "Pairs File"):
  char* similarity_pairs_file;  // "name1 name2 value" lines instead of the matrix, or null
  int similarity_raw;           // 1: values above 1 are not scaled (the batch tool only)
  int elite_count;              // computed at launch
  int naming;  // how the launch's messages name the fields: PARAM_BY_FIELD (the window's
               // labels, the default), PARAM_BY_OPTION (orlan-batch's options) or
               // PARAM_BY_KEYWORD (the Python keywords)
};

/* orlanparams_default_threads: numprocs() (parallel/processors.h: the processors of the
 * affinity mask, else those online) raised to at least 1; the default thread count of the
 * window, orlan-batch and orlan-islands. */
int orlanparams_default_threads(void);

/* orlanparams_create: a record holding the defaults (empty texts, no optional files). Null
 * when memory runs out. */
orlanparams* orlanparams_create(void);

/* orlanparams_delete: releases every text and the record; null does nothing. */
void orlanparams_delete(orlanparams* p);

/* orlanparams_store_text: replaces *field with a trimmed copy of text (trimwhitespace),
 * releasing the old text. Returns 0, or 1 when memory runs out (the field keeps its old text;
 * the front end reports it). */
int orlanparams_store_text(char** field, const char* text);

/* orlanparams_clear_text: releases *field and sets it to null. */
void orlanparams_clear_text(char** field);

#endif
