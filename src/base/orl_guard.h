// SPDX-License-Identifier: MIT
// Scope guards that release a run's records as an abandoned run (orl_abandon) passes through.
//
//   orl_guard<graph, graph_delete> g(graph_malloc());
//   ... work that may call orl_quit() ...
//   return g.release();   // the caller owns it now
#ifndef ORLAN_BASE_ORL_GUARD_H
#define ORLAN_BASE_ORL_GUARD_H

#include <cstdio>

#include "base/orl_alloc.h"

template <class T, void (*Delete)(T*)>
class orl_guard {
 public:
  explicit orl_guard(T* record = nullptr) : record_(record) {}
  ~orl_guard() { Delete(record_); }
  orl_guard(const orl_guard&) = delete;
  orl_guard& operator=(const orl_guard&) = delete;

  T* get() const { return record_; }
  T* operator->() const { return record_; }
  T* release() {
    T* r = record_;
    record_ = nullptr;
    return r;
  }
  void reset(T* record) {
    Delete(record_);
    record_ = record;
  }

 private:
  T* record_;
};

inline void orl_fclose(FILE* stream) {
  if (stream) fclose(stream);
}

using orl_file_guard = orl_guard<FILE, orl_fclose>;
using orl_block_guard = orl_guard<void, orl_free>;

#endif
