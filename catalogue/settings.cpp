#include "settings.h"

#include <stdio.h>
#include <string.h>

#include "data_file.h"
#include "file_bytes.h"
#include "file_ops.h"
#include "file_save.h"
#include "ini.h"
#include "judged_load.h"
#include "platform.h"
#include "window_position.h"

int posX;
int posY;
char formatBuffer[FORMAT_BUFFER_MAX];
int dataFileUnread;
int settingsFileUnread;
SettingsFlaw settingsFlaw;
char refusedDataCd[INI_TEXT_MAX];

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

// Windows takes none of these in a file name; the INI format has already cut the value at
// any ';' or '/'.
int HoldsNoFileNameCharacter(const char *name) {
  for (const char *c = name; *c != '\0'; c++) {
    if (static_cast<unsigned char>(*c) < 0x20 || strchr("*?\"<>|", *c) != NULL) return 0;
  }
  return 1;
}

// IniGetString may deliver up to INI_TEXT_MAX - 1 characters, more than dataFileName holds: a
// name that long is refused rather than cut, since a cut name would be some other file. So is
// one that ends with a folder or a drive ("Z:" of "Z:/musique/Musique.cdd", cut at the '/'),
// which names no file at all. A name that a folder holds is a file's name all the same: that
// data file cannot be read, and stays as it is.
int UsableDataFileName(const char *name) {
  size_t length = strlen(name);
  return length < DATA_FILE_NAME_MAX && PathLeafStart(name) < length &&
         HoldsNoFileNameCharacter(name);
}

void ReadDataFileName(IniFile *ini) {
  char value[INI_TEXT_MAX] = "";
  if (!IniGetString(ini, "DataCD", value, MATCH_EXACT)) {
    settingsFlaw = SETTINGS_NO_DATA_FILE;
  } else if (value[0] != '\0' && !UsableDataFileName(value)) {
    settingsFlaw = SETTINGS_UNUSABLE_DATA_FILE;
    lstrcpyA(refusedDataCd, value);
  } else {
    lstrcpyA(dataFileName, value);
  }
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
  settingsFlaw = SETTINGS_WHOLE;
  refusedDataCd[0] = '\0';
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
  startupLoad = LoadJudgedCatalogue();
  dataFileUnread = startupLoad.kind == LOADED_UNREAD || startupLoad.kind == LOADED_FOREIGN;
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

// How many names beside the settings a kept copy tries before it gives up.
const int kMostKeptSettings = 99;

// The number-th name of the copy of settings with this flaw.
int KeptSettingsName(int number, char *name) {
  char suffix[32];
  const char *word = settingsFlaw == SETTINGS_NO_DATA_FILE ? "-incomplet" : "-inutilisable";
  if (number == 1) {
    snprintf(suffix, sizeof suffix, "%s", word);
  } else {
    snprintf(suffix, sizeof suffix, "%s-%d", word, number);
  }
  return NameBeside(SETTINGS_FILE_NAME, suffix, ".ini", name);
}

int CopySettingsAside(char *keptName) {
  std::string bytes;
  bool tooLong = false;
  if (ReadFileUpTo(SETTINGS_FILE_NAME, kDataFileReadLimit, &bytes, &tooLong) != BYTES_READ ||
      tooLong) {
    return 0;
  }
  for (int number = 1; number <= kMostKeptSettings; number++) {
    if (!KeptSettingsName(number, keptName)) return 0;
    if (FileExists(keptName)) continue;
    SaveOutcome outcome = SaveBytesAsNewFile(keptName, bytes, SETTINGS_FILE_NAME);
    if (outcome != SAVE_NAME_TAKEN) return outcome == SAVE_DONE;
  }
  return 0;
}

}  // namespace

int KeepFlawedSettings(char *keptName) {
  keptName[0] = '\0';
  if (settingsFlaw == SETTINGS_WHOLE || settingsFileUnread) return 0;
  if (CopySettingsAside(keptName)) return 1;
  // Settings that could not be kept must not be lost to new ones either.
  keptName[0] = '\0';
  settingsFileUnread = 1;
  return 0;
}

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
