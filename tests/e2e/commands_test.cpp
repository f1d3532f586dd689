// The four push buttons of a running Korvalith: Add, Save to list, Delete and About.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "scenario.h"
#include "test_support.h"

namespace {

// Digits in a cycle, so that a text cut at the wrong place shows.
std::string Pattern(size_t length) {
  std::string text;
  for (size_t i = 0; i < length; i++) text += static_cast<char>('0' + i % 10);
  return text;
}

std::vector<std::string> Names(const std::vector<Cd> &cds) {
  std::vector<std::string> names;
  for (const Cd &cd : cds) names.push_back(cd.texts[FIELD_NAME]);
  return names;
}

std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// `blanks` spaces, then something else; the line ends in a run of spaces.
testing::AssertionResult IndentedAndPadded(const std::string &line, size_t blanks) {
  if (line.size() <= blanks + 1 || line.find_first_not_of(' ') != blanks || line.back() != ' ') {
    return testing::AssertionFailure()
           << "\"" << line << "\" is not " << blanks << " spaces, a text and trailing spaces";
  }
  return testing::AssertionSuccess();
}

void PrepareCatalogue(const std::vector<Cd> &cds) {
  WriteSettings(40, 30, "QZT.cdd");
  WriteCatalogue(cds);
}

// How a row's texts reach the fields: set by the driver (WM_SETTEXT, which no limit stops),
// pasted from the clipboard, or pasted and then typed on at the caret.
enum class Entry { Set, Paste, PasteThenType };

struct SaveCase {
  const char *name;
  ScreenTexts typed;
  bool ticked;
  Entry entry;
};

const char kTypedOn[] = "ab";

// What a field shows of a text that reaches it so: a paste or a key goes no further than 255
// characters.
std::string Entered(const std::string &text, Entry entry) {
  const size_t limit = TEXT_FIELD_SIZE - 1;
  if (entry == Entry::Set) return text;
  std::string shown = text.substr(0, limit);
  if (entry == Entry::PasteThenType) shown = (shown + kTypedOn).substr(0, limit);
  return shown;
}

testing::AssertionResult EnterScreenTexts(ProgramRun &run, const ScreenTexts &texts, Entry entry) {
  for (int edit = 0; edit < EDIT_COUNT; edit++) {
    if (entry == Entry::Set) {
      run.SetEditText(edit, texts[edit]);
      continue;
    }
    testing::AssertionResult pasted = run.PasteIntoEdit(edit, texts[edit]);
    if (!pasted) return pasted;
    if (entry == Entry::PasteThenType) run.TypeIntoEdit(edit, kTypedOn);
  }
  return testing::AssertionSuccess();
}

// What is typed comes back in the field where it was typed, and lands in the record field
// that field stands for (edit 2 brand, 3 type, 4 capacity); texts are cut to 255 characters:
// a paste or a key in the field itself, where it shows, a text set from outside at the Save;
// the two loan fields that do not apply are emptied by the refresh before the save.
TEST(E2eSaveCommand, StoresEachFieldInItsRecordFieldAndCutsLongTexts) {
  const ScreenTexts longTexts = {Pattern(300), Pattern(256), Pattern(255), Pattern(254), "4",
                                 "5",          "6",          "7",          "8",          "9"};
  const SaveCase cases[] = {
      {"someone else's CD",
       {"Nom", "Description", "Marque", "Type", "Capacite", "Contenu", "Emprunteur", "Preteur",
        "Emprunte le", "Prete le"},
       false,
       Entry::Set},
      {"own CD, French texts",
       {"Chansons fran\xe7"
        "aises",
        "\xc9t\xe9 1999", "Verbatim", "CD-RW", "650", "Tr\xe8s bien", "Ren\xe9", "Ana\xefs", "",
        "14 f\xe9vrier"},
       true,
       Entry::Set},
      {"texts of 300, 256, 255 and 254 characters", longTexts, true, Entry::Set},
      {"texts of 300, 256, 255 and 254 characters pasted", longTexts, true, Entry::Paste},
      {"pasted, then typed on past 255 characters", longTexts, false, Entry::PasteThenType},
      {"every field empty", {}, false, Entry::Set},
  };
  for (const SaveCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Click(SLOT_ADD));
    if (run.Checked() != c.ticked) {
      ASSERT_TRUE(run.Click(SLOT_MY_CD));
    }
    ASSERT_EQ(c.ticked, run.Checked());
    for (int edit = 0; edit < EDIT_COUNT; edit++) {
      EXPECT_EQ(TEXT_FIELD_SIZE - 1, run.EditLimit(edit)) << "edit field " << edit;
    }
    ASSERT_TRUE(EnterScreenTexts(run, c.typed, c.entry));
    ScreenTexts shown;
    for (int edit = 0; edit < EDIT_COUNT; edit++) shown[edit] = Entered(c.typed[edit], c.entry);
    ASSERT_TRUE(run.WaitForTick());
    Cd expected = CdSavedFrom(shown, c.ticked);
    EXPECT_TRUE(LoanFieldsFollow(run, c.ticked));
    for (int edit = 0; edit < 6; edit++) {
      EXPECT_EQ(Printable(shown[edit]), Printable(run.EditText(edit))) << "field " << edit;
    }
    for (int edit = 6; edit < EDIT_COUNT; edit++) {
      EXPECT_EQ(Printable(TextShownInEdit(expected, edit)), Printable(run.EditText(edit)))
          << "loan field " << edit << " before Save";
    }
    ASSERT_TRUE(run.Click(SLOT_SAVE));
    EXPECT_EQ(Names({expected}), run.ListLines());
    ASSERT_TRUE(run.WaitForTick());
    EXPECT_TRUE(FieldsShow(run, expected));
    EXPECT_TRUE(LoanFieldsFollow(run, c.ticked));
    ASSERT_TRUE(run.Close());
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", {expected}));
  }
}

