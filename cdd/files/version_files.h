// The versions of a data file as the commands name them: numbered from 1, the newest first, as
// `versions` lists them, and "FILE@N" on a command line for version N of FILE (versions.h says
// where they lie and how long they stay).
#ifndef KORVALITH_CDD_VERSION_FILES_H
#define KORVALITH_CDD_VERSION_FILES_H

#include <string>
#include <vector>

#include "files/data_file_access.h"
#include "versions.h"

// The versions of the data file at path, newest first.
std::vector<Version> VersionsOf(const std::string &path);

// "02/01/2027 14:30:15": when the version was kept.
std::string VersionTime(const Version &version);

// True for the damaged original of a data file, kept whole before a smaller table took its place.
bool IsDamagedOriginal(const Version &version);
// How a listing names a damaged original.
extern const char kDamagedOriginalWords[];

// The folder of the versions of the data file at path, as a message names it.
std::string SaidVersionFolder(const std::string &path);

// Version `number` (from 1) of the data file at path, in *version; 0, else the exit code after
// the message that there is no such version.
int FindVersion(const std::string &path, int number, Version *version);

// A catalogue that a command compares: a data file, or version N of one.
struct CatalogueRead {
  std::string label;  // as the command line gave it
  DataFile file;
  bool isVersion;
  Version version;
};

// The catalogue that a command line's word names: "FILE@N" is version N of FILE, unless a file
// of that very name exists; anything else is a data file. Read and judged as a command that
// shows it reads it (ReadForShowing): 0, else the exit code after the message.
int ReadCatalogueNamed(const std::string &word, CatalogueRead *read);

// A version number as the command line gives it: digits only, from 1. 0 when it is none.
int VersionNumber(const std::string &word);

#endif
