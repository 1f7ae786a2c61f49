// orlan: the ORLAN++ window. The command line takes only the toolkit's window options.
#include <cstdio>
#include <new>

#include "ui/orlan_loop.h"
#include "ui/orlan_ui.h"

int main(int argc, char** argv) {
  try {
    OrlanUI ui;
    ui.show(argc, argv);
    return orlan_event_loop(&ui);
  } catch (const std::bad_alloc&) {
    fputs("Error allocating the window. Not enough memory?\n", stderr);
    return 1;
  }
}
