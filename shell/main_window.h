// The main window: its class, its seventeen child controls over the background picture, the
// window procedure with the four commands, and the refresh that runs on every timer tick.
// Windows build only.
#ifndef KORVALITH_MAIN_WINDOW_H
#define KORVALITH_MAIN_WINDOW_H

#include <windows.h>

#include "delete_guard.h"
#include "edit_fields.h"
#include "settings.h"
#include "window_identity.h"
#include "window_position.h"

#define IDB_BACKGROUND 501
#define IDI_MAIN_WINDOW 500

#define ID_ADD 10
#define ID_DELETE 11
#define ID_SAVE 12
#define ID_MYCD 13
#define ID_ABOUT 14

#define TIMER_REFRESH 20
#define REFRESH_INTERVAL_MS 200

// Handles, set by StartProgram as it creates or loads each one. mainWindow (settings.h) and
// the list box's cdListBox (catalogue_list.h) are declared with the catalogue, whose settings
// save and list fill use them.
extern HWND backgroundStatic;
extern HBITMAP backgroundBitmap;
extern HWND editField[EDIT_FIELD_COUNT];
extern HWND addButton;
extern HWND deleteButton;
extern HWND saveButton;
extern HWND myCdCheckBox;
extern HWND aboutButton;

// The slot shown in the edit fields, as the last refresh read it from the list box.
extern int selectedIndex;
// 1 between Add and Save (editing mode), else 0 (view mode).
extern int editingFlag;
// 1 from the moment the exit save of the catalogue and the settings begins, so that it runs
// once per run: its boxes (Retry, Save As) dispatch messages, and a session end arriving there
// must not start a second save. It stays 1 when the save failed: the user has answered those
// boxes, and a session end's save, which may show none, is not tried again by the window's
// destruction that follows.
extern int exitSaveDone;
// When the last Delete happened and whether the refresh has read the selection since.
extern DeleteGuard deleteGuard;

enum StartOutcome {
  START_FAILED,          // the main window could not be made
  START_WINDOW_OPEN,     // the program runs: go on to the message loop
  START_ALREADY_RUNNING  // another copy holds this data file; it has been brought forward
};

// Start-up up to the message loop: registers the class (failing without it), clears the
// catalogue, loads the
// settings and the data file, creates the window and its controls and fills the list. Keeps
// settings with a flaw aside (KeepFlawedSettings) and tells the user what the start found
// (startup_notices.h). When another running copy holds the
// data file that the settings name, brings its window forward instead, having read no data
// file and created no window.
StartOutcome StartProgram(HINSTANCE instance);

// Runs until WM_QUIT and returns its exit code.
int RunMessageLoop(void);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Watches the Delete button's presses: a click's time is that of the press that brought it.
void WatchDeleteButton(HWND button);
// The time of the press that brought the click on Delete being handled; for a click that no
// press brought (a command sent by another program), the time of the current message.
unsigned DeleteClickPressTime(void);

// Brings the controls into line with the program's state; run on every tick. Returns 1.
int RefreshControls(void);

#endif
