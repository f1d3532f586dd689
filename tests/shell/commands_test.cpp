/*
 * Drives the main window with commands and refresh ticks and checks what they do to the catalogue,
 * the list box, the fields and the buttons. The tests that need records put them into the globals
 * shared with the program (catalogue, recordCount, selectedIndex, editingFlag), send commands, and
 * compare the result with texts built from the record's name. A command changes the data and the
 * list at once, whereas selectedIndex and the states of the buttons follow at the next tick. The
 * order of commands and ticks is therefore part of what is tested: a missing or additional Tick
 * changes which record is deleted or shown.
 */
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue_list.h"
#include "main_window.h"
#include "program_fixture.h"

namespace {

// The enabled states and texts of the controls, as the user sees them.
struct Screen {
  // box tells whether the check box can be used, ticked whether it is marked. They vary
  // independently: while editing with the box cleared, box is true and ticked is false.
  bool add, save, list, del, box, ticked;
  bool fieldEnabled[EDIT_FIELD_COUNT];
  std::string fieldText[EDIT_FIELD_COUNT];
};

// Takes the controls as they are at this moment, so a Tick has to come first when the states after
// a refresh are wanted.
Screen ReadScreen() {
  Screen screen;
  screen.add = IsWindowEnabled(addButton);
  screen.save = IsWindowEnabled(saveButton);
  screen.list = IsWindowEnabled(cdListBox);
  screen.del = IsWindowEnabled(deleteButton);
  screen.box = IsWindowEnabled(myCdCheckBox);
  screen.ticked = IsDlgButtonChecked(mainWindow, ID_MYCD) == BST_CHECKED;
  for (int i = 0; i < EDIT_FIELD_COUNT; i++) {
    screen.fieldEnabled[i] = IsWindowEnabled(editField[i]);
    screen.fieldText[i] = TextOf(editField[i]);
  }
  return screen;
}

// The texts of a record in screen order, top field first.
std::vector<std::string> ScreenTexts(const std::string &name) {
  // Positions 6 to 9 are the loan fields. An own CD uses 6 and 9 (borrower, lent), someone else's
  // uses 7 and 8 (lender, borrowed); tests that expect emptied loan fields blank the other pair.
  return {name + "-name",     name + "-description", name + "-brand",    name + "-type",
          name + "-capacity", name + "-contents",    name + "-borrower", name + "-lender",
          name + "-borrowed", name + "-lent"};
}

std::vector<CdRecord> Records(int count) {
  std::vector<CdRecord> records;
  // Odd records belong to someone else, so R0 is an own CD and R1 is not. The delete test relies
  // on this when it rebuilds R1 for comparison.
  for (int i = 0; i < count; i++) records.push_back(NamedRecord("R" + std::to_string(i), i % 2));
  return records;
}

std::vector<std::string> FieldTexts() {
  std::vector<std::string> texts;
  for (HWND field : editField) texts.push_back(TextOf(field));
  return texts;
}

void TypeIntoFields(const std::vector<std::string> &texts) {
  // Needs a text for each field, as a shorter vector would be read past its end. Text set this way
  // is not held to an edit control's typing limit, so 300 characters reach the control whole.
  for (int i = 0; i < EDIT_FIELD_COUNT; i++) SetWindowTextA(editField[i], texts[i].c_str());
}

// CheckDlgButton changes the mark without sending the window a click notification, so no command
// handler runs here.
void SetTicked(bool ticked) {
  CheckDlgButton(mainWindow, ID_MYCD, ticked ? BST_CHECKED : BST_UNCHECKED);
}

// Compares every byte, including what lies behind the end of each text, so even a stray write that
// no control would show counts as a difference.
bool SameCatalogue(const Catalogue &a, const Catalogue &b) {
  return memcmp(&a, &b, sizeof(a)) == 0;
}

// The base set-up runs before the program is started, and both are done anew for each test, so no
// test depends on the records or the mode left by another.
class ShellCommands : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StartProgramHere();
  }
};

