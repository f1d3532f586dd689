/*
 * Starts the program as a process of its own, finds its windows from outside and drives them
 * mostly with window messages. Start runs launch, main window, controls and first tick in that
 * order, and a failure at one step skips the rest and kills the process. The handles stored on the
 * way are what the later calls work on, so clicks, texts and list reads need a Start that
 * succeeded. Messages are sent with a time limit where the answer matters, and posted where the
 * program may open or close a modal box. A step that fails hands back a gtest result, while a sent
 * message left unanswered is recorded as a failure on the spot.
 */
#include "program_run.h"

#include <dlgs.h>  // cmb13, the file name field of the Save As dialog

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "test_support.h"

namespace {

// The limit holds for one message, not for one call: a method that sends two, as PasteIntoEdit
// does, can wait twice as long.
const DWORD kAnswerTimeoutMs = 60000;
const char kMainWindowClass[] = "QZTC";
// The system gives this class to its dialogs, message boxes and the Save As dialog alike, so one
// search finds both; IsSaveAsDialog tells them apart.
const char kDialogClass[] = "#32770";

// The program's path as the build names it, or as KORVALITH_PROGRAM names a copy of it (the
// runs as an unprivileged user copy it where that user can reach it).
std::string ProgramPath() {
  // A variable that is set but empty counts as not set.
  const char *copy = getenv("KORVALITH_PROGRAM");
  return WindowsPathOf(copy != NULL && copy[0] != '\0' ? copy : KORVALITH_EXE_PATH);
}

// The ANSI and the wide send share this signature, so SendThrough can serve both.
typedef LRESULT(WINAPI *SendMessageTimeoutFunction)(HWND, UINT, WPARAM, LPARAM, UINT, UINT,
                                                    PDWORD_PTR);

LRESULT SendThrough(SendMessageTimeoutFunction send, HWND window, UINT message, WPARAM wParam,
                    LPARAM lParam) {
  // Starts at zero so that a send that fails still has a defined value to return. The failure is
  // recorded but does not stop the test, and the caller goes on with that value.
  DWORD_PTR result = 0;
  if (!send(window, message, wParam, lParam, SMTO_NORMAL, kAnswerTimeoutMs, &result)) {
    ADD_FAILURE() << "the program did not answer message " << message << " within "
                  << kAnswerTimeoutMs << " ms";
  }
  return static_cast<LRESULT>(result);
}

LRESULT SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendThrough(SendMessageTimeoutA, window, message, wParam, lParam);
}

LRESULT SendWideWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendThrough(SendMessageTimeoutW, window, message, wParam, lParam);
}

// EnumWindows hands its callback a single parameter, so the filter goes in and the matches come
// out through one struct. The class name is only borrowed and must outlive the search.
struct WindowSearch {
  DWORD processId;
  const char *className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindowOfClass(HWND window, LPARAM parameter) {
  WindowSearch *search = reinterpret_cast<WindowSearch *>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Hidden windows are left out, so a window counts from the moment it shows.
  if (owner == search->processId && IsWindowVisible(window) &&
      lstrcmpiA(ClassNameOf(window).c_str(), search->className) == 0) {
    search->found.push_back(window);
  }
  // TRUE keeps the enumeration going to the end, which is how WaitForMainWindow can notice a
  // second main window.
  return TRUE;
}

std::vector<HWND> TopLevelWindows(DWORD processId, const char *className) {
  WindowSearch search = {processId, className, {}};
  // EnumWindows makes all its callbacks before it returns, so the address of a local is enough.
  EnumWindows(CollectWindowOfClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Direct children only, from the top of the Z order down.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child != NULL;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::string ToAnsi(const std::wstring &wide) {
  // A length of zero is an error to WideCharToMultiByte, so empty text never reaches it.
  if (wide.empty()) return "";
  // The first call only measures. The length is passed explicitly, so the size counts no
  // terminator and the string ends up exactly as long as the text.
  int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), NULL, 0,
                                 NULL, NULL);
  std::string text(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), &text[0], size, NULL,
                      NULL);
  return text;
}

}  // namespace

