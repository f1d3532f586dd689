#include "settings.h"

#include <stdio.h>
#include <string.h>

#include "data_file.h"
#include "file_ops.h"
#include "file_save.h"
#include "ini.h"
#include "platform.h"
#include "window_position.h"

int posX;
int posY;
char formatBuffer[FORMAT_BUFFER_MAX];
int dataFileUnread;
int settingsFileUnread;

namespace {

const char kBannerRule[] = "====================================";
const char kBannerTitle[] = "                QZT.INI pour QZT v1.00";
const char kBannerCredit[] = "               par l'equipe Korvalith (korvalith.example)";

const int kMaxMonitors = 16;

// Where the main window last stood while not minimised.
PixelRect lastRestoredRectangle;

PixelRect AsPixelRect(const RECT &rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

struct MonitorList {
  PixelRect workAreas[kMaxMonitors];
  int count;
};

namespace {

BOOL CALLBACK CollectWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MonitorList *monitors = reinterpret_cast<MonitorList *>(list);
  if (monitors->count == kMaxMonitors) return FALSE;
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoA(monitor, &info)) {
    monitors->workAreas[monitors->count++] = AsPixelRect(info.rcWork);
  }
  return TRUE;
}

// A screen unplugged since the last run, or a settings file brought from a larger screen, must
// not leave the window where nobody can see it or reach its caption to drag it back; nor may
// its caption lie under a taskbar, which covers it.
int StoredPositionReachable(void) {
  MonitorList monitors = {};
  EnumDisplayMonitors(NULL, NULL, CollectWorkArea, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.count == 0) return 1;
  CaptionMetrics metrics = {GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME),
                            GetSystemMetrics(SM_CYCAPTION)};
  return CaptionReachable(CaptionBarAt(posX, posY, MAIN_WINDOW_WIDTH, metrics), monitors.workAreas,
                          monitors.count);
}

// IniGetString may deliver up to INI_TEXT_MAX - 1 characters, more than dataFileName holds: a
// name that long is refused (the name stays as it was) rather than cut, since a cut name would
// be some other file.
void ReadDataFileName(IniFile *ini) {
  char value[INI_TEXT_MAX];
  lstrcpyA(value, dataFileName);
  IniGetString(ini, "DataCD", value, MATCH_EXACT);
  if (strlen(value) < DATA_FILE_NAME_MAX) lstrcpyA(dataFileName, value);
}

// The file is opened once, and whether that open worked is what decides: a file tested by one
// open and read by another could be taken between the two (by a synchronisation or antivirus
// program), and would then be replaced unread by settings naming the default data file.
// 1 when the file was read.
int ReadSettingsFile(void) {
  IniFile ini = {};
  if (!IniLoad(&ini, SETTINGS_FILE_NAME)) return 0;
  posX = IniGetInt(&ini, "PosX", MATCH_EXACT);
  posY = IniGetInt(&ini, "PosY", MATCH_EXACT);
  ReadDataFileName(&ini);
  IniClose(&ini);
  return 1;
}

// Integer division truncates toward zero, as the stored positions of earlier runs expect.
void CentreOnScreen(void) {
  posX = (GetSystemMetrics(SM_CXSCREEN) - MAIN_WINDOW_WIDTH) / 2;
  posY = (GetSystemMetrics(SM_CYSCREEN) - MAIN_WINDOW_HEIGHT) / 2;
}

}  // namespace

int LoadStartupSettings(void) {
  if (ReadSettingsFile()) {
    if (!StoredPositionReachable()) CentreOnScreen();
  } else {
    // A settings file that is there but cannot be read may name another data file: it must
    // not be replaced by one naming the default.
    settingsFileUnread = FileExists(SETTINGS_FILE_NAME);
    CentreOnScreen();
    lstrcpyA(dataFileName, DEFAULT_DATA_FILE_NAME);
  }
  // The exit save writes "QZT.cdd" into the settings for an empty name: read that same file,
  // or whatever is typed in this run would be lost at exit.
  if (dataFileName[0] == '\0') lstrcpyA(dataFileName, DEFAULT_DATA_FILE_NAME);
  return 1;
}

int LoadStartupCatalogue(void) {
  dataFileUnread = LoadCatalogue() == 0;
  return 1;
}

int LoadStartupData(void) {
  LoadStartupSettings();
  LoadStartupCatalogue();
  return 1;
}

namespace {

// A minimised window reports the parking position of minimised windows; where it last stood
// restored is where it should open next time. The placement's restored rectangle is not used:
// Windows gives it relative to the work area, Wine relative to the screen.
PixelRect MainWindowRectangle(void) {
  if (IsIconic(mainWindow)) return lastRestoredRectangle;
  RECT rectangle = {};
  GetWindowRect(mainWindow, &rectangle);
  return AsPixelRect(rectangle);
}

void WriteCoordinate(IniFile *ini, const char *key, int value) {
  snprintf(formatBuffer, sizeof(formatBuffer), "%d", value);
  IniWriteKey(ini, key, formatBuffer);
}

// Deleting the old file first would lose it to a full disk or any failed write: the settings
// are written beside it, pushed to the disk, closed, and only then put in its place. A save
// that fails part-way, at its close too, leaves the old file as it was.
void PutSettingsInPlace(IniFile *ini, FileSave *save) {
  int written = IniFlush(ini);
  int closed = IniClose(ini);
  if (written && closed) {
    FinishFileSave(save);
  } else {
    AbandonFileSave(save);
  }
}

// The settings are written into a file beside the old one that this save alone created.
int CreateSettingsBeside(IniFile *ini, FileSave *save) {
  if (!BeginFileSave(save, SETTINGS_FILE_NAME, SAVE_REPLACING, SAVE_TEXT, NULL)) return 0;
  if (IniCreateOnStream(ini, save->stream, save->beside)) return 1;
  FileClose(save->stream);
  AbandonFileSave(save);
  return 0;
}

}  // namespace

void NoteMainWindowPlace(HWND window) {
  RECT rectangle = {};
  if (!IsIconic(window) && GetWindowRect(window, &rectangle)) {
    lastRestoredRectangle = AsPixelRect(rectangle);
  }
}

int SaveSettings(void) {
  if (settingsFileUnread) return 1;
  IniFile ini = {};
  FileSave save;
  if (!CreateSettingsBeside(&ini, &save)) return 1;
  IniWriteComment(&ini, kBannerRule);
  IniWriteComment(&ini, kBannerTitle);
  IniWriteComment(&ini, kBannerCredit);
  IniWriteComment(&ini, kBannerRule);
  IniWriteRaw(&ini, "\n");
  IniWriteSection(&ini, "POSITION");
  PixelRect rectangle = MainWindowRectangle();
  WriteCoordinate(&ini, "PosX", rectangle.left);
  WriteCoordinate(&ini, "PosY", rectangle.top);
  IniWriteRaw(&ini, "\n");
  IniWriteSection(&ini, "CONFIG");
  IniWriteKey(&ini, "DataCD", dataFileName[0] != '\0' ? dataFileName : DEFAULT_DATA_FILE_NAME);
  PutSettingsInPlace(&ini, &save);
  return 1;
}
