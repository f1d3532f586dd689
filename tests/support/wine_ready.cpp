// The Wine runner's keeper of a Wine server (cmake/wine-prepare.sh): it says when the server
// is ready, then stays until its standard input ends, so that the server, its service
// processes and its desktop live as long as the runner wants them to, and no test's program
// ever starts them with its own output streams.
//
// With the argument "windows" the server must first be ready for programs with windows. The
// first program that asks for the desktop window starts the desktop process and waits a
// limited time for it; when that process is late (a new prefix, a busy machine, many
// programs asking at once) the server makes a desktop window that no process serves. The
// desktop must belong to a running process and a window of ours must be made and measured
// with the system font.
//
// Prints "ready" once it is, then holds; otherwise prints the reason and exits with code 1.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

int NotReady(const char *reason) {
  printf("not ready: %s\n", reason);
  return 1;
}

const char *WindowsProblem() {
  HWND desktop = GetDesktopWindow();
  if (desktop == NULL) return "there is no desktop window";
  if (GetWindowThreadProcessId(desktop, NULL) == 0) {
    return "the desktop window is served by no process";
  }
  HWND window = CreateWindowExA(0, "STATIC", "wine_ready", WS_POPUP | WS_VISIBLE, 0, 0, 16, 16,
                                NULL, NULL, GetModuleHandleA(NULL), NULL);
  if (window == NULL) return "a window cannot be made";
  HDC dc = GetDC(window);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics = {};
  const bool measured = GetTextMetricsA(dc, &metrics) && metrics.tmHeight > 0;
  ReleaseDC(window, dc);
  DestroyWindow(window);
  return measured ? NULL : "the system font cannot be measured";
}

// Until the runner closes the other end of the standard input, or ends.
void HoldUntilInputEnds() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[64];
  DWORD got = 0;
  while (ReadFile(input, buffer, sizeof buffer, &got, NULL) && got > 0) {
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1 && strcmp(argv[1], "windows") == 0) {
    const char *problem = WindowsProblem();
    if (problem != NULL) return NotReady(problem);
  }
  printf("ready\n");
  fflush(stdout);
  HoldUntilInputEnds();
  return 0;
}
