// korvalith-cdd: Korvalith's catalogue file from the command line.
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/command_line.h"
#include "files/data_file_access.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
#endif

namespace {

#ifdef _WIN32

std::string Utf8Of(const wchar_t *wide) {
  int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, NULL, 0, NULL, NULL);
  std::string utf8(size > 0 ? size : 1, '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], size, NULL, NULL);
  utf8.resize(utf8.size() - 1);
  return utf8;
}

// The argument in the system's ANSI code page, which the file calls take; false when it has no
// exact form there, which the C run-time would have replaced by a look-alike ("Omega" for
// "Ωmega") and so named another file.
bool ExactAnsi(const wchar_t *wide, std::string *ansi) {
  BOOL usedDefault = FALSE;
  int size =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, NULL, 0, NULL, &usedDefault);
  if (size <= 0 || usedDefault) return false;
  ansi->assign(size, '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, &(*ansi)[0], size, NULL,
                      &usedDefault);
  ansi->resize(size - 1);
  return !usedDefault;
}

// The command line as the user typed it, each argument exactly or not at all.
int RunExactCommandLine(void) {
  int count = 0;
  wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == NULL) return Fail(CDD_EXIT_ACCESS, "ligne de commande illisible");
  std::vector<std::string> arguments(count);
  for (int i = 0; i < count; i++) {
    if (ExactAnsi(wide[i], &arguments[i])) continue;
    std::string name = Utf8Of(wide[i]);
    LocalFree(wide);
    return Fail(CDD_EXIT_ACCESS, "« " + name +
                                     " » n'a pas de forme exacte dans la page de code de "
                                     "Windows ; korvalith-cdd ne le changerait pas en un autre "
                                     "nom : renommez le fichier");
  }
  LocalFree(wide);
  std::vector<char *> argv;
  for (std::string &argument : arguments) argv.push_back(&argument[0]);
  argv.push_back(NULL);
  return RunCommandLine(count, argv.data());
}

#endif

}  // namespace

int main(int argc, char **argv) {
  // Whatever the input, the program ends with a message, never with a crash.
  try {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    return RunExactCommandLine();
#else
    return RunCommandLine(argc, argv);
#endif
  } catch (const std::bad_alloc &) {
    return Fail(CDD_EXIT_ACCESS, "mémoire insuffisante");
  } catch (const std::exception &) {
    return Fail(CDD_EXIT_ACCESS, "erreur interne");
  }
}
