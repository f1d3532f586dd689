#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "console_streams.h"
#include "wide_text.h"

namespace {

const UINT kCp1252 = 1252;

// The console behind a standard stream; NULL when it goes to a file, a pipe or nowhere.
HANDLE ConsoleOf(FILE *stream) {
  HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == NULL || !GetConsoleMode(handle, &mode)) {
    return NULL;
  }
  return handle;
}

}  // namespace

bool WriteToConsole(FILE *stream, const std::string &utf8, bool *written) {
  HANDLE console = ConsoleOf(stream);
  if (console == NULL) return false;
  std::wstring wide = WideFromCodePage(CP_UTF8, utf8);
  fflush(stream);
  DWORD count = 0;
  BOOL done = WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &count, NULL);
  *written = done && count == wide.size();
  return true;
}

std::string FileTextOf(const std::string &utf8) {
  return CodePageFromWide(kCp1252, WideFromCodePage(CP_UTF8, utf8));
}

void SetBinaryMode(FILE *stream) { _setmode(_fileno(stream), _O_BINARY); }

// The C run-time gives a standard stream without a handle the number it always has, with no
// handle behind it (_get_osfhandle says -2): no file takes 0, 1 or 2, and each read or write
// of that stream fails.
void KeepStandardStreamsApart(void) {}
