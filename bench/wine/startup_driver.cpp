// Drives one program under measurement, from inside Wine.
//
//   bench_startup_driver fixture <folder> <records>
//     writes "QZT.ini" (the program's eleven lines, DataCD=QZT.cdd) and "QZT.cdd" with that
//     many sample records into the folder.
//   bench_startup_driver run <program> <folder> <window class> <list lines> <timeout ms>
//     starts the program with the folder as its current folder and measures the time from just
//     before CreateProcessA to the moment its visible top-level window of that class answers a
//     message from its message loop; with <list lines> 0 or more, the answer must also be that
//     its list box holds that many lines. Prints "ready <microseconds> <process id>", then waits
//     for a line (or the end) on its input, closes the window with WM_CLOSE, waits for the
//     program to end and prints "exited <code>". Exit status 0 only when all of that worked.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "sample_data.h"

namespace {

const DWORD kPollPauseMs = 1;
const UINT kAnswerTimeoutMs = 1000;
const DWORD kExitTimeoutMs = 30000;

double MicrosecondsSince(const LARGE_INTEGER &start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - start.QuadPart) * 1e6 /
         static_cast<double>(frequency.QuadPart);
}

int WriteFixture(const char *folder, int records) {
  std::string base = std::string(folder) + "\\";
  if (!WriteWholeFile(base + "QZT.ini", SettingsFileText()) ||
      !WriteWholeFile(base + "QZT.cdd", CatalogueFileBytes(records))) {
    fprintf(stderr, "cannot write the sample files into %s\n", folder);
    return 1;
  }
  return 0;
}

HWND FindProcessWindow(DWORD processId, const char *className) {
  HWND window = NULL;
  while ((window = FindWindowExA(NULL, window, className, NULL)) != NULL) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return NULL;
}

// Whether the window is on the screen and its message loop answers, with the list box
// holding the expected lines when listLines is 0 or more.
bool IsReady(HWND window, int listLines) {
  if (!IsWindowVisible(window)) return false;
  DWORD_PTR answer = 0;
  if (listLines < 0) {
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer) != 0;
  }
  HWND listBox = FindWindowExA(window, NULL, "LISTBOX", NULL);
  if (listBox == NULL) return false;
  if (SendMessageTimeoutA(listBox, LB_GETCOUNT, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer) ==
      0) {
    return false;
  }
  return static_cast<int>(answer) == listLines;
}

int RunProgram(const char *program, const char *folder, const char *className, int listLines,
               DWORD timeoutMs) {
  std::string commandLine = std::string("\"") + program + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(program, &commandLine[0], NULL, NULL, FALSE, 0, NULL, folder, &startup,
                      &process)) {
    fprintf(stderr, "cannot start %s (error %lu)\n", program, GetLastError());
    return 1;
  }
  // Returns once the program first waits for input; the polls below then confirm the state.
  WaitForInputIdle(process.hProcess, timeoutMs);
  HWND window = NULL;
  double elapsed = 0;
  for (;;) {
    if (window == NULL) window = FindProcessWindow(process.dwProcessId, className);
    if (window != NULL && IsReady(window, listLines)) {
      elapsed = MicrosecondsSince(start);
      break;
    }
    if (MicrosecondsSince(start) > timeoutMs * 1000.0 ||
        WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      fprintf(stderr, "%s did not show its window in time\n", program);
      TerminateProcess(process.hProcess, 1);
      return 1;
    }
    Sleep(kPollPauseMs);
  }
  printf("ready %.0f %lu\n", elapsed, process.dwProcessId);
  fflush(stdout);

  char line[64];
  if (fgets(line, sizeof line, stdin) == NULL) line[0] = '\0';
  PostMessageA(window, WM_CLOSE, 0, 0);
  DWORD exitCode = 1;
  if (WaitForSingleObject(process.hProcess, kExitTimeoutMs) != WAIT_OBJECT_0) {
    fprintf(stderr, "%s did not end after WM_CLOSE\n", program);
    TerminateProcess(process.hProcess, 1);
  } else {
    GetExitCodeProcess(process.hProcess, &exitCode);
  }
  printf("exited %lu\n", exitCode);
  fflush(stdout);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode == 0 ? 0 : 1;
}

int Usage(void) {
  fprintf(stderr,
          "usage: bench_startup_driver fixture <folder> <records>\n"
          "       bench_startup_driver run <program> <folder> <class> <list lines> <timeout ms>\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[1], "fixture") == 0) return WriteFixture(argv[2], atoi(argv[3]));
  if (argc == 7 && strcmp(argv[1], "run") == 0) {
    return RunProgram(argv[2], argv[3], argv[4], atoi(argv[5]), static_cast<DWORD>(atol(argv[6])));
  }
  return Usage();
}