// The new CD goes to the end of the list; the first line is selected again and the fields
// show the first CD, not the one just saved.
TEST(E2eSaveCommand, AppendsAtTheEndAndShowsTheFirstCdAgain) {
  ScratchFolder folder;
  std::vector<Cd> cds = {FullCd("Premier", 1), FullCd("Second", 0)};
  PrepareCatalogue(cds);
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  run.SelectLine(1);
  ASSERT_TRUE(run.WaitForTicks(2));
  ASSERT_TRUE(FieldsShow(run, cds[1]));
  ASSERT_TRUE(run.Click(SLOT_ADD));
  ScreenTexts typed = ScreenTextsOf(FullCd("Nouveau", 0));
  TypeScreenTexts(run, typed);
  ASSERT_TRUE(run.WaitForTick());
  ASSERT_TRUE(run.Click(SLOT_SAVE));
  Cd saved = CdSavedFrom(typed, true);
  cds.push_back(saved);
  EXPECT_EQ(Names(cds), run.ListLines());
  EXPECT_EQ(0, run.ListSelection());
  ASSERT_TRUE(run.WaitForTicks(2));
  EXPECT_TRUE(FieldsShow(run, cds[0]));
  EXPECT_TRUE(LoanFieldsFollow(run, false));
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
}

// Add empties the fields and frees the check box at once; the refresh then locks the list,
// Add and Delete. A CD still being typed at exit is not saved.
TEST(E2eAddCommand, EmptiesTheFieldsAndEntersEditingMode) {
  ScratchFolder folder;
  std::vector<Cd> cds = {FullCd("Ancien", 1)};
  PrepareCatalogue(cds);
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(FieldsShow(run, cds[0]));
  ASSERT_FALSE(run.Enabled(SLOT_MY_CD));
  ASSERT_TRUE(run.Click(SLOT_ADD));
  EXPECT_TRUE(FieldsShow(run, Cd{1, {}})) << "right after Add";
  EXPECT_TRUE(run.Enabled(SLOT_MY_CD)) << "right after Add";
  EXPECT_FALSE(run.Checked()) << "Add keeps the check state of the CD shown last";
  ASSERT_TRUE(run.WaitForTick());
  EXPECT_FALSE(run.Enabled(SLOT_ADD));
  EXPECT_TRUE(run.Enabled(SLOT_SAVE));
  EXPECT_FALSE(run.Enabled(SLOT_LIST));
  EXPECT_FALSE(run.Enabled(SLOT_DELETE));
  EXPECT_TRUE(run.Enabled(SLOT_MY_CD));
  EXPECT_TRUE(FieldsShow(run, Cd{1, {}})) << "the refresh shows no record while editing";
  TypeScreenTexts(run, ScreenTextsOf(FullCd("Pas fini", 1)));
  ASSERT_TRUE(run.WaitForTick());
  EXPECT_EQ("Pas fini name", run.EditText(0)) << "typing is kept while editing";
  EXPECT_EQ(Names(cds), run.ListLines());
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
}

