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
TEST(ShellRefreshDecision, ControlStatesFollowModeAndRecordCount) {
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
TEST(ShellRefreshDecision, StepsFollowTheOrderOfTheRules) {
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
TEST(ShellRefreshDecision, LoanFieldsFollowTheCheckBox) {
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
      EXPECT_EQ(states.enabled[field], expected[i])
          << ControlName(static_cast<RefreshControl>(field));
      EXPECT_EQ(states.emptied[field], expected[i] == 0)
          << ControlName(static_cast<RefreshControl>(field));
    }
    for (int other = 0; other < CONTROL_BORROWER_FIELD; other++) {
      EXPECT_EQ(states.enabled[other], -1) << ControlName(static_cast<RefreshControl>(other));
    }
    EXPECT_EQ(states.ticked, -1);
  }
}

TEST(ShellRefreshDecision, ListSelectionNamesTheSlotShown) {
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
TEST(ShellEditFields, EachFieldIsPairedWithItsRecordText) {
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

// A double or triple click deletes one CD, whether or not a refresh tick fell between its
// clicks; a later click counts once the selection has been read again and no click on Delete,
// counted or not, was pressed within the double-click time before it. Each case is a run's
// clicks in turn, by the times of their presses in milliseconds, with a double-click time of
// 500; a refresh reads the selection before each click unless told otherwise.
TEST(ShellDeleteGuard, OnlyAClickWellAfterEveryOtherCountsOnceTheSelectionIsRead) {
  const unsigned kDouble = 500;
  struct Click {
    unsigned press;
    bool readBefore;
    int counts;
  };
  struct Case {
    const char *label;
    std::vector<Click> clicks;
  };
  // clang-format off
  const Case cases[] = {
      {"first Delete of the run",                        {{0, false, 1}}},
      {"double click, no tick between",                  {{1000, true, 1}, {1020, false, 0}}},
      {"double click, a tick between",                   {{1000, true, 1}, {1080, true, 0}}},
      {"499 ms later",                                   {{1000, true, 1}, {1499, true, 0}}},
      {"500 ms later",                                   {{1000, true, 1}, {1500, true, 1}}},
      {"two seconds later",                              {{1000, true, 1}, {3000, true, 1}}},
      {"two seconds later, no tick read since",          {{1000, true, 1}, {3000, false, 0}}},
      {"triple click 250 ms apart",                      {{0, true, 1}, {250, true, 0}, {500, true, 0}}},
      {"clicks 400 ms apart, then a pause of 500",       {{0, true, 1}, {400, true, 0}, {800, true, 0},
                                                          {1200, true, 0}, {1700, true, 1}}},
      // Released 50 and 700 ms after the first press: 650 ms apart, but pressed 300 apart.
      {"double click whose second press is held",        {{1000, true, 1}, {1300, true, 0}}},
      {"slow clicks 600 ms apart",                       {{0, true, 1}, {600, true, 1}, {1200, true, 1}}},
      {"a click before the read moves the time on",      {{0, true, 1}, {600, false, 0}, {900, true, 0}}},
      {"across the wrap of the clock, 100 ms",           {{0xffffffc0u, true, 1}, {0x00000024u, true, 0}}},
      {"across the wrap of the clock, 768 ms",           {{0xfffffe00u, true, 1}, {0x00000100u, true, 1}}},
      {"before the wrap, the time ending after it",      {{0xffffff00u, true, 1}, {0xffffff50u, true, 0}}},
      {"triple click across the wrap",                   {{0xffffff00u, true, 1}, {0x00000000u, true, 0},
                                                          {0x00000100u, true, 0}, {0x00000400u, true, 1}}},
  };
  // clang-format on
  for (const Case &c : cases) {
    DeleteGuard guard = {};
    for (size_t i = 0; i < c.clicks.size(); i++) {
      const Click &click = c.clicks[i];
      if (click.readBefore) NoteSelectionRead(&guard);
      int counts = TakeDeleteClick(&guard, click.press, kDouble);
      EXPECT_EQ(counts, click.counts) << c.label << ", click " << i + 1;
      if (counts) NoteDeletion(&guard);
    }
  }
}

}  // namespace
