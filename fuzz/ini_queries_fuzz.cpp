// An INI file loaded, then asked everything by a script that the input also supplies: every
// look-up, accessor and comparison with fuzzed names, modes, comment numbers and comparison
// lengths (lengths beyond the query's end included). Each answer is held against what the
// tables say. Queries live in buffers of their exact size, so that the sanitizer sees any
// read past a terminator.
//
// Input: two bytes giving the INI text's length, the INI text, then the script: per step one
// operation byte, one mode byte, two bytes of number, and a query ended by a NUL.
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "ini.h"

namespace {

IniFile ini;

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Positions 0 to length compared, ending where both texts end together.
int ExpectedMatch(const char *query, const char *name, int length, bool fold) {
  if (query[0] == '\0' || name[0] == '\0' || length <= 0 || length > INI_TEXT_MAX) return 0;
  for (int i = 0; i <= length; i++) {
    char a = fold ? Fold(query[i]) : query[i];
    char b = fold ? Fold(name[i]) : name[i];
    if (a != b) return 0;
    if (a == '\0') return 1;
  }
  return 1;
}

bool NameMatches(const char *query, const char *name, int mode) {
  if (mode != MATCH_NOCASE && mode != MATCH_EXACT) return false;
  int length = static_cast<int>(strlen(query));
  return ExpectedMatch(query, name, length, mode == MATCH_NOCASE) == 1;
}

int FirstKey(const char *query, int mode) {
  for (unsigned i = 0; i < ini.keyCount; i++) {
    if (NameMatches(query, ini.keys[i].name, mode)) return static_cast<int>(i);
  }
  return -1;
}

int ExpectedInt(const char *text) {
  long value = strtol(text, NULL, 10);
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

bool SameDouble(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

// A stored name picked by the number, or the query itself, for the comparisons.
const char *SecondText(const char *query, unsigned number) {
  unsigned pick = number % 3;
  if (pick == 0 && ini.keyCount > 0) return ini.keys[number % ini.keyCount].name;
  if (pick == 1 && ini.sectionCount > 0) return ini.sections[number % ini.sectionCount].name;
  return query;
}

void LookUp(uint8_t operation, int mode, unsigned number, const char *query) {
  bool refused = ini.keyCount == 0 || query[0] == '\0';
  int first = refused ? -1 : FirstKey(query, mode);
  char buffer[INI_TEXT_MAX];
  strcpy(buffer, "untouched");
  switch (operation % 9) {
    case 0:
      Check(IniGetString(&ini, query, buffer, mode) == (first >= 0), "IniGetString's result");
      Check(strcmp(buffer, first >= 0 ? ini.keys[first].value
                           : refused  ? "untouched"
                                      : "") == 0,
            "IniGetString's text");
      break;
    case 1:
      Check(IniGetInt(&ini, query, mode) == (first >= 0 ? ExpectedInt(ini.keys[first].value) : 0),
            "IniGetInt");
      break;
    case 2:
      Check(SameDouble(IniGetFloat(&ini, query, mode),
                       first >= 0 ? strtod(ini.keys[first].value, NULL) : 0.0),
            "IniGetFloat");
      break;
    case 3: {
      bool found = false;
      for (unsigned i = 0; i < ini.sectionCount && !found && query[0]; i++) {
        found = NameMatches(query, ini.sections[i].name, mode);
      }
      Check(IniHasSection(&ini, query, mode) == (found ? 1 : 0), "IniHasSection");
      break;
    }
    case 4:
      Check(IniStrLen(query) == static_cast<int>(strlen(query)), "IniStrLen");
      break;
    case 5:
    case 6: {
      // Any length, from far below zero to beyond the table's texts.
      int length = static_cast<int>(number % 600) - 40;
      const char *other = SecondText(query, number);
      bool fold = operation % 9 == 6;
      int result =
          fold ? IniMatchNoCase(query, other, length) : IniMatchExact(query, other, length);
      Check(result == ExpectedMatch(query, other, length, fold), "a comparison");
      break;
    }
    case 7: {
      bool exists = number >= 1 && number <= ini.commentCount;
      Check(IniGetComment(&ini, number, buffer) == (exists ? 1 : 0), "IniGetComment's result");
      Check(strcmp(buffer, exists ? ini.comments[number - 1].text : "untouched") == 0,
            "IniGetComment's text");
      break;
    }
    case 8:
      Check(IniGetFileTitle(&ini, buffer) == 1 && strcmp(buffer, ini.title) == 0, "title");
      Check(IniGetFilePath(&ini, buffer) == 0 && strcmp(buffer, ini.path) == 0, "path");
      Check(IniGetSectionCount(&ini) == ini.sectionCount && IniGetKeyCount(&ini) == ini.keyCount &&
                IniGetCommentCount(&ini) == ini.commentCount,
            "counts");
      Check(IniGetFileHandle(&ini) == ini.file, "stream");
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  size_t iniLength =
      (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8) % (size - 1);
  const std::string path = FuzzFile("queries.ini");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data + 2), static_cast<std::streamsize>(iniLength));
  }
  memset(&ini, 0, sizeof ini);
  Check(IniLoad(&ini, path.c_str()) == 1, "any content loads");
  Check(IniGetFileSize(&ini) == static_cast<int>(iniLength), "the size");
  size_t at = 2 + iniLength;
  while (at + 4 <= size) {
    uint8_t operation = data[at];
    int mode = (data[at + 1] % 4) - 1;
    unsigned number = static_cast<unsigned>(data[at + 2]) | static_cast<unsigned>(data[at + 3])
                                                                << 8;
    at += 4;
    size_t end = at;
    while (end < size && data[end] != 0) end++;
    std::vector<char> query(data + at, data + end);
    query.push_back('\0');
    query.shrink_to_fit();
    LookUp(operation, mode, number, query.data());
    at = end + 1;
  }
  Check(IniClose(&ini) == 1, "IniClose");
  char buffer[INI_TEXT_MAX] = "untouched";
  Check(IniGetString(&ini, "PosX", buffer, MATCH_NOCASE) == 0 && IniGetKeyCount(&ini) == 0 &&
            strcmp(buffer, "untouched") == 0,
        "a closed object answers nothing");
  return 0;
}
