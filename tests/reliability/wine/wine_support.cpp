/*
 * Lets a test have a second process hold a file, and supplies helpers for environment variables,
 * paths and folder listings. The constructor starts a helper executable that sits beside the test
 * program, passing it the file's full path and a marker path. The marker's existence then carries
 * the state between the two processes: its appearance means the file is held, and Release deletes
 * it before waiting for the helper to end.
 */
#include "wine_support.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "program_run.h"

namespace {

const DWORD kHoldTimeoutMs = 30000;

std::string HelperPath(void) {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, sizeof path);
  std::string self = path;
  // Without a separator, npos + 1 wraps to 0 and the bare helper name remains.
  return self.substr(0, self.find_last_of("\\/") + 1) + "korvalith_file_holder.exe";
}

std::string FullPath(const std::string &path) {
  char full[MAX_PATH] = "";
  GetFullPathNameA(path.c_str(), sizeof full, full, NULL);
  return full;
}

}  // namespace

HeldByAnotherProgram::HeldByAnotherProgram(const std::string &path, bool reading) {
  static int counter = 0;
  char temporary[MAX_PATH] = "";
  GetTempPathA(sizeof temporary, temporary);
  // Process id and counter keep markers of concurrent programs and successive objects apart.
  marker_ = std::string(temporary) + "korvalith-held-" + std::to_string(GetCurrentProcessId()) +
            "-" + std::to_string(counter++);
  std::string helper = HelperPath();
  std::string commandLine = "\"" + helper + "\" \"" + FullPath(path) + "\" \"" + marker_ + "\"";
  if (reading) commandLine += " reading";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessA(helper.c_str(), &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup,
                      &started)) {
    // process_ stays NULL here, so held() is false and Release does nothing.
    ADD_FAILURE() << "cannot start " << helper << " (error " << GetLastError() << ")";
    return;
  }
  CloseHandle(started.hThread);
  process_ = started.hProcess;
  // The helper makes the marker once it holds the file, or ends when it cannot.
  held_ = WaitUntil(
              [&] {
                return GetFileAttributesA(marker_.c_str()) != INVALID_FILE_ATTRIBUTES ||
                       WaitForSingleObject(process_, 0) == WAIT_OBJECT_0;
              },
              kHoldTimeoutMs) &&
          GetFileAttributesA(marker_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HeldByAnotherProgram::~HeldByAnotherProgram() { Release(); }

void HeldByAnotherProgram::Release() {
  // Makes a repeated call harmless, such as the destructor's after an explicit Release.
  if (process_ == NULL) return;
  DeleteFileA(marker_.c_str());
  if (WaitForSingleObject(process_, kHoldTimeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process_, 1);
    // TerminateProcess returns before the process is gone, so wait again.
    WaitForSingleObject(process_, kHoldTimeoutMs);
  }
  CloseHandle(process_);
  process_ = NULL;
  held_ = false;
}

std::string EnvironmentValue(const char *name) {
  const char *value = getenv(name);
  return value != NULL ? value : "";
}

int EnvironmentNumber(const char *name, int fallback) {
  std::string value = EnvironmentValue(name);
  // "0", "-3" and "abc" all give the fallback; "5x" gives 5.
  return value.empty() || atoi(value.c_str()) <= 0 ? fallback : atoi(value.c_str());
}

std::string WindowsPathOfUnixPath(const std::string &unixPath) {
  // Expects an absolute path: "/tmp/a" becomes "Z:\tmp\a".
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string NamesIn(const std::string &folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  // A folder that cannot be listed gives "", like an empty one.
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  // Byte order puts capitals first: "QZT.ini" precedes "filler".
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string &name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}
