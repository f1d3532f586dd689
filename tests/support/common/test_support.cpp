/*
 * Gives a test its own current folder, plain file helpers that answer trouble with an empty or
 * false result, and a clock variable tied to an object's life. ScratchFolder moves the process
 * into a new folder, so relative names land there until its destructor goes back and deletes it.
 * The current folder and the environment belong to the whole process, so objects alive at the same
 * time affect each other.
 */
#include "test_support.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "unix_side.h"

namespace fs = std::filesystem;

namespace {

std::string UniqueName() {
  // The ticks tell runs apart; the counter tells apart names made within one tick.
  static std::atomic<unsigned> counter{0};
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  std::ostringstream name;
  name << "korvalith-test-" << std::hex << ticks << "-" << counter++;
  return name.str();
}

}  // namespace

ScratchFolder::ScratchFolder() {
  previous_ = fs::current_path().string();
  fs::path folder = fs::temp_directory_path() / UniqueName();
  // False means that the folder was already there; taking it would break the promise of an empty
  // folder and delete its contents at the end.
  if (!fs::create_directory(folder)) throw std::runtime_error("cannot make a scratch folder");
  path_ = folder.string();
  fs::current_path(folder);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Left first, since Windows does not remove a folder that is a process's current one.
  fs::current_path(previous_, ignored);
  RemoveUnixOdditiesIn(path_);
  fs::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteFileBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return (bool)out;
}

bool PathExists(const std::string &path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

std::vector<std::string> FolderNames(const std::string &path) {
  std::vector<std::string> names;
  std::error_code unreadable;
  for (const auto &entry : fs::directory_iterator(path, unreadable)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ListCurrentFolder() {
  std::string listing;
  for (const auto &name : FolderNames(fs::current_path().string())) {
    listing += (listing.empty() ? "" : " ") + name;
  }
  return listing;
}

std::string WindowsPathOf(const std::string &path) {
  // For example /tmp/a becomes Z:\tmp\a, while a relative name comes back unchanged.
  if (path.empty() || path[0] != '/') return path;
  std::string windows = "Z:" + path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

namespace {

// An empty value unsets the variable.
void SetTestClock(const std::string &now) {
#ifdef _WIN32
  // In the Windows C runtime, nothing after the equals sign removes the variable.
  _putenv(("KORVALITH_NOW=" + now).c_str());
#else
  if (now.empty()) {
    unsetenv("KORVALITH_NOW");
  } else {
    setenv("KORVALITH_NOW", now.c_str(), 1);
  }
#endif
}

}  // namespace

TestClock::TestClock(const std::string &now) { SetTestClock(now); }

TestClock::~TestClock() { SetTestClock(""); }
