// The writer fed a script of calls with fuzzed texts and numbers. What it answers, what it
// enters in its tables and the bytes of the file are held against the format: ';' text, '['
// name ']', name '=' value, each line ended by CR LF, every '\n' of a text stored as CR LF and
// every other byte unchanged; numbers as "%d" and "%f". The file is then read back: it always
// loads, and when every text is a plain word the tables read back are the entries written.
//
// Input: one byte of options (bit 0: plain words only), then per call one operation byte and
// its texts, each ended by a NUL.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "ini.h"

namespace {

IniFile written, reread;

struct Entries {
  std::vector<std::string> comments, sections, keyNames, keyValues;
};

class Script {
 public:
  Script(const uint8_t *data, size_t size, bool plain) : data_(data), size_(size), plain_(plain) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A text up to the next NUL; plain words are made of letters, digits, '.' and '_' only and
  // fit the 259 characters of a table's text.
  std::string Text() {
    std::string text;
    while (at_ < size_ && data_[at_] != 0) {
      uint8_t c = data_[at_++];
      if (!plain_) {
        text += static_cast<char>(c);
      } else if (text.size() < INI_TEXT_MAX - 1) {
        static const char words[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._";
        text += words[c % (sizeof words - 1)];
      }
    }
    at_++;
    return text;
  }
  int32_t Number() {
    uint32_t value = 0;
    for (int i = 0; i < 4; i++) value |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(value);
  }

 private:
  const uint8_t *data_;
  size_t size_;
  bool plain_;
  size_t at_ = 0;
};

// What the text stream makes of the bytes handed to it.
std::string AsStored(const std::string &text) {
  std::string stored;
  for (char c : text) {
    if (c == '\n') stored += '\r';
    stored += c;
  }
  return stored;
}

std::string Entered(const std::string &text) { return text.substr(0, INI_TEXT_MAX - 1); }

void Enter(std::vector<std::string> &table, const std::string &text) {
  if (table.size() < INI_MAX_ENTRIES) table.push_back(Entered(text));
}

void CheckTable(const std::vector<std::string> &expected, unsigned count,
                const char *(*textOf)(unsigned), const char *rule) {
  Check(count == expected.size(), rule);
  for (unsigned i = 0; i < count; i++) Check(expected[i] == textOf(i), rule);
}

const char *WrittenComment(unsigned i) { return written.comments[i].text; }
const char *WrittenSection(unsigned i) { return written.sections[i].name; }
const char *WrittenKey(unsigned i) { return written.keys[i].name; }
const char *RereadComment(unsigned i) { return reread.comments[i].text; }
const char *RereadSection(unsigned i) { return reread.sections[i].name; }
const char *RereadKey(unsigned i) { return reread.keys[i].name; }
const char *RereadValue(unsigned i) { return reread.keys[i].value; }

// Runs the script's calls; returns the bytes the file must hold.
std::string RunScript(Script &script, bool plain, Entries *entries, bool *closed) {
  std::string file;
  while (script.More() && !*closed) {
    uint8_t operation = script.Byte() % (plain ? 4 : 8);
    std::string text = script.Text();
    int result = -1, expected = -1;
    std::string line;
    switch (operation) {
      case 0:
        result = IniWriteComment(&written, text.c_str());
        expected = !text.empty();
        line = ";" + text + "\n";
        if (expected) Enter(entries->comments, text);
        break;
      case 1:
        result = IniWriteSection(&written, text.c_str());
        expected = !text.empty();
        line = "[" + text + "]\n";
        if (expected) Enter(entries->sections, text);
        break;
      case 2: {
        std::string value = script.Text();
        result = IniWriteKey(&written, text.c_str(), value.c_str());
        expected = !text.empty() && !value.empty();
        line = text + "=" + value + "\n";
        if (expected && entries->keyNames.size() < INI_MAX_ENTRIES) {
          entries->keyNames.push_back(Entered(text));
          entries->keyValues.push_back(Entered(value));
        }
        break;
      }
      case 3:
        // Bare text; plain scripts write only line ends with it, so that lines stay whole.
        if (plain) text = "\n";
        result = IniWriteRaw(&written, text.c_str());
        expected = 1;
        line = text;
        break;
      case 4: {
        int32_t value = script.Number();
        result = IniWriteInt(&written, value);
        expected = 1;
        line = std::to_string(value);
        break;
      }
      case 5: {
        int32_t bits = script.Number();
        float value;
        memcpy(&value, &bits, sizeof value);
        result = IniWriteFloat(&written, value);
        expected = 1;
        char printed[512];
        snprintf(printed, sizeof printed, "%f", static_cast<double>(value));
        line = printed;
        break;
      }
      case 6:
        Check(IniCreate(&written, "other.ini") == 0, "IniCreate on a Writing object refuses");
        Check(IniGetKeyCount(&written) == 0, "a Writing object answers no accessor");
        continue;
      case 7:
        Check(IniClose(&written) == 1, "IniClose");
        *closed = true;
        continue;
    }
    Check(result == expected, "a writer's result");
    if (result == 1) file += line;
  }
  return AsStored(file);
}

void CheckReadBack(const std::string &path, const Entries &entries) {
  memset(&reread, 0, sizeof reread);
  Check(IniLoad(&reread, path.c_str()) == 1, "the written file loads");
  // Past 200 lines of one kind the parser takes the rest of a line as other constructs.
  if (entries.comments.size() < INI_MAX_ENTRIES && entries.sections.size() < INI_MAX_ENTRIES) {
    CheckTable(entries.comments, reread.commentCount, RereadComment, "comments read back");
    CheckTable(entries.sections, reread.sectionCount, RereadSection, "sections read back");
    CheckTable(entries.keyNames, reread.keyCount, RereadKey, "key names read back");
    CheckTable(entries.keyValues, reread.keyCount, RereadValue, "values read back");
  }
  Check(IniClose(&reread) == 1, "closing the file read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  bool plain = (data[0] & 1) != 0;
  const std::string path = FuzzFile("written.ini");
  memset(&written, 0, sizeof written);
  Check(IniCreate(&written, path.c_str()) == 1, "IniCreate");
  Script script(data + 1, size - 1, plain);
  Entries entries;
  bool closed = false;
  std::string expected = RunScript(script, plain, &entries, &closed);
  if (!closed) Check(IniClose(&written) == 1, "IniClose");
  Check(written.writeMode == 1 && written.isOpen == 0, "Written after IniClose");
  Check(IniWriteRaw(&written, "x") == 0 && IniWriteComment(&written, "x") == 0,
        "a Written object refuses every writer");
  CheckTable(entries.comments, written.commentCount, WrittenComment, "comments entered");
  CheckTable(entries.sections, written.sectionCount, WrittenSection, "sections entered");
  CheckTable(entries.keyNames, written.keyCount, WrittenKey, "key names entered");
  Check(ReadBytes(path) == expected, "the file holds exactly the lines written");
  if (plain) CheckReadBack(path, entries);
  return 0;
}
