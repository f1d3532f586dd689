// Tells the Wine runner whether a new Wine server is ready for programs with windows, before
// any test may use it. The first program that asks for the desktop window starts the desktop
// process and waits a limited time for it; when that process is late (a new prefix, a busy
// machine, many programs asking at once) the server makes a desktop window that no process
// serves. Exit code 0 when the desktop belongs to a running process and a window of ours can
// be made and measured with the system font; 1, with the reason, otherwise.
#include <windows.h>

#include <cstdio>

namespace {

int NotReady(const char *reason) {
  fprintf(stderr, "wine_ready: %s\n", reason);
  return 1;
}

}  // namespace

int main() {
  HWND desktop = GetDesktopWindow();
  if (desktop == NULL) return NotReady("there is no desktop window");
  if (GetWindowThreadProcessId(desktop, NULL) == 0) {
    return NotReady("the desktop window is served by no process");
  }
  HWND window = CreateWindowExA(0, "STATIC", "wine_ready", WS_POPUP | WS_VISIBLE, 0, 0, 16, 16,
                                NULL, NULL, GetModuleHandleA(NULL), NULL);
  if (window == NULL) return NotReady("a window cannot be made");
  HDC dc = GetDC(window);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics = {};
  const bool measured = GetTextMetricsA(dc, &metrics) && metrics.tmHeight > 0;
  ReleaseDC(window, dc);
  DestroyWindow(window);
  return measured ? 0 : NotReady("the system font cannot be measured");
}
