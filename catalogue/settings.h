// The settings file "QZT.ini" in the current folder: where the main window stood and the name
// of the catalogue data file. Read once at start-up, before the main window exists; written
// anew once at exit, while it still exists. Windows build only.
#ifndef KORVALITH_SETTINGS_H
#define KORVALITH_SETTINGS_H

#include <windows.h>

#include "ini.h"

#define SETTINGS_FILE_NAME "QZT.ini"
#define DEFAULT_DATA_FILE_NAME "QZT.cdd"
#define FORMAT_BUFFER_MAX 256

// The main window's top-left corner in screen pixels, as read at start-up.
extern int posX;
extern int posY;
// The main window, created by the shell; SaveSettings asks it for its position.
extern HWND mainWindow;
// Scratch text for the window coordinates that SaveSettings writes.
extern char formatBuffer[FORMAT_BUFFER_MAX];
// 1 when a data file of that name exists but could not be read at start-up, or holds no
// catalogue: this run's catalogue must then never replace it.
extern int dataFileUnread;
// 1 when a settings file exists but could not be read at start-up, or was read but could not
// be kept aside (KeepFlawedSettings): the exit save must then not replace it with one that
// names the default data file.
extern int settingsFileUnread;

// What the settings read at start-up lacked: the user's own choice of data file may be in what
// could not be read, so they are kept as they were before new ones replace them.
enum SettingsFlaw {
  SETTINGS_WHOLE,              // read, with a DataCD line (an empty one means "QZT.cdd")
  SETTINGS_NO_DATA_FILE,       // read, but without a DataCD line: cut short, or never written whole
  SETTINGS_UNUSABLE_DATA_FILE  // DataCD names no file that can be a data file
};
extern SettingsFlaw settingsFlaw;
// The DataCD value refused as SETTINGS_UNUSABLE_DATA_FILE, as the settings gave it.
extern char refusedDataCd[INI_TEXT_MAX];

// With a settings file that can be read (whether or not it could be written): PosX, PosY and
// DataCD from it (keys matched whole and case-sensitive, wherever they stand; 0 for a missing
// position); a position at which no part of the window's caption would be on a screen is
// replaced by the centred one. Without one (first start): the window centred on the primary
// screen, and "QZT.cdd"; settingsFileUnread is set when the file exists all the same.
// A DataCD value that names no usable file (longer than the 255 characters of dataFileName,
// without a file name at its end, or with a character that no file name holds) is refused and sets
// settingsFlaw, as a missing one does; an empty, missing or refused one means "QZT.cdd", so the
// file read is the file the exit save writes. Reads no data file. Returns 1.
int LoadStartupSettings(void);
// Reads the data file named by dataFileName as korvalith-cdd judges it (judged_load.h), into
// startupLoad; sets dataFileUnread when it exists but could not be read or is no catalogue.
// Returns 1.
int LoadStartupCatalogue(void);
// Both of the above, in that order. Returns 1.
int LoadStartupData(void);

// With settings that have a flaw, copies the settings file as it is into a new file beside it
// ("QZT-incomplet.ini" without a DataCD line, "QZT-inutilisable.ini" with an unusable one, then
// "-2", "-3"... never over a file), whose name goes to keptName (INI_TEXT_MAX bytes). 1 when
// kept; 0 when there was nothing to keep or it could not be kept, in which case a settings file
// with a flaw is marked unread, and stays as it is.
int KeepFlawedSettings(char *keptName);

// The main window has moved or changed its state; where it stands while not minimised is kept,
// since a window closed minimised must store where it stood before.
void NoteMainWindowPlace(HWND window);

// Writes "QZT.ini" anew: a four-line comment banner, then PosX and PosY (the window's outer
// top-left corner; for a minimised window, the corner where it last stood restored) and DataCD
// (dataFileName, or "QZT.cdd" when empty). The new file is written beside the old one under
// the first free name of "QZT.ini.tmp", "QZT.ini.2.tmp"... (file_save.h; a file already at
// such a name is left as it is), pushed to the disk and then put in the old one's place, so
// that a save that fails part-way (a full disk) leaves the old file as it was and nothing of
// its own beside it. Writes nothing when the settings file could not be read at start-up.
// Returns 1.
int SaveSettings(void);

#endif