// Sends WM_GETTEXT itself because GetWindowText does not fetch the text of a control in another
// process. No answer to the length gives a marker text and records no gtest failure.
std::string WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs,
                           &length)) {
    return "<no answer>";
  }
  // Five characters make a buffer of seven: the text, its terminator and one to spare. The zero
  // fill keeps it terminated even if the second message goes unanswered, and the result is then
  // empty.
  std::vector<char> buffer(length + 2, '\0');
  SendMessageTimeoutA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                      SMTO_NORMAL, kAnswerTimeoutMs, NULL);
  return std::string(buffer.data());
}

std::string ClassNameOf(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

RECT RectInClientOf(HWND window, HWND parent) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  // A NULL source window means screen coordinates. The rectangle is mapped as two points, its
  // top-left and bottom-right corners.
  MapWindowPoints(NULL, parent, reinterpret_cast<POINT *>(&rect), 2);
  return rect;
}

std::vector<HWND> MessageBoxesOf(DWORD processId) {
  return TopLevelWindows(processId, kDialogClass);
}

// Tells the parts of a box by its static controls: one of icon type sets hasIcon, and the longest
// text among the others is taken as the message.
MessageBoxSeen ReadMessageBox(HWND box) {
  MessageBoxSeen seen = {WindowText(box), "", GetWindow(box, GW_OWNER) != NULL, false};
  for (HWND child : Children(box)) {
    if (lstrcmpiA(ClassNameOf(child).c_str(), "Static") != 0) continue;
    LONG style = GetWindowLongA(child, GWL_STYLE);
    // The static types are numbers, not flags: SS_ICON is 3 and shares bits with SS_CENTER (1) and
    // SS_RIGHT (2), so the whole type field has to be compared.
    if ((style & SS_TYPEMASK) == SS_ICON) {
      seen.hasIcon = seen.hasIcon || IsWindowVisible(child);
      continue;
    }
    std::string text = WindowText(child);
    // Keeping the longest makes the order of the controls and any empty one irrelevant; of two
    // equally long, the first stays.
    if (text.size() > seen.text.size()) seen.text = text;
  }
  return seen;
}

ProgramRun::~ProgramRun() {
  // Kill needs the process handle, so the handle is closed after it.
  Kill();
  if (process_ != NULL) CloseHandle(process_);
}

testing::AssertionResult ProgramRun::Launch(const StartOptions &options) {
  std::string path = ProgramPath();
  // The quotes keep a path with spaces together as the program's first argument.
  std::string commandLine = "\"" + path + "\"";
  if (!options.arguments.empty()) commandLine += " " + options.arguments;
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof folder, folder);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // Zero is a real value here (SW_HIDE), so only a negative one means that nothing is handed over.
  if (options.showWindow >= 0) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(options.showWindow);
  }
  PROCESS_INFORMATION started = {};
  if (!CreateProcessA(path.c_str(), &commandLine[0], NULL, NULL, FALSE, 0, NULL, folder, &startup,
                      &started)) {
    return testing::AssertionFailure()
           << "cannot start " << path << " (error " << GetLastError() << ")";
  }
  // The thread handle has no further use. The process handle stays open until the destructor,
  // which also keeps the system from giving the process id to another process while windows are
  // looked up by it.
  CloseHandle(started.hThread);
  process_ = started.hProcess;
  processId_ = started.dwProcessId;
  return testing::AssertionSuccess();
}

