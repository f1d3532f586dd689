// Helpers of the campaign's tests of the real Korvalith.exe under Wine, beside the end-to-end
// driver whose ProgramRun they use.
#ifndef KORVALITH_RELIABILITY_WINE_SUPPORT_H
#define KORVALITH_RELIABILITY_WINE_SUPPORT_H

#include <windows.h>

#include <string>
#include <vector>

// Another program holding a file open: a small helper process of ours (so the lock is a
// second process's, as a backup tool's or an editor's would be), without sharing, or with
// `reading` open for reading and sharing it for reading only, as a viewer would. Released when
// Release is called or the object goes.
class HeldByAnotherProgram {
 public:
  explicit HeldByAnotherProgram(const std::string &path, bool reading = false);
  ~HeldByAnotherProgram();
  HeldByAnotherProgram(const HeldByAnotherProgram &) = delete;
  HeldByAnotherProgram &operator=(const HeldByAnotherProgram &) = delete;
  bool held() const { return held_; }
  void Release();

 private:
  HANDLE process_ = NULL;
  std::string marker_;
  bool held_ = false;
};

// The value of an environment variable, empty when it is not set.
std::string EnvironmentValue(const char *name);
// A Unix path as a Windows program under Wine reaches it (drive Z:).
std::string WindowsPathOfUnixPath(const std::string &unixPath);
// The names in a folder, sorted and joined by blanks.
std::string NamesIn(const std::string &folder);
// A number from the environment, or the fallback.
int EnvironmentNumber(const char *name, int fallback);

#endif
