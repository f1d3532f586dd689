// What every fuzz target needs: a check that stops the fuzzer at the first broken rule, whole
// files read and written, and a folder of the fuzzing process's own for the files that a
// target writes, so that parallel fuzzing jobs never share a file; it is removed when the
// process ends. The campaign points TMPDIR at a memory file system, where the saves' flushes
// to disk cost nothing.
#ifndef KORVALITH_FUZZ_SUPPORT_H
#define KORVALITH_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

// Aborts, naming the rule (and the record or entry concerned, when `where` is not negative),
// unless the condition holds: libFuzzer then keeps the input that broke it.
inline void Check(bool condition, const char *rule, long long where = -1) {
  if (condition) return;
  if (where >= 0) {
    fprintf(stderr, "broken: %s (at %lld)\n", rule, where);
  } else {
    fprintf(stderr, "broken: %s\n", rule);
  }
  abort();
}

inline std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::string &path, const uint8_t *data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  Check(static_cast<bool>(out), "the input file can be written");
}

inline const std::filesystem::path &FuzzFolder(void) {
  static std::filesystem::path folder;
  if (folder.empty()) {
    std::string leaf = "korvalith-fuzz-" + std::to_string(getpid()) + "-" +
                       std::to_string(static_cast<unsigned long>(rand()));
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