// Works on the boxes open at the moment of the call; one that opens meanwhile is left to the next
// call. An unexpected box is reported with its text, but neither kept in messages_ nor dismissed.
testing::AssertionResult ProgramRun::HandleMessageBoxes(MessageBoxes messageBoxes) {
  for (HWND box : MessageBoxesOf(processId_)) {
    MessageBoxSeen seen = ReadMessageBox(box);
    if (messageBoxes == MessageBoxes::Unexpected) {
      return testing::AssertionFailure()
             << "unexpected message box \"" << seen.caption << "\": \"" << seen.text << "\"";
    }
    // Read and kept before the dismissal, because the box's windows are gone afterwards.
    messages_.push_back(seen);
    testing::AssertionResult dismissed = DismissMessageBox(box);
    if (!dismissed) return dismissed;
  }
  return testing::AssertionSuccess();
}

// Each round looks for the finished window first, then for boxes, then whether the process has
// ended, and only then at the clock. A box may be what holds the start up, so boxes have to be
// handled inside the loop.
testing::AssertionResult ProgramRun::WaitForMainWindow(MessageBoxes messageBoxes) {
  DWORD start = GetTickCount();
  for (;;) {
    std::vector<HWND> windows = TopLevelWindows(processId_, kMainWindowClass);
    // The window can be visible before all its controls exist, so the count of children is awaited
    // too.
    if (windows.size() == 1 && Children(windows[0]).size() >= CONTROL_COUNT) {
      window_ = windows[0];
      return testing::AssertionSuccess();
    }
    if (windows.size() > 1) return testing::AssertionFailure() << "more than one main window";
    testing::AssertionResult boxes = HandleMessageBoxes(messageBoxes);
    if (!boxes) return boxes;
    if (!Running()) {
      DWORD code = 0;
      GetExitCodeProcess(process_, &code);
      return testing::AssertionFailure()
             << "Korvalith ended (exit code " << code << ") before showing its window";
    }
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    if (GetTickCount() - start > START_TIMEOUT_MS) {
      return testing::AssertionFailure() << "no main window of class QZTC with " << CONTROL_COUNT
                                         << " controls within " << START_TIMEOUT_MS << " ms";
    }
    Sleep(5);
  }
}

