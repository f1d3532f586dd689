#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "program_arguments.h"
#include "wide_text.h"

namespace {

// The arguments in the ANSI code page until the first without an exact form, *inexact then
// that one in UTF-8.
ArgumentsRead AnsiArguments(wchar_t **wide, int count, std::vector<std::string> *arguments,
                            std::string *inexact) {
  arguments->assign(count, std::string());
  for (int i = 0; i < count; i++) {
    bool exact = false;
    (*arguments)[i] = CodePageFromWide(CP_ACP, wide[i], &exact);
    if (exact) continue;
    *inexact = CodePageFromWide(CP_UTF8, wide[i]);
    return ARGUMENTS_INEXACT;
  }
  return ARGUMENTS_READ;
}

}  // namespace

ArgumentsRead ExactArguments(int, char **, std::vector<std::string> *arguments,
                             std::string *inexact) {
  int count = 0;
  wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == NULL) return ARGUMENTS_UNREADABLE;
  ArgumentsRead read = AnsiArguments(wide, count, arguments, inexact);
  LocalFree(wide);
  return read;
}

std::string Utf8OfArgument(const std::string &argument) {
  return CodePageFromWide(CP_UTF8, WideFromCodePage(CP_ACP, argument));
}
