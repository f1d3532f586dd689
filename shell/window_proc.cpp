#include <stdio.h>

#include "catalogue.h"
#include "catalogue_list.h"
#include "data_file.h"
#include "main_window.h"
#include "settings.h"

int selectedIndex;
int editingFlag;
int exitSaveDone;

// Five lines: the author credit, the product, an empty line, e-mail and web site; the indents
// and trailing blanks lay the lines out in the box. The text is split after \xe9 where a hex
// digit follows, which the escape would otherwise swallow.
static const char kAboutText[] =
    "         Programme \xe9"
    "crit par l'\xe9quipe Korvalith          \n"
    "                       Korvalith Version 1.00                       \n"
    "\n"
    "               E-mail: contact@korvalith.example               \n"
    "SiteWeb: http://www.korvalith.example/          ";

static const char kSaveFailedFormat[] =
    "Le catalogue n'a pas pu \xeatre enregistr\xe9 dans le fichier \xab %s \xbb.\n\n"
    "Les modifications de cette session sont perdues ; si ce fichier existait, il est "
    "rest\xe9 tel qu'il \xe9tait.";

static void AddCd(void) {
  if (recordCount >= MAX_CDS) return;
  editingFlag = 1;
  EnableWindow(myCdCheckBox, TRUE);
  for (int field = 0; field < EDIT_FIELD_COUNT; field++) SetWindowTextA(editField[field], "");
}

static void DeleteCd(void) {
  CdRecord *record = &catalogue.slots[selectedIndex];
  if (record->used != 1) return;
  record->used = 0;
  recordCount = recordCount - 1;
  CompactCatalogue(&catalogue);
  FillCatalogueList(&catalogue);
}

static void SaveCd(HWND window) {
  if (recordCount >= MAX_CDS) return;
  editingFlag = 0;
  CdRecord *record = &catalogue.slots[recordCount];
  record->used = 1;
  record->notMine = IsDlgButtonChecked(window, ID_MYCD) == BST_CHECKED ? 0 : 1;
  for (int field = 0; field < EDIT_FIELD_COUNT; field++) {
    GetWindowTextA(editField[field], EditFieldText(record, field), CD_TEXT_MAX);
  }
  recordCount = recordCount + 1;
  FillCatalogueList(&catalogue);
}

static void ShowAbout(void) {
  MessageBoxA(NULL, kAboutText, MAIN_WINDOW_TITLE, MB_OK | MB_ICONINFORMATION);
}

// The old data file is still there, untouched; the user must know that this run's changes
// are not in it.
static void ReportSaveFailure(void) {
  char text[sizeof(kSaveFailedFormat) + DATA_FILE_NAME_MAX];
  snprintf(text, sizeof(text), kSaveFailedFormat, dataFileName);
  MessageBoxA(NULL, text, MAIN_WINDOW_TITLE, MB_OK | MB_ICONERROR);
}

// Saves the catalogue, unless the data file could not be read at start-up (it would be
// replaced unread), then the settings. Returns 0 when the catalogue could not be written.
static int SaveCatalogueAndSettings(void) {
  exitSaveDone = 1;
  int catalogueSaved = dataFileUnread || SaveCatalogue();
  SaveSettings();
  return catalogueSaved;
}

static LRESULT OnCreate(HWND window) {
  SetTimer(window, TIMER_REFRESH, REFRESH_INTERVAL_MS, NULL);
  return 0;
}

static LRESULT OnCommand(HWND window, int id) {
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

static LRESULT OnTimer(int id) {
  if (id == TIMER_REFRESH) RefreshControls();
  return 0;
}

// The system ends the process once every program has answered: save as a normal close would,
// but without a message box, which would hold up the end of the session.
static LRESULT OnEndSession(WPARAM ending) {
  if (ending && !exitSaveDone) SaveCatalogueAndSettings();
  return 0;
}

static LRESULT OnDestroy(void) {
  if (!exitSaveDone && !SaveCatalogueAndSettings()) ReportSaveFailure();
  PostQuitMessage(0);
  return 0;
}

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
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
