// The idle floor: the main window with the same seventeen controls as Korvalith's, over the
// same background, showing a full catalogue, and every 200 ms exactly the Win32 calls that one
// refresh tick makes in view mode with 300 records. It reads "QZT.cdd" of the current folder
// with plain fread and saves nothing.
#include <stdio.h>
#include <windows.h>

#include "catalogue.h"

namespace {

const char kClassName[] = "KorvalithFloorRefresh";
const UINT_PTR kRefreshTimer = 20;
const UINT kRefreshPeriodMs = 200;
const int kEditFieldCount = 10;
const int kCheckBoxId = 13;

struct ControlLayout {
  const char *className;
  const char *text;
  DWORD style;
  DWORD exStyle;
  int x, y, width, height;
  int id;
  bool guiFont;
};

const ControlLayout kBackground = {"STATIC", "", 0x5000000E, 0, 0, 0, 499, 400, 0, false};
const ControlLayout kListBox = {"LISTBOX", "", 0x50200000, WS_EX_CLIENTEDGE, 10, 30, 234,
                                255,       0,  false};
const ControlLayout kAddButton = {
    "BUTTON", "&Ajouter un CD dans la liste", 0x50000000, 0, 17, 295, 220, 20, 10, true};
const ControlLayout kDeleteButton = {
    "BUTTON", "&Supprimer le CD de la liste", 0x50000000, 0, 17, 320, 220, 20, 11, true};
const ControlLayout kSaveButton = {
    "BUTTON", "&Enregistrer le CD dans la liste", 0x50000000, 0, 17, 345, 220, 20, 12, true};
const ControlLayout kCheckBox = {"BUTTON", "", 0x50000003, 0, 20, 373, 14, 14, kCheckBoxId, false};
const ControlLayout kAboutButton = {"BUTTON", "&A Propos...", 0x50000000, 0, 157, 370, 80, 17, 14,
                                    true};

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
HWND editFields[kEditFieldCount];

HWND CreateControl(const ControlLayout &layout) {
  return CreateWindowExA(layout.exStyle, layout.className, layout.text, layout.style, layout.x,
                         layout.y, layout.width, layout.height, mainWindow,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)), instance, NULL);
}

// Creates, fonts and shows a control in the program's order: the font goes to an edit field
// before it is shown and to a push button after.
HWND AddControl(const ControlLayout &layout) {
  HWND control = CreateControl(layout);
  bool isEdit = lstrcmpA(layout.className, "EDIT") == 0;
  WPARAM font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  if (layout.guiFont && isEdit) SendMessageA(control, WM_SETFONT, font, 1);
  ShowWindow(control, SW_SHOWNORMAL);
  if (layout.guiFont && !isEdit) SendMessageA(control, WM_SETFONT, font, 1);
  return control;
}

void CreateControls(void) {
  HWND background = CreateControl(kBackground);
  SendMessageA(background, STM_SETIMAGE, IMAGE_BITMAP,
               reinterpret_cast<LPARAM>(LoadBitmapA(instance, MAKEINTRESOURCEA(501))));
  ShowWindow(background, SW_SHOWNORMAL);
  listBox = AddControl(kListBox);
  for (int i = 0; i < kEditFieldCount; i++) {
    ControlLayout field = {"EDIT", "", 0x50000080, WS_EX_CLIENTEDGE, 260, 54 + 34 * i, 230,
                           17,     0,  true};
    editFields[i] = AddControl(field);
  }
  addButton = AddControl(kAddButton);
  deleteButton = AddControl(kDeleteButton);
  saveButton = AddControl(kSaveButton);
  checkBox = AddControl(kCheckBox);
  AddControl(kAboutButton);
}

void LoadRecords(void) {
  FILE *file = fopen("QZT.cdd", "rb");
  if (file == NULL) return;
  char header[16];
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
  const char *const texts[kEditFieldCount] = {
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
  CheckDlgButton(mainWindow, kCheckBoxId,
                 records[selectedSlot].notMine == 0 ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(checkBox, FALSE);
  if (IsDlgButtonChecked(mainWindow, kCheckBoxId) == BST_CHECKED) {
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
  for (int i = 0; i < kEditFieldCount; i++) {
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