// Recognises each control by its class and its top-left corner in the client area, as the control
// table lists them. Needs window_, and fills the slots that control() and edit() read.
testing::AssertionResult ProgramRun::FindControls() {
  childrenInZOrder_ = Children(window_);
  for (int slot = 0; slot < CONTROL_COUNT; slot++) {
    ControlRow row = ControlRowOfSlot(slot);
    std::vector<HWND> matches;
    for (HWND child : childrenInZOrder_) {
      RECT rect = RectInClientOf(child, window_);
      if (lstrcmpiA(ClassNameOf(child).c_str(), row.className) == 0 && rect.left == row.x &&
          rect.top == row.y) {
        matches.push_back(child);
      }
    }
    // None means that the control is missing or elsewhere, and several that the slot would be
    // ambiguous; both fail the start.
    if (matches.size() != 1) {
      return testing::AssertionFailure()
             << matches.size() << " controls of class " << row.className << " at client position "
             << row.x << "," << row.y << " (" << row.handle << ")";
    }
    controls_[slot] = matches[0];
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ProgramRun::Start(const StartOptions &options) {
  testing::AssertionResult result = Launch(options);
  if (result) result = WaitForMainWindow(options.messageBoxes);
  if (result) result = FindControls();
  if (result) result = WaitForTick();
  // A start that failed part way leaves no process behind, and the result still carries the first
  // failure.
  if (!result) Kill();
  return result;
}

// Boxes are handled in every round because an open modal box can keep the process from ending.
// *exitCode is written only on success.
testing::AssertionResult ProgramRun::WaitForExit(MessageBoxes messageBoxes, DWORD *exitCode) {
  DWORD start = GetTickCount();
  while (Running()) {
    testing::AssertionResult boxes = HandleMessageBoxes(messageBoxes);
    if (!boxes) return boxes;
    if (GetTickCount() - start > EXIT_TIMEOUT_MS) {
      return testing::AssertionFailure()
             << "Korvalith still runs " << EXIT_TIMEOUT_MS << " ms after it was asked to close";
    }
    Sleep(5);
  }
  GetExitCodeProcess(process_, exitCode);
  return testing::AssertionSuccess();
}

// Launches without looking for a window, so window() and control() are not set by this call.
testing::AssertionResult ProgramRun::RunToExit(DWORD *exitCode) {
  testing::AssertionResult launched = Launch(StartOptions());
  if (!launched) return launched;
  return WaitForExit(MessageBoxes::Unexpected, exitCode);
}

testing::AssertionResult ProgramRun::Close(MessageBoxes messageBoxes) {
  // Posted, not sent: if closing opens a modal box, a sent message would wait for that box, while
  // this same thread is the one that has to dismiss it.
  PostMessageA(window_, WM_CLOSE, 0, 0);
  DWORD code = STILL_ACTIVE;
  testing::AssertionResult ended = WaitForExit(messageBoxes, &code);
  if (!ended) return ended;
  if (code != 0) return testing::AssertionFailure() << "Korvalith exited with code " << code;
  return testing::AssertionSuccess();
}

void ProgramRun::Kill() {
  if (!Running()) return;
  TerminateProcess(process_, 99);
  // TerminateProcess only starts the ending, so wait for it; otherwise the process could still
  // hold its files when the caller goes on.
  WaitForSingleObject(process_, EXIT_TIMEOUT_MS);
}

// A wait of zero time out means that the process has not ended. The exit code would not tell,
// since a process may itself exit with the value of STILL_ACTIVE.
bool ProgramRun::Running() const {
  return process_ != NULL && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// Rule 1 of the refresh enables one of Add and Save and disables the other on every tick,
// and no other code touches them: both forced on shows a tick the moment one goes off. A
// message sent to the program is answered only between two of its messages, never inside a
// tick, so one sent after the forcing shows whether a tick undid it meanwhile, and one sent
// after the change shows that the tick has ended.
testing::AssertionResult ProgramRun::WaitForTick() {
  HWND add = control(SLOT_ADD);
  HWND save = control(SLOT_SAVE);
  // Forcing is repeated until both are seen enabled. If a tick turns Add off just after it was
  // forced, the check fails and the next round forces both again.
  bool forced = WaitUntil(
      [&] {
        EnableWindow(add, TRUE);
        EnableWindow(save, TRUE);
        SendWithTimeout(window_, WM_NULL, 0, 0);
        return IsWindowEnabled(add) && IsWindowEnabled(save);
      },
      STATE_TIMEOUT_MS);
  if (forced && WaitUntil([&] { return !IsWindowEnabled(add) || !IsWindowEnabled(save); },
                          STATE_TIMEOUT_MS)) {
    SendWithTimeout(window_, WM_NULL, 0, 0);
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "no refresh (Add and Save both stayed enabled) within " << STATE_TIMEOUT_MS << " ms";
}

// Each round forces the buttons anew, so one tick is never counted twice. A count of zero succeeds
// at once.
testing::AssertionResult ProgramRun::WaitForTicks(int count) {
  for (int i = 0; i < count; i++) {
    testing::AssertionResult ticked = WaitForTick();
    if (!ticked) return ticked;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ProgramRun::Click(int slot) {
  ControlRow row = ControlRowOfSlot(slot);
  if (!WaitUntil([&] { return IsWindowEnabled(control(slot)) != FALSE; }, STATE_TIMEOUT_MS)) {
    return testing::AssertionFailure() << row.handle << " stayed disabled for " << STATE_TIMEOUT_MS
                                       << " ms; a person could not click it";
  }
  // Sent, so the command has been handled on return. A command that opens a modal box would hold
  // this call until the box closes; PostClick is for those.
  SendWithTimeout(control(slot), BM_CLICK, 0, 0);
  return testing::AssertionSuccess();
}

// Returns before the click is handled and does not wait for the button to be enabled.
void ProgramRun::PostClick(int slot) { PostMessageA(control(slot), BM_CLICK, 0, 0); }

// The high word of zero is BN_CLICKED, the code that a button's click carries.
void ProgramRun::Command(int id) { SendWithTimeout(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

std::string ProgramRun::Text(int slot) const { return WindowText(control(slot)); }

// WM_SETTEXT replaces the whole text and is not held to the limit that an edit field sets for
// typing, so it can put in more than a person could type.
void ProgramRun::SetText(int slot, const std::string &text) {
  SendWithTimeout(control(slot), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

namespace {

// The clipboard takes data only from an owner: a window of the driver's that shows nowhere.
HWND ClipboardOwner() {
  // A message-only window, created on the first call and kept for all later pastes.
  static HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                      GetModuleHandleA(NULL), NULL);
  return owner;
}

}  // namespace

testing::AssertionResult ProgramRun::PasteIntoEdit(int i, const std::string &text) {
  // The clipboard wants movable memory, and CF_TEXT a terminator, hence the extra byte.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (memory == NULL) return testing::AssertionFailure() << "no memory for the clipboard";
  memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  if (!WaitUntil([] { return OpenClipboard(ClipboardOwner()) != FALSE; }, STATE_TIMEOUT_MS)) {
    GlobalFree(memory);
    return testing::AssertionFailure() << "the clipboard stayed taken";
  }
  // Emptying makes the window that opened the clipboard its owner.
  EmptyClipboard();
  // Once accepted, the memory belongs to the system; it is freed here only when it was refused.
  // The clipboard is closed before the paste so that the program can open it.
  bool given = SetClipboardData(CF_TEXT, memory) != NULL;
  CloseClipboard();
  if (!given) {
    GlobalFree(memory);
    return testing::AssertionFailure() << "the clipboard refused the text";
  }
  // From 0 to -1 selects everything, so the paste replaces the old text.
  SendWithTimeout(edit(i), EM_SETSEL, 0, -1);
  SendWithTimeout(edit(i), WM_PASTE, 0, 0);
  return testing::AssertionSuccess();
}

void ProgramRun::TypeIntoEdit(int i, const std::string &characters) {
  // Without the cast a character such as 0xE9 could widen as -23 instead of 233. The last argument
  // is a repeat count of one.
  for (char c : characters) SendWithTimeout(edit(i), WM_CHAR, static_cast<unsigned char>(c), 1);
}

int ProgramRun::EditLimit(int i) const {
  return static_cast<int>(SendWithTimeout(edit(i), EM_GETLIMITTEXT, 0, 0));
}

// Reads the state as it is now; after a change that the refresh answers, wait for a tick first.
bool ProgramRun::Enabled(int slot) const { return IsWindowEnabled(control(slot)) != FALSE; }

bool ProgramRun::Checked() const {
  return SendWithTimeout(control(SLOT_MY_CD), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int ProgramRun::ListCount() const {
  return static_cast<int>(SendWithTimeout(control(SLOT_LIST), LB_GETCOUNT, 0, 0));
}

// LB_ERR (-1) when no line is selected.
int ProgramRun::ListSelection() const {
  return static_cast<int>(SendWithTimeout(control(SLOT_LIST), LB_GETCURSEL, 0, 0));
}

// An ANSI LB_GETTEXT to another process's list box answers in UTF-16, so ask in UTF-16.
std::vector<std::string> ProgramRun::ListLines() const {
  std::vector<std::string> lines;
  int count = ListCount();
  for (int i = 0; i < count; i++) {
    int length = static_cast<int>(SendWideWithTimeout(control(SLOT_LIST), LB_GETTEXTLEN, i, 0));
    // The length leaves out the terminator, so a line of 12 gets 13 characters.
    std::wstring line(length > 0 ? length + 1 : 1, L'\0');
    SendWideWithTimeout(control(SLOT_LIST), LB_GETTEXT, i, reinterpret_cast<LPARAM>(&line[0]));
    // LB_GETTEXTLEN may report more than the text holds, so the line is cut at its terminator.
    line.resize(wcslen(line.c_str()));
    lines.push_back(ToAnsi(line));
  }
  return lines;
}

// A list box sends no LBN_SELCHANGE for a selection set by message; a line of -1 clears the
// selection.
void ProgramRun::SelectLine(int line) {
  SendWithTimeout(control(SLOT_LIST), LB_SETCURSEL, line, 0);
}

// With several boxes open, the last one enumerated is taken. A box that never shows any text is
// still returned, once the second wait has run out.
testing::AssertionResult ProgramRun::WaitForMessageBox(HWND *box, MessageBoxSeen *seen) {
  std::vector<HWND> boxes;
  // The condition stores the list while testing it, so the boxes that ended the wait are the ones
  // used below.
  if (!WaitUntil([&] { return !(boxes = MessageBoxesOf(processId_)).empty(); }, STATE_TIMEOUT_MS)) {
    return testing::AssertionFailure() << "no message box within " << STATE_TIMEOUT_MS << " ms";
  }
  *box = boxes.back();
  // The box's text is set while it is being built; wait until it shows some.
  WaitUntil([&] { return !ReadMessageBox(*box).text.empty(); }, STATE_TIMEOUT_MS);
  *seen = ReadMessageBox(*box);
  return testing::AssertionSuccess();
}

// Closing a box means Cancel, which a box of Yes and No alone does not have: No is its way out.
testing::AssertionResult ProgramRun::DismissMessageBox(HWND box) {
  // Yes and No alone gets a click on No; Yes, No and Cancel, or Retry and Cancel, gets WM_CLOSE.
  HWND ok = GetDlgItem(box, IDOK);
  HWND no = GetDlgItem(box, IDNO);
  if (ok != NULL) {
    PostMessageA(ok, BM_CLICK, 0, 0);
  } else if (no != NULL && GetDlgItem(box, IDCANCEL) == NULL) {
    PostMessageA(no, BM_CLICK, 0, 0);
  } else {
    PostMessageA(box, WM_CLOSE, 0, 0);
  }
  return WaitForBoxToClose(box);
}

bool ProgramRun::IsSaveAsDialog(HWND box) { return GetDlgItem(box, cmb13) != NULL; }

testing::AssertionResult ProgramRun::ChooseFileInDialog(HWND dialog, const std::string &path) {
  HWND name = GetDlgItem(dialog, cmb13);
  if (name == NULL) return testing::AssertionFailure() << "not a Save As dialog";
  SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  return AnswerMessageBox(dialog, IDOK);
}

std::string ProgramRun::ProposedFileName(HWND dialog) {
  HWND name = GetDlgItem(dialog, cmb13);
  // Some file dialogs have a plain edit field for the name instead of the combo box. With neither,
  // the name is empty.
  if (name == NULL) name = GetDlgItem(dialog, edt1);
  return name != NULL ? WindowText(name) : "";
}

testing::AssertionResult ProgramRun::AnswerMessageBox(HWND box, int buttonId) {
  HWND button = GetDlgItem(box, buttonId);
  if (button == NULL) return testing::AssertionFailure() << "the box has no button " << buttonId;
  // Posted, because the answer may lead the program straight into another modal box.
  PostMessageA(button, BM_CLICK, 0, 0);
  return WaitForBoxToClose(box);
}

testing::AssertionResult ProgramRun::WaitForBoxToClose(HWND box) {
  // A box that is hidden counts as closed, as does one already destroyed.
  if (WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, STATE_TIMEOUT_MS)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "the message box did not close within " << STATE_TIMEOUT_MS << " ms";
}

// One pass over the boxes open now; it succeeds when there are none.
testing::AssertionResult ProgramRun::DismissOpenMessageBoxes() {
  return HandleMessageBoxes(MessageBoxes::Dismiss);
}
