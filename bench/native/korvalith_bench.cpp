// Native benchmarks, each next to its reference in the same run:
// - the start-up read of an INI file (IniLoad, the three look-ups, IniClose) against inih;
// - SaveCatalogue and LoadCatalogue of a full catalogue against plain fwrite and fread of the
//   same bytes, the write flushed to disk in both.
// The sample files are made at start in a fresh folder under the system's temporary folder
// (TMPDIR), which is the current folder while the benchmarks run.
#include <benchmark/benchmark.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

namespace {

const size_t kMostlyCommentsSize = 1024 * 1024;
const char kOursDataFile[] = "QZT.cdd";
const char kReferenceDataFile[] = "reference.cdd";
const int64_t kFullCatalogueBytes = sizeof(CatalogueFileHeader) + sizeof(CdRecord) * MAX_CDS;
static_assert(sizeof(CatalogueFileHeader) + sizeof(CdRecord) * MAX_CDS == 770416,
              "a full data file");

struct SampleIniFile {
  const char *label;
  const char *fileName;
  std::string (*makeText)();
};

std::string MakeMostlyComments() { return MostlyCommentsIniText(kMostlyCommentsSize); }

const SampleIniFile kSampleIniFiles[] = {
    {"settings_11_lines", "settings.ini", SettingsFileText},
    {"200_sections_keys_comments", "many_entries.ini", ManyEntriesIniText},
    {"1MB_mostly_comments", "mostly_comments.ini", MakeMostlyComments},
};

// One object for every load: IniClose returns it to the Closed state, ready for the next.
IniFile benchIni;

void ReadStartupValuesWithOurs(const char *path, StartupValues *values) {
  IniLoad(&benchIni, path);
  values->posX = IniGetInt(&benchIni, "PosX", MATCH_EXACT);
  values->posY = IniGetInt(&benchIni, "PosY", MATCH_EXACT);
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
  ReadStartupValuesWithOurs(path, &values);
  if (!HoldsSampleValues(values)) {
    state.SkipWithError("the INI component did not read the sample values");
    return;
  }
  for (auto _ : state) {
    ReadStartupValuesWithOurs(path, &values);
    benchmark::DoNotOptimize(values);
  }
}

void BM_IniStartupInih(benchmark::State &state, const char *path) {
  StartupValues values;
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
  recordCount = MAX_CDS;
}

void BM_SaveCatalogueOurs(benchmark::State &state) {
  FillFullCatalogue();
  snprintf(dataFileName, sizeof dataFileName, "%s", kOursDataFile);
  for (auto _ : state) {
    if (SaveCatalogue() != 1) {
      state.SkipWithError("SaveCatalogue failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * kFullCatalogueBytes);
}

void BM_SaveCatalogueReference(benchmark::State &state) {
  const std::string bytes = CatalogueFileBytes(MAX_CDS);
  for (auto _ : state) {
    FILE *file = fopen(kReferenceDataFile, "wb");
    bool ok = file != NULL && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
              fflush(file) == 0 && fsync(fileno(file)) == 0;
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
  if (SaveCatalogue() != 1) {
    state.SkipWithError("SaveCatalogue failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ClearCatalogue(&catalogue);
    recordCount = 0;
    state.ResumeTiming();
    LoadCatalogue();
    benchmark::ClobberMemory();
  }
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

// A fresh folder for the sample files, made the current folder; empty string on failure.
std::string EnterScratchFolder(void) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return "";
  std::string pattern = (base / "korvalith-bench-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == NULL || chdir(name.data()) != 0) return "";
  return name.data();
}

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
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string folder = EnterScratchFolder();
  if (folder.empty() || !WriteSampleIniFiles()) {
    fprintf(stderr, "korvalith_bench: cannot prepare the sample files in a temporary folder\n");
    return 1;
  }
  RegisterBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (chdir("/") == 0) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  return 0;
}
