/*
 * Runs the program's start-up and close on the test's thread, answers the modal boxes that appear
 * meanwhile, and clears the program's globals between runs. A BoxWatcher loads its answers into
 * variables shared with a timer callback; the timer fires inside a box's message loop, records the
 * box and posts the answer. StartProgramHere and CloseProgram both set up a watcher first, because
 * an unanswered box would block the test. As the recorded boxes are shared, a new watcher discards
 * those of the one before.
 */
#include "program_fixture.h"

#include <dlgs.h>  // cmb13, the file name field of the Save As dialog
#include <string.h>

#include "catalogue_list.h"
#include "data_file.h"
#include "file_ops.h"
#include "judged_load.h"
#include "main_window.h"
#include "settings.h"

namespace {

std::vector<ShownBox> watchedBoxes;
std::vector<int> boxAnswers;
std::vector<std::string> boxChosenFiles;
// Counted apart from the boxes, since names go only to Save As dialogs answered IDOK: if box 0 is
// a message and box 1 such a dialog, box 1 gets name 0.
size_t chosenFilesGiven;
BoxEvent boxEvent;
// A box can still be visible at the next tick, before it has handled its posted answer;
// remembering it prevents a second record and a second answer.
HWND lastDismissedBox;

// Looks for "#32770", the system's dialog class, which message boxes and the Save As dialog share.
// Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindVisibleBox(HWND window, LPARAM found) {
  char className[16] = "";
  GetClassNameA(window, className, sizeof(className));
  if (strcmp(className, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND *>(found) = window;
  return FALSE;
}

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM shown) {
  ShownBox *box = reinterpret_cast<ShownBox *>(shown);
  char className[16] = "";
  GetClassNameA(child, className, sizeof(className));
  if (lstrcmpiA(className, "Static") != 0) return TRUE;
  HICON icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
  if (icon != NULL) box->icon = icon;
  std::string text = TextOf(child);
  // A message box has one static control for its icon and another for its text, in no assumed
  // order, so the longest text found is kept.
  if (text.size() > box->text.size()) box->text = text;
  return TRUE;
}

void CALLBACK DismissBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND found = NULL;
  EnumThreadWindows(GetCurrentThreadId(), FindVisibleBox, reinterpret_cast<LPARAM>(&found));
  if (found == NULL || found == lastDismissedBox) return;
  HWND fileName = GetDlgItem(found, cmb13);
  ShownBox box = {TextOf(found), "", GetWindow(found, GW_OWNER), NULL, fileName != NULL};
  if (box.fileDialog) {
    box.text = TextOf(fileName);
  } else {
    EnumChildWindows(found, ReadBoxChild, reinterpret_cast<LPARAM>(&box));
  }
  watchedBoxes.push_back(box);
  lastDismissedBox = found;
  size_t number = watchedBoxes.size() - 1;
  // Runs after the box is recorded but before it is answered, so changes the test makes here are
  // in place when the program goes on.
  if (boxEvent) boxEvent(number, box);
  int answer = number < boxAnswers.size() ? boxAnswers[number] : IDOK;
  if (box.fileDialog && answer == IDOK && chosenFilesGiven < boxChosenFiles.size()) {
    SetWindowTextA(fileName, boxChosenFiles[chosenFilesGiven++].c_str());
  }
  // Posted rather than sent, so this callback returns before the box acts on its answer and
  // closes.
  PostMessageA(found, WM_COMMAND, answer, 0);
}

// Messages left for this thread, the WM_QUIT of a destroyed main window among them.
void DrainMessages() {
  MSG message;
  while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
    // WM_QUIT is removed but not acted on; left in the queue, it would end the message loop of the
    // next box shown on this thread.
    if (message.message != WM_QUIT) DispatchMessageA(&message);
  }
}

// The program's state as a new process has it: everything zero.
void ResetProgramState() {
  memset(&catalogue, 0, sizeof(catalogue));
  recordCount = 0;
  selectedIndex = 0;
  editingFlag = 0;
  exitSaveDone = 0;
  dataFileUnread = 0;
  settingsFileUnread = 0;
  settingsFlaw = SETTINGS_WHOLE;
  refusedDataCd[0] = '\0';
  startupLoad = JudgedLoad();
  deleteGuard = DeleteGuard();
  posX = 0;
  posY = 0;
  dataFileName[0] = '\0';
  formatBuffer[0] = '\0';
  mainWindow = backgroundStatic = cdListBox = NULL;
  addButton = deleteButton = saveButton = myCdCheckBox = aboutButton = NULL;
  for (HWND &field : editField) field = NULL;
  backgroundBitmap = NULL;
}

