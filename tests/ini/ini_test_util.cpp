/*
 * Builds zeroed IniFile objects, writes test bytes to a file and loads them, and copies an
 * object's tables into strings and vectors that can be compared and printed. LoadTables joins
 * these steps: fresh object, LoadBytes, TablesOf, close. Because TablesOf copies the texts, its
 * result stays valid after the object is closed and freed.
 */
#include "ini_test_util.h"

#include <stdio.h>
#include <string.h>

#include "test_support.h"

std::unique_ptr<IniFile> NewIniFile() {
  std::unique_ptr<IniFile> ini(new IniFile);
  // BytesOf takes in padding too, so the zeroing must cover the whole object, not just its fields.
  memset(ini.get(), 0, sizeof(IniFile));
  return ini;
}

bool operator==(const IniTables &a, const IniTables &b) {
  return a.comments == b.comments && a.sections == b.sections && a.keys == b.keys;
}

std::ostream &operator<<(std::ostream &out, const IniTables &tables) {
  out << "comments {";
  for (const std::string &text : tables.comments) out << " \"" << Printable(text) << "\"";
  out << " } sections {";
  for (const std::string &name : tables.sections) out << " \"" << Printable(name) << "\"";
  out << " } keys {";
  for (const auto &key : tables.keys) {
    out << " \"" << Printable(key.first) << "\"=\"" << Printable(key.second) << "\"";
  }
  return out << " }";
}

IniTables TablesOf(const IniFile &ini) {
  IniTables tables;
  for (unsigned i = 0; i < ini.commentCount && i < INI_MAX_ENTRIES; i++) {
    tables.comments.push_back(ini.comments[i].text);
  }
  for (unsigned i = 0; i < ini.sectionCount && i < INI_MAX_ENTRIES; i++) {
    tables.sections.push_back(ini.sections[i].name);
  }
  for (unsigned i = 0; i < ini.keyCount && i < INI_MAX_ENTRIES; i++) {
    tables.keys.emplace_back(ini.keys[i].name, ini.keys[i].value);
  }
  return tables;
}

int LoadBytes(IniFile *ini, const std::string &bytes, const char *path) {
  // -1 means that the file could not be written, which keeps it apart from IniLoad's 0 for a
  // refusal.
  if (!WriteFileBytes(path, bytes)) return -1;
  return IniLoad(ini, path);
}

IniTables LoadTables(const std::string &bytes) {
  std::unique_ptr<IniFile> ini = NewIniFile();
  if (LoadBytes(ini.get(), bytes) != 1) {
    IniTables failed;
    failed.comments.push_back("<IniLoad refused>");
    return failed;
  }
  IniTables tables = TablesOf(*ini);
  IniClose(ini.get());
  return tables;
}

std::string Printable(const std::string &bytes) {
  std::string text;
  // As unsigned char, byte 255 prints as \xff; a negative char would be sign-extended and need
  // more digits than the buffer holds.
  for (unsigned char c : bytes) {
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c < 0x20 || c >= 0x7f || c == '\\') {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\x%02x", c);
      text += escaped;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

std::string BytesOf(const IniFile &ini) {
  return std::string(reinterpret_cast<const char *>(&ini), sizeof ini);
}
