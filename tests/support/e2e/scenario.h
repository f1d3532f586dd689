// Preparing a folder for a run and checking what the window shows.
#ifndef KORVALITH_E2E_SCENARIO_H
#define KORVALITH_E2E_SCENARIO_H

#include <array>
#include <string>
#include <vector>

#include "program_files.h"
#include "program_run.h"

// Texts as typed into edit fields 0 to 9, top to bottom.
typedef std::array<std::string, EDIT_COUNT> ScreenTexts;

// CDs whose every text has the same length from one CD to the next (numbered 001, 002, ...),
// so that a compacted slot holds no bytes of its former record after a terminator.
std::vector<Cd> NumberedCds(int count, int firstNumber = 1);
// A CD with every one of its ten texts filled in; notMine as given.
Cd FullCd(const std::string &stem, int notMine);

// The record that Save makes of these screen texts with the check box ticked or not, once the
// refresh has emptied the two loan fields that do not apply.
Cd CdSavedFrom(const ScreenTexts &typed, bool ticked);
ScreenTexts ScreenTextsOf(const Cd &cd);

void WriteCatalogue(const std::vector<Cd> &cds, const std::string &name = "QZT.cdd");
void WriteSettings(int posX, int posY, const std::string &dataCd);

// Starts the program and reads every box that its start shows, each dismissed and kept in
// run.messages(), whatever their number.
testing::AssertionResult StartReadingItsBoxes(ProgramRun &run);

void TypeScreenTexts(ProgramRun &run, const ScreenTexts &texts);
// Add, type a whole CD (someone else's texts in all ten fields), let the refresh lay out the
// loan fields, Save; returns the record the program makes of it.
Cd AddThroughTheWindow(ProgramRun &run, const std::string &stem);
// Moves the main window as the user would drag it, and waits until it stands there.
testing::AssertionResult MoveWindowTo(ProgramRun &run, int x, int y);
// Minimises the main window as its caption's button would, and waits until it is.
testing::AssertionResult MinimiseWindow(ProgramRun &run);
// In a new scratch folder whose settings store this position, the window opens at `expected`
// and the exit stores that place.
testing::AssertionResult StoredPositionOpensAt(int posX, int posY, POINT expected);
// All ten fields show the texts of this CD, each in its screen place.
testing::AssertionResult FieldsShow(const ProgramRun &run, const Cd &cd);
// The check box and the loan fields as the refresh leaves them for this check state: the
// borrower and date-lent fields enabled for the user's own CD, the lender and date-borrowed
// fields for someone else's.
testing::AssertionResult LoanFieldsFollow(const ProgramRun &run, bool ticked);

testing::AssertionResult CatalogueFileHolds(const std::string &name, const std::vector<Cd> &cds);
testing::AssertionResult SettingsFileHolds(int posX, int posY, const std::string &dataCd);

// Where the caption bar lies in the main window, from its outer top-left corner: inside the
// frame, as the system draws them.
RECT CaptionBarInWindow();

// The position that a first start computes for a 505 x 425 window.
POINT CentredPosition();
RECT WindowRect(HWND window);

#endif
