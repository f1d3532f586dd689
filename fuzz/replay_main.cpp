// Runs a fuzz target over every file of the folders (or files) named on the command line,
// for builds without libFuzzer.
#include <stddef.h>
#include <stdint.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fs = std::filesystem;

namespace {

int Replay(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  int replayed = 0;
  for (int i = 1; i < argc; i++) {
    fs::path place(argv[i]);
    if (fs::is_directory(place)) {
      for (const auto &entry : fs::recursive_directory_iterator(place)) {
        if (entry.is_regular_file()) replayed += Replay(entry.path());
      }
    } else {
      replayed += Replay(place);
    }
  }
  std::cout << "replayed " << replayed << " input(s)\n";
  return replayed > 0 ? 0 : 1;
}
