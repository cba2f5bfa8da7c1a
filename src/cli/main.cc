#include "cli/run.h"

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // Team names are UTF-8.
  SetConsoleOutputCP(CP_UTF8);
#endif
  return cli::run(argc, argv);
}
