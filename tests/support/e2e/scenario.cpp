/*
 * Prepares the records and files that a run starts from, drives longer steps through a ProgramRun,
 * and compares the window and the files with the expected records. Records are in file order and
 * screen texts in edit field order, and the helpers here convert between the two. Files are
 * written to and read from the current folder, which is also the folder that the program is
 * started in, so they have to be written before Start. The checks look once and do not wait, so a
 * caller lets a tick pass or closes the program first.
 */
#include "scenario.h"

#include <stdio.h>

#include "test_support.h"

namespace {

// Indexed by record field, not by edit field. A number is appended to each, so 01/02/ becomes
// 01/02/001: the constant length counts, not a real date.
const char *const kNumberedStems[TEXT_FIELD_COUNT] = {
    "Disque ", "Sauvegarde ", "650 Mo ", "Marque ", "CD-R ",
    "Photos ", "Paul ",       "Anne ",   "01/02/",  "03/04/"};

// These are edit field numbers; RecordFieldOfEdit turns them into record fields.
const int kMyCdEdits[] = {6, 9};      // borrower, date lent
const int kOthersCdEdits[] = {7, 8};  // lender, date borrowed

}  // namespace

std::vector<Cd> NumberedCds(int count, int firstNumber) {
  std::vector<Cd> cds;
  for (int i = 0; i < count; i++) {
    char number[8];
    // Padding to three digits keeps the lengths equal, 7 giving 007, but only up to number 999.
    snprintf(number, sizeof number, "%03d", firstNumber + i);
    // Odd numbers are someone else's CDs and even ones the user's own, so a longer list has both
    // kinds.
    Cd cd = {(firstNumber + i) % 2, {}};
    for (int field = 0; field < TEXT_FIELD_COUNT; field++) {
      cd.texts[field] = kNumberedStems[field] + std::string(number);
    }
    cds.push_back(cd);
  }
  return cds;
}

Cd FullCd(const std::string &stem, int notMine) {
  Cd cd = {notMine, {}};
  for (int field = 0; field < TEXT_FIELD_COUNT; field++) {
    // The field's name is part of its text, so a text that lands in the wrong field can be
    // recognised.
    cd.texts[field] = stem + " " + RecordFieldName(field);
  }
  return cd;
}

Cd CdSavedFrom(const ScreenTexts &typed, bool ticked) {
  Cd cd = {ticked ? 0 : 1, {}};
  for (int edit = 0; edit < EDIT_COUNT; edit++) {
    // One byte of the field is left for the terminator, so longer typed text is cut to
    // TEXT_FIELD_SIZE - 1.
    cd.texts[RecordFieldOfEdit(edit)] = typed[edit].substr(0, TEXT_FIELD_SIZE - 1);
  }
  // Ticked empties edit fields 7 and 8, not ticked 6 and 9. This has to follow the copy above,
  // which fills all ten.
  const int *emptied = ticked ? kOthersCdEdits : kMyCdEdits;
  for (int i = 0; i < 2; i++) cd.texts[RecordFieldOfEdit(emptied[i])] = "";
  return cd;
}

ScreenTexts ScreenTextsOf(const Cd &cd) {
  ScreenTexts texts;
  for (int edit = 0; edit < EDIT_COUNT; edit++) texts[edit] = TextShownInEdit(cd, edit);
  return texts;
}

void WriteCatalogue(const std::vector<Cd> &cds, const std::string &name) {
  // ASSERT_TRUE leaves only this function. The test is marked as failed, but the caller goes on
  // unless it checks for that.
  ASSERT_TRUE(WriteFileBytes(name, CatalogueFileBytes(cds))) << name;
}

void WriteSettings(int posX, int posY, const std::string &dataCd) {
  ASSERT_TRUE(WriteFileBytes("QZT.ini", PreparedSettingsFile(posX, posY, dataCd)));
}

Cd AddThroughTheWindow(ProgramRun &run, const std::string &stem) {
  EXPECT_TRUE(run.Click(SLOT_ADD));
  ScreenTexts typed = ScreenTextsOf(FullCd(stem, 1));
  TypeScreenTexts(run, typed);
  // The refresh has to settle the loan fields before the save, or the record would not match what
  // CdSavedFrom predicts.
  EXPECT_TRUE(run.WaitForTick());
  // Read before Save, so that it is the state the record is made from.
  bool ticked = run.Checked();
  EXPECT_TRUE(run.Click(SLOT_SAVE));
  return CdSavedFrom(typed, ticked);
}

