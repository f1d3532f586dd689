#include "test_threads.h"

#ifdef _WIN32

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <vector>

namespace {

// The identifiers of the threads of this process, or false when they cannot be listed.
bool ThreadIds(std::vector<DWORD> *ids) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  const DWORD self = GetCurrentProcessId();
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == self) ids->push_back(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return true;
}

// Whether the thread was started at an address in this program's own image: a thread of
// Google Test or of a test, not one of the system's (which may hold a lock of the system at
// any time, and is left to the process's end).
bool StartedByThisProgram(HANDLE thread) {
  typedef LONG(WINAPI * QueryThread)(HANDLE, int, void *, ULONG, ULONG *);
  const int startAddressClass = 9;  // ThreadQuerySetWin32StartAddress
  QueryThread query = reinterpret_cast<QueryThread>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
  void *start = NULL;
  if (query == NULL || query(thread, startAddressClass, &start, sizeof start, NULL) != 0) {
    return false;
  }
  const char *image = reinterpret_cast<const char *>(GetModuleHandleA(NULL));
  const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(image);
  const IMAGE_NT_HEADERS *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(image + dos->e_lfanew);
  const char *at = static_cast<const char *>(start);
  return at >= image && at < image + nt->OptionalHeader.SizeOfImage;
}

}  // namespace

int ThreadsOfThisProcess() {
  std::vector<DWORD> ids;
  return ThreadIds(&ids) ? static_cast<int>(ids.size()) : -1;
}

void EndOtherThreads() {
  const DWORD waitMs = 10000;
  std::vector<DWORD> ids;
  if (!ThreadIds(&ids)) return;
  for (DWORD id : ids) {
    if (id == GetCurrentThreadId()) continue;
    HANDLE thread =
        OpenThread(THREAD_TERMINATE | SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, id);
    if (thread == NULL) continue;  // gone meanwhile
    if (StartedByThisProgram(thread)) {
      TerminateThread(thread, 0);
      WaitForSingleObject(thread, waitMs);
    }
    CloseHandle(thread);
  }
}

#endif