struct LoanCase {
  const char *name;
  bool tickedFirst;
};

// While editing, the check box is the user's: the refresh leaves it alone and lays out the
// loan fields by it; a text typed into a field that the box then disables is lost.
TEST(E2eAddCommand, CheckBoxDecidesWhichLoanFieldsCanBeTyped) {
  const LoanCase cases[] = {{"own CD, then someone else's", true},
                            {"someone else's CD, then own", false}};
  const char *loanTexts[] = {"Emprunteur", "Preteur", "Emprunte le", "Prete le"};
  for (const LoanCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Click(SLOT_ADD));
    if (run.Checked() != c.tickedFirst) {
      ASSERT_TRUE(run.Click(SLOT_MY_CD));
    }
    for (bool ticked : {c.tickedFirst, !c.tickedFirst}) {
      SCOPED_TRACE(ticked ? "ticked" : "not ticked");
      if (run.Checked() != ticked) {
        ASSERT_TRUE(run.Click(SLOT_MY_CD));
      }
      for (int i = 0; i < 4; i++) run.SetEditText(6 + i, loanTexts[i]);
      ASSERT_TRUE(run.WaitForTick());
      EXPECT_EQ(ticked, run.Checked()) << "the refresh changed the check box while editing";
      EXPECT_TRUE(run.Enabled(SLOT_MY_CD));
      EXPECT_TRUE(LoanFieldsFollow(run, ticked));
      for (int i = 0; i < 4; i++) {
        bool applies = ticked == (i == 0 || i == 3);
        EXPECT_EQ(applies ? loanTexts[i] : "", run.EditText(6 + i)) << "edit field " << 6 + i;
      }
    }
    ASSERT_TRUE(run.Close());
  }
}

struct DeleteCase {
  const char *name;
  int count;
  int line;
  std::vector<int> remaining;
};

// Each CD's texts are shorter than the one before, so that a CD moving up over a deleted one
// would leave the deleted texts' ends behind its terminators if the file kept them.
std::vector<Cd> ShorteningCds(int count) {
  std::vector<Cd> cds;
  for (int i = 0; i < count; i++) {
    cds.push_back(FullCd("CD " + std::to_string(i + 1) + " " + Pattern(150 - 60 * i), i % 2));
  }
  return cds;
}

