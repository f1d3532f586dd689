#include <stdio.h>
#include <string.h>

#include "catalogue.h"
#include "catalogue_list.h"
#include "data_file.h"
#include "data_file_claim.h"
#include "delete_guard.h"
#include "exit_save.h"
#include "main_window.h"
#include "settings.h"

int selectedIndex;
int editingFlag;
int exitSaveDone;
DeleteGuard deleteGuard;

namespace {

// Five lines: the author credit, the product, an empty line, e-mail and web site; the indents
// and trailing blanks lay the lines out in the box.
const char kAboutText[] =
    "         Programme écrit par l'équipe Korvalith          \n"
    "                       Korvalith Version 1.00                       \n"
    "\n"
    "               E-mail: contact@korvalith.example               \n"
    "SiteWeb: http://www.korvalith.example/          ";

void AddCd(void) {
  if (recordCount >= MAX_CDS) return;
  editingFlag = 1;
  EnableWindow(myCdCheckBox, TRUE);
  for (int field = 0; field < EDIT_FIELD_COUNT; field++) SetWindowTextA(editField[field], "");
}

// The click's time is that of the press that brought it, not of its handling, which a slow
// list rebuild may delay.
void DeleteCd(void) {
  if (!TakeDeleteClick(&deleteGuard, DeleteClickPressTime(), GetDoubleClickTime())) return;
  CdRecord *record = &catalogue.slots[selectedIndex];
  if (record->used != 1) return;
  NoteDeletion(&deleteGuard);
  record->used = 0;
  recordCount = recordCount - 1;
  CompactCatalogue(&catalogue);
  FillCatalogueList(&catalogue);
}

// Only editing mode has a CD to save: a second click before the button is disabled again
// would store the same CD twice.
void SaveCd(HWND window) {
  if (editingFlag != 1) return;
  if (recordCount >= MAX_CDS) return;
  editingFlag = 0;
  CdRecord *record = &catalogue.slots[recordCount];
  memset(record, 0, sizeof *record);
  record->used = 1;
  record->notMine = IsDlgButtonChecked(window, ID_MYCD) == BST_CHECKED ? 0 : 1;
  for (int field = 0; field < EDIT_FIELD_COUNT; field++) {
    GetWindowTextA(editField[field], EditFieldText(record, field), CD_TEXT_MAX);
  }
  recordCount = recordCount + 1;
  FillCatalogueList(&catalogue);
}

void ShowAbout(void) {
  MessageBoxA(NULL, kAboutText, MAIN_WINDOW_TITLE, MB_OK | MB_ICONINFORMATION);
}

// Saves the catalogue, then the settings, once per run. mayAsk is 0 at the end of a session,
// when no message box may hold the system up.
void SaveCatalogueAndSettings(int mayAsk) {
  exitSaveDone = 1;
  SaveSessionCatalogue(mayAsk);
  SaveSettings();
}

LRESULT OnCreate(HWND window) {
  SetTimer(window, TIMER_REFRESH, REFRESH_INTERVAL_MS, NULL);
  return 0;
}

LRESULT OnCommand(HWND window, int id) {
  switch (id) {
    case ID_ADD:
      AddCd();
      break;
    case ID_DELETE:
      DeleteCd();
      break;
    case ID_SAVE:
      SaveCd(window);
      break;
    case ID_ABOUT:
      ShowAbout();
      break;
  }
  return 0;
}

LRESULT OnTimer(int id) {
  if (id == TIMER_REFRESH) RefreshControls();
  return 0;
}

// The system ends the process once every program has answered: save as a normal close would,
// but without a message box, which would hold up the end of the session.
LRESULT OnEndSession(WPARAM ending) {
  if (ending && !exitSaveDone) SaveCatalogueAndSettings(0);
  return 0;
}

LRESULT OnDestroy(void) {
  if (!exitSaveDone) SaveCatalogueAndSettings(1);
  // The data file is written for this run: korvalith-cdd may write it from here on.
  ReleaseDataFileClaim();
  PostQuitMessage(0);
  return 0;
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window);
    case WM_COMMAND:
      return OnCommand(window, LOWORD(wParam));
    case WM_TIMER:
      return OnTimer(LOWORD(wParam));
    case WM_ENDSESSION:
      return OnEndSession(wParam);
    case WM_DESTROY:
      return OnDestroy();
    case WM_WINDOWPOSCHANGED:
      NoteMainWindowPlace(window);
      break;  // the default handling sends WM_MOVE and WM_SIZE
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