TEST_F(ShellCommands, AddEmptiesTheFieldsAndStartsEditing) {
  PutRecords({NamedRecord("A", 0)});
  Tick();
  ASSERT_FALSE(IsWindowEnabled(myCdCheckBox));
  // Static keeps this whole copy of the catalogue off the stack. It is assigned before use, so
  // nothing from an earlier run matters.
  static Catalogue before;
  before = catalogue;
  EXPECT_EQ(Command(ID_ADD), 0);
  EXPECT_EQ(editingFlag, 1);
  EXPECT_TRUE(IsWindowEnabled(myCdCheckBox));
  EXPECT_EQ(IsDlgButtonChecked(mainWindow, ID_MYCD), static_cast<UINT>(BST_CHECKED))
      << "the check box keeps the state of the record shown last";
  // No tick has run since the command, so it is Add itself that empties the fields and not the
  // refresh.
  EXPECT_EQ(FieldTexts(), std::vector<std::string>(EDIT_FIELD_COUNT, ""));
  EXPECT_EQ(recordCount, 1);
  EXPECT_EQ(selectedIndex, 0);
  EXPECT_TRUE(SameCatalogue(catalogue, before));
}

// The screen order is not the record order: what is typed in edit field 2 is the brand, in 3
// the type, in 4 the capacity. The check box gives the ownership; texts are cut at 255.
TEST_F(ShellCommands, SaveAppendsTheTypedCd) {
  const std::string long300(300, 'x');
  struct Case {
    const char *row;
    bool ticked;
    std::vector<std::string> typed;  // screen order
    CdRecord expected;
  };
  CdRecord typedOwn = NamedRecord("T", 0);
  CdRecord typedOthers = NamedRecord("T", 1);
  // With an empty name the texts are the bare suffixes, as in ScreenTexts(""). Name and capacity
  // are then replaced by 255 x's; clearing them first leaves the terminating zero behind the last
  // x.
  CdRecord cut = NamedRecord("", 0);
  memset(cut.name, 0, CD_TEXT_MAX);
  memset(cut.name, 'x', 255);
  memset(cut.capacity, 0, CD_TEXT_MAX);
  memset(cut.capacity, 'x', 255);
  CdRecord empty = {};
  empty.used = 1;
  // The row for this record leaves the check box cleared, and a cleared box is saved as someone
  // else's CD.
  empty.notMine = 1;
  std::vector<std::string> cutTyped = ScreenTexts("");
  cutTyped[0] = long300;
  cutTyped[4] = long300;
  const Case cases[] = {
      {"own CD", true, ScreenTexts("T"), typedOwn},
      {"someone else's CD", false, ScreenTexts("T"), typedOthers},
      {"300 characters", true, cutTyped, cut},
      {"nothing typed", false, std::vector<std::string>(EDIT_FIELD_COUNT, ""), empty},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    PutRecords({NamedRecord("A", 0)});
    editingFlag = 0;
    // Add has to come before the ticking and typing: it empties the fields, and without editing
    // mode Save would store nothing.
    Command(ID_ADD);
    SetTicked(c.ticked);
    TypeIntoFields(c.typed);
    EXPECT_EQ(Command(ID_SAVE), 0);
    EXPECT_EQ(editingFlag, 0);
    EXPECT_EQ(recordCount, 2);
    const CdRecord &saved = catalogue.slots[1];
    EXPECT_EQ(saved.used, 1);
    EXPECT_EQ(saved.notMine, c.expected.notMine);
    for (int i = 0; i < EDIT_FIELD_COUNT; i++) {
      // Compares by screen position through EditFieldText, so a text saved into the wrong member
      // shows up under the number of its edit field. The casts are there because the function
      // takes a pointer to a non-const record.
      EXPECT_STREQ(EditFieldText(const_cast<CdRecord *>(&saved), i),
                   EditFieldText(const_cast<CdRecord *>(&c.expected), i))
          << "edit field " << i;
    }
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"A-name", c.expected.name}));
    EXPECT_EQ(SendMessageA(cdListBox, LB_GETCURSEL, 0, 0), 0) << "the first line is selected";
  }
}

