#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "catalogue.h"
#include "delete_guard.h"
#include "edit_fields.h"
#include "refresh_decision.h"

namespace {

// What the controls look like once a plan has been carried out; -1: never touched.
struct ControlStates {
  int enabled[CONTROL_COUNT];
  int emptied[CONTROL_COUNT];
  int ticked;
};

ControlStates Untouched() {
  ControlStates states;
  for (int i = 0; i < CONTROL_COUNT; i++) {
    states.enabled[i] = -1;
    states.emptied[i] = 0;
  }
  states.ticked = -1;
  return states;
}

void CarryOut(const ControlPlan &plan, ControlStates *states) {
  for (int i = 0; i < plan.stepCount; i++) {
    const RefreshStep &step = plan.steps[i];
    switch (step.action) {
      case ACTION_ENABLE:
        states->enabled[step.control] = 1;
        break;
      case ACTION_DISABLE:
        states->enabled[step.control] = 0;
        break;
      case ACTION_TICK:
        states->ticked = 1;
        break;
      case ACTION_UNTICK:
        states->ticked = 0;
        break;
      case ACTION_EMPTY:
        states->emptied[step.control] = 1;
        break;
    }
  }
}

const char *ControlName(RefreshControl control) {
  static const char *const kNames[CONTROL_COUNT] = {
      "add", "save", "list", "delete", "myCd", "borrower", "lender", "dateBorrowed", "dateLent"};
  return control < CONTROL_COUNT ? kNames[control] : "?";
}

const char *ActionName(RefreshAction action) {
  static const char *const kNames[] = {"enable", "disable", "tick", "untick", "empty"};
  return action <= ACTION_EMPTY ? kNames[action] : "?";
}

std::string Describe(const ControlPlan &plan) {
  std::string text;
  for (int i = 0; i < plan.stepCount; i++) {
    if (!text.empty()) text += ", ";
    text +=
        std::string(ActionName(plan.steps[i].action)) + " " + ControlName(plan.steps[i].control);
  }
  return text;
}

enum CheckBoxOutcome { BOX_UNTOUCHED, BOX_TICKED_DISABLED, BOX_UNTICKED_DISABLED };

// The decision table: mode and record count give the button and list states; in view mode the
// check box shows the record's ownership and is disabled, in editing mode it is left alone.
TEST(RefreshDecisionTest, ControlStatesFollowModeAndRecordCount) {
  struct Case {
    const char *row;
    int editingFlag;
    int recordCount;
    int shownNotMine;
    int add, save, list, del;
    CheckBoxOutcome box;
    int showRecord;
  };
  const Case cases[] = {
      {"view, empty, cleared slot", 0, 0, 0, 1, 0, 1, 0, BOX_TICKED_DISABLED, 0},
      {"view, empty, other's slot", 0, 0, 1, 1, 0, 1, 0, BOX_UNTICKED_DISABLED, 0},
      {"view, one own CD", 0, 1, 0, 1, 0, 1, 1, BOX_TICKED_DISABLED, 1},
      {"view, one other's CD", 0, 1, 1, 1, 0, 1, 1, BOX_UNTICKED_DISABLED, 1},
      {"view, notMine neither 0 nor 1", 0, 150, 7, 1, 0, 1, 1, BOX_UNTICKED_DISABLED, 1},
      {"view, negative notMine", 0, 150, -1, 1, 0, 1, 1, BOX_UNTICKED_DISABLED, 1},
      {"view, one slot free", 0, 299, 0, 1, 0, 1, 1, BOX_TICKED_DISABLED, 1},
      {"view, full", 0, 300, 0, 0, 0, 1, 1, BOX_TICKED_DISABLED, 1},
      {"view, full, other's CD", 0, 300, 1, 0, 0, 1, 1, BOX_UNTICKED_DISABLED, 1},
      {"editing, empty", 1, 0, 0, 0, 1, 0, 0, BOX_UNTOUCHED, 0},
      {"editing, some", 1, 150, 1, 0, 1, 0, 0, BOX_UNTOUCHED, 0},
      {"editing, one slot free", 1, 299, 0, 0, 1, 0, 0, BOX_UNTOUCHED, 0},
      {"editing, full", 1, 300, 0, 0, 0, 0, 0, BOX_UNTOUCHED, 0},
  };
  for (const Case &c : cases) {
    RefreshState state = {c.recordCount, c.editingFlag, c.shownNotMine};
    ControlPlan plan = RefreshDecision(&state);
    ControlStates states = Untouched();
    CarryOut(plan, &states);
    SCOPED_TRACE(std::string(c.row) + ": " + Describe(plan));
    EXPECT_EQ(states.enabled[CONTROL_ADD_BUTTON], c.add);
    EXPECT_EQ(states.enabled[CONTROL_SAVE_BUTTON], c.save);
    EXPECT_EQ(states.enabled[CONTROL_LIST_BOX], c.list);
    EXPECT_EQ(states.enabled[CONTROL_DELETE_BUTTON], c.del);
    EXPECT_EQ(plan.showRecord, c.showRecord);
    switch (c.box) {
      case BOX_UNTOUCHED:
        EXPECT_EQ(states.ticked, -1);
        EXPECT_EQ(states.enabled[CONTROL_MY_CD_CHECK_BOX], -1);
        break;
      case BOX_TICKED_DISABLED:
        EXPECT_EQ(states.ticked, 1);
        EXPECT_EQ(states.enabled[CONTROL_MY_CD_CHECK_BOX], 0);
        break;
      case BOX_UNTICKED_DISABLED:
        EXPECT_EQ(states.ticked, 0);
        EXPECT_EQ(states.enabled[CONTROL_MY_CD_CHECK_BOX], 0);
        break;
    }
    for (int field = CONTROL_BORROWER_FIELD; field <= CONTROL_DATE_LENT_FIELD; field++) {
      EXPECT_EQ(states.enabled[field], -1) << "the first stage leaves the loan fields alone";
      EXPECT_EQ(states.emptied[field], 0) << "the first stage leaves the loan fields alone";
    }
  }
}

// The steps come in the order of the rules: editing, full catalogue, delete, ownership; a later
// rule overrides an earlier one on the same control.
TEST(RefreshDecisionTest, StepsFollowTheOrderOfTheRules) {
  struct Case {
    int editingFlag;
    int recordCount;
    int shownNotMine;
    const char *steps;
  };
  const Case cases[] = {
      {0, 0, 0, "enable add, enable list, disable save, disable delete, tick myCd, disable myCd"},
      {0, 12, 1, "enable add, enable list, disable save, enable delete, untick myCd, disable myCd"},
      {0, 300, 0,
       "enable add, enable list, disable save, disable add, disable save, enable delete, "
       "tick myCd, disable myCd"},
      {1, 5, 0, "enable save, disable add, disable list, disable delete"},
      {1, 300, 1,
       "enable save, disable add, disable list, disable add, disable save, "
       "disable delete"},
  };
  for (const Case &c : cases) {
    RefreshState state = {c.recordCount, c.editingFlag, c.shownNotMine};
    EXPECT_EQ(Describe(RefreshDecision(&state)), c.steps)
        << "editing " << c.editingFlag << ", " << c.recordCount << " records";
  }
}

// The loan-field table, and within it the order: for an own CD the lender and date-borrowed
// fields are disabled and emptied before the other two are enabled; for someone else's CD the
// lender and date-borrowed fields are enabled first.
TEST(RefreshDecisionTest, LoanFieldsFollowTheCheckBox) {
  struct Case {
    int ticked;
    int borrowerEnabled, lenderEnabled, dateBorrowedEnabled, dateLentEnabled;
    const char *steps;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 1,
       "disable lender, disable dateBorrowed, empty lender, empty dateBorrowed, "
       "enable borrower, enable dateLent"},
      {0, 0, 1, 1, 0,
       "enable lender, enable dateBorrowed, disable borrower, disable dateLent, "
       "empty borrower, empty dateLent"},
  };
  for (const Case &c : cases) {
    ControlPlan plan = LoanFieldDecision(c.ticked);
    ControlStates states = Untouched();
    CarryOut(plan, &states);
    SCOPED_TRACE(c.ticked ? "ticked" : "not ticked");
    EXPECT_EQ(Describe(plan), c.steps);
    EXPECT_EQ(plan.showRecord, 0);
    const int expected[] = {c.borrowerEnabled, c.lenderEnabled, c.dateBorrowedEnabled,
                            c.dateLentEnabled};
    for (int i = 0; i < 4; i++) {
      int field = CONTROL_BORROWER_FIELD + i;
      EXPECT_EQ(states.enabled[field], expected[i]) << ControlName(RefreshControl(field));
      EXPECT_EQ(states.emptied[field], expected[i] == 0) << ControlName(RefreshControl(field));
    }
    for (int other = 0; other < CONTROL_BORROWER_FIELD; other++) {
      EXPECT_EQ(states.enabled[other], -1) << ControlName(RefreshControl(other));
    }
    EXPECT_EQ(states.ticked, -1);
  }
}

