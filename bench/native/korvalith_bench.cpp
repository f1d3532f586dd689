// Native benchmarks, each next to its reference in the same run:
// - the start-up read of an INI file (IniLoad, the three look-ups, IniClose) against inih;
// - SaveCatalogue and LoadCatalogue of a full catalogue against plain fwrite and fread of the
//   same bytes, the write flushed to disk in both;
// - the exit save of a full catalogue that keeps the file it replaces as a version, against the
//   same durable steps done plainly.
// The sample files are made at start in a fresh folder under the system's temporary folder
// (TMPDIR), which is the current folder while the benchmarks run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue.h"
#include "data_file.h"
#include "ini.h"
#include "sample_data.h"
#include "startup_values.h"
#include "versions.h"

namespace {

const size_t kMostlyCommentsSize = 1024 * 1024;
const char kOursDataFile[] = "QZT.cdd";
const char kReferenceDataFile[] = "reference.cdd";
const int64_t kFullCatalogueBytes = sizeof(CatalogueFileHeader) + sizeof(CdRecord) * MAX_CDS;
// 16 + 2568 * 300 = 770416; a change to the header, the record or MAX_CDS stops the build here,
// before the throughput figures can drift.
static_assert(sizeof(CatalogueFileHeader) + sizeof(CdRecord) * MAX_CDS == 770416,
              "a full data file");

struct SampleIniFile {
  const char *label;
  const char *fileName;
  std::string (*makeText)();
};

// Fixes the size argument, because the table's makeText pointer takes no parameters.
std::string MakeMostlyComments() { return MostlyCommentsIniText(kMostlyCommentsSize); }

const SampleIniFile kSampleIniFiles[] = {
    {"settings_11_lines", "settings.ini", SettingsFileText},
    {"200_sections_keys_comments", "many_entries.ini", ManyEntriesIniText},
    {"1MB_mostly_comments", "mostly_comments.ini", MakeMostlyComments},
};

// One object for every load: IniClose returns it to the Closed state, ready for the next.
IniFile benchIni;

// The look-ups must fall between IniLoad and IniClose, since all of them work on the shared
// benchIni. No status is returned: callers judge the read by the values it leaves.
void ReadStartupValuesWithOurs(const char *path, StartupValues *values) {
  IniLoad(&benchIni, path);
  values->posX = IniGetInt(&benchIni, "PosX", MATCH_EXACT);
  values->posY = IniGetInt(&benchIni, "PosY", MATCH_EXACT);
  // Emptied before the look-up so that a name left by an earlier pass cannot be mistaken for this
  // one's.
  values->dataFileName[0] = '\0';
  IniGetString(&benchIni, "DataCD", values->dataFileName, MATCH_EXACT);
  IniClose(&benchIni);
}

bool HoldsSampleValues(const StartupValues &values) {
  return values.posX == SAMPLE_POS_X && values.posY == SAMPLE_POS_Y &&
         strcmp(values.dataFileName, SAMPLE_DATA_FILE) == 0;
}

void BM_IniStartupOurs(benchmark::State &state, const char *path) {
  StartupValues values;
  // One untimed pass proves that the values are right before anything is measured; the timed loop
  // does not compare them again.
  ReadStartupValuesWithOurs(path, &values);
  if (!HoldsSampleValues(values)) {
    state.SkipWithError("the INI component did not read the sample values");
    return;
  }
  for (auto _ : state) {
    ReadStartupValuesWithOurs(path, &values);
    // Makes the compiler treat the values as used, so that it cannot drop the work that produced
    // them.
    benchmark::DoNotOptimize(values);
  }
}

void BM_IniStartupInih(benchmark::State &state, const char *path) {
  StartupValues values;
  // The values are compared only when the parse returned 0, so a file that cannot be opened or has
  // a bad line skips the benchmark as well.
  if (ReadStartupValuesWithInih(path, &values) != 0 || !HoldsSampleValues(values)) {
    state.SkipWithError("inih did not read the sample values");
    return;
  }
  for (auto _ : state) {
    ReadStartupValuesWithInih(path, &values);
    benchmark::DoNotOptimize(values);
  }
}

void FillFullCatalogue(void) {
  ClearCatalogue(&catalogue);
  for (int i = 0; i < MAX_CDS; i++) FillSampleRecord(i, &catalogue.slots[i]);
  // Neither ClearCatalogue nor FillSampleRecord touches the count, so it is set here to match the
  // slots just filled.
  recordCount = MAX_CDS;
}

void BM_SaveCatalogueOurs(benchmark::State &state) {
  FillFullCatalogue();
  snprintf(dataFileName, sizeof dataFileName, "%s", kOursDataFile);
  for (auto _ : state) {
    if (SaveCatalogue() != 1) {
      state.SkipWithError("SaveCatalogue failed");
      // SkipWithError does not leave the loop by itself, so the break is needed to stop saving.
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * kFullCatalogueBytes);
}

void BM_SaveCatalogueReference(benchmark::State &state) {
  // The image is built before the loop, so only file work is timed.
  const std::string bytes = CatalogueFileBytes(MAX_CDS);
  for (auto _ : state) {
    FILE *file = fopen(kReferenceDataFile, "wb");
    // The order matters: fflush hands the stdio buffer to the system and only then can fsync push
    // those bytes to disk. A failed open or step makes ok false and skips the rest of the chain.
    bool ok = file != NULL && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
              fflush(file) == 0 && fsync(fileno(file)) == 0;
    // fclose stands on the left so that it runs even when an earlier step failed; ok then stays
    // false.
    if (file != NULL) ok = fclose(file) == 0 && ok;
    if (!ok) {
      state.SkipWithError("the reference write failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
}

// The start-up clears the catalogue before its load; that clear is the caller's work, not the
// load's, so it is left out of the time (the reference clears its buffer the same way).
void BM_LoadCatalogueOurs(benchmark::State &state) {
  FillFullCatalogue();
  snprintf(dataFileName, sizeof dataFileName, "%s", kOursDataFile);
  // The file to load is produced by an untimed save, so this benchmark does not depend on the save
  // benchmark having run.
  if (SaveCatalogue() != 1) {
    state.SkipWithError("SaveCatalogue failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ClearCatalogue(&catalogue);
    // ClearCatalogue leaves the count alone, so it is reset separately. This also gives the check
    // after the loop its meaning: a load that read nothing would leave 0, not the 300 set by the
    // fill.
    recordCount = 0;
    state.ResumeTiming();
    LoadCatalogue();
    // Forces the writes to global memory to count as observable, so that the load cannot be
    // optimized away.
    benchmark::ClobberMemory();
  }
  // Each pass resets the count, so this judges the last load only.
  if (recordCount != MAX_CDS) state.SkipWithError("LoadCatalogue did not read every record");
  state.SetBytesProcessed(state.iterations() * kFullCatalogueBytes);
}

void BM_LoadCatalogueReference(benchmark::State &state) {
  const std::string bytes = CatalogueFileBytes(MAX_CDS);
  if (!WriteWholeFile(kReferenceDataFile, bytes)) {
    state.SkipWithError("the reference file could not be written");
    return;
  }
  std::vector<char> buffer(bytes.size());
  for (auto _ : state) {
    state.PauseTiming();
    memset(buffer.data(), 0, buffer.size());
    state.ResumeTiming();
    FILE *file = fopen(kReferenceDataFile, "rb");
    // A failed open counts as 0 bytes read, so the one size comparison below catches both a
    // missing file and a short read.
    size_t read = file == NULL ? 0 : fread(buffer.data(), 1, buffer.size(), file);
    if (file != NULL) fclose(file);
    benchmark::ClobberMemory();
    if (read != bytes.size()) {
      state.SkipWithError("the reference read failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
}

// The exit save with its version, in the state a catalogue used every day is in: a folder of
// versions holding one a day for the last 24 days, which the save lists and of which it removes
// none. The table alternates between two full catalogues, so that every save changes the file
// and keeps a version. Between iterations, outside the time, the version just made goes again,
// so that each save finds the same folder.
const char kVersionedFile[] = "versioned.cdd";
const char kVersionsFolder[] = "versioned.cdd versions";
const int kDailyVersions = 24;

// Days before the start of the run, so that every repetition lays out the same names.
std::string VersionPathDaysAgo(int days) {
  static const time_t start = time(NULL);
  time_t when = start - static_cast<time_t>(days) * 24 * 60 * 60;
  struct tm local;
  localtime_r(&when, &local);
  VersionStamp stamp = {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec},
                        1,
                        VERSION_SAVED};
  char leaf[256];
  if (!DatedCopyLeaf(kVersionedFile, &stamp, leaf, sizeof leaf)) return "";
  return std::string(kVersionsFolder) + "/" + leaf;
}

// Writes the bytes and pushes them to the disk.
bool WriteDurably(const std::string &path, const char *bytes, size_t size) {
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return false;
  bool written = write(file, bytes, size) == static_cast<ssize_t>(size) && fsync(file) == 0;
  return close(file) == 0 && written;
}

bool WriteDurably(const std::string &path, const std::string &bytes) {
  return WriteDurably(path, bytes.data(), bytes.size());
}

// Two full catalogues that differ in every record.
struct AlternateCatalogues {
  std::string bytes[2];
  Catalogue tables[2];
};

void FillAlternates(AlternateCatalogues *alternates) {
  for (int side = 0; side < 2; side++) {
    for (int i = 0; i < MAX_CDS; i++) {
      FillSampleRecord(i, &alternates->tables[side].slots[i]);
      if (side == 1) alternates->tables[side].slots[i].name[0] = '#';
    }
    alternates->bytes[side] = CatalogueFileBytes(MAX_CDS);
    if (side == 1) {
      for (int i = 0; i < MAX_CDS; i++) {
        alternates->bytes[side][sizeof(CatalogueFileHeader) + i * sizeof(CdRecord) +
                                offsetof(CdRecord, name)] = '#';
      }
    }
  }
}

// The folder of versions as daily use leaves it, each version written and flushed so that no
// flush of the timed save meets its bytes; false when it could not be laid out.
bool LayOutDailyVersions(const std::string &bytes) {
  mkdir(kVersionsFolder, 0755);
  for (int day = 1; day <= kDailyVersions; day++) {
    if (!WriteDurably(VersionPathDaysAgo(day), bytes)) return false;
  }
  return WriteDurably(kVersionedFile, bytes);
}

// The version that the last save made, the newest.
std::string NewestVersion(void) {
  std::vector<Version> versions = ListVersions(kVersionedFile);
  return versions.empty() ? "" : versions[0].path;
}

// The two catalogues and the folder of versions, the same for both sides; false, the run
// stopped, when the folder could not be laid out.
bool PrepareVersions(benchmark::State &state, AlternateCatalogues *alternates) {
  FillAlternates(alternates);
  if (LayOutDailyVersions(alternates->bytes[0])) return true;
  state.SkipWithError("the folder of versions could not be laid out");
  return false;
}

void BM_ExitSaveWithVersionOurs(benchmark::State &state) {
  static AlternateCatalogues alternates;
  if (!PrepareVersions(state, &alternates)) return;
  recordCount = MAX_CDS;
  int side = 1;
  catalogue = alternates.tables[side];
  for (auto _ : state) {
    if (SaveCatalogueKeepingVersion(kVersionedFile) != 1) {
      state.SkipWithError("the exit save failed");
      break;
    }
    state.PauseTiming();
    std::string made = NewestVersion();
    bool reset = made != VersionPathDaysAgo(1) && unlink(made.c_str()) == 0 &&
                 ListVersions(kVersionedFile).size() == kDailyVersions;
    side = 1 - side;
    catalogue = alternates.tables[side];
    state.ResumeTiming();
    if (!reset) {
      state.SkipWithError("the save kept no version, or removed one");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * kFullCatalogueBytes);
}

// The same durable steps done plainly: the new file written beside the place and flushed, the
// file in place copied into the folder of versions and flushed, the new file renamed into the
// place and the folder flushed.
bool PlainSaveWithCopy(const std::string &bytes, const std::string &copy) {
  if (!WriteDurably("versioned.cdd.new", bytes)) return false;
  FILE *old = fopen(kVersionedFile, "rb");
  if (old == NULL) return false;
  std::vector<char> read(bytes.size() + 1);
  size_t size = fread(read.data(), 1, read.size(), old);
  fclose(old);
  if (!WriteDurably(copy, read.data(), size)) return false;
  if (rename("versioned.cdd.new", kVersionedFile) != 0) return false;
  int folder = open(".", O_RDONLY | O_DIRECTORY);
  bool flushed = folder >= 0 && fsync(folder) == 0;
  if (folder >= 0) close(folder);
  return flushed;
}

void BM_ExitSaveWithVersionFloor(benchmark::State &state) {
  static AlternateCatalogues alternates;
  if (!PrepareVersions(state, &alternates)) return;
  const std::string copy = std::string(kVersionsFolder) + "/copy.cdd";
  int side = 1;
  for (auto _ : state) {
    if (!PlainSaveWithCopy(alternates.bytes[side], copy)) {
      state.SkipWithError("the plain save failed");
      break;
    }
    state.PauseTiming();
    bool reset = unlink(copy.c_str()) == 0;
    side = 1 - side;
    state.ResumeTiming();
    if (!reset) {
      state.SkipWithError("the plain copy could not be removed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * kFullCatalogueBytes);
}

// A fresh folder for the sample files, made the current folder; empty string on failure.
std::string EnterScratchFolder(void) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return "";
  std::string pattern = (base / "korvalith-bench-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, null-terminated copy of
  // the pattern.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == NULL || chdir(name.data()) != 0) return "";
  return name.data();
}

// The file names are relative, so EnterScratchFolder must have succeeded first. Stops at the first
// file that cannot be written.
bool WriteSampleIniFiles(void) {
  for (const SampleIniFile &sample : kSampleIniFiles) {
    if (!WriteWholeFile(sample.fileName, sample.makeText())) return false;
  }
  return true;
}

void RegisterBenchmarks(void) {
  for (const SampleIniFile &sample : kSampleIniFiles) {
    std::string label = sample.label;
    benchmark::RegisterBenchmark(("ini_startup/ours/" + label).c_str(), BM_IniStartupOurs,
                                 sample.fileName)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("ini_startup/inih/" + label).c_str(), BM_IniStartupInih,
                                 sample.fileName)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("catalogue_save/ours/300_records", BM_SaveCatalogueOurs)
      ->UseRealTime();
  benchmark::RegisterBenchmark("catalogue_save/fwrite_fsync/300_records", BM_SaveCatalogueReference)
      ->UseRealTime();
  benchmark::RegisterBenchmark("catalogue_load/ours/300_records", BM_LoadCatalogueOurs)
      ->UseRealTime();
  benchmark::RegisterBenchmark("catalogue_load/fread/300_records", BM_LoadCatalogueReference)
      ->UseRealTime();
  benchmark::RegisterBenchmark("exit_save_with_version/ours/300_records",
                               BM_ExitSaveWithVersionOurs)
      ->UseRealTime();
  benchmark::RegisterBenchmark("exit_save_with_version/plain/300_records",
                               BM_ExitSaveWithVersionFloor)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the library's own flags by now, so whatever remains is a mistake;
  // leaving here happens before any folder is created.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string folder = EnterScratchFolder();
  if (folder.empty() || !WriteSampleIniFiles()) {
    fprintf(stderr, "korvalith_bench: cannot prepare the sample files in a temporary folder\n");
    return 1;
  }
  RegisterBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The process steps out of the scratch folder before deleting it. The error_code overload keeps
  // a failed removal from throwing, and the outcome does not change the exit status.
  if (chdir("/") == 0) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  return 0;
}