// Add and Save guard the table themselves, since a click can come before the buttons follow.
TEST_F(ShellCommands, FullCatalogueTakesNoMoreCds) {
  PutRecords(Records(MAX_CDS));
  Tick();
  static Catalogue before;
  before = catalogue;
  std::vector<std::string> shown = FieldTexts();
  EXPECT_EQ(Command(ID_ADD), 0);
  EXPECT_EQ(editingFlag, 0);
  EXPECT_EQ(FieldTexts(), shown);
  EXPECT_FALSE(IsWindowEnabled(myCdCheckBox));
  // Add has just refused, so editing mode is forced by hand. Otherwise Save would stop for lack of
  // editing mode and its own check for a full table would not be reached.
  editingFlag = 1;
  EXPECT_EQ(Command(ID_SAVE), 0);
  // A refused Save stays in editing mode, unlike a successful one, which sets the flag back to 0.
  EXPECT_EQ(editingFlag, 1);
  EXPECT_EQ(recordCount, MAX_CDS);
  EXPECT_TRUE(SameCatalogue(catalogue, before));
  editingFlag = 0;
  Tick();
  EXPECT_EQ(Command(ID_DELETE), 0);
  EXPECT_EQ(recordCount, MAX_CDS - 1);
  Tick();
  EXPECT_TRUE(IsWindowEnabled(addButton)) << "one deletion makes room again";
}

// Delete removes the record that the last tick showed; those after it move up whole.
TEST_F(ShellCommands, DeleteRemovesTheRecordShown) {
  struct Case {
    const char *row;
    int count;
    int shown;
    std::vector<std::string> remaining;
  };
  const Case cases[] = {
      {"middle", 3, 1, {"R0", "R2"}}, {"last", 3, 2, {"R0", "R1"}},
      {"first", 3, 0, {"R1", "R2"}},  {"only", 1, 0, {}},
      {"empty list", 0, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    PutRecords(Records(c.count));
    // Stands in for the tick that would normally copy the list's selection, so any line can be the
    // one shown without selecting it.
    selectedIndex = c.shown;
    EXPECT_EQ(Command(ID_DELETE), 0);
    EXPECT_EQ(recordCount, static_cast<int>(c.remaining.size()));
    std::vector<std::string> lines;
    for (size_t slot = 0; slot < c.remaining.size(); slot++) {
      const std::string &name = c.remaining[slot];
      CdRecord expected = NamedRecord(name, name == "R1");
      EXPECT_EQ(memcmp(&catalogue.slots[slot], &expected, sizeof(expected)), 0) << name;
      lines.push_back(name + "-name");
    }
    // The slot behind the last remaining record must be free again. In the row "middle", R2 moves
    // from slot 2 to slot 1, and slot 2 would otherwise still hold a second copy of it.
    EXPECT_EQ(catalogue.slots[c.remaining.size()].used, 0);
    EXPECT_EQ(catalogue.slots[c.remaining.size()].name[0], '\0');
    EXPECT_EQ(ListLines(), lines);
    // After a deletion the first line is selected, whichever line went; a list without lines
    // answers LB_ERR.
    EXPECT_EQ(SendMessageA(cdListBox, LB_GETCURSEL, 0, 0), c.remaining.empty() ? LB_ERR : 0);
    EXPECT_EQ(selectedIndex, c.shown) << "the next tick reads the selection again";
  }
}

// A line picked less than a tick before the click is not yet the one deleted.
TEST_F(ShellCommands, DeleteUsesTheSelectionOfTheLastTick) {
  PutRecords(Records(3));
  Tick();
  SendMessageA(cdListBox, LB_SETCURSEL, 2, 0);
  Command(ID_DELETE);
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"R1-name", "R2-name"}));
}

