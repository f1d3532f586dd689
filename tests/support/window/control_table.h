// The main window's seventeen child controls as the program must create them, in creation
// order, written here apart from the program's own table. The test of the window in its own
// process holds the created controls against it; the driver of the real program finds each
// control of a running Korvalith by class and client position, and its layout test holds the
// real window against it.
#ifndef KORVALITH_TEST_CONTROL_TABLE_H
#define KORVALITH_TEST_CONTROL_TABLE_H

#include <windows.h>

struct ControlRow {
  const char *handle;  // the program's name for the control, for messages
  const char *className;
  const char *text;
  DWORD style;
  DWORD exStyle;
  int x, y, width, height;  // client coordinates of the main window
  int id;
  int lineHeight;  // rows of ten edit fields: the step between two rows; otherwise 0
};

enum ControlSlot {
  SLOT_BACKGROUND = 0,
  SLOT_LIST = 1,
  SLOT_FIRST_EDIT = 2,
  SLOT_ADD = 12,
  SLOT_DELETE = 13,
  SLOT_SAVE = 14,
  SLOT_MY_CD = 15,
  SLOT_ABOUT = 16,
  CONTROL_COUNT = 17
};

enum { EDIT_COUNT = 10 };

// The row of each slot, the ten edit fields expanded (slot 2 + i is edit field i).
ControlRow ControlRowOfSlot(int slot);

#endif
