// SPDX-License-Identifier: MIT
// The exchanges between the islands of one job, as a table of operations: the MPI
// communicator in orlan-islands, a stand-in in the tests, so that the island logic runs
// without MPI. Every operation but abort is collective: all ranks call it, in the same order.
#ifndef ORLAN_ISLANDS_ISLAND_LINK_H
#define ORLAN_ISLANDS_ISLAND_LINK_H

struct island_link {
  int rank;  // this island, 0 .. size-1
  int size;  // the number of islands
  // Sends count ints to rank + 1 mod size and receives count ints from rank - 1 mod size.
  void (*ring_shift)(island_link* link, const int* send, int* receive, int count);
  // The largest of every rank's value, returned on every rank.
  int (*all_max)(island_link* link, int value);
  // The rank whose score is highest (ties: the lowest rank), returned on every rank; no
  // score is NaN.
  int (*best_rank)(island_link* link, float score);
  // Rank from's bytes of data copied into rank 0's data; nothing when from is 0. Only ranks
  // from and 0 read or write data.
  void (*to_root)(island_link* link, int from, void* data, int bytes);
  // Ends every rank of the job with code; never returns. Not collective.
  void (*abort)(island_link* link, int code);
  void* user;
};

#endif