TEST_F(ShellCommands, AboutShowsTheProgramInformation) {
  BoxWatcher watcher;
  EXPECT_EQ(Command(ID_ABOUT), 0);
  ASSERT_EQ(watcher.boxes().size(), 1u);
  const ShownBox &box = watcher.boxes()[0];
  EXPECT_EQ(box.caption, "Korvalith Version 1.00");
  // The literal is split after \xe9 because a hex escape takes in all hex digits that follow, and
  // the c of "crit" is one. In \xe9quipe the q ends the escape by itself.
  EXPECT_EQ(box.text,
            "         Programme \xe9"
            "crit par l'\xe9quipe Korvalith          \n"
            "                       Korvalith Version 1.00                       \n"
            "\n"
            "               E-mail: contact@korvalith.example               \n"
            "SiteWeb: http://www.korvalith.example/          ");
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_EQ(box.icon, LoadIconA(NULL, IDI_INFORMATION));
}

// Messages that no command or timer uses answer 0 and change nothing.
TEST_F(ShellCommands, OtherIdsChangeNothing) {
  struct Case {
    UINT message;
    WPARAM wParam;
  };
  const Case cases[] = {
      {WM_COMMAND, ID_MYCD},
      {WM_COMMAND, 0},
      {WM_COMMAND, MAKEWPARAM(0, EN_CHANGE)},
      {WM_COMMAND, 15},
      {WM_COMMAND, MAKEWPARAM(99, BN_CLICKED)},
      {WM_TIMER, 21},
      {WM_TIMER, 0},
  };
  PutRecords(Records(2));
  // The typed texts differ from those of the records. A refresh in view mode would overwrite them,
  // so finding them unchanged shows that none of these messages triggered one.
  TypeIntoFields(ScreenTexts("typed"));
  static Catalogue before;
  before = catalogue;
  for (const Case &c : cases) {
    SCOPED_TRACE("message " + std::to_string(c.message) + " id " + std::to_string(c.wParam));
    EXPECT_EQ(MainWndProc(mainWindow, c.message, c.wParam, 0), 0);
    EXPECT_TRUE(SameCatalogue(catalogue, before));
    EXPECT_EQ(recordCount, 2);
    EXPECT_EQ(editingFlag, 0);
    EXPECT_EQ(selectedIndex, 0);
    EXPECT_EQ(FieldTexts(), ScreenTexts("typed"));
  }
}