testing::AssertionResult MoveWindowTo(ProgramRun &run, int x, int y) {
  // The zero width and height are ignored because of SWP_NOSIZE; the window keeps its place in the
  // Z order and is not activated.
  SetWindowPos(run.window(), NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (WaitUntil([&] { return WindowRect(run.window()).left == x; }, STATE_TIMEOUT_MS)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the window did not move to " << x << "," << y;
}

testing::AssertionResult MinimiseWindow(ProgramRun &run) {
  // The answer is not looked at; the wait below decides whether it worked.
  SendMessageTimeoutA(run.window(), WM_SYSCOMMAND, SC_MINIMIZE, 0, SMTO_NORMAL, STATE_TIMEOUT_MS,
                      NULL);
  if (WaitUntil([&] { return IsIconic(run.window()) != FALSE; }, STATE_TIMEOUT_MS)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the window was not minimised";
}

testing::AssertionResult StoredPositionOpensAt(int posX, int posY, POINT expected) {
  // Declared before the run, so it is destroyed after it: on an early return the process is ended
  // before the folder's own clean-up.
  ScratchFolder folder;
  WriteSettings(posX, posY, "QZT.cdd");
  ProgramRun run;
  testing::AssertionResult started = run.Start();
  if (!started) return started;
  RECT outer = WindowRect(run.window());
  if (outer.left != expected.x || outer.top != expected.y) {
    return testing::AssertionFailure()
           << "stored " << posX << "," << posY << ": opened at " << outer.left << "," << outer.top
           << ", not at " << expected.x << "," << expected.y;
  }
  testing::AssertionResult closed = run.Close();
  if (!closed) return closed;
  // The position is stored at exit, so the file is checked only after Close has succeeded.
  return SettingsFileHolds(expected.x, expected.y, "QZT.cdd");
}

testing::AssertionResult StartReadingItsBoxes(ProgramRun &run) {
  StartOptions options;
  // Boxes may come up before the main window exists and would otherwise fail the start.
  options.messageBoxes = MessageBoxes::Dismiss;
  testing::AssertionResult started = run.Start(options);
  if (!started) return started;
  // A box shown once the window is there, after the start stopped looking for boxes.
  return run.DismissOpenMessageBoxes();
}

void TypeScreenTexts(ProgramRun &run, const ScreenTexts &texts) {
  // WM_SETTEXT works on disabled fields as well, so the loan fields that do not apply are filled
  // too.
  for (int edit = 0; edit < EDIT_COUNT; edit++) run.SetEditText(edit, texts[edit]);
}

// Stops at the first field that differs and names it, with both texts made printable.
testing::AssertionResult FieldsShow(const ProgramRun &run, const Cd &cd) {
  for (int edit = 0; edit < EDIT_COUNT; edit++) {
    std::string shown = run.EditText(edit);
    const std::string &wanted = TextShownInEdit(cd, edit);
    if (shown != wanted) {
      return testing::AssertionFailure()
             << "edit field " << edit << " shows \"" << Printable(shown) << "\", expected the "
             << RecordFieldName(RecordFieldOfEdit(edit)) << " \"" << Printable(wanted) << "\"";
    }
  }
  return testing::AssertionSuccess();
}

// Ticked expects 6 and 9 enabled and 7 and 8 disabled; not ticked expects the reverse. The check
// box is compared first, since the loan fields depend on it.
testing::AssertionResult LoanFieldsFollow(const ProgramRun &run, bool ticked) {
  if (run.Checked() != ticked) {
    return testing::AssertionFailure() << "the check box is " << (ticked ? "not " : "") << "ticked";
  }
  const int *enabled = ticked ? kMyCdEdits : kOthersCdEdits;
  const int *disabled = ticked ? kOthersCdEdits : kMyCdEdits;
  for (int i = 0; i < 2; i++) {
    if (!run.EditEnabled(enabled[i])) {
      return testing::AssertionFailure() << "edit field " << enabled[i] << " is disabled";
    }
    if (run.EditEnabled(disabled[i])) {
      return testing::AssertionFailure() << "edit field " << disabled[i] << " is enabled";
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult CatalogueFileHolds(const std::string &name, const std::vector<Cd> &cds) {
  // A missing file gets its own message, apart from one with the wrong content.
  if (!PathExists(name)) return testing::AssertionFailure() << name << " does not exist";
  // An empty text means that the bytes match; otherwise it describes the difference.
  std::string problem = CatalogueFileMismatch(ReadFileBytes(name), cds);
  if (problem.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << name << ": " << problem;
}

testing::AssertionResult SettingsFileHolds(int posX, int posY, const std::string &dataCd) {
  if (!PathExists("QZT.ini")) return testing::AssertionFailure() << "QZT.ini does not exist";
  std::string problem = SettingsFileMismatch(ReadFileBytes("QZT.ini"), posX, posY, dataCd);
  if (problem.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << problem;
}

RECT CaptionBarInWindow() {
  int frameWidth = GetSystemMetrics(SM_CXFIXEDFRAME);
  int frameHeight = GetSystemMetrics(SM_CYFIXEDFRAME);
  // With a frame of 3 and a caption of 22 this gives left 3, top 3, right 502 and bottom 25.
  return {frameWidth, frameHeight, 505 - frameWidth, frameHeight + GetSystemMetrics(SM_CYCAPTION)};
}

POINT CentredPosition() {
  // On a 1920 x 1080 screen this gives 707,327; the halves are dropped by the integer division.
  POINT centre = {(GetSystemMetrics(SM_CXSCREEN) - 505) / 2,
                  (GetSystemMetrics(SM_CYSCREEN) - 425) / 2};
  return centre;
}

// The outer rectangle in screen coordinates, frame included; all zeros if the window is gone.
RECT WindowRect(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect;
}