// At exit the file holds the CDs left, byte for byte: nothing of the deleted one remains.
TEST(E2eDeleteCommand, RemovesTheCdShownAndKeepsTheOthersInOrder) {
  const DeleteCase cases[] = {
      {"middle of three", 3, 1, {0, 2}},
      {"last of three", 3, 2, {0, 1}},
      {"first of three", 3, 0, {1, 2}},
      {"the only CD", 1, 0, {}},
  };
  for (const DeleteCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::vector<Cd> cds = ShorteningCds(c.count);
    std::vector<Cd> remaining;
    for (int i : c.remaining) remaining.push_back(cds[i]);
    PrepareCatalogue(cds);
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    run.SelectLine(c.line);
    ASSERT_TRUE(run.WaitForTicks(2));
    ASSERT_TRUE(FieldsShow(run, cds[c.line]));
    ASSERT_TRUE(run.Click(SLOT_DELETE));
    EXPECT_EQ(Names(remaining), run.ListLines());
    EXPECT_EQ(remaining.empty() ? LB_ERR : 0, run.ListSelection());
    ASSERT_TRUE(run.WaitForTicks(2));
    if (!remaining.empty()) {
      EXPECT_TRUE(FieldsShow(run, remaining[0]));
      EXPECT_TRUE(LoanFieldsFollow(run, remaining[0].notMine == 0));
      EXPECT_TRUE(run.Enabled(SLOT_DELETE));
    } else {
      // Nothing is shown any more: the fields keep the deleted CD's texts but for the loan
      // fields that the check box, now ticked for the cleared slot, disables and empties.
      Cd left = cds[c.line];
      left.texts[FIELD_LENDER] = left.texts[FIELD_DATE_BORROWED] = "";
      EXPECT_TRUE(FieldsShow(run, left));
      EXPECT_TRUE(LoanFieldsFollow(run, true));
      EXPECT_FALSE(run.Enabled(SLOT_DELETE));
      run.Command(ID_DELETE);
      ASSERT_TRUE(run.WaitForTick());
      EXPECT_EQ(0, run.ListCount());
    }
    ASSERT_TRUE(run.Close());
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", remaining));
  }
}

TEST(E2eDeleteCommand, DoesNothingOnAnEmptyCatalogue) {
  ScratchFolder folder;
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_FALSE(run.Enabled(SLOT_DELETE));
  run.Command(ID_DELETE);
  ASSERT_TRUE(run.WaitForTick());
  EXPECT_EQ(0, run.ListCount());
  EXPECT_TRUE(FieldsShow(run, Cd{0, {}}));
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", {}));
}

// The About box has no owner: the main window stays usable and keeps refreshing while it is
// open, and a second one can be opened over it.
TEST(E2eAboutCommand, ShowsTheFiveLineTextInABoxWithoutOwner) {
  ScratchFolder folder;
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  run.PostClick(SLOT_ABOUT);
  HWND box = NULL;
  MessageBoxSeen seen;
  ASSERT_TRUE(run.WaitForMessageBox(&box, &seen));
  EXPECT_EQ("Korvalith Version 1.00", seen.caption);
  EXPECT_FALSE(seen.hasOwner);
  EXPECT_TRUE(seen.hasIcon);
  std::vector<std::string> lines = SplitLines(seen.text);
  ASSERT_EQ(5u, lines.size()) << Printable(seen.text);
  EXPECT_TRUE(IndentedAndPadded(lines[0], 9)) << "author credit";
  EXPECT_TRUE(IndentedAndPadded(lines[1], 23)) << "product and version";
  EXPECT_NE(std::string::npos, lines[1].find("1.00")) << lines[1];
  EXPECT_EQ("", lines[2]);
  EXPECT_TRUE(IndentedAndPadded(lines[3], 15)) << "e-mail";
  EXPECT_EQ(0u, lines[3].find("               E-mail:")) << lines[3];
  EXPECT_NE(std::string::npos, lines[3].find(".example")) << lines[3];
  EXPECT_EQ(0u, lines[4].find("SiteWeb:")) << lines[4];
  EXPECT_EQ(' ', lines[4].back()) << lines[4];
  EXPECT_NE(std::string::npos, lines[4].find(".example")) << lines[4];

  EXPECT_TRUE(IsWindowEnabled(run.window()));
  EXPECT_TRUE(run.WaitForTick()) << "the refresh goes on while the box is open";
  run.PostClick(SLOT_ABOUT);
  std::vector<HWND> boxes;
  ASSERT_TRUE(WaitUntil([&] { return (boxes = MessageBoxesOf(run.processId())).size() == 2; },
                        STATE_TIMEOUT_MS));
  HWND second = boxes[0] == box ? boxes[1] : boxes[0];
  EXPECT_TRUE(run.DismissMessageBox(second));
  EXPECT_TRUE(run.DismissMessageBox(box));
  EXPECT_TRUE(MessageBoxesOf(run.processId()).empty());
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", {}));
}