// NamedRecord pairs these with the record's texts by index, so their order matters: "A" gives
// "A-name" first and "A-lent" last.
const char *const kFieldSuffixes[] = {"-name",     "-description", "-capacity", "-brand",
                                      "-type",     "-contents",    "-borrower", "-lender",
                                      "-borrowed", "-lent"};

}  // namespace

BoxWatcher::BoxWatcher(const std::vector<int> &answers, const std::vector<std::string> &chosenFiles,
                       const BoxEvent &onBox) {
  watchedBoxes.clear();
  boxAnswers = answers;
  boxChosenFiles = chosenFiles;
  chosenFilesGiven = 0;
  boxEvent = onBox;
  lastDismissedBox = NULL;
  // With no window the system picks the timer's id, which the destructor needs in order to stop
  // it.
  timer_ = SetTimer(NULL, 0, 20, DismissBox);
}

BoxWatcher::~BoxWatcher() {
  KillTimer(NULL, timer_);
  // Dropped because the callable may refer to local variables of the test that is ending.
  boxEvent = BoxEvent();
}

const std::vector<ShownBox> &BoxWatcher::boxes() const { return watchedBoxes; }

CdRecord NamedRecord(const std::string &name, int notMine) {
  RecordTextValues texts;
  for (int i = 0; i < 10; i++) texts[i] = name + kFieldSuffixes[i];
  return MakeRecord(1, notMine, texts);
}

std::string TextOf(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

std::string SettingsText(const std::string &position, const std::string &dataFile) {
  return ";====================================\r\n"
         ";                QZT.INI pour QZT v1.00\r\n"
         ";               par l'equipe Korvalith (korvalith.example)\r\n"
         ";====================================\r\n"
         "\r\n"
         "[POSITION]\r\n" +
         position +
         "\r\n"
         "[CONFIG]\r\n"
         "DataCD=" +
         dataFile + "\r\n";
}

std::vector<std::string> ListLines() {
  std::vector<std::string> lines;
  int count = static_cast<int>(SendMessageA(cdListBox, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; i++) {
    // LB_GETTEXT is not told the buffer's size, so the array must have room for the longest line
    // and its final zero.
    char line[CD_TEXT_MAX + 4] = "";
    SendMessageA(cdListBox, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
    lines.push_back(line);
  }
  return lines;
}

void ProgramTest::SetUp() { ResetProgramState(); }

void ProgramTest::TearDown() {
  // Comes before the reset, which would clear the mainWindow handle needed to destroy the window.
  CloseProgram();
  ClearFileFaults();
  ResetProgramState();
}

void ProgramTest::NextRow() {
  TearDown();
  SetUp();
}

void ProgramTest::StartProgramHere() {
  BoxWatcher watcher;
  ASSERT_EQ(StartProgram(GetModuleHandleA(NULL)), START_WINDOW_OPEN);
  startBoxes_ = watcher.boxes();
}

std::vector<ShownBox> ProgramTest::CloseProgram(const std::vector<int> &answers,
                                                const std::vector<std::string> &chosenFiles,
                                                const BoxEvent &onBox) {
  std::vector<ShownBox> boxes;
  // Makes a second call harmless: TearDown also closes, and a window already destroyed by the test
  // is skipped with no boxes returned.
  if (mainWindow != NULL && IsWindow(mainWindow)) {
    BoxWatcher watcher(answers, chosenFiles, onBox);
    DestroyWindow(mainWindow);
    boxes = watcher.boxes();
  }
  DrainMessages();
  return boxes;
}

// Calls the window procedure directly, so a test need not wait for the real timer.
void ProgramTest::Tick() { MainWndProc(mainWindow, WM_TIMER, TIMER_REFRESH, 0); }

LRESULT ProgramTest::Command(int id) { return MainWndProc(mainWindow, WM_COMMAND, id, 0); }

// As a load would, at the start of a run: no Delete has happened yet.
void ProgramTest::PutRecords(const std::vector<CdRecord> &records) {
  deleteGuard = DeleteGuard();
  ClearCatalogue(&catalogue);
  // The caller must not pass more records than the catalogue has slots, as the copy does not
  // check.
  for (size_t i = 0; i < records.size(); i++) catalogue.slots[i] = records[i];
  recordCount = static_cast<int>(records.size());
  FillCatalogueList(&catalogue);
}
