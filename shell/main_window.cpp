#include "main_window.h"

#include "catalogue.h"
#include "catalogue_list.h"
#include "data_file.h"
#include "data_file_claim.h"
#include "settings.h"
#include "startup_notices.h"

// NULL until CreateMainWindow has run; the child controls are created with it as their parent.
HWND mainWindow;
HWND backgroundStatic;
// Loaded before the controls are created, and must stay valid for as long as the picture control
// shows it.
HBITMAP backgroundBitmap;
// The index is also the field number that EditFieldText takes, so the table must keep these in
// screen order.
HWND editField[EDIT_FIELD_COUNT];
HWND addButton;
HWND deleteButton;
HWND saveButton;
HWND myCdCheckBox;
HWND aboutButton;

// What each control receives besides its ShowWindow, and when.
enum ControlSetup {
  SETUP_NONE,
  SETUP_PICTURE,         // STM_SETIMAGE with the background bitmap, then shown
  SETUP_FONT_THEN_SHOW,  // WM_SETFONT with the GUI font before ShowWindow, and the limit of a
                         // record's text (edit fields)
  SETUP_SHOW_THEN_FONT   // WM_SETFONT with the GUI font after ShowWindow (push buttons)
};

// One row describes one child. The window does not exist yet when the table is built, so `handle`
// points at the global that CreateChildControl writes the new handle into.
struct ChildControl {
  HWND *handle;
  const char *className;
  const char *text;
  DWORD style;
  DWORD exStyle;
  int x, y, width, height;
  // For a child window the menu argument of CreateWindowExA carries this identifier. The picture,
  // the list box and the edit fields all have 0, so they can be told apart only by handle.
  int id;
  ControlSetup setup;
};

