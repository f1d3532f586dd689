/*
 * Finds the kept versions of a data file and resolves the words that name them. ReadCatalogueNamed
 * splits "FILE@N", VersionNumber checks N, FindVersion picks the entry from a fresh listing, and
 * ReadForShowing reads the file found. Numbers are places in that listing, so they shift when a
 * version is added or removed.
 */
#include "files/version_files.h"

#include <stdio.h>

#include "failure.h"
#include "file_ops.h"
#include "file_save.h"
#include "text/standard_streams.h"

namespace {

// A version number has few digits: past these, none is kept.
const size_t kMostDigits = 6;

}  // namespace

std::vector<Version> VersionsOf(const std::string &path) { return ListVersions(path.c_str()); }

std::string VersionTime(const Version &version) {
  const LocalTime &time = version.stamp.time;
  char text[32];
  snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", time.day, time.month, time.year,
           time.hour, time.minute, time.second);
  return text;
}

bool IsDamagedOriginal(const Version &version) {
  return version.stamp.kind == VERSION_DAMAGED_ORIGINAL;
}

// The extern declaration in the header gives this const array external linkage; without it, it
// would be private to this file.
const char kDamagedOriginalWords[] = "original endommagé";

std::string SaidVersionFolder(const std::string &path) {
  char folder[FILE_SAVE_NAME_MAX];
  if (!VersionFolderPath(path.c_str(), folder, sizeof folder)) return SaidName(path);
  return "« " + SaidName(folder) + " »";
}

int VersionNumber(const std::string &word) {
  // Six digits at most keep the sum within an int: 999999 is the largest. "12" gives 1, then 1 *
  // 10 + 2 = 12; "000" gives 0, which means no version.
  if (word.empty() || word.size() > kMostDigits) return 0;
  int number = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

int FindVersion(const std::string &path, int number, Version *version) {
  std::vector<Version> versions = VersionsOf(path);
  if (number < 1 || static_cast<size_t>(number) > versions.size()) {
    std::string has = versions.empty()
                          ? "il n'en a aucune"
                          : "il en a " + std::to_string(versions.size()) +
                                ", que liste « korvalith-cdd versions " + SaidName(path) + " »";
    return Fail(CDD_EXIT_ACCESS, SaidName(path) + " n'a pas de version " + std::to_string(number) +
                                     " (" + has + ")");
  }
  *version = versions[number - 1];
  return 0;
}

int ReadCatalogueNamed(const std::string &word, CatalogueRead *read) {
  read->label = word;
  read->isVersion = false;
  size_t at = word.rfind('@');
  int number = at == std::string::npos ? 0 : VersionNumber(word.substr(at + 1));
  if (number == 0 || at == 0 || FileExists(word.c_str())) {
    return ReadForShowing(word, &read->file);
  }
  read->isVersion = true;
  if (int failed = FindVersion(word.substr(0, at), number, &read->version)) return failed;
  return ReadForShowing(read->version.path, &read->file);
}
