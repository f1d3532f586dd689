// Helpers shared by the INI component's tests.
#ifndef KORVALITH_INI_TEST_UTIL_H
#define KORVALITH_INI_TEST_UTIL_H

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ini.h"

// A new object, every byte zero: the Closed state.
std::unique_ptr<IniFile> NewIniFile();

// What an object's tables hold, entries 0 to count - 1 of each.
struct IniTables {
  std::vector<std::string> comments;
  std::vector<std::string> sections;
  std::vector<std::pair<std::string, std::string>> keys;
};
bool operator==(const IniTables &a, const IniTables &b);
std::ostream &operator<<(std::ostream &out, const IniTables &tables);
IniTables TablesOf(const IniFile &ini);

// Writes bytes to a file of the current folder and loads it into ini; the result of IniLoad.
int LoadBytes(IniFile *ini, const std::string &bytes, const char *path = "in.ini");
// The tables that a load of these bytes gives (with a fresh object, closed again).
IniTables LoadTables(const std::string &bytes);

// Bytes with the unprintable ones spelled out, for failure messages.
std::string Printable(const std::string &bytes);

// The object's bytes, to show that a refused operation changed nothing.
std::string BytesOf(const IniFile &ini);

#endif
