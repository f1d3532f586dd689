// What the program's start-up takes from its settings file: the two window coordinates and
// the data file's name. Both INI parsers under comparison fill this record, so the benchmark
// can check that they read the same values.
#ifndef KORVALITH_BENCH_STARTUP_VALUES_H
#define KORVALITH_BENCH_STARTUP_VALUES_H

// Room for a value of either parser: the INI component's INI_TEXT_MAX.
#define STARTUP_TEXT_MAX 260

struct StartupValues {
  int posX;
  int posY;
  char dataFileName[STARTUP_TEXT_MAX];
};

// Reads the settings file at path through inih, taking from the first key of each name what
// the start-up look-ups take (atoi for PosX and PosY, the text for DataCD), keys matched
// exactly and whatever their section. Returns inih's result: 0, or the first bad line, or -1
// when the file cannot be opened.
int ReadStartupValuesWithInih(const char *path, StartupValues *values);

#endif
