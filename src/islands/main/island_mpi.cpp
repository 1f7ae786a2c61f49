// SPDX-License-Identifier: MIT
#include "islands/main/island_mpi.h"

#include <mpi.h>

namespace {

// Implements the island link on MPI_COMM_WORLD: the table built at the end carries this process's
// rank and size, and the operations read their neighbours and roles from it. Ring and root
// transfers have separate tags, so a receive of one kind cannot take a message of the other.
enum { ISLAND_TAG_RING = 1, ISLAND_TAG_ROOT = 2 };

void mpi_ring_shift(island_link* link, const int* send, int* receive, int count) {
  const int next = (link->rank + 1) % link->size;
  // Adding size first avoids a negative remainder: rank 0 of 4 gives 3, where -1 % 4 would give
  // -1.
  const int previous = (link->rank + link->size - 1) % link->size;
  // A combined send and receive lets the whole ring call at once without deadlock.
  MPI_Sendrecv(send, count, MPI_INT, next, ISLAND_TAG_RING, receive, count, MPI_INT, previous,
               ISLAND_TAG_RING, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
}

int mpi_all_max(island_link*, int value) {
  int largest = value;
  MPI_Allreduce(&value, &largest, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
  return largest;
}

// MPI_MAXLOC keeps the lowest index among equal values.
int mpi_best_rank(island_link* link, float score) {
  // The member order must match MPI_FLOAT_INT: the float, then the int.
  struct {
    float score;
    int rank;
  } mine{score, link->rank}, best{score, link->rank};
  MPI_Allreduce(&mine, &best, 1, MPI_FLOAT_INT, MPI_MAXLOC, MPI_COMM_WORLD);
  return best.rank;
}

void mpi_to_root(island_link* link, int from, void* data, int bytes) {
  if (from == 0) return;
  if (link->rank == from)
    MPI_Send(data, bytes, MPI_BYTE, 0, ISLAND_TAG_ROOT, MPI_COMM_WORLD);
  else if (link->rank == 0)
    MPI_Recv(data, bytes, MPI_BYTE, from, ISLAND_TAG_ROOT, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
}

void mpi_abort(island_link*, int code) { MPI_Abort(MPI_COMM_WORLD, code); }

}  // namespace

island_link island_mpi_link(void) {
  island_link link{0,           1,         mpi_ring_shift, mpi_all_max, mpi_best_rank,
                   mpi_to_root, mpi_abort, nullptr};
  MPI_Comm_rank(MPI_COMM_WORLD, &link.rank);
  MPI_Comm_size(MPI_COMM_WORLD, &link.size);
  return link;
}
