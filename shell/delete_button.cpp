// The Delete button reports its click when the mouse button or the space bar is released, but
// the system measures a double click between the presses: the press that brought the click is
// watched here, so that the delete guard measures as the system does.
#include "main_window.h"

namespace {

WNDPROC buttonProc;
unsigned pressTime;
int pressed;  // 1 from a press on the button until its release has been handled

int IsPress(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) return 1;
  // Bit 30 of a key's lParam is set for the repeats of a key held down.
  return message == WM_KEYDOWN && wParam == VK_SPACE && (lParam & 0x40000000) == 0;
}

int IsRelease(UINT message, WPARAM wParam) {
  return message == WM_LBUTTONUP || (message == WM_KEYUP && wParam == VK_SPACE);
}

LRESULT CALLBACK DeleteButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsPress(message, wParam, lParam)) {
    pressTime = static_cast<unsigned>(GetMessageTime());
    pressed = 1;
  }
  // The button sends its click to the main window while it handles the release.
  LRESULT result = CallWindowProcA(buttonProc, button, message, wParam, lParam);
  if (IsRelease(message, wParam)) pressed = 0;
  return result;
}

}  // namespace

void WatchDeleteButton(HWND button) {
  buttonProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DeleteButtonProc)));
}

unsigned DeleteClickPressTime(void) {
  return pressed ? pressTime : static_cast<unsigned>(GetMessageTime());
}
