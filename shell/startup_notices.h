// What the start-up tells the user, once each, before anything is typed: settings that were
// set aside, a data file that is damaged, could not be read or holds no catalogue, and a data
// file that the exit save will not be able to write. Each box has no owner, so the main
// window stays usable while it is open. Windows build only.
#ifndef KORVALITH_STARTUP_NOTICES_H
#define KORVALITH_STARTUP_NOTICES_H

// keptSettings is the file where KeepFlawedSettings kept the settings as they were, or "".
void TellStartupFindings(const char *keptSettings);

#endif
