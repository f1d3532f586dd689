/*
 * Applies the refresh rules to the real controls. Each refresh collects the state, has
 * RefreshDecision turn it into a plan and carries the plan out step by step, then does the same
 * for the loan fields. The selection is read and the record shown last, and only when the plan
 * asks for it.
 */
#include "catalogue.h"
#include "catalogue_list.h"
#include "delete_guard.h"
#include "main_window.h"
#include "refresh_decision.h"

static HWND ControlWindow(RefreshControl control) {
  switch (control) {
    case CONTROL_ADD_BUTTON:
      return addButton;
    case CONTROL_SAVE_BUTTON:
      return saveButton;
    case CONTROL_LIST_BOX:
      return cdListBox;
    case CONTROL_DELETE_BUTTON:
      return deleteButton;
    case CONTROL_MY_CD_CHECK_BOX:
      return myCdCheckBox;
    // These four indexes follow the screen order in edit_fields.cpp; moving a field there means
    // changing them here.
    case CONTROL_BORROWER_FIELD:
      return editField[6];
    case CONTROL_LENDER_FIELD:
      return editField[7];
    case CONTROL_DATE_BORROWED_FIELD:
      return editField[8];
    case CONTROL_DATE_LENT_FIELD:
      return editField[9];
    case CONTROL_COUNT:
      break;
  }
  return NULL;
}

static void CarryOutStep(const RefreshStep *step) {
  HWND control = ControlWindow(step->control);
  switch (step->action) {
    case ACTION_ENABLE:
      EnableWindow(control, TRUE);
      break;
    case ACTION_DISABLE:
      EnableWindow(control, FALSE);
      break;
    case ACTION_TICK:
      CheckDlgButton(mainWindow, ID_MYCD, BST_CHECKED);
      break;
    case ACTION_UNTICK:
      CheckDlgButton(mainWindow, ID_MYCD, BST_UNCHECKED);
      break;
    case ACTION_EMPTY:
      SetWindowTextA(control, "");
      break;
  }
}

static void CarryOutPlan(const ControlPlan *plan) {
  for (int i = 0; i < plan->stepCount; i++) CarryOutStep(&plan->steps[i]);
}

static void ShowRecord(int slot) {
  CdRecord *record = &catalogue.slots[slot];
  for (int field = 0; field < EDIT_FIELD_COUNT; field++) {
    SetWindowTextA(editField[field], EditFieldText(record, field));
  }
}

int RefreshControls(void) {
  // Uses the selection read by an earlier refresh, so after the user picks another CD the check
  // box follows one tick behind the texts.
  RefreshState state = {recordCount, editingFlag, catalogue.slots[selectedIndex].notMine};
  ControlPlan plan = RefreshDecision(&state);
  CarryOutPlan(&plan);
  // Read after the first plan, which in view mode has just set the box from the record; in editing
  // mode it is the user's own tick.
  int ticked = IsDlgButtonChecked(mainWindow, ID_MYCD) == BST_CHECKED;
  ControlPlan loanFields = LoanFieldDecision(ticked);
  CarryOutPlan(&loanFields);
  if (plan.showRecord) {
    selectedIndex =
        SelectedIndexFromList(static_cast<int>(SendMessageA(cdListBox, LB_GETCURSEL, 0, 0)));
    NoteSelectionRead(&deleteGuard);
    // Must come after the loan plan, which empties two fields: the record's texts are written over
    // them.
    ShowRecord(selectedIndex);
  }
  return 1;
}
