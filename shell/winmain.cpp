#include <windows.h>

#include "main_window.h"

// The command line and the show mode are ignored: the window always opens normally, at its
// stored place.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (!StartProgram(instance)) return 1;
  return RunMessageLoop();
}
