#include "delete_guard.h"

namespace {

// Unsigned subtraction gives the time between the two presses across a wrap of the clock too;
// the system's own double click is a second press less than the double-click time after the
// first.
int WithinDoubleClick(unsigned earlier, unsigned later, unsigned doubleClickTime) {
  return later - earlier < doubleClickTime;
}

}  // namespace

int TakeDeleteClick(DeleteGuard *guard, unsigned pressTime, unsigned doubleClickTime) {
  int follows =
      guard->hasClicked && WithinDoubleClick(guard->lastPressTime, pressTime, doubleClickTime);
  guard->hasClicked = 1;
  guard->lastPressTime = pressTime;
  return !follows && !guard->awaitingSelection;
}

void NoteDeletion(DeleteGuard *guard) { guard->awaitingSelection = 1; }

void NoteSelectionRead(DeleteGuard *guard) { guard->awaitingSelection = 0; }
