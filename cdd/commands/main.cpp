// korvalith-cdd: Korvalith's catalogue file from the command line.
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/command_line.h"
#include "console_streams.h"
#include "files/data_file_access.h"
#include "program_arguments.h"

namespace {

// The command line as the user typed it, each argument exactly or not at all.
int RunExactCommandLine(int argc, char **argv) {
  std::vector<std::string> arguments;
  std::string inexact;
  switch (ExactArguments(argc, argv, &arguments, &inexact)) {
    case ARGUMENTS_READ:
      break;
    case ARGUMENTS_UNREADABLE:
      return Fail(CDD_EXIT_ACCESS, "ligne de commande illisible");
    case ARGUMENTS_INEXACT:
      return Fail(CDD_EXIT_ACCESS, "« " + inexact +
                                       " » n'a pas de forme exacte dans la page de code de "
                                       "Windows ; korvalith-cdd ne le changerait pas en un autre "
                                       "nom : renommez le fichier");
  }
  std::vector<char *> exactArgv;
  for (std::string &argument : arguments) exactArgv.push_back(&argument[0]);
  exactArgv.push_back(NULL);
  return RunCommandLine(static_cast<int>(arguments.size()), exactArgv.data());
}

}  // namespace

int main(int argc, char **argv) {
  KeepStandardStreamsApart();
  // Whatever the input, the program ends with a message, never with a crash.
  try {
    return RunExactCommandLine(argc, argv);
  } catch (const std::bad_alloc &) {
    return Fail(CDD_EXIT_ACCESS, "mémoire insuffisante");
  } catch (const std::exception &) {
    return Fail(CDD_EXIT_ACCESS, "erreur interne");
  }
}