// The states of the controls after one tick, for the situations of the decision table.
TEST_F(ShellCommands, RefreshSetsTheControlsForEachSituation) {
  struct Case {
    const char *row;
    // Runs after the common reset in the loop and before the tick, so a row describes just what
    // differs from an empty catalogue in view mode.
    std::function<void()> arrange;
    bool add, save, list, del, box, ticked;
    bool loanEnabled[4];  // edit fields 6 to 9
    std::vector<std::string> texts;
  };
  const std::vector<std::string> empty(EDIT_FIELD_COUNT, "");
  std::vector<std::string> othersShown = ScreenTexts("B");
  std::vector<std::string> ownShown = ScreenTexts("A");
  std::vector<std::string> typedOwn = ScreenTexts("t");
  // With the box ticked the refresh empties fields 7 and 8, although something was typed there;
  // with the box cleared it empties 6 and 9 instead.
  typedOwn[7] = typedOwn[8] = "";
  std::vector<std::string> typedOthers = ScreenTexts("t");
  typedOthers[6] = typedOthers[9] = "";
  const std::function<void()> emptyCatalogue = [] {};
  const std::function<void()> ownCd = [this] { PutRecords({NamedRecord("A", 0)}); };
  const std::function<void()> othersCd = [this] { PutRecords({NamedRecord("B", 1)}); };
  // Any value other than 0 has to count as someone else's, so a 7 must give the same screen as a
  // 1.
  const std::function<void()> notMine7 = [this] { PutRecords({NamedRecord("B", 7)}); };
  const std::function<void()> full = [this] { PutRecords(Records(MAX_CDS)); };
  const std::function<void()> editingTicked = [this] {
    // The record in the table is someone else's while the box gets ticked, and editingCleared does
    // the reverse. This shows that in editing mode the box decides about the loan fields and not
    // the record.
    PutRecords({NamedRecord("B", 1)});
    Command(ID_ADD);
    SetTicked(true);
    TypeIntoFields(ScreenTexts("t"));
  };
  const std::function<void()> editingCleared = [this] {
    PutRecords({NamedRecord("A", 0)});
    Command(ID_ADD);
    SetTicked(false);
    TypeIntoFields(ScreenTexts("t"));
  };
  const std::function<void()> typedInViewMode = [this] {
    PutRecords({NamedRecord("A", 0)});
    TypeIntoFields(ScreenTexts("t"));
  };
  // clang-format off
  const Case cases[] = {
      // row                                          arrange          add    save   list   del    box    ticked  loan fields 6 to 9           texts
      {"start with an empty catalogue",               emptyCatalogue,  true,  false, true,  false, false, true,   {true,  false, false, true},  empty},
      {"own CD shown",                                ownCd,           true,  false, true,  true,  false, true,   {true,  false, false, true},  ownShown},
      {"someone else's CD shown, loan fields greyed", othersCd,        true,  false, true,  true,  false, false,  {false, true,  true,  false}, othersShown},
      {"notMine other than 0 or 1",                   notMine7,        true,  false, true,  true,  false, false,  {false, true,  true,  false}, othersShown},
      {"full catalogue",                              full,            false, false, true,  true,  false, true,   {true,  false, false, true},  ScreenTexts("R0")},
      {"editing, box ticked by the user",             editingTicked,   false, true,  false, false, true,  true,   {true,  false, false, true},  typedOwn},
      {"editing, box cleared by the user",            editingCleared,  false, true,  false, false, true,  false,  {false, true,  true,  false}, typedOthers},
      {"view mode replaces typed text",               typedInViewMode, true,  false, true,  true,  false, true,   {true,  false, false, true},  ownShown},
  };
  // clang-format on

  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    // The rows share one window, so the table, the counters, the list and the fields left by the
    // row before are cleared first. FillCatalogueList comes after the table is emptied, since it
    // builds the lines from it.
    ClearCatalogue(&catalogue);
    recordCount = 0;
    selectedIndex = 0;
    editingFlag = 0;
    FillCatalogueList(&catalogue);
    TypeIntoFields(empty);
    c.arrange();
    Tick();
    Screen screen = ReadScreen();
    EXPECT_EQ(screen.add, c.add);
    EXPECT_EQ(screen.save, c.save);
    EXPECT_EQ(screen.list, c.list);
    EXPECT_EQ(screen.del, c.del);
    EXPECT_EQ(screen.box, c.box);
    EXPECT_EQ(screen.ticked, c.ticked);
    for (int i = 0; i < 6; i++) EXPECT_TRUE(screen.fieldEnabled[i]) << "edit field " << i;
    for (int i = 0; i < 4; i++) EXPECT_EQ(screen.fieldEnabled[6 + i], c.loanEnabled[i]) << 6 + i;
    EXPECT_EQ(std::vector<std::string>(screen.fieldText, screen.fieldText + EDIT_FIELD_COUNT),
              c.texts);
    EXPECT_TRUE(IsWindowEnabled(aboutButton));
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
  }
}

// The fields show the newly picked record at the next tick; the check box and the loan fields
// follow one tick later, since the ownership rule uses the slot shown before.
TEST_F(ShellCommands, OwnershipFollowsTheSelectionOneTickLater) {
  PutRecords({NamedRecord("A", 0), NamedRecord("B", 1)});
  Tick();
  SendMessageA(cdListBox, LB_SETCURSEL, 1, 0);
  Tick();
  EXPECT_EQ(selectedIndex, 1);
  Screen screen = ReadScreen();
  // All of B's texts are there, even in fields 7 and 8, which the rule for the own CD A empties.
  // Within one tick the texts are therefore filled in after that rule has been applied.
  EXPECT_EQ(std::vector<std::string>(screen.fieldText, screen.fieldText + EDIT_FIELD_COUNT),
            ScreenTexts("B"));
  EXPECT_TRUE(screen.ticked) << "still the ownership of A";
  EXPECT_TRUE(screen.fieldEnabled[6]);
  Tick();
  screen = ReadScreen();
  EXPECT_FALSE(screen.ticked);
  EXPECT_FALSE(screen.fieldEnabled[6]);
  EXPECT_TRUE(screen.fieldEnabled[7]);
  EXPECT_EQ(std::vector<std::string>(screen.fieldText, screen.fieldText + EDIT_FIELD_COUNT),
            ScreenTexts("B"));
}

