// One run of the real Korvalith.exe, started in the test's current folder and driven from
// outside through its windows, the way another program (or a person) would.
//
// Every wait is a poll with a time limit. Whatever happens to the test, the process is ended
// when the object goes away, so that no run outlives its test.
#ifndef KORVALITH_E2E_PROGRAM_RUN_H
#define KORVALITH_E2E_PROGRAM_RUN_H

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "control_table.h"

// The command ids of the buttons, as the driver sends them.
enum { ID_ADD = 10, ID_DELETE = 11, ID_SAVE = 12, ID_MYCD = 13, ID_ABOUT = 14 };

// How long the driver waits for the program to start, to change state, to end.
const DWORD START_TIMEOUT_MS = 60000;
const DWORD STATE_TIMEOUT_MS = 60000;
const DWORD EXIT_TIMEOUT_MS = 60000;

// Polls the condition until it holds or the time is up; true when it held.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > timeoutMs) return condition();
    Sleep(5);
  }
  return true;
}

// A message box that the program showed, as read before the driver dismissed it.
struct MessageBoxSeen {
  std::string caption;
  std::string text;
  bool hasOwner;
  bool hasIcon;
};

// What to do with message boxes that appear while starting or closing.
enum class MessageBoxes {
  Unexpected,  // any box fails the start or the close
  Dismiss      // each box is kept in messages() and dismissed: OK, else Cancel, else No
};

struct StartOptions {
  std::string arguments;  // command line after the program's name
  int showWindow = -1;    // when not negative: handed to the program through STARTUPINFO
  MessageBoxes messageBoxes = MessageBoxes::Unexpected;
};

// The text of a window of any process (WM_GETTEXT).
std::string WindowText(HWND window);
std::string ClassNameOf(HWND window);
// The window's rectangle in the client coordinates of `parent`.
RECT RectInClientOf(HWND window, HWND parent);
// The visible message boxes (dialog class) of a process.
std::vector<HWND> MessageBoxesOf(DWORD processId);
MessageBoxSeen ReadMessageBox(HWND box);

class ProgramRun {
 public:
  ProgramRun() = default;
  ~ProgramRun();
  ProgramRun(const ProgramRun &) = delete;
  ProgramRun &operator=(const ProgramRun &) = delete;

  // Starts the program in the current folder and waits until its main window shows, all
  // seventeen controls exist and the refresh has run once.
  testing::AssertionResult Start(const StartOptions &options = StartOptions());
  // Starts the program and waits for it to end by itself, as a second copy does; any message
  // box fails. Its exit code goes to *exitCode.
  testing::AssertionResult RunToExit(DWORD *exitCode);
  // Posts WM_CLOSE and waits for the process to end with exit code 0.
  testing::AssertionResult Close(MessageBoxes messageBoxes = MessageBoxes::Unexpected);
  // Waits for the process to end by itself, handling message boxes; true with its exit code.
  testing::AssertionResult WaitForExit(MessageBoxes messageBoxes, DWORD *exitCode);
  // Ends the process at once, as a crash or the system would.
  void Kill();
  bool Running() const;

  HWND window() const { return window_; }
  HWND control(int slot) const { return controls_[slot]; }
  HWND edit(int i) const { return controls_[SLOT_FIRST_EDIT + i]; }
  DWORD processId() const { return processId_; }
  const std::vector<HWND> &childrenInZOrder() const { return childrenInZOrder_; }
  const std::vector<MessageBoxSeen> &messages() const { return messages_; }

  // Returns once a whole refresh has run after the call.
  testing::AssertionResult WaitForTick();
  testing::AssertionResult WaitForTicks(int count);

  // A click on a push button or check box as soon as the refresh has enabled it, as a person
  // waits for a greyed button (BM_CLICK, answered before returning).
  testing::AssertionResult Click(int slot);
  // The same click posted, for a command that opens a modal box.
  void PostClick(int slot);
  // WM_COMMAND with this id straight to the main window: a click that arrives before the
  // refresh has disabled its button.
  void Command(int id);

  std::string Text(int slot) const;
  std::string EditText(int i) const { return Text(SLOT_FIRST_EDIT + i); }
  void SetText(int slot, const std::string &text);
  void SetEditText(int i, const std::string &text) { SetText(SLOT_FIRST_EDIT + i, text); }
  // Pastes the text into edit field i from the clipboard, as Ctrl+V does, over what it holds.
  testing::AssertionResult PasteIntoEdit(int i, const std::string &text);
  // Types the characters into edit field i where its caret stands, one WM_CHAR each.
  void TypeIntoEdit(int i, const std::string &characters);
  // The most characters that edit field i takes from the keyboard or a paste.
  int EditLimit(int i) const;
  bool Enabled(int slot) const;
  bool EditEnabled(int i) const { return Enabled(SLOT_FIRST_EDIT + i); }
  bool Checked() const;

  int ListCount() const;
  int ListSelection() const;
  std::vector<std::string> ListLines() const;
  void SelectLine(int line);

  // Waits for a message box of this process and reads it; the box stays open.
  testing::AssertionResult WaitForMessageBox(HWND *box, MessageBoxSeen *seen);
  testing::AssertionResult DismissMessageBox(HWND box);
  // Clicks the box's button of that id (IDRETRY, IDCANCEL...) and waits for the box to go.
  testing::AssertionResult AnswerMessageBox(HWND box, int buttonId);
  // Reads and dismisses every message box open now; they are added to messages().
  testing::AssertionResult DismissOpenMessageBoxes();
  // Whether a box of WaitForMessageBox is the standard Save As dialog; answers it with this
  // file name (a path as the program's process sees it) and waits for it to go.
  static bool IsSaveAsDialog(HWND box);
  testing::AssertionResult ChooseFileInDialog(HWND dialog, const std::string &path);
  // The name that the dialog's file name field holds, as it opened.
  static std::string ProposedFileName(HWND dialog);

 private:
  testing::AssertionResult Launch(const StartOptions &options);
  testing::AssertionResult WaitForMainWindow(MessageBoxes messageBoxes);
  testing::AssertionResult FindControls();
  testing::AssertionResult HandleMessageBoxes(MessageBoxes messageBoxes);
  testing::AssertionResult WaitForBoxToClose(HWND box);

  HANDLE process_ = NULL;
  DWORD processId_ = 0;
  HWND window_ = NULL;
  HWND controls_[CONTROL_COUNT] = {};
  std::vector<HWND> childrenInZOrder_;
  std::vector<MessageBoxSeen> messages_;
};

#endif
