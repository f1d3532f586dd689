// When a click on Delete counts. The list's selection is polled on the refresh tick, so a
// second Delete that comes before the next tick would remove the CD that moved into the deleted
// one's line, which the user never selected; and a double click, whose two clicks may fall on
// either side of a tick, must delete one CD, not two. Window-free, so it is tested anywhere.
#ifndef KORVALITH_DELETE_GUARD_H
#define KORVALITH_DELETE_GUARD_H

struct DeleteGuard {
  int hasDeleted;           // 1 once a Delete has removed a CD in this run
  unsigned lastDeleteTime;  // the time of that click, in milliseconds (it wraps like the clock)
  int awaitingSelection;    // 1 from that Delete until a refresh has read the selection again
};

// 1 when a Delete clicked at clickTime is the user's own request; 0 when it is the second half
// of a double click (closer to the last deletion than doubleClickTime) or comes before the
// selection has been read again since the last deletion.
int DeleteClickCounts(const DeleteGuard *guard, unsigned clickTime, unsigned doubleClickTime);
// A Delete clicked at clickTime has removed a CD.
void NoteDeletion(DeleteGuard *guard, unsigned clickTime);
// The refresh has read the list's selection.
void NoteSelectionRead(DeleteGuard *guard);

#endif
