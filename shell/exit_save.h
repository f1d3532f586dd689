// The exit save of the catalogue: into the data file, or, when that file could not be read at
// start-up, into a new recovery file beside it. A save that fails tells the user why and
// offers to try again; a Cancel that would lose the CDs of this run first offers, once, to
// save them in another file of the user's choice. Windows build only.
#ifndef KORVALITH_EXIT_SAVE_H
#define KORVALITH_EXIT_SAVE_H

// Saves the catalogue of this run. mayAsk is 0 at the end of a Windows session, when no box
// may hold the system up: the save is then tried once, silently. Returns 1 when the CDs of the
// run were saved somewhere (or there was nothing to keep), 0 when they were not.
int SaveSessionCatalogue(int mayAsk);

#endif
