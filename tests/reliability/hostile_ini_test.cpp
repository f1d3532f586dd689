// Hostile INI files: noise, NUL bytes, a line of 10 MB, 100,000 keys, endless section names.
// Each loads, keeps every table and text within its bounds and answers its look-ups; in the
// Windows build the program's own start-up load reads each one as its settings file too.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "catalogue.h"
#include "data_file.h"
#include "ini.h"
#include "invariants.h"
#include "test_support.h"

#ifdef _WIN32
#include "settings.h"
#endif

namespace {

const size_t kTenMegabytes = 10 * 1024 * 1024;

std::string Noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char &c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

// Noise made of the characters that start or end constructs, so that every rule is hit.
std::string ConstructNoise(size_t size, unsigned seed) {
  static const char alphabet[] = ";[]/*= \t\n\rAz0\xff\x1a";
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char &c : bytes) c = alphabet[random() % (sizeof alphabet - 1)];
  return bytes;
}

std::string Lines(const char *format, int count) {
  std::string text;
  char line[64];
  for (int i = 0; i < count; i++) {
    snprintf(line, sizeof line, format, i, i);
    text += line;
  }
  return text;
}

struct HostileIni {
  const char *label;
  std::string bytes;
  // What the look-ups must give, when the file says it plainly: PosX, PosY (kUntold: not told)
  // and DataCD (NULL: not told); then the data file name that the start-up load settles on.
  int posX, posY;
  const char *dataCd;
  const char *startupName;
};

const int kUntold = -2000000;
// What IniGetString's buffer holds beforehand; a file without keys leaves it so.
const char kUntouched[] = "marker";

template <size_t size>
std::string Bytes(const char (&text)[size]) {
  return std::string(text, size - 1);
}

std::vector<HostileIni> HostileFiles() {
  const std::string settings = "[POSITION]\r\nPosX=12\r\nPosY=34\r\n[CONFIG]\r\nDataCD=a.cdd\r\n";
  std::string withNuls = settings;
  for (size_t i = 0; i < withNuls.size(); i += 7) withNuls[i] = '\0';
  static const std::string name300(300, 'd');
  std::vector<HostileIni> files = {
      {"empty", "", 0, 0, kUntouched, "QZT.cdd"},
      {"NUL bytes only", std::string(100000, '\0'), 0, 0, "", "QZT.cdd"},
      {"NUL bytes inside names and values", Bytes("Pos\0X=5\nPosY=6\0\nDataCD=b\0.cdd\n"), 0, 6,
       "b", "b"},
      {"every seventh byte a NUL", withNuls, kUntold, kUntold, NULL, NULL},
      // The name fills its text again and again: the key table is full long before the end.
      {"a line of 10 MB: key name", std::string(kTenMegabytes, 'k') + "=1\n" + settings, 0, 0, "",
       "QZT.cdd"},
      {"a line of 10 MB: value", "PosX=" + std::string(kTenMegabytes, '7') + "\n" + settings,
       INT_MAX, 0, "", "QZT.cdd"},
      {"a line of 10 MB: comment", ";" + std::string(kTenMegabytes, 'c') + "\n" + settings, 0, 0,
       "", "QZT.cdd"},
      // A section name's line is dropped after its 261st character.
      {"a line of 10 MB: section name without ]",
       "[" + std::string(kTenMegabytes, 's') + "\n" + settings, 12, 34, "a.cdd", "a.cdd"},
      // A line of blanks is a key without a name, running on to the next '='.
      {"a line of 10 MB: blanks", std::string(kTenMegabytes, ' ') + "\n" + settings, 0, 34, "a.cdd",
       "a.cdd"},
      {"100,000 keys before the settings", Lines("K%06d=%d\n", 100000) + settings, 0, 0, "",
       "QZT.cdd"},
      {"100,000 keys after the settings", settings + Lines("PosX=%d%d\n", 100000), 12, 34, "a.cdd",
       "a.cdd"},
      // Past 200 comments the text after ';' is a key name ended by a blank: it runs on to the
      // '=' of PosX.
      {"100,000 comments", Lines(";comment %d %d\n", 100000) + settings, 0, 34, "a.cdd", "a.cdd"},
      // Past 200 sections each name is a key taking the next line as its value.
      {"100,000 sections", Lines("[S%d%d]\n", 100000) + settings, 0, 0, "", "QZT.cdd"},
      {"section name of 100,000 characters", "[" + std::string(100000, 'n') + "]\n" + settings, 12,
       34, "a.cdd", "a.cdd"},
      {"section names of 259 to 262 characters",
       "[" + std::string(259, 'a') + "]\n[" + std::string(260, 'b') + "]\n[" +
           std::string(261, 'c') + "]\n[" + std::string(262, 'd') + "]\n" + settings,
       12, 34, "a.cdd", "a.cdd"},
      // Cut to 259 characters by the parser, then refused by the start-up load, since it does
      // not fit the 255 characters of the data file name: the default name is read instead.
      {"DataCD of 300 characters", "PosX=1\nPosY=2\nDataCD=" + name300 + "\n", 1, 2,
       name300.c_str() + 41, "QZT.cdd"},
      {"DataCD of 300 characters, no line end", "PosX=1\nPosY=2\nDataCD=" + name300, 1, 2,
       name300.c_str() + 41, "QZT.cdd"},
      {"Ctrl-Z before the settings", "\x1a" + settings, 0, 0, kUntouched, "QZT.cdd"},
  };
  for (unsigned seed = 1; seed <= 4; seed++) {
    files.push_back({"binary noise", Noise(seed * 50000, seed), kUntold, kUntold, NULL, NULL});
    files.push_back(
        {"noise of constructs", ConstructNoise(seed * 50000, seed), kUntold, kUntold, NULL, NULL});
  }
  return files;
}