TEST(RefreshDecisionTest, ListSelectionNamesTheSlotShown) {
  struct Case {
    int listSelection;
    int slot;
  };
  const Case cases[] = {{-1, 0},    {0, 0},   {1, 1},       {150, 150},
                        {299, 299}, {300, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(SelectedIndexFromList(c.listSelection), c.slot) << "selection " << c.listSelection;
  }
}

// The screen order differs from the record order for edit fields 2, 3 and 4.
TEST(EditFieldsTest, EachFieldIsPairedWithItsRecordText) {
  CdRecord record = {};
  char *const expected[EDIT_FIELD_COUNT] = {
      record.name,         record.description, record.brand,        record.type,
      record.capacity,     record.contents,    record.borrowerName, record.lenderName,
      record.dateBorrowed, record.dateLent};
  for (int field = 0; field < EDIT_FIELD_COUNT; field++) {
    EXPECT_EQ(EditFieldText(&record, field), expected[field]) << "edit field " << field;
  }
  EXPECT_EQ(EditFieldText(&record, -1), nullptr);
  EXPECT_EQ(EditFieldText(&record, EDIT_FIELD_COUNT), nullptr);
}

// A double click deletes one CD, whether or not a refresh tick fell between its two clicks;
// a later click counts once the selection has been read again. Times in milliseconds, with a
// double-click time of 500.
TEST(DeleteGuardTest, SecondClickOfADoubleClickOrBeforeTheNextReadDoesNothing) {
  const unsigned kDouble = 500;
  struct Case {
    const char *label;
    bool deletedBefore;
    unsigned lastDelete;
    bool selectionReadSince;
    unsigned click;
    int counts;
  };
  // clang-format off
  const Case cases[] = {
      // label                                       deleted  last         read   click        counts
      {"first Delete of the run",                    false,   0,           false, 0,           1},
      {"20 ms later, no tick between",               true,    1000,        false, 1020,        0},
      {"80 ms later, a tick between",                true,    1000,        true,  1080,        0},
      {"499 ms later, ticks between",                true,    1000,        true,  1499,        0},
      {"500 ms later, ticks between",                true,    1000,        true,  1500,        1},
      {"two seconds later, ticks between",           true,    1000,        true,  3000,        1},
      {"two seconds later, no tick read since",      true,    1000,        false, 3000,        0},
      {"across the wrap of the clock, 100 ms",       true,    0xffffffc0u, true,  0x00000024u, 0},
      {"across the wrap of the clock, 600 ms",       true,    0xffffff00u, true,  0x00000158u, 1},
  };
  // clang-format on
  for (const Case &c : cases) {
    DeleteGuard guard = {};
    if (c.deletedBefore) NoteDeletion(&guard, c.lastDelete);
    if (c.selectionReadSince) NoteSelectionRead(&guard);
    EXPECT_EQ(DeleteClickCounts(&guard, c.click, kDouble), c.counts) << c.label;
  }
}

}  // namespace
