#include "delete_guard.h"

int DeleteClickCounts(const DeleteGuard *guard, unsigned clickTime, unsigned doubleClickTime) {
  if (!guard->hasDeleted) return 1;
  if (guard->awaitingSelection) return 0;
  // Unsigned subtraction gives the time between the two clicks across a wrap of the clock too.
  return clickTime - guard->lastDeleteTime >= doubleClickTime;
}

void NoteDeletion(DeleteGuard *guard, unsigned clickTime) {
  guard->hasDeleted = 1;
  guard->lastDeleteTime = clickTime;
  guard->awaitingSelection = 1;
}

void NoteSelectionRead(DeleteGuard *guard) { guard->awaitingSelection = 0; }
