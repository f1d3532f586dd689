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

unsigned char ByteAt(const std::string &text, size_t at) {
  return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The well-formed UTF-8 characters above ASCII as Unicode's table of them has them: the range
// of the second byte depends on the first, which rules out overlong forms, surrogates and
// whatever lies past U+10FFFF; every later byte is from 0x80 to 0xBF.
struct Utf8Form {
  unsigned char leadLow, leadHigh, secondLow, secondHigh;
  size_t length;
};

// clang-format off
const Utf8Form kUtf8Forms[] = {
  {0xc2, 0xdf, 0x80, 0xbf, 2},
  {0xe0, 0xe0, 0xa0, 0xbf, 3},
  {0xe1, 0xec, 0x80, 0xbf, 3},
  {0xed, 0xed, 0x80, 0x9f, 3},
  {0xee, 0xef, 0x80, 0xbf, 3},
  {0xf0, 0xf0, 0x90, 0xbf, 4},
  {0xf1, 0xf3, 0x80, 0xbf, 4},
  {0xf4, 0xf4, 0x80, 0x8f, 4},
};
// clang-format on

// The bytes of the well-formed character at text[at]; 0 when no character begins there.
size_t CharacterLength(const std::string &text, size_t at) {
  unsigned char lead = ByteAt(text, at);
  if (lead < 0x80) return 1;
  for (const Utf8Form &form : kUtf8Forms) {
    if (!InRange(lead, form.leadLow, form.leadHigh)) continue;
    if (!InRange(ByteAt(text, at + 1), form.secondLow, form.secondHigh)) return 0;
    for (size_t i = 2; i < form.length; i++) {
      if (!InRange(ByteAt(text, at + i), 0x80, 0xbf)) return 0;
    }
    return form.length;
  }
  return 0;
}

// C0 and DEL, and the C1 controls U+0080 to U+009F, some of which a terminal takes as the start
// of a command.
bool IsControlCharacter(const std::string &text, size_t at, size_t length) {
  if (length == 1) return IsControl(ByteAt(text, at));
  return length == 2 && ByteAt(text, at) == 0xc2 && ByteAt(text, at + 1) <= 0x9f;
}

// A console gets the text itself; a file or a pipe the bytes the system gives it there.
void WriteText(FILE *stream, const std::string &utf8) {
  std::string shown = ShownText(utf8, SHOWN_WITH_LINES);
  bool written = false;
  if (!WriteToConsole(stream, shown, &written)) written = WriteBytes(stream, FileTextOf(shown));
  Checked(stream, written);
}

}  // namespace

std::string ShownText(const std::string &bytes, ShownLines lines) {
  std::string shown;
  for (size_t at = 0; at < bytes.size();) {
    size_t length = CharacterLength(bytes, at);
    bool lineFeed = lines == SHOWN_WITH_LINES && bytes[at] == '\n';
    if (length == 0 || (IsControlCharacter(bytes, at, length) && !lineFeed)) {
      shown += '?';
      at += length == 0 ? 1 : length;
    } else {
      shown.append(bytes, at, length);
      at += length;
    }
  }
  return shown;
}

std::string SaidName(const std::string &commandLineName) {
  return ShownText(Utf8OfArgument(commandLineName), SHOWN_ON_ONE_LINE);
}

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
  return ShownText(ShownBytes(printable), SHOWN_ON_ONE_LINE);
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
