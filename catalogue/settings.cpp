#include "settings.h"

#include <stdio.h>
#include <string.h>

#include "data_file.h"
#include "ini.h"
#include "platform.h"

#define MAIN_WINDOW_WIDTH 505
#define MAIN_WINDOW_HEIGHT 425

int posX;
int posY;
char formatBuffer[FORMAT_BUFFER_MAX];
int dataFileUnread;

static const char kBannerRule[] = "====================================";
static const char kBannerTitle[] = "                QZT.INI pour QZT v1.00";
static const char kBannerCredit[] = "               par l'equipe Korvalith (korvalith.example)";

static int SettingsFileReadable(void) {
  FILE *probe = OpenStream(SETTINGS_FILE_NAME, "rt");
  if (probe == NULL) return 0;
  fclose(probe);
  return 1;
}

// IniGetString may deliver up to INI_TEXT_MAX - 1 characters, more than dataFileName holds: a
// name that long is refused (the name stays as it was) rather than cut, since a cut name would
// be some other file.
static void ReadDataFileName(IniFile *ini) {
  char value[INI_TEXT_MAX];
  lstrcpyA(value, dataFileName);
  IniGetString(ini, "DataCD", value, MATCH_EXACT);
  if (strlen(value) < DATA_FILE_NAME_MAX) lstrcpyA(dataFileName, value);
}

static void ReadSettingsFile(void) {
  IniFile ini = {};
  IniLoad(&ini, SETTINGS_FILE_NAME);
  posX = IniGetInt(&ini, "PosX", MATCH_EXACT);
  posY = IniGetInt(&ini, "PosY", MATCH_EXACT);
  ReadDataFileName(&ini);
  IniClose(&ini);
}

// Integer division truncates toward zero, as the stored positions of earlier runs expect.
static void CentreOnScreen(void) {
  posX = (GetSystemMetrics(SM_CXSCREEN) - MAIN_WINDOW_WIDTH) / 2;
  posY = (GetSystemMetrics(SM_CYSCREEN) - MAIN_WINDOW_HEIGHT) / 2;
  lstrcpyA(dataFileName, DEFAULT_DATA_FILE_NAME);
}

int LoadStartupData(void) {
  if (SettingsFileReadable()) {
    ReadSettingsFile();
  } else {
    CentreOnScreen();
  }
  // The exit save writes "QZT.cdd" into the settings for an empty name: read that same file,
  // or whatever is typed in this run would be lost at exit.
  if (dataFileName[0] == '\0') lstrcpyA(dataFileName, DEFAULT_DATA_FILE_NAME);
  dataFileUnread = LoadCatalogue() == 0;
  return 1;
}

// A minimised window reports the parking position of minimised windows; the restored
// rectangle is where it should open next time.
static RECT MainWindowRectangle(void) {
  RECT rectangle = {};
  GetWindowRect(mainWindow, &rectangle);
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  if (IsIconic(mainWindow) && GetWindowPlacement(mainWindow, &placement)) {
    rectangle = placement.rcNormalPosition;
  }
  return rectangle;
}

static void WriteCoordinate(IniFile *ini, const char *key, int value) {
  snprintf(formatBuffer, sizeof(formatBuffer), "%d", value);
  IniWriteKey(ini, key, formatBuffer);
}

int SaveSettings(void) {
  IniFile ini = {};
  DeleteFileA(SETTINGS_FILE_NAME);
  IniCreate(&ini, SETTINGS_FILE_NAME);
  IniWriteComment(&ini, kBannerRule);
  IniWriteComment(&ini, kBannerTitle);
  IniWriteComment(&ini, kBannerCredit);
  IniWriteComment(&ini, kBannerRule);
  IniWriteRaw(&ini, "\n");
  IniWriteSection(&ini, "POSITION");
  RECT rectangle = MainWindowRectangle();
  WriteCoordinate(&ini, "PosX", rectangle.left);
  WriteCoordinate(&ini, "PosY", rectangle.top);
  IniWriteRaw(&ini, "\n");
  IniWriteSection(&ini, "CONFIG");
  IniWriteKey(&ini, "DataCD", dataFileName[0] != '\0' ? dataFileName : DEFAULT_DATA_FILE_NAME);
  IniClose(&ini);
  return 1;
}
