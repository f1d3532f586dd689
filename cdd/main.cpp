// korvalith-cdd: Korvalith's catalogue file from the command line.
#include <exception>
#include <new>

#include "command_line.h"
#include "commands.h"
#include "data_file_access.h"
#include "screen_text.h"

int main(int argc, char **argv) {
  // Whatever the input, the program ends with a message, never with a crash.
  try {
    return RunCommandLine(argc, argv);
  } catch (const std::bad_alloc &) {
    return Fail(CDD_EXIT_ACCESS, "mémoire insuffisante");
  } catch (const std::exception &) {
    return Fail(CDD_EXIT_ACCESS, "erreur interne");
  }
}
