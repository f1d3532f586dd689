// When a click on Delete counts. The list's selection is polled on the refresh tick, so a
// second Delete that comes before the next tick would remove the CD that moved into the deleted
// one's line, which the user never selected; and a double click, whose two clicks may fall on
// either side of a tick, must delete one CD, not two. Nor may a triple click delete two: every
// click, whether it counted or not, starts a new double-click time. Times are those of the
// presses, as the system measures a double click, not of the releases, which a press held a
// moment delays. Window-free, so it is tested anywhere.
#ifndef KORVALITH_DELETE_GUARD_H
#define KORVALITH_DELETE_GUARD_H

struct DeleteGuard {
  int hasClicked;          // 1 once Delete has been clicked in this run
  unsigned lastPressTime;  // when the last click on Delete was pressed, in milliseconds (it
                           // wraps like the clock)
  int awaitingSelection;   // 1 from a deletion until a refresh has read the selection again
};

// Takes a click on Delete pressed at pressTime: 1 when it is the user's own request; 0 when it
// follows another click on Delete, counted or not, by less than doubleClickTime (a double or
// triple click), or comes before the selection has been read again since the last deletion.
// Either way the click is the one the next is measured from.
int TakeDeleteClick(DeleteGuard *guard, unsigned pressTime, unsigned doubleClickTime);
// A click that counted has removed a CD.
void NoteDeletion(DeleteGuard *guard);
// The refresh has read the list's selection.
void NoteSelectionRead(DeleteGuard *guard);

#endif
