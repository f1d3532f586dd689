#include "text/standard_streams.h"

#include <stdio.h>

#include "text/text_codec.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

const char kProgramPrefix[] = "korvalith-cdd : ";

bool outputFailed = false;

// Writes and pushes the bytes; false when any of them did not go.
bool WriteBytes(FILE *stream, const std::string &bytes) {
  bool written = fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  return fflush(stream) == 0 && written && !ferror(stream);
}

void Checked(FILE *stream, bool written) {
  if (stream == stdout && !written) outputFailed = true;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// A byte that the code page leaves without a character is shown as '?', one byte at a time,
// so that the rest of the text still shows.
std::string ShownBytes(const std::string &cp1252) {
  std::string utf8;
  if (Cp1252ToUtf8(cp1252, &utf8) == CONVERSION_DONE) return utf8;
  utf8.clear();
  for (char c : cp1252) {
    std::string one;
    utf8 += Cp1252ToUtf8(std::string(1, c), &one) == CONVERSION_DONE ? one : "?";
  }
  return utf8;
}

// Windows gives the five bytes that Windows-1252 leaves unassigned the C1 control characters
// of the same numbers, some of which a terminal takes as the start of a command.
std::string WithoutC1Controls(const std::string &utf8) {
  std::string shown;
  for (size_t i = 0; i < utf8.size(); i++) {
    unsigned char next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (static_cast<unsigned char>(utf8[i]) == 0xc2 && next >= 0x80 && next <= 0x9f) {
      shown += '?';
      i++;
    } else {
      shown += utf8[i];
    }
  }
  return shown;
}

#ifdef _WIN32

std::wstring Wide(UINT codePage, const std::string &text) {
  if (text.empty()) return std::wstring();
  int length = static_cast<int>(text.size());
  int size = MultiByteToWideChar(codePage, 0, text.data(), length, NULL, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  if (size > 0) MultiByteToWideChar(codePage, 0, text.data(), length, &wide[0], size);
  return wide;
}

std::string Narrow(UINT codePage, const std::wstring &wide) {
  if (wide.empty()) return std::string();
  int length = static_cast<int>(wide.size());
  int size = WideCharToMultiByte(codePage, 0, wide.data(), length, NULL, 0, NULL, NULL);
  std::string text(size > 0 ? size : 0, '\0');
  if (size > 0) WideCharToMultiByte(codePage, 0, wide.data(), length, &text[0], size, NULL, NULL);
  return text;
}

// A console shows UTF-16 as it is; anything else gets the ANSI text of a French system, in
// which a character without a form becomes the system's default character.
void WriteTo(DWORD standardHandle, FILE *stream, const std::string &utf8) {
  HANDLE handle = GetStdHandle(standardHandle);
  DWORD mode = 0;
  std::wstring wide = Wide(CP_UTF8, utf8);
  if (handle != INVALID_HANDLE_VALUE && handle != NULL && GetConsoleMode(handle, &mode)) {
    fflush(stream);
    DWORD written = 0;
    BOOL done = WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, NULL);
    Checked(stream, done && written == wide.size());
    return;
  }
  Checked(stream, WriteBytes(stream, Narrow(1252, wide)));
}

}  // namespace

std::string SaidName(const std::string &commandLineName) {
  return Narrow(CP_UTF8, Wide(CP_ACP, commandLineName));
}

void WriteOut(const std::string &utf8) { WriteTo(STD_OUTPUT_HANDLE, stdout, utf8); }

void WriteOutBytes(const std::string &bytes) {
  fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
  Checked(stdout, WriteBytes(stdout, bytes));
}

void WriteError(const std::string &utf8) {
  WriteTo(STD_ERROR_HANDLE, stderr, kProgramPrefix + utf8 + "\n");
}

#else

void WriteStream(FILE *stream, const std::string &utf8) {
  Checked(stream, WriteBytes(stream, utf8));
}

}  // namespace

std::string SaidName(const std::string &commandLineName) { return commandLineName; }

void WriteOut(const std::string &utf8) { WriteStream(stdout, utf8); }

void WriteOutBytes(const std::string &bytes) { WriteStream(stdout, bytes); }

void WriteError(const std::string &utf8) { WriteStream(stderr, kProgramPrefix + utf8 + "\n"); }

#endif

bool OutputFailed(void) { return outputFailed; }

std::string SaidData(const std::string &cp1252) {
  std::string printable = cp1252;
  for (char &c : printable) {
    if (IsControl(static_cast<unsigned char>(c))) c = ' ';
  }
  return WithoutC1Controls(ShownBytes(printable));
}

std::string CountOf(size_t count, const std::string &singular, const std::string &plural) {
  return std::to_string(count) + " " + (count > 1 ? plural : singular);
}

size_t CharacterCount(const std::string &utf8) {
  size_t count = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) count++;
  }
  return count;
}
