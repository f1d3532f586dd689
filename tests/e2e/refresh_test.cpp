// The 200 ms refresh of a running Korvalith, seen from outside after its ticks.
#include <gtest/gtest.h>
#include <windows.h>

#include "scenario.h"
#include "test_support.h"

namespace {

// The record's notMine value is the one thing the cases vary; all ten texts are filled in, so a
// field left blank shows up.
std::vector<Cd> OneCd(int notMine) { return {FullCd("Seul", notMine)}; }

// Starts the program on these CDs. An ownership other than 0 and 1 is one that the program
// never writes: korvalith-cdd calls the file damaged, and the start says so, once.
testing::AssertionResult StartOn(ProgramRun &run, const std::vector<Cd> &cds) {
  testing::AssertionResult started = StartReadingItsBoxes(run);
  if (!started) return started;
  bool damaged = false;
  for (const Cd &cd : cds) damaged = damaged || (cd.notMine != 0 && cd.notMine != 1);
  if (run.messages().size() != (damaged ? 1u : 0u)) {
    return testing::AssertionFailure() << run.messages().size() << " boxes at the start";
  }
  const std::string told = "Le fichier du catalogue \xab QZT.cdd \xbb est endommag\xe9 : ";
  if (damaged && run.messages()[0].text.compare(0, told.size(), told) != 0) {
    return testing::AssertionFailure() << "told " << Printable(run.messages()[0].text);
  }
  return testing::AssertionSuccess();
}

// One row of the decision table: the catalogue and mode going in, and what the window must look
// like after a tick. Edits 0 to 5 have no column because they must be enabled in every row.
struct DecisionCase {
  const char *name;
  std::vector<Cd> cds;
  bool editing;  // Add clicked before the tick
  bool add, save, list, del;
  // The expected tick also decides which loan fields must be enabled, through LoanFieldsFollow.
  bool ticked, checkBoxEnabled;
};

TEST(E2eRefresh, EnablesTheControlsByModeAndRecordCount) {
  const DecisionCase cases[] = {
      // name                               CDs                editing add save list del tick box
      {"view, no CD", {}, false, true, false, true, false, true, false},
      {"view, someone else's CD", OneCd(1), false, true, false, true, true, false, false},
      {"view, own CD", OneCd(0), false, true, false, true, true, true, false},
      {"view, notMine 7 is not own", OneCd(7), false, true, false, true, true, false, false},
      {"view, 299 CDs", NumberedCds(299), false, true, false, true, true, false, false},
      {"view, 300 CDs", NumberedCds(300), false, false, false, true, true, false, false},
      {"editing, no CD", {}, true, false, true, false, false, true, true},
      {"editing, someone else's CD shown", OneCd(1), true, false, true, false, false, false, true},
      {"editing, 299 CDs", NumberedCds(299), true, false, true, false, false, false, true},
  };
  for (const DecisionCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    WriteSettings(40, 30, "QZT.cdd");
    WriteCatalogue(c.cds);
    ProgramRun run;
    ASSERT_TRUE(StartOn(run, c.cds));
    if (c.editing) {
      ASSERT_TRUE(run.Click(SLOT_ADD));
    }
    ASSERT_TRUE(run.WaitForTick());
    EXPECT_EQ(c.add, run.Enabled(SLOT_ADD)) << "Add";
    EXPECT_EQ(c.save, run.Enabled(SLOT_SAVE)) << "Save";
    EXPECT_EQ(c.list, run.Enabled(SLOT_LIST)) << "list";
    EXPECT_EQ(c.del, run.Enabled(SLOT_DELETE)) << "Delete";
    EXPECT_EQ(c.checkBoxEnabled, run.Enabled(SLOT_MY_CD)) << "check box";
    EXPECT_TRUE(LoanFieldsFollow(run, c.ticked));
    for (int edit = 0; edit < 6; edit++) EXPECT_TRUE(run.EditEnabled(edit)) << "edit " << edit;
    EXPECT_TRUE(run.Enabled(SLOT_ABOUT));
    EXPECT_TRUE(IsWindowEnabled(run.window()));
    bool showsRecord = !c.editing && !c.cds.empty();
    EXPECT_TRUE(FieldsShow(run, showsRecord ? c.cds[0] : Cd{0, {}}));
    EXPECT_EQ(static_cast<int>(c.cds.size()), run.ListCount());
    ASSERT_TRUE(run.Close());
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", c.cds));
  }
}

struct SelectionCase {
  int line;  // LB_ERR: no line selected
  int shown;
};

// In view mode the fields follow the list's selection, typing there is undone by the next
// tick, and the loan fields that do not apply still show the record's texts, greyed.
TEST(E2eRefresh, ShowsTheSelectedCdAndUndoesTypingInViewMode) {
  ScratchFolder folder;
  std::vector<Cd> cds = {FullCd("Premier", 0), FullCd("Second", 1), FullCd("Troisieme", 7)};
  WriteSettings(40, 30, "QZT.cdd");
  WriteCatalogue(cds);
  ProgramRun run;
  ASSERT_TRUE(StartOn(run, cds));
  const SelectionCase cases[] = {{1, 1}, {2, 2}, {0, 0}, {2, 2}, {LB_ERR, 0}};
  for (const SelectionCase &c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line));
    run.SelectLine(c.line);
    ASSERT_TRUE(run.WaitForTicks(2));
    EXPECT_TRUE(FieldsShow(run, cds[c.shown]));
    EXPECT_TRUE(LoanFieldsFollow(run, cds[c.shown].notMine == 0));
    EXPECT_FALSE(run.Enabled(SLOT_MY_CD));
    for (int edit = 0; edit < EDIT_COUNT; edit++) run.SetEditText(edit, "tap\xe9");
    ASSERT_TRUE(run.WaitForTick());
    EXPECT_TRUE(FieldsShow(run, cds[c.shown])) << "after typing in view mode";
  }
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
}

