// The exit save of the catalogue: into the data file, or, when that file must stay as it is
// (it could not be read at start-up, holds no catalogue, or is damaged and could not be kept
// first), into a new recovery file beside it; nothing at all while a damaged file still holds
// the whole table. A damaged file that is replaced is first kept whole among the data file's
// versions, as its damaged original, and the last box says how to put it back. A save that fails
// tells the user why and offers to try again, or that nothing is lost when the file in place holds
// the table already; giving up with CDs to lose offers, once, to save them in another file of the
// user's choice, through the Save As dialog, until they are saved or the user, asked again, lets
// them go. Windows build only.
#ifndef KORVALITH_EXIT_SAVE_H
#define KORVALITH_EXIT_SAVE_H

// Saves the catalogue of this run. mayAsk is 0 at the end of a Windows session, when no box
// may hold the system up: the save is then tried once, silently. Returns 1 when the CDs of the
// run were saved somewhere (or there was nothing to keep), 0 when they were not.
int SaveSessionCatalogue(int mayAsk);

#endif
