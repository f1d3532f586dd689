#include <windows.h>

#include "main_window.h"

// The command line and the show mode are ignored: the window always opens normally, at its
// stored place.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  switch (StartProgram(instance)) {
    case START_WINDOW_OPEN:
      return RunMessageLoop();
    case START_ALREADY_RUNNING:
      return 0;
    case START_FAILED:
      break;
  }
  return 1;
}
