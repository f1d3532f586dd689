// A folder of the fuzzing process's own for the files that a target writes, so that parallel
// fuzzing jobs never share a file; removed when the process ends. The campaign points TMPDIR
// at a memory file system, where the saves' flushes to disk cost nothing.
#ifndef KORVALITH_FUZZ_PRIVATE_FOLDER_H
#define KORVALITH_FUZZ_PRIVATE_FOLDER_H

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

inline const std::filesystem::path &FuzzFolder(void) {
  static std::filesystem::path folder;
  if (folder.empty()) {
    std::string leaf =
        "korvalith-fuzz-" + std::to_string(getpid()) + "-" + std::to_string((unsigned long)rand());
    folder = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::create_directories(folder);
    atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
  }
  return folder;
}

inline std::string FuzzFile(const char *leaf) { return (FuzzFolder() / leaf).string(); }

#endif