// With the last record gone nothing is shown any more: the fields keep the deleted record's
// texts, but the two loan fields that no longer apply are emptied.
TEST_F(ShellCommands, FieldsKeepTheDeletedRecordWhenNoneIsLeft) {
  PutRecords({NamedRecord("A", 0)});
  Tick();
  Command(ID_DELETE);
  Tick();
  std::vector<std::string> expected = ScreenTexts("A");
  // An empty catalogue is treated like an own CD, so lender and borrowed are the two that are
  // emptied.
  expected[7] = expected[8] = "";
  EXPECT_EQ(FieldTexts(), expected);
  EXPECT_FALSE(IsWindowEnabled(deleteButton));
  EXPECT_TRUE(IsWindowEnabled(addButton));
}

// A second Delete before the refresh has read the selection again, or within the double-click
// time of the first, would remove the CD that moved into the deleted one's line.
TEST_F(ShellCommands, SecondDeleteOfADoubleClickRemovesNothing) {
  struct Case {
    const char *row;
    bool tickBetween;
    bool doubleClickTimePassed;  // the guard's clock is set back by the double-click time
    std::vector<std::string> remaining;
  };
  const Case cases[] = {
      {"back to back", false, false, {"R0-name", "R2-name", "R3-name"}},
      {"a tick between", true, false, {"R0-name", "R2-name", "R3-name"}},
      {"time passed, no tick between", false, true, {"R0-name", "R2-name", "R3-name"}},
      {"a tick between and the time passed: line 0, now shown, goes",
       true,
       true,
       {"R2-name", "R3-name"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    PutRecords(Records(4));
    Tick();
    SendMessageA(cdListBox, LB_SETCURSEL, 1, 0);
    Tick();
    ASSERT_EQ(selectedIndex, 1);
    Command(ID_DELETE);
    ASSERT_EQ(recordCount, 3);
    // This tick sets selectedIndex to 0, so a second Delete would now hit R0. In the row with only
    // the tick, the time since the first press is what prevents it.
    if (c.tickBetween) Tick();
    // Moving the stored time back has the same effect as waiting for the double-click time,
    // without slowing the test.
    if (c.doubleClickTimePassed) deleteGuard.lastPressTime -= GetDoubleClickTime();
    EXPECT_EQ(Command(ID_DELETE), 0);
    EXPECT_EQ(ListLines(), c.remaining);
    EXPECT_EQ(recordCount, static_cast<int>(c.remaining.size()));
  }
}

// Save has a CD to store only in editing mode: a second click before the next refresh
// disables the button stores nothing more.
TEST_F(ShellCommands, SaveOutsideEditingModeStoresNothing) {
  PutRecords(Records(1));
  Tick();
  EXPECT_EQ(Command(ID_SAVE), 0);
  EXPECT_EQ(recordCount, 1) << "no Add before";
  Command(ID_ADD);
  TypeIntoFields(ScreenTexts("Typed"));
  Command(ID_SAVE);
  // No tick lies between the two clicks. The first Save has already set editingFlag back to 0, and
  // that alone has to stop the second from storing the same texts again.
  EXPECT_EQ(Command(ID_SAVE), 0);
  EXPECT_EQ(recordCount, 2);
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"R0-name", "Typed-name"}));
  // The free slot behind the saved record shows that the second Save did not write there without
  // counting it.
  EXPECT_EQ(catalogue.slots[2].used, 0);
}

}  // namespace
