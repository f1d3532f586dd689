// Helpers shared by the unit tests of both builds.
#ifndef KORVALITH_TEST_SUPPORT_H
#define KORVALITH_TEST_SUPPORT_H

#include <string>
#include <vector>

// A fresh, empty folder that is the current folder for the life of the object (the program's
// files are relative to the current folder); removed with its contents afterwards.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;
  const std::string &path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string &path);
// Writes the bytes unchanged (binary); true on success.
bool WriteFileBytes(const std::string &path, const std::string &bytes);
bool PathExists(const std::string &path);
// The names in a folder, sorted; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string &path);
// The names in the current folder, sorted, separated by spaces.
std::string ListCurrentFolder();

// The tests' clock, KORVALITH_NOW, set to `now` ("AAAA-MM-JJTHH:MM:SS") for the life of the
// object, in this process and in every program that it starts meanwhile; unset afterwards.
class TestClock {
 public:
  explicit TestClock(const std::string &now);
  ~TestClock();
  TestClock(const TestClock &) = delete;
  TestClock &operator=(const TestClock &) = delete;
};

// A path as the build names it, as a Windows program under Wine reaches it: a Unix path goes
// through drive Z:. Other paths are returned as they are.
std::string WindowsPathOf(const std::string &path);

#endif
