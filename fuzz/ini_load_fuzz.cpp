// Loads any bytes as an INI file, asks the object everything it answers, and checks what it
// must always hold; then writes the tables out again and checks that they load back as they
// were. Any broken rule aborts.
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_support.h"
#include "ini.h"

namespace {

namespace fs = std::filesystem;

// Four static objects carry one fuzz run. The input is loaded into the first, whose tables are
// checked directly and then serve as the reference for the accessors and look-ups, which are
// compared with simple models such as Matches and ConvertToInt. After it is closed, its tables are
// still read field by field to drive the round trip: the second object writes them, the last
// collects what the writers accept, and the third loads the file back for comparison. They outlive
// a run, so each is zeroed before it is filled again.
IniFile loaded, written, reread, expected;

// The search is bounded by INI_TEXT_MAX, so a text with no terminator gives false instead of a
// read past its array.
bool IsTerminated(const char *text) { return memchr(text, '\0', INI_TEXT_MAX) != NULL; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Gives an upper bound for the entries of a kind: each comparison adds 0 or 1.
size_t CountByte(const uint8_t *data, size_t size, uint8_t byte) {
  size_t count = 0;
  for (size_t i = 0; i < size; i++) count += data[i] == byte;
  return count;
}

// The counts come first because they bound the loops, and termination is checked before strchr,
// strpbrk or strlen runs over a text. The later checks index and copy these tables without testing
// them again, so this has to run right after the load.
void CheckTables(const IniFile &ini) {
  Check(ini.commentCount <= INI_MAX_ENTRIES, "comment count within the table");
  Check(ini.sectionCount <= INI_MAX_ENTRIES, "section count within the table");
  Check(ini.keyCount <= INI_MAX_ENTRIES, "key count within the table");
  Check(IsTerminated(ini.title) && IsTerminated(ini.path), "title and path terminated");
  for (unsigned i = 0; i < ini.commentCount; i++) {
    Check(ini.comments[i].used == 1 && IsTerminated(ini.comments[i].text), "comment entry");
    Check(strchr(ini.comments[i].text, '\n') == NULL, "a comment ends at its line end");
  }
  for (unsigned i = 0; i < ini.sectionCount; i++) {
    Check(ini.sections[i].used == 1 && IsTerminated(ini.sections[i].name), "section entry");
    Check(strchr(ini.sections[i].name, ']') == NULL, "a section name ends at ']'");
  }
  for (unsigned i = 0; i < ini.keyCount; i++) {
    const IniKeyEntry &key = ini.keys[i];
    Check(key.used == 1 && IsTerminated(key.name) && IsTerminated(key.value), "key entry");
    Check(strpbrk(key.name, "= \t\n") == NULL, "a key name ends at '=', a blank or LF");
    Check(strpbrk(key.value, "\n;/") == NULL, "a value ends at LF, ';' or '/'");
    size_t length = strlen(key.value);
    // An empty value is allowed, and must be ruled out first: with length 0, length - 1 would wrap
    // round and index far outside the text.
    Check(length == 0 || (!IsBlank(key.value[0]) && !IsBlank(key.value[length - 1])),
          "a value carries no blanks at either end");
  }
}

// Folds ASCII letters only, whatever the locale: 'a' (97) becomes 'A' (65), while bytes above 127
// must match exactly. A text that is a prefix of the other fails where its NUL meets a character.
bool FoldedEqual(const char *a, const char *b) {
  for (;; a++, b++) {
    char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
    char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

// The model that look-ups are held to. An empty query or an empty name matches nothing, and
// neither does a mode other than the two constants.
bool Matches(const std::string &query, const char *name, int mode) {
  if (query.empty() || query.size() > INI_TEXT_MAX || name[0] == '\0') return false;
  if (mode == MATCH_EXACT) return strcmp(query.c_str(), name) == 0;
  if (mode == MATCH_NOCASE) return FoldedEqual(query.c_str(), name);
  return false;
}

// Out-of-range numbers saturate: "3000000000" gives INT_MAX, whether strtol itself stops at its
// limit or the clamp does it. Text after the digits is ignored, and a value with no number gives
// 0.
int ConvertToInt(const char *text) {
  long value = strtol(text, NULL, 10);
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Compares bits, because a value such as "nan" converts to a NaN, which == would call unequal to
// itself. It also tells -0.0 from 0.0.
bool SameDouble(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

void CheckLookUps(IniFile *ini, const std::string &query, int mode) {
  int first = -1;
  // Stops at the lowest matching index, so that among duplicate names the earliest entry decides
  // the answer.
  for (unsigned i = 0; i < ini->keyCount && first < 0; i++) {
    if (Matches(query, ini->keys[i].name, mode)) first = static_cast<int>(i);
  }
  bool refused = ini->keyCount == 0 || query.empty();
  char buffer[INI_TEXT_MAX] = "marker";
  int result = IniGetString(ini, query.c_str(), buffer, mode);
  Check(result == (first >= 0 ? 1 : 0), "IniGetString finds the first match");
  // Three outcomes are told apart: a match copies the value, a search without a match empties the
  // buffer, and a refused call (no keys, or an empty query) leaves "marker" in it. This local
  // hides the table of the same name.
  const char *expected = first >= 0 ? ini->keys[first].value : refused ? "marker" : "";
  Check(strcmp(buffer, expected) == 0, "IniGetString's buffer");
  int asInt = IniGetInt(ini, query.c_str(), mode);
  Check(asInt == (first >= 0 ? ConvertToInt(ini->keys[first].value) : 0), "IniGetInt");
  double asFloat = IniGetFloat(ini, query.c_str(), mode);
  Check(SameDouble(asFloat, first >= 0 ? strtod(ini->keys[first].value, NULL) : 0.0),
        "IniGetFloat");
  bool hasSection = false;
  for (unsigned i = 0; i < ini->sectionCount; i++) {
    hasSection = hasSection || Matches(query, ini->sections[i].name, mode);
  }
  Check(IniHasSection(ini, query.c_str(), mode) == (hasSection ? 1 : 0), "IniHasSection");
}

// Queries cut from the input itself, the names read, and a few over-long ones.
std::vector<std::string> QueriesFor(const IniFile &ini, const uint8_t *data, size_t size) {
  std::vector<std::string> queries;
  std::string piece;
  // At most 16 pieces are taken here. They may grow to 300 characters, beyond what a table's text
  // holds, so over-long queries also come from the input.
  for (size_t i = 0; i < size && queries.size() < 16; i++) {
    if (data[i] == '\n' || data[i] == '=' || data[i] == '\0') {
      queries.push_back(piece);
      piece.clear();
    } else if (piece.size() < 300) {
      piece += static_cast<char>(data[i]);
    }
  }
  // Adds the unfinished tail. It is empty for an empty input or once the limit is reached, so the
  // empty query is tried then too.
  queries.push_back(piece);
  // A sample of the names keeps the runs fast on full tables; the last entry is always in it.
  for (unsigned i = 0; i < ini.keyCount; i += 1 + ini.keyCount / 8) {
    queries.push_back(ini.keys[i].name);
  }
  // The step keeps the sample to eight names at most: 200 sections give a step of 26, hence
  // indexes 0, 26 and so on to 182.
  for (unsigned i = 0; i < ini.sectionCount; i += 1 + ini.sectionCount / 8) {
    queries.push_back(ini.sections[i].name);
  }
  if (ini.keyCount > 0) queries.push_back(ini.keys[ini.keyCount - 1].name);
  if (ini.sectionCount > 0) queries.push_back(ini.sections[ini.sectionCount - 1].name);
  if (ini.keyCount > 0) {
    // Begins with a stored name but is too long to equal one, so a look-up that compared only the
    // stored name's length would be caught.
    queries.push_back(std::string(ini.keys[0].name) + std::string(260, 'x'));
  }
  return queries;
}

// Needs an object that is still open, since the stream must not be NULL.
void CheckAccessors(IniFile *ini, size_t size) {
  char buffer[INI_TEXT_MAX];
  Check(IniGetFileTitle(ini, buffer) == 1 && strcmp(buffer, ini->title) == 0, "title");
  // The path is copied although the result is 0, unlike the title, whose result is 1.
  Check(IniGetFilePath(ini, buffer) == 0 && strcmp(buffer, ini->path) == 0, "path");
  Check(IniGetFileSize(ini) == static_cast<int>(size), "the size counts every byte on disk");
  Check(IniGetSectionCount(ini) == ini->sectionCount, "section count");
  Check(IniGetKeyCount(ini) == ini->keyCount, "key count");
  Check(IniGetCommentCount(ini) == ini->commentCount, "comment count");
  Check(IniGetFileHandle(ini) == ini->file && ini->file != NULL, "stream");
  // Comments are numbered from 1. With three of them the loop asks for 0 to 4, and 0 and 4 must be
  // refused with the buffer untouched; resetting the marker each time keeps an earlier text from
  // hiding a failure.
  for (unsigned number = 0; number <= ini->commentCount + 1; number++) {
    strcpy(buffer, "marker");
    int result = IniGetComment(ini, number, buffer);
    bool exists = number >= 1 && number <= ini->commentCount;
    Check(result == (exists ? 1 : 0), "IniGetComment's result");
    Check(strcmp(buffer, exists ? ini->comments[number - 1].text : "marker") == 0,
          "IniGetComment's text");
  }
}

void CheckClosedRefuses(IniFile *ini) {
  char buffer[INI_TEXT_MAX] = "marker";
  Check(IniGetKeyCount(ini) == 0 && IniGetFileHandle(ini) == NULL, "closed accessors refuse");
  Check(IniGetString(ini, "K", buffer, MATCH_NOCASE) == 0, "closed look-ups refuse");
  Check(strcmp(buffer, "marker") == 0, "a refused look-up leaves the buffer");
  Check(IniClose(ini) == 0, "a closed object cannot be closed again");
}

// Writes out every entry that a writer accepts and loads the file back: the same entries
// must come back, in the same order.
void CheckRoundTrip(const IniFile &source) {
  const std::string path = FuzzFile("out.ini");
  // An object that has been used refuses to open again, so the one left from the previous run must
  // be zeroed before IniCreate.
  memset(&written, 0, sizeof written);
  Check(IniCreate(&written, path.c_str()) == 1, "IniCreate");
  // Numbers on a line comment of their own, which the parser drops.
  IniWriteRaw(&written, "//");
  // The cast comes before the subtraction so that few keys give a negative number: none gives
  // -100, 200 give 100.
  IniWriteInt(&written, static_cast<int>(source.keyCount) - 100);
  IniWriteFloat(&written, static_cast<float>(source.size) / 7.0f);
  // Ends the line comment; without it the first entry written would be part of that comment and be
  // dropped.
  IniWriteRaw(&written, "\n");
  memset(&expected, 0, sizeof expected);
  for (unsigned i = 0; i < source.commentCount; i++) {
    const char *text = source.comments[i].text;
    // Empty texts are refused with 0 and left out of the expected table, so the file may hold
    // fewer entries than the source.
    Check(IniWriteComment(&written, text) == (text[0] ? 1 : 0), "IniWriteComment");
    if (text[0]) strcpy(expected.comments[expected.commentCount++].text, text);
  }
  for (unsigned i = 0; i < source.sectionCount; i++) {
    const char *name = source.sections[i].name;
    Check(IniWriteSection(&written, name) == (name[0] ? 1 : 0), "IniWriteSection");
    if (name[0]) strcpy(expected.sections[expected.sectionCount++].name, name);
  }
  for (unsigned i = 0; i < source.keyCount; i++) {
    const IniKeyEntry &key = source.keys[i];
    bool accepted = key.name[0] && key.value[0];
    Check(IniWriteKey(&written, key.name, key.value) == (accepted ? 1 : 0), "IniWriteKey");
    if (!accepted) continue;
    strcpy(expected.keys[expected.keyCount].name, key.name);
    // The count moves on only with this second copy, so name and value land in the same slot.
    strcpy(expected.keys[expected.keyCount++].value, key.value);
  }
  Check(written.commentCount == expected.commentCount &&
            written.sectionCount == expected.sectionCount && written.keyCount == expected.keyCount,
        "the writers enter what they write");
  // Closing comes before the reload, which needs the complete file. writeMode stays 1, which tells
  // this state from an object closed after reading.
  Check(IniClose(&written) == 1 && written.writeMode == 1 && written.isOpen == 0, "Written");
  Check(IniLoad(&written, path.c_str()) == 0 && IniCreate(&written, path.c_str()) == 0,
        "a written object refuses to open again");

  memset(&reread, 0, sizeof reread);
  Check(IniLoad(&reread, path.c_str()) == 1, "the written file loads");
  // The counts must agree before the loops, which index both tables by the reread counts.
  Check(reread.commentCount == expected.commentCount, "comments come back");
  Check(reread.sectionCount == expected.sectionCount, "sections come back");
  Check(reread.keyCount == expected.keyCount, "keys come back");
  for (unsigned i = 0; i < reread.commentCount; i++) {
    Check(strcmp(reread.comments[i].text, expected.comments[i].text) == 0, "comment text");
  }
  for (unsigned i = 0; i < reread.sectionCount; i++) {
    Check(strcmp(reread.sections[i].name, expected.sections[i].name) == 0, "section name");
  }
  for (unsigned i = 0; i < reread.keyCount; i++) {
    Check(strcmp(reread.keys[i].name, expected.keys[i].name) == 0, "key name");
    Check(strcmp(reread.keys[i].value, expected.keys[i].value) == 0, "key value");
  }
  Check(IniClose(&reread) == 1, "closing the reread file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = FuzzFile("in.ini");
  WriteBytes(path, data, size);
  memset(&loaded, 0, sizeof loaded);
  Check(IniLoad(&loaded, path.c_str()) == 1, "any content loads");
  Check(loaded.writeMode == 0 && loaded.isOpen == 1, "Reading after a load");
  Check(strcmp(loaded.path, path.c_str()) == 0, "the path as given");
  CheckTables(loaded);
  // Only an upper bound, since a ';' may also stand inside a comment's text.
  Check(loaded.commentCount <= CountByte(data, size, ';'), "every comment starts at a ';'");
  Check(loaded.sectionCount <= CountByte(data, size, '['), "every section starts at a '['");
  CheckAccessors(&loaded, size);
  Check(IniLoad(&loaded, path.c_str()) == 0 && IniCreate(&loaded, path.c_str()) == 0,
        "a reading object refuses to open again");
  for (const std::string &query : QueriesFor(loaded, data, size)) {
    // Of these four modes at least two are neither constant, and for them nothing may match.
    for (int mode = -1; mode <= 2; mode++) CheckLookUps(&loaded, query, mode);
  }
  // These writers answer 1 even on an object opened for reading, yet the file must not change; the
  // comparison after IniClose checks that, when any buffered bytes would have been written.
  Check(IniWriteRaw(&loaded, "x") == 1 && IniWriteInt(&loaded, 1) == 1, "bare writers pass");
  Check(IniWriteComment(&loaded, "c") == 0, "line writers refuse a reading object");
  Check(IniClose(&loaded) == 1, "IniClose");
  Check(loaded.writeMode == 0 && loaded.isOpen == 0, "Closed after reading");
  CheckClosedRefuses(&loaded);
  std::string after = ReadBytes(path);
  // An empty input skips memcmp, as its data pointer may be null.
  Check(after.size() == size && (size == 0 || memcmp(after.data(), data, size) == 0),
        "a loaded file is never changed");
  CheckRoundTrip(loaded);
  return 0;
}