bool TerminatedWithin(const char *text, size_t size) { return memchr(text, '\0', size) != NULL; }

TEST(ReliabilityHostileIni, EveryFileLoadsWithinBoundsAndAnswers) {
  ScratchFolder folder;
  for (const HostileIni &file : HostileFiles()) {
    SCOPED_TRACE(file.label);
    ASSERT_TRUE(WriteFileBytes("hostile.ini", file.bytes));
    IniFile ini = {};
    ASSERT_EQ(IniLoad(&ini, "hostile.ini"), 1);
    EXPECT_EQ(IniTablesProblem(ini), "");
    EXPECT_EQ(IniGetFileSize(&ini), static_cast<int>(file.bytes.size()));
    EXPECT_EQ(IniGetKeyCount(&ini), ini.keyCount);
    char value[INI_TEXT_MAX + 1];
    memset(value, 'x', sizeof value);
    strcpy(value, kUntouched);
    IniGetString(&ini, "DataCD", value, MATCH_EXACT);
    EXPECT_TRUE(TerminatedWithin(value, INI_TEXT_MAX)) << "a value beyond its 260 bytes";
    if (file.dataCd != NULL) {
      EXPECT_EQ(std::string(value), file.dataCd);
    }
    if (file.posX > kUntold) {
      EXPECT_EQ(IniGetInt(&ini, "PosX", MATCH_EXACT), file.posX);
      EXPECT_EQ(IniGetInt(&ini, "PosY", MATCH_EXACT), file.posY);
    }
    for (int mode : {MATCH_NOCASE, MATCH_EXACT}) {
      for (unsigned i = 0; i < ini.keyCount; i += 1 + ini.keyCount / 16) {
        EXPECT_EQ(IniGetString(&ini, ini.keys[i].name, value, mode), ini.keys[i].name[0] ? 1 : 0);
      }
      for (unsigned i = 0; i < ini.sectionCount; i += 1 + ini.sectionCount / 16) {
        EXPECT_EQ(IniHasSection(&ini, ini.sections[i].name, mode), ini.sections[i].name[0] ? 1 : 0);
      }
    }
    EXPECT_EQ(IniClose(&ini), 1);
  }
}

#ifdef _WIN32

// As a new process starts: no window yet, everything zero.
void ResetStartupState(void) {
  mainWindow = NULL;
  ClearCatalogue(&catalogue);
  recordCount = 0;
  posX = posY = 0;
  dataFileName[0] = '\0';
  dataFileUnread = 0;
}

// A stored position at which the window's caption would lie on no screen opens the window
// centred, as a first start does.
bool CaptionOnScreen(long long x, long long y) {
  long long left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  long long top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  long long right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  long long bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return x + 505 > left && x < right && y + GetSystemMetrics(SM_CYCAPTION) > top && y < bottom;
}

// The start-up load with each file as QZT.ini and a sound QZT.cdd beside it: no crash, a data
// file name that fits its 256 bytes, a sound table, and the values the file holds.
TEST(ReliabilityHostileIni, StartupLoadReadsEveryFileAsItsSettings) {
  const std::string catalogueFile("[QZT]\0\0\0\x00\x00\x80\x3f\x00\x00\x00\x00", 16);
  for (const HostileIni &file : HostileFiles()) {
    SCOPED_TRACE(file.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.ini", file.bytes));
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", catalogueFile));
    ResetStartupState();
    EXPECT_EQ(LoadStartupData(), 1);
    ASSERT_TRUE(TerminatedWithin(dataFileName, DATA_FILE_NAME_MAX));
    EXPECT_EQ(CatalogueProblem(), "");
    if (file.posX > kUntold && CaptionOnScreen(file.posX, file.posY)) {
      EXPECT_EQ(posX, file.posX);
      EXPECT_EQ(posY, file.posY);
    } else if (file.posX > kUntold) {
      EXPECT_EQ(posX, (GetSystemMetrics(SM_CXSCREEN) - 505) / 2);
      EXPECT_EQ(posY, (GetSystemMetrics(SM_CYSCREEN) - 425) / 2);
    }
    if (file.startupName != NULL) {
      EXPECT_EQ(std::string(dataFileName), file.startupName);
    }
    EXPECT_EQ(ReadFileBytes("QZT.ini"), file.bytes) << "the start-up load changed the file";
  }
  ResetStartupState();
}

#endif

}  // namespace
