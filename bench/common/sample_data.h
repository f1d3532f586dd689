// The files the benchmarks work on, generated the same way in the native benchmarks and in the
// Wine driver: the settings file as the program writes it, two larger INI files and a data
// file of sample CDs.
#ifndef KORVALITH_BENCH_SAMPLE_DATA_H
#define KORVALITH_BENCH_SAMPLE_DATA_H

#include <stddef.h>

#include <string>

#include "catalogue.h"

// The values that the start-up look-ups find in every sample INI file.
#define SAMPLE_POS_X 120
#define SAMPLE_POS_Y 80
#define SAMPLE_DATA_FILE "QZT.cdd"

// The eleven lines of "QZT.ini" as the program writes them at exit, with CR LF line ends.
std::string SettingsFileText();
// 200 comment lines, 200 section lines and 200 key lines; PosX, PosY and DataCD are the last
// three keys, so that every look-up searches the whole key table.
std::string ManyEntriesIniText();
// The settings file followed by blocks of one section, two keys and thirty comment lines,
// cut at a line end once it holds at least `size` bytes.
std::string MostlyCommentsIniText(size_t size);

// A plausible CD for slot `index`: every text filled, the bytes after each terminator zero;
// every third CD is someone else's.
void FillSampleRecord(int index, CdRecord *record);
// A whole data file: the 16-byte header and `count` sample records.
std::string CatalogueFileBytes(int count);

// Writes the bytes unchanged; true on success.
bool WriteWholeFile(const std::string &path, const std::string &bytes);

#endif