namespace {

// In creation order. Every field label is painted in the background picture, so these
// positions must match it pixel for pixel.
// clang-format off
const ChildControl kChildControls[] = {
  // handle           class      text                                style       ext. style          x    y    w    h  id         setup
  {&backgroundStatic, "STATIC",  "",                                 0x5000000E, 0,                  0,   0, 499, 400, 0,         SETUP_PICTURE},
  {&cdListBox,        "LISTBOX", "",                                 0x50200000, WS_EX_CLIENTEDGE,  10,  30, 234, 255, 0,         SETUP_NONE},
  {&editField[0],     "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260,  54, 230,  17, 0,         SETUP_FONT_THEN_SHOW},
  {&editField[1],     "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260,  88, 230,  17, 0,         SETUP_FONT_THEN_SHOW},
  {&editField[2],     "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260, 122, 230,  17, 0,         SETUP_FONT_THEN_SHOW},
  {&editField[3],     "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260, 156, 230,  17, 0,         SETUP_FONT_THEN_SHOW},
  {&editField[4],     "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260, 190, 230,  17, 0,         SETUP_FONT_THEN_SHOW},
  {&editField[5],     "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260, 224, 230,  17, 0,         SETUP_FONT_THEN_SHOW},
  {&editField[6],     "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260, 258, 230,  17, 0,         SETUP_FONT_THEN_SHOW},
  {&editField[7],     "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260, 292, 230,  17, 0,         SETUP_FONT_THEN_SHOW},
  {&editField[8],     "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260, 326, 230,  17, 0,         SETUP_FONT_THEN_SHOW},
  {&editField[9],     "EDIT",    "",                                 0x50000080, WS_EX_CLIENTEDGE, 260, 360, 230,  17, 0,         SETUP_FONT_THEN_SHOW},
  {&addButton,        "BUTTON",  "&Ajouter un CD dans la liste",     0x50000000, 0,                 17, 295, 220,  20, ID_ADD,    SETUP_SHOW_THEN_FONT},
  {&deleteButton,     "BUTTON",  "&Supprimer le CD de la liste",     0x50000000, 0,                 17, 320, 220,  20, ID_DELETE, SETUP_SHOW_THEN_FONT},
  {&saveButton,       "BUTTON",  "&Enregistrer le CD dans la liste", 0x50000000, 0,                 17, 345, 220,  20, ID_SAVE,   SETUP_SHOW_THEN_FONT},
  {&myCdCheckBox,     "BUTTON",  "",                                 0x50000003, 0,                 20, 373,  14,  14, ID_MYCD,   SETUP_NONE},
  {&aboutButton,      "BUTTON",  "&A Propos...",                     0x50000000, 0,                157, 370,  80,  17, ID_ABOUT,  SETUP_SHOW_THEN_FONT},
};
// clang-format on

// 1 when the class is there, registered now or by an earlier start-up in this process.
int RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  // This concerns double clicks on the window's own surface; the child controls belong to other
  // classes, with styles of their own.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_MAIN_WINDOW));
  windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = MAIN_WINDOW_CLASS;
  windowClass.hIconSm = windowClass.hIcon;
  // The error code is looked at only when the registration returned 0; a class that is already
  // there counts as success.
  return RegisterClassExA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// MainWndProc already receives messages such as WM_CREATE while CreateWindowExA runs, before
// mainWindow is assigned, so code handling them must use its own window parameter. On failure
// mainWindow is NULL, which StartProgram checks.
void CreateMainWindow(HINSTANCE instance) {
  mainWindow =
      CreateWindowExA(0, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, MAIN_WINDOW_STYLE, posX, posY,
                      MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT, NULL, NULL, instance, NULL);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
}

// The font is a stock object shared with the system, so nobody has to delete it. The final 1 asks
// the control to redraw at once.
void SetGuiFont(HWND control) {
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 1);
}

void CreateChildControl(HINSTANCE instance, const ChildControl *control) {
  HWND handle =
      CreateWindowExA(control->exStyle, control->className, control->text, control->style,
                      control->x, control->y, control->width, control->height, mainWindow,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(control->id)), instance, NULL);
  *control->handle = handle;
  if (control->setup == SETUP_PICTURE) {
    SendMessageA(handle, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(backgroundBitmap));
  }
  if (control->setup == SETUP_FONT_THEN_SHOW) {
    SetGuiFont(handle);
    // What is typed or pasted is what Save stores: a longer paste is cut here, in view.
    SendMessageA(handle, EM_LIMITTEXT, CD_TEXT_MAX - 1, 0);
  }
  ShowWindow(handle, SW_SHOWNORMAL);
  if (control->setup == SETUP_SHOW_THEN_FONT) SetGuiFont(handle);
}

void CreateChildControls(HINSTANCE instance) {
  for (const ChildControl &control : kChildControls) CreateChildControl(instance, &control);
  // Must follow the loop, which fills deleteButton. Once per button only: a second call would save
  // the watcher as the button's original procedure, and it would then call itself without end.
  WatchDeleteButton(deleteButton);
}

}  // namespace

StartOutcome StartProgram(HINSTANCE instance) {
  if (!RegisterMainWindowClass(instance)) return START_FAILED;
  ClearCatalogue(&catalogue);
  LoadStartupSettings();
  if (!ClaimDataFile(dataFileName)) {
    BringHolderToFront(dataFileName);
    return START_ALREADY_RUNNING;
  }
  // The settings as they were, before the exit save writes new ones: only now that this copy
  // holds the data file and will run.
  char keptSettings[INI_TEXT_MAX];
  KeepFlawedSettings(keptSettings);
  LoadStartupCatalogue();
  backgroundBitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_BACKGROUND));
  CreateMainWindow(instance);
  if (mainWindow == NULL) return START_FAILED;
  PublishClaimWindow(mainWindow);
  CreateChildControls(instance);
  FillCatalogueList(&catalogue);
  TellStartupFindings(keptSettings);
  return START_WINDOW_OPEN;
}

int RunMessageLoop(void) {
  MSG message = {};
  // GetMessageA returns 0 for WM_QUIT and -1 for an error, so comparing with 0 ends the loop on
  // both; a plain truth test would spin on the error. After WM_QUIT, wParam is the exit code given
  // to PostQuitMessage.
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
