// SPDX-License-Identifier: MIT
// orlan: the ORLAN++ window. The command line takes the toolkit's window options, or
// --version alone, which needs no display.
#include <cstdio>
#include <cstring>
#include <new>

#include "cli/exit_status.h"
#include "ui/orlan_loop.h"
#include "ui/orlan_ui.h"

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--version") == 0) return cli_print_version("orlan");
  try {
    OrlanUI ui;
    ui.show(argc, argv);
    return orlan_event_loop(&ui);
  } catch (const std::bad_alloc&) {
    fputs("Error allocating the window. Not enough memory?\n", stderr);
    return 1;
  }
}
