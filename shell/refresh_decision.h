// The rules that bring the main window's controls into line with the program's state on every
// refresh tick, as plain data: no window system here, so they build and are tested anywhere.
//
// Each decision is an ordered plan of steps on named controls; the window code carries the steps
// out one by one with the matching Win32 calls, so the order of those calls is the order of the
// steps. A later step on the same control overrides an earlier one.
//
// A tick runs in three stages, because two of them depend on a control read in between:
// 1. RefreshDecision: the editing, full-catalogue, delete and ownership rules;
// 2. LoanFieldDecision, fed with the check box as it reads after stage 1;
// 3. only when stage 1 says showRecord: SelectedIndexFromList, fed with the list selection,
//    names the slot whose ten texts are then shown.
#ifndef KORVALITH_REFRESH_DECISION_H
#define KORVALITH_REFRESH_DECISION_H

enum RefreshControl {
  CONTROL_ADD_BUTTON,
  CONTROL_SAVE_BUTTON,
  CONTROL_LIST_BOX,
  CONTROL_DELETE_BUTTON,
  CONTROL_MY_CD_CHECK_BOX,
  CONTROL_BORROWER_FIELD,       // edit field 6
  CONTROL_LENDER_FIELD,         // edit field 7
  CONTROL_DATE_BORROWED_FIELD,  // edit field 8
  CONTROL_DATE_LENT_FIELD,      // edit field 9
  CONTROL_COUNT
};

enum RefreshAction {
  ACTION_ENABLE,
  ACTION_DISABLE,
  ACTION_TICK,    // check box only
  ACTION_UNTICK,  // check box only
  ACTION_EMPTY    // edit fields only: the text becomes ""
};

struct RefreshStep {
  RefreshControl control;
  RefreshAction action;
};

#define REFRESH_MAX_STEPS 8

struct ControlPlan {
  int stepCount;
  RefreshStep steps[REFRESH_MAX_STEPS];
  int showRecord;  // 1: read the list selection and show that record (stage 3)
};

// What the first stage looks at, as the previous tick left it.
struct RefreshState {
  int recordCount;
  int editingFlag;
  int shownNotMine;  // notMine of the slot at selectedIndex
};

// Stage 1. In view mode the check box is ticked for the user's own CD (notMine 0 only) and
// disabled; in editing mode it is left to the user.
ControlPlan RefreshDecision(const RefreshState *state);

// Stage 2. A ticked box means the user's own CD: the borrower and date-lent fields apply and
// the lender and date-borrowed fields are disabled and emptied; unticked, the reverse.
ControlPlan LoanFieldDecision(int checkBoxTicked);

// Stage 3. The slot to show for a list selection: no selection (a negative value) gives 0, and
// so does a line beyond the table, which the list never holds.
int SelectedIndexFromList(int listSelection);

#endif
