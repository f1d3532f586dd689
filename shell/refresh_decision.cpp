/*
 * Decides, without touching a window, what a refresh does to the controls. RefreshDecision runs
 * its rules in a fixed order, each appending steps to one plan; the steps are meant to be carried
 * out in that order, so a later step on the same control overrides an earlier one.
 */
#include "refresh_decision.h"

#include "catalogue.h"

namespace {

// A step beyond REFRESH_MAX_STEPS is dropped silently, so the limit must grow with the rules. The
// longest plan here has 8 steps: a full catalogue in view mode gives 3 + 2 + 1 + 2.
void AddStep(ControlPlan *plan, RefreshControl control, RefreshAction action) {
  if (plan->stepCount >= REFRESH_MAX_STEPS) return;
  plan->steps[plan->stepCount].control = control;
  plan->steps[plan->stepCount].action = action;
  plan->stepCount++;
}

ControlPlan EmptyPlan(void) {
  ControlPlan plan = {};
  return plan;
}

void AddEditingRule(ControlPlan *plan, int editing) {
  if (editing) {
    AddStep(plan, CONTROL_SAVE_BUTTON, ACTION_ENABLE);
    AddStep(plan, CONTROL_ADD_BUTTON, ACTION_DISABLE);
    AddStep(plan, CONTROL_LIST_BOX, ACTION_DISABLE);
  } else {
    AddStep(plan, CONTROL_ADD_BUTTON, ACTION_ENABLE);
    AddStep(plan, CONTROL_LIST_BOX, ACTION_ENABLE);
    AddStep(plan, CONTROL_SAVE_BUTTON, ACTION_DISABLE);
  }
}

// Every slot in use: nothing more can be added, whatever the mode.
void AddFullCatalogueRule(ControlPlan *plan, int recordCount) {
  // Has to run after the editing rule, whose enabling of Add or Save these steps undo. It applies
  // from MAX_CDS records on; at MAX_CDS - 1 one slot is still free.
  if (recordCount <= MAX_CDS - 1) return;
  AddStep(plan, CONTROL_ADD_BUTTON, ACTION_DISABLE);
  AddStep(plan, CONTROL_SAVE_BUTTON, ACTION_DISABLE);
}

void AddDeleteRule(ControlPlan *plan, int recordCount, int editing) {
  int enabled = recordCount > 0 && !editing;
  AddStep(plan, CONTROL_DELETE_BUTTON, enabled ? ACTION_ENABLE : ACTION_DISABLE);
}

void AddOwnershipRule(ControlPlan *plan, int editing, int shownNotMine) {
  // While a CD is being entered the box belongs to the user, so no step may touch it.
  if (editing) return;
  AddStep(plan, CONTROL_MY_CD_CHECK_BOX, shownNotMine == 0 ? ACTION_TICK : ACTION_UNTICK);
  AddStep(plan, CONTROL_MY_CD_CHECK_BOX, ACTION_DISABLE);
}

}  // namespace

ControlPlan RefreshDecision(const RefreshState *state) {
  int editing = state->editingFlag == 1;
  ControlPlan plan = EmptyPlan();
  AddEditingRule(&plan, editing);
  AddFullCatalogueRule(&plan, state->recordCount);
  AddDeleteRule(&plan, state->recordCount, editing);
  AddOwnershipRule(&plan, editing, state->shownNotMine);
  // False while editing, so that a refresh does not overwrite what the user is typing.
  plan.showRecord = !editing && state->recordCount > 0;
  return plan;
}

// A ticked box opens the borrower and the date lent, an unticked one the lender and the date
// borrowed. The closed pair is emptied on every call, so texts to be shown there must be written
// afterwards.
ControlPlan LoanFieldDecision(int checkBoxTicked) {
  ControlPlan plan = EmptyPlan();
  if (checkBoxTicked) {
    AddStep(&plan, CONTROL_LENDER_FIELD, ACTION_DISABLE);
    AddStep(&plan, CONTROL_DATE_BORROWED_FIELD, ACTION_DISABLE);
    AddStep(&plan, CONTROL_LENDER_FIELD, ACTION_EMPTY);
    AddStep(&plan, CONTROL_DATE_BORROWED_FIELD, ACTION_EMPTY);
    AddStep(&plan, CONTROL_BORROWER_FIELD, ACTION_ENABLE);
    AddStep(&plan, CONTROL_DATE_LENT_FIELD, ACTION_ENABLE);
  } else {
    AddStep(&plan, CONTROL_LENDER_FIELD, ACTION_ENABLE);
    AddStep(&plan, CONTROL_DATE_BORROWED_FIELD, ACTION_ENABLE);
    AddStep(&plan, CONTROL_BORROWER_FIELD, ACTION_DISABLE);
    AddStep(&plan, CONTROL_DATE_LENT_FIELD, ACTION_DISABLE);
    AddStep(&plan, CONTROL_BORROWER_FIELD, ACTION_EMPTY);
    AddStep(&plan, CONTROL_DATE_LENT_FIELD, ACTION_EMPTY);
  }
  return plan;
}

int SelectedIndexFromList(int listSelection) {
  // With nothing selected LB_GETCURSEL gives LB_ERR, which is -1, and this returns 0. The result
  // therefore stays within 0 to MAX_CDS - 1 and can index the slots directly.
  if (listSelection <= 0 || listSelection >= MAX_CDS) return 0;
  return listSelection;
}
