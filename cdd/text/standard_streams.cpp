#include "text/standard_streams.h"

#include <stdio.h>

#include "console_streams.h"
#include "program_arguments.h"
#include "text/text_codec.h"

namespace {

const char kProgramPrefix[] = "korvalith-cdd : ";

bool outputFailed = false;
std::string doneReport;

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

// A console gets the text itself; a file or a pipe the bytes the system gives it there.
void WriteText(FILE *stream, const std::string &utf8) {
  bool written = false;
  if (!WriteToConsole(stream, utf8, &written)) written = WriteBytes(stream, FileTextOf(utf8));
  Checked(stream, written);
}

}  // namespace

std::string SaidName(const std::string &commandLineName) { return Utf8OfArgument(commandLineName); }

void WriteOut(const std::string &utf8) { WriteText(stdout, utf8); }

void WriteOutBytes(const std::string &bytes) {
  fflush(stdout);
  SetBinaryMode(stdout);
  Checked(stdout, WriteBytes(stdout, bytes));
}

void WriteError(const std::string &utf8) { WriteText(stderr, kProgramPrefix + utf8 + "\n"); }

void WriteDone(const std::string &utf8) {
  doneReport += utf8;
  WriteOut(utf8);
}

const std::string &DoneReport(void) { return doneReport; }

bool OutputFailed(void) { return outputFailed; }

void StartOutput(void) {
  outputFailed = false;
  doneReport.clear();
}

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
