// The idle floor: the main window with the same seventeen controls as Korvalith's (the tests'
// reference table of them), over the same background, showing a full catalogue, and every 200 ms
// exactly the Win32 calls that one refresh tick makes in view mode with 300 records. It reads
// "QZT.cdd" of the current folder with plain fread and saves nothing.
#include <stdio.h>
#include <windows.h>

#include "catalogue.h"
#include "control_table.h"
#include "data_file.h"

namespace {

const char kClassName[] = "KorvalithFloorRefresh";
const UINT_PTR kRefreshTimer = 20;
const UINT kRefreshPeriodMs = 200;

CdRecord records[MAX_CDS];
int loadedCount;
int selectedSlot;

HINSTANCE instance;
HWND mainWindow;
HWND listBox;
HWND addButton;
HWND deleteButton;
HWND saveButton;
HWND checkBox;
HWND editFields[EDIT_COUNT];
int checkBoxId;

HWND CreateControl(const ControlRow &row) {
  return CreateWindowExA(row.exStyle, row.className, row.text, row.style, row.x, row.y, row.width,
                         row.height, mainWindow,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, NULL);
}

bool IsEdit(const ControlRow &row) { return lstrcmpA(row.className, "EDIT") == 0; }

bool IsPushButton(const ControlRow &row) {
  return lstrcmpA(row.className, "BUTTON") == 0 && (row.style & BS_TYPEMASK) == BS_PUSHBUTTON;
}

// Creates, fonts and shows a control in the program's order: the GUI font goes to an edit
// field before it is shown and to a push button after; the others keep the system's.
HWND AddControl(const ControlRow &row) {
  HWND control = CreateControl(row);
  WPARAM font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  if (IsEdit(row)) SendMessageA(control, WM_SETFONT, font, 1);
  ShowWindow(control, SW_SHOWNORMAL);
  if (IsPushButton(row)) SendMessageA(control, WM_SETFONT, font, 1);
  return control;
}

void CreateControls(void) {
  HWND background = CreateControl(ControlRowOfSlot(SLOT_BACKGROUND));
  SendMessageA(background, STM_SETIMAGE, IMAGE_BITMAP,
               reinterpret_cast<LPARAM>(LoadBitmapA(instance, MAKEINTRESOURCEA(501))));
  ShowWindow(background, SW_SHOWNORMAL);
  HWND created[CONTROL_COUNT];
  for (int slot = SLOT_BACKGROUND + 1; slot < CONTROL_COUNT; slot++) {
    created[slot] = AddControl(ControlRowOfSlot(slot));
  }
  listBox = created[SLOT_LIST];
  for (int i = 0; i < EDIT_COUNT; i++) editFields[i] = created[SLOT_FIRST_EDIT + i];
  addButton = created[SLOT_ADD];
  deleteButton = created[SLOT_DELETE];
  saveButton = created[SLOT_SAVE];
  checkBox = created[SLOT_MY_CD];
  checkBoxId = ControlRowOfSlot(SLOT_MY_CD).id;
}

void LoadRecords(void) {
  FILE *file = fopen("QZT.cdd", "rb");
  if (file == NULL) return;
  char header[DATA_FILE_HEADER_SIZE];
  if (fread(header, 1, sizeof header, file) == sizeof header) {
    while (loadedCount < MAX_CDS && fread(&records[loadedCount], sizeof(CdRecord), 1, file) == 1) {
      loadedCount++;
    }
  }
  fclose(file);
}

// Drawn once when whole, the cheapest way to fill a list box that is on the screen: redrawn
// after every line, 300 lines take seconds under Wine.
void FillList(void) {
  SendMessageA(listBox, WM_SETREDRAW, FALSE, 0);
  SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < loadedCount; i++) {
    SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(records[i].name));
  }
  SendMessageA(listBox, LB_SETCURSEL, 0, 0);
  SendMessageA(listBox, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(listBox, NULL, TRUE);
}

// The record texts in the order of the edit fields on the screen.
const char *FieldText(const CdRecord &record, int field) {
  const char *const texts[EDIT_COUNT] = {
      record.name,         record.description, record.brand,        record.type,
      record.capacity,     record.contents,    record.borrowerName, record.lenderName,
      record.dateBorrowed, record.dateLent};
  return texts[field];
}

// One tick of the refresh in view mode with every slot in use, call for call: the editing
// rule, the full-catalogue rule, the delete and ownership rule, the loan-field rule, then the
// selection and the ten texts.
void RefreshTick(void) {
  EnableWindow(addButton, TRUE);
  EnableWindow(listBox, TRUE);
  EnableWindow(saveButton, FALSE);
  EnableWindow(addButton, FALSE);
  EnableWindow(saveButton, FALSE);
  EnableWindow(deleteButton, TRUE);
  CheckDlgButton(mainWindow, checkBoxId,
                 records[selectedSlot].notMine == 0 ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(checkBox, FALSE);
  if (IsDlgButtonChecked(mainWindow, checkBoxId) == BST_CHECKED) {
    EnableWindow(editFields[7], FALSE);
    EnableWindow(editFields[8], FALSE);
    SetWindowTextA(editFields[7], "");
    SetWindowTextA(editFields[8], "");
    EnableWindow(editFields[6], TRUE);
    EnableWindow(editFields[9], TRUE);
  } else {
    EnableWindow(editFields[7], TRUE);
    EnableWindow(editFields[8], TRUE);
    EnableWindow(editFields[6], FALSE);
    EnableWindow(editFields[9], FALSE);
    SetWindowTextA(editFields[6], "");
    SetWindowTextA(editFields[9], "");
  }
  LRESULT selection = SendMessageA(listBox, LB_GETCURSEL, 0, 0);
  selectedSlot = selection > 0 && selection < MAX_CDS ? static_cast<int>(selection) : 0;
  for (int i = 0; i < EDIT_COUNT; i++) {
    SetWindowTextA(editFields[i], FieldText(records[selectedSlot], i));
  }
}

LRESULT CALLBACK FloorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetTimer(window, kRefreshTimer, kRefreshPeriodMs, NULL);
      return 0;
    case WM_TIMER:
      if (LOWORD(wParam) == kRefreshTimer) RefreshTick();
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE thisInstance, HINSTANCE, LPSTR, int) {
  instance = thisInstance;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = FloorWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(500));
  windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kClassName;
  windowClass.hIconSm = windowClass.hIcon;
  RegisterClassExA(&windowClass);

  LoadRecords();
  mainWindow = CreateWindowExA(0, kClassName, "Floor", 0x100A0000, 100, 100, 505, 425, NULL, NULL,
                               instance, NULL);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  CreateControls();
  FillList();

  MSG message;
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