// With every slot in use, Add and Save do nothing even when their command arrives before the
// refresh has disabled them; Delete makes room for exactly one more CD.
TEST(E2eRefresh, FullCatalogueRefusesAnotherCdUntilOneIsDeleted) {
  ScratchFolder folder;
  std::vector<Cd> cds = NumberedCds(300);
  WriteSettings(40, 30, "QZT.cdd");
  WriteCatalogue(cds);
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_EQ(300, run.ListCount());
  EXPECT_FALSE(run.Enabled(SLOT_ADD));
  EXPECT_FALSE(run.Enabled(SLOT_SAVE));

  run.Command(ID_ADD);
  EXPECT_TRUE(FieldsShow(run, cds[0])) << "Add emptied the fields with 300 CDs";
  ASSERT_TRUE(run.WaitForTick());
  EXPECT_TRUE(run.Enabled(SLOT_LIST)) << "Add entered editing mode with 300 CDs";
  run.Command(ID_SAVE);
  EXPECT_EQ(300, run.ListCount()) << "Save stored a 301st CD";
  ASSERT_TRUE(run.WaitForTick());
  EXPECT_TRUE(FieldsShow(run, cds[0]));

  run.SelectLine(4);
  ASSERT_TRUE(run.WaitForTicks(2));
  ASSERT_TRUE(FieldsShow(run, cds[4]));
  ASSERT_TRUE(run.Click(SLOT_DELETE));
  EXPECT_EQ(299, run.ListCount());
  ASSERT_TRUE(run.WaitForTicks(2));
  EXPECT_TRUE(run.Enabled(SLOT_ADD));
  EXPECT_FALSE(run.Enabled(SLOT_SAVE));

  ASSERT_TRUE(run.Click(SLOT_ADD));
  bool ticked = run.Checked();
  ScreenTexts typed = ScreenTextsOf(FullCd("Dernier", 1));
  TypeScreenTexts(run, typed);
  ASSERT_TRUE(run.WaitForTick());
  ASSERT_TRUE(run.Click(SLOT_SAVE));
  EXPECT_EQ(300, run.ListCount());
  ASSERT_TRUE(run.WaitForTick());
  EXPECT_FALSE(run.Enabled(SLOT_ADD));
  EXPECT_FALSE(run.Enabled(SLOT_SAVE));
  EXPECT_TRUE(run.Enabled(SLOT_DELETE));
  ASSERT_TRUE(run.Close());

  cds.erase(cds.begin() + 4);
  cds.push_back(CdSavedFrom(typed, ticked));
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
}

}  // namespace
