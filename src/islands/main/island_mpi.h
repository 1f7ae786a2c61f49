// SPDX-License-Identifier: MIT
// The link of a job's islands over MPI: the ranks of MPI_COMM_WORLD. Only orlan-islands is
// built with this file; the rest of the island logic does not use MPI.
#ifndef ORLAN_ISLANDS_MAIN_ISLAND_MPI_H
#define ORLAN_ISLANDS_MAIN_ISLAND_MPI_H

#include "islands/island_link.h"

/* island_mpi_link: the link of this process's rank of MPI_COMM_WORLD (after MPI_Init). An
 * MPI failure ends the whole job (MPI's default error handler), as does abort (MPI_Abort).
 * Never fails. */
island_link island_mpi_link(void);

#endif