void PostCommand(const ProgramRun &run, int id) {
  PostMessageA(run.window(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Two Delete commands that reach the program back to back, or a little more than one refresh
// tick apart but within the double-click time, delete the one CD shown; two further apart
// than the double-click time are two deletions.
TEST(E2eDeleteCommand, TwoClicksWithinTheDoubleClickTimeDeleteOneCd) {
  enum Gap { BACK_TO_BACK, ONE_TICK, DOUBLE_CLICK_TIME };
  struct Case {
    const char *name;
    Gap gap;
  };
  const Case cases[] = {
      {"back to back", BACK_TO_BACK},
      {"a tick between", ONE_TICK},
      {"the double-click time between", DOUBLE_CLICK_TIME},
  };
  const DWORD doubleClick = GetDoubleClickTime();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::vector<Cd> cds = ShorteningCds(3);
    PrepareCatalogue(cds);
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    run.SelectLine(1);
    ASSERT_TRUE(run.WaitForTicks(2));
    ASSERT_TRUE(FieldsShow(run, cds[1]));
    DWORD first = GetTickCount();
    PostCommand(run, ID_DELETE);
    if (c.gap != BACK_TO_BACK) {
      ASSERT_TRUE(run.WaitForTick());
    }
    if (c.gap == DOUBLE_CLICK_TIME) {
      WaitUntil([&] { return GetTickCount() - first > doubleClick + 50; }, doubleClick + 100);
    }
    DWORD gap = GetTickCount() - first;
    PostCommand(run, ID_DELETE);
    ASSERT_TRUE(run.WaitForTicks(2));
    // On a machine so slow that a tick took the whole double-click time, the clicks are two;
    // within a few milliseconds of that time, the program's clock may read either way.
    const std::vector<Cd> one = {cds[0], cds[2]};
    const std::vector<Cd> two = {cds[2]};
    bool atTheEdge = gap + 30 > doubleClick && gap < doubleClick + 30;
    std::vector<Cd> remaining = gap >= doubleClick ? two : one;
    if (atTheEdge && run.ListLines() == Names(two)) remaining = two;
    if (atTheEdge && run.ListLines() == Names(one)) remaining = one;
    if (c.gap == DOUBLE_CLICK_TIME) {
      EXPECT_GE(gap, doubleClick);
    }
    EXPECT_EQ(Names(remaining), run.ListLines()) << "clicks " << gap << " ms apart";
    ASSERT_TRUE(run.Close());
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", remaining));
  }
}

// Save has something to store only between Add and Save: a second Save command that comes
// before the refresh greys the button stores nothing.
TEST(E2eSaveCommand, TwoClicksStoreTheTypedCdOnce) {
  ScratchFolder folder;
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.Click(SLOT_ADD));
  ScreenTexts typed = ScreenTextsOf(FullCd("Une fois", 0));
  TypeScreenTexts(run, typed);
  ASSERT_TRUE(run.WaitForTick());
  bool ticked = run.Checked();
  PostCommand(run, ID_SAVE);
  PostCommand(run, ID_SAVE);
  ASSERT_TRUE(run.WaitForTicks(2));
  Cd saved = CdSavedFrom(typed, ticked);
  EXPECT_EQ(std::vector<std::string>{saved.texts[FIELD_NAME]}, run.ListLines());
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", {saved}));
}

}  // namespace
