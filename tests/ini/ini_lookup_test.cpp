// Look-ups by name, and the text helpers behind them.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <string>

#include "ini.h"
#include "ini_test_util.h"
#include "test_support.h"

namespace {

// Copied into the output buffer ahead of a look-up, so that a buffer the call left alone (still
// "untouched") can be told from one it emptied ("").
const char kMarker[] = "untouched";

// PosX stands under two sections with different values, so a look-up shows which one wins. The
// last key has bytes above 127 around a plain "t", which tests where case folding ends.
const char kSettings[] =
    "[POSITION]\n"
    "PosX=152\n"
    "PosY=96\n"
    "[CONFIG]\n"
    "DataCD=QZT.cdd\n"
    "[OTHER]\n"
    "PosX=999\n"
    "Empty=\n"
    "\xc9t\xe9=accent\n";

// A loaded object for the duration of a test.
class LoadedIni {
 public:
  // A gtest ASSERT cannot be used in a constructor, so the outcome of the load is kept in loaded_
  // and each test asserts it before the first look-up.
  explicit LoadedIni(const std::string &bytes) : ini_(NewIniFile()) {
    loaded_ = LoadBytes(ini_.get(), bytes) == 1;
  }
  // The body runs before the members are destroyed, so the file is closed while folder_ still
  // exists. After a failed load nothing is open and the close is skipped.
  ~LoadedIni() {
    if (ini_->isOpen) IniClose(ini_.get());
  }
  bool loaded() const { return loaded_; }
  IniFile *get() { return ini_.get(); }

 private:
  // Must stay the first member: it is built before the constructor's load and destroyed after
  // ini_.
  ScratchFolder folder_;
  std::unique_ptr<IniFile> ini_;
  bool loaded_;
};

// "Pos" and "PosXY" check that neither a shorter nor a longer name passes for PosX. The modes 2
// and -1 count as a search without a match: the result is 0 and the buffer is emptied, even for a
// key that exists.
TEST(IniLookup, StringByNameInBothModes) {
  LoadedIni ini(kSettings);
  ASSERT_TRUE(ini.loaded());
  struct Case {
    const char *key;
    int mode;
    int result;
    const char *value;
  } cases[] = {
      {"PosX", MATCH_EXACT, 1, "152"},  // the first of two, whatever their sections
      {"posx", MATCH_EXACT, 0, ""},
      {"posx", MATCH_NOCASE, 1, "152"},
      {"POSY", MATCH_NOCASE, 1, "96"},
      {"DataCD", MATCH_EXACT, 1, "QZT.cdd"},
      {"Pos", MATCH_EXACT, 0, ""},
      {"Pos", MATCH_NOCASE, 0, ""},
      {"PosXY", MATCH_EXACT, 0, ""},
      {"PosXY", MATCH_NOCASE, 0, ""},
      {"PosX ", MATCH_EXACT, 0, ""},
      {"Empty", MATCH_EXACT, 1, ""},
      {"\xc9t\xe9", MATCH_EXACT, 1, "accent"},
      {"\xc9T\xe9", MATCH_NOCASE, 1, "accent"},
      {"\xe9t\xe9", MATCH_NOCASE, 0, ""},  // accented letters do not fold
      {"PosX", 2, 0, ""},
      {"PosX", -1, 0, ""},
      {"POSITION", MATCH_NOCASE, 0, ""},  // sections are not keys
  };
  for (const Case &c : cases) {
    char value[INI_TEXT_MAX];
    // Starting from the marker shows that a miss writes the empty string itself; a buffer that
    // began empty would pass without that.
    strcpy(value, kMarker);
    EXPECT_EQ(IniGetString(ini.get(), c.key, value, c.mode), c.result)
        << c.key << " mode " << c.mode;
    EXPECT_STREQ(value, c.value) << c.key << " mode " << c.mode;
  }
}

// "CONF" and "CONFIGS" are one step shorter and longer than a real section, and PosX exists only
// as a key. An empty or null name answers 0, like any name that is not there.
TEST(IniLookup, SectionsByNameInBothModes) {
  LoadedIni ini(kSettings);
  ASSERT_TRUE(ini.loaded());
  struct Case {
    const char *name;
    int mode;
    int result;
  } cases[] = {
      {"POSITION", MATCH_EXACT, 1},  {"position", MATCH_EXACT, 0},
      {"position", MATCH_NOCASE, 1}, {"OTHER", MATCH_EXACT, 1},
      {"CONF", MATCH_NOCASE, 0},     {"CONFIGS", MATCH_NOCASE, 0},
      {"PosX", MATCH_NOCASE, 0},     {"CONFIG", 2, 0},
      {"", MATCH_EXACT, 0},          {NULL, MATCH_EXACT, 0},
  };
  for (const Case &c : cases) {
    // Only the message uses this substitute, as a null pointer must not be streamed as text; the
    // call itself still gets the null.
    const char *name = c.name ? c.name : "(null)";
    EXPECT_EQ(IniHasSection(ini.get(), c.name, c.mode), c.result) << name << " mode " << c.mode;
  }
}

// A number is read up to the first character that does not fit: "42abc" gives 42, and "1e3" gives
// 1 as an int but 1000 as a float. Ints are held at the limits, so 2147483648 gives INT_MAX, while
// the float keeps the full value.
TEST(IniLookup, ValuesAsNumbers) {
  LoadedIni ini(
      "A=42\nB=   42\nC=42abc\nD=abc\nE=-7\nF=3.25\nG=\nH=2147483647\nI=2147483648\n"
      "J=-2147483648\nK=-2147483649\nL=99999999999999999999999\nM=-99999999999999999999999\n"
      "N=+5\nO=1e3\nP=-0.5x\nQ=1e999\n");
  ASSERT_TRUE(ini.loaded());
  struct Case {
    const char *key;
    int asInt;
    double asFloat;
  } cases[] = {
      {"A", 42, 42.0},
      {"B", 42, 42.0},
      {"C", 42, 42.0},
      {"D", 0, 0.0},
      {"E", -7, -7.0},
      {"F", 3, 3.25},
      {"G", 0, 0.0},
      {"H", INT_MAX, 2147483647.0},
      {"I", INT_MAX, 2147483648.0},
      {"J", INT_MIN, -2147483648.0},
      {"K", INT_MIN, -2147483649.0},
      {"L", INT_MAX, 1e23},
      {"M", INT_MIN, -1e23},
      {"N", 5, 5.0},
      {"O", 1, 1000.0},
      {"P", 0, -0.5},
      {"Missing", 0, 0.0},
  };
  // A missing key gives the same 0 as "abc" or an empty value, so a caller cannot tell these apart
  // by the number alone.
  for (const Case &c : cases) {
    EXPECT_EQ(IniGetInt(ini.get(), c.key, MATCH_EXACT), c.asInt) << c.key;
    EXPECT_DOUBLE_EQ(IniGetFloat(ini.get(), c.key, MATCH_EXACT), c.asFloat) << c.key;
    // Mode 2 matches no key, so even A, which holds 42, reads as 0 here.
    EXPECT_EQ(IniGetInt(ini.get(), c.key, 2), 0) << c.key;
    EXPECT_EQ(IniGetFloat(ini.get(), c.key, 2), 0.0) << c.key;
  }
  EXPECT_EQ(IniGetInt(ini.get(), "e", MATCH_NOCASE), -7);
  EXPECT_DOUBLE_EQ(IniGetFloat(ini.get(), "f", MATCH_NOCASE), 3.25);
  EXPECT_GT(IniGetFloat(ini.get(), "Q", MATCH_EXACT), 1e308);  // overflow gives infinity
}

// A refusal leaves the buffer alone; a search that finds nothing empties it.
TEST(IniLookup, RefusalsKeepTheBufferAndMissesEmptyIt) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("keys.ini", "[S]\nK=1\n"));
  // Loads as a file with a comment but no key. A look-up in it counts as a refusal and keeps the
  // buffer, unlike the search for "X" in keys.ini, which finds nothing and empties it.
  ASSERT_TRUE(WriteFileBytes("comments.ini", ";only a comment\n"));
  std::unique_ptr<IniFile> loaded = NewIniFile(), noKeys = NewIniFile();
  std::unique_ptr<IniFile> closed = NewIniFile(), writing = NewIniFile();
  ASSERT_EQ(IniLoad(loaded.get(), "keys.ini"), 1);
  ASSERT_EQ(IniLoad(noKeys.get(), "comments.ini"), 1);
  ASSERT_EQ(IniLoad(closed.get(), "keys.ini"), 1);
  ASSERT_EQ(IniClose(closed.get()), 1);
  // This object gets the same section and key as keys.ini, so its refusals below come from being
  // open for writing and not from empty tables.
  ASSERT_EQ(IniCreate(writing.get(), "out.ini"), 1);
  ASSERT_EQ(IniWriteSection(writing.get(), "S"), 1);
  ASSERT_EQ(IniWriteKey(writing.get(), "K", "1"), 1);
  std::unique_ptr<IniFile> fresh = NewIniFile();
  struct Case {
    const char *what;
    IniFile *ini;
    const char *key;
    int mode;
    // The return value is 0 in every row; only the buffer tells a refusal (marker kept) from a
    // search without a match (emptied).
    const char *buffer;
  } cases[] = {
      {"new object", fresh.get(), "K", MATCH_EXACT, kMarker},
      {"closed after reading", closed.get(), "K", MATCH_EXACT, kMarker},
      {"writing", writing.get(), "K", MATCH_EXACT, kMarker},
      {"file without keys", noKeys.get(), "K", MATCH_EXACT, kMarker},
      {"empty key", loaded.get(), "", MATCH_EXACT, kMarker},
      {"null key", loaded.get(), NULL, MATCH_EXACT, kMarker},
      {"missing key", loaded.get(), "X", MATCH_EXACT, ""},
      {"mode 2", loaded.get(), "K", 2, ""},
  };
  for (const Case &c : cases) {
    char value[INI_TEXT_MAX];
    strcpy(value, kMarker);
    EXPECT_EQ(IniGetString(c.ini, c.key, value, c.mode), 0) << c.what;
    EXPECT_STREQ(value, c.buffer) << c.what;
    EXPECT_EQ(IniGetInt(c.ini, c.key, c.mode), 0) << c.what;
    EXPECT_EQ(IniGetFloat(c.ini, c.key, c.mode), 0.0) << c.what;
  }
  // K exists in this object, so the 0 is due to the null buffer alone.
  EXPECT_EQ(IniGetString(loaded.get(), "K", NULL, MATCH_EXACT), 0);
  EXPECT_EQ(IniHasSection(noKeys.get(), "S", MATCH_NOCASE), 0);
  EXPECT_EQ(IniHasSection(writing.get(), "S", MATCH_EXACT), 0);
  EXPECT_EQ(IniHasSection(closed.get(), "S", MATCH_EXACT), 0);
  // The counterpart to the three zeros above: the same name is found in an object that is open for
  // reading and has the section.
  EXPECT_EQ(IniHasSection(loaded.get(), "S", MATCH_EXACT), 1);
  // Only these three are still open; closed was closed above and fresh was never opened.
  IniClose(loaded.get());
  IniClose(noKeys.get());
  IniClose(writing.get());
}

// Stored names hold at most 259 characters: a query of 260 is compared and found nowhere,
// one of 261 is not compared at all.
TEST(IniLookup, LongQueries) {
  // The second key has 262 characters, more than a stored name holds. The query of 259 must still
  // get "v" from the first entry, and no longer query may get "w".
  const std::string name259(259, 'k');
  LoadedIni ini(name259 + "=v\n" + std::string(262, 'k') + "=w\n");
  ASSERT_TRUE(ini.loaded());
  struct Case {
    size_t length;
    int result;
    const char *value;
  } cases[] = {
      {258, 0, ""}, {259, 1, "v"}, {260, 0, ""}, {261, 0, ""}, {400, 0, ""},
  };
  // An overlong query empties the buffer, so it counts as a miss and not as a refusal like an
  // empty key.
  for (const Case &c : cases) {
    std::string query(c.length, 'k');
    for (int mode : {MATCH_EXACT, MATCH_NOCASE}) {
      char value[INI_TEXT_MAX];
      strcpy(value, kMarker);
      EXPECT_EQ(IniGetString(ini.get(), query.c_str(), value, mode), c.result)
          << c.length << " mode " << mode;
      EXPECT_STREQ(value, c.value) << c.length << " mode " << mode;
    }
  }
}

// Every one of 200 entries is searched, and entries past the count, left from an earlier
// load into the same object, are never found.
TEST(IniLookup, SearchCoversTheWholeTableAndNothingBeyond) {
  std::string full;
  // Each round adds one section and one key, so both tables reach their limit together; the last
  // round adds "[S200]" and "K200=200".
  for (int i = 1; i <= INI_MAX_ENTRIES; i++) {
    full += "[S" + std::to_string(i) + "]\nK" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  }
  ScratchFolder folder;
  std::unique_ptr<IniFile> ini = NewIniFile();
  // K201 is one key too many: the load still succeeds, the count stays at the limit and the extra
  // key is dropped.
  ASSERT_EQ(LoadBytes(ini.get(), full + "K201=201\n"), 1);
  ASSERT_EQ(ini->keyCount, static_cast<unsigned>(INI_MAX_ENTRIES));
  EXPECT_EQ(IniGetInt(ini.get(), "K1", MATCH_EXACT), 1);
  EXPECT_EQ(IniGetInt(ini.get(), "k200", MATCH_NOCASE), 200);
  EXPECT_EQ(IniGetInt(ini.get(), "K201", MATCH_EXACT), 0);
  EXPECT_EQ(IniHasSection(ini.get(), "S200", MATCH_EXACT), 1);
  IniClose(ini.get());
  ASSERT_EQ(LoadBytes(ini.get(), "[S1]\nK1=one\n"), 1);
  // Without this check the two misses below would prove little: they matter only while the old K2
  // is still in the second slot and just the count, now 1, keeps it out of the search.
  EXPECT_STREQ(ini->keys[1].name, "K2");  // still in the table, past the count
  char value[INI_TEXT_MAX] = "";
  EXPECT_EQ(IniGetString(ini.get(), "K1", value, MATCH_EXACT), 1);
  EXPECT_STREQ(value, "one");
  EXPECT_EQ(IniGetString(ini.get(), "K2", value, MATCH_EXACT), 0);
  EXPECT_EQ(IniHasSection(ini.get(), "S2", MATCH_EXACT), 0);
  IniClose(ini.get());
}

// Null counts as length 0, the byte 0xFF counts like any other, and 300 shows that the limit on
// stored names does not apply here.
TEST(IniLookup, StrLenCountsUpToTheTerminator) {
  const std::string long300(300, 'x');
  struct Case {
    const char *text;
    int length;
  } cases[] = {{NULL, 0}, {"", 0}, {"a", 1}, {"PosX", 4}, {"a\xff", 2}, {long300.c_str(), 300}};
  for (const Case &c : cases) {
    EXPECT_EQ(IniStrLen(c.text), c.length) << (c.text ? c.text : "(null)");
  }
}

// Each text is held in a buffer of exactly its own size, so that a read past either
// terminator shows up under the address sanitizer.
TEST(IniLookup, MatchFunctions) {
  // The rows fit a comparison of the positions 0 to length inclusive. "PosX" against "PosXY" at 4
  // fails at position 4, terminator against "Y"; "PosXYZ" against "PosX" at 2 passes, as "Pos" is
  // all that is compared. Lengths below 1 or above 260 give 0 even for equal texts.
  struct Case {
    const char *query;
    const char *name;
    int length;
    int exact;
    int noCase;
  } cases[] = {
      {"PosX", "PosX", 4, 1, 1},   {"posx", "PosX", 4, 0, 1},   {"PosX", "PosXY", 4, 0, 0},
      {"PosXY", "PosX", 5, 0, 0},  {"Pos", "PosX", 3, 0, 0},    {"a1_[", "A1_[", 4, 0, 1},
      {"\xe9", "\xc9", 1, 0, 0},   {"@", "`", 1, 0, 0},  // neighbours of the letters do not fold
      {"[", "{", 1, 0, 0},         {"", "PosX", 0, 0, 0},       {"PosX", "", 4, 0, 0},
      {"PosX", "PosX", 0, 0, 0},   {"PosX", "PosX", -1, 0, 0},  {"PosX", "PosX", 261, 0, 0},
      {"PosX", "PosX", 260, 1, 1},  // a length past the query stops at the common end
      {"PosX", "PosXYZ", 6, 0, 0}, {"PosXYZ", "PosX", 2, 1, 1},  // only the positions up to the
                                                                 // length are compared
  };
  for (const Case &c : cases) {
    // For "PosX" this is 5 bytes, so the row with length 260 has to stop at the terminator in
    // position 4.
    std::unique_ptr<char[]> query(new char[strlen(c.query) + 1]);
    std::unique_ptr<char[]> name(new char[strlen(c.name) + 1]);
    strcpy(query.get(), c.query);
    strcpy(name.get(), c.name);
    std::string row = std::string(c.query) + " / " + c.name + " / " + std::to_string(c.length);
    EXPECT_EQ(IniMatchExact(query.get(), name.get(), c.length), c.exact) << row;
    EXPECT_EQ(IniMatchNoCase(query.get(), name.get(), c.length), c.noCase) << row;
  }
  // The length 1 is valid, so each 0 here comes from the null argument, tried on either side.
  EXPECT_EQ(IniMatchExact(NULL, "a", 1), 0);
  EXPECT_EQ(IniMatchExact("a", NULL, 1), 0);
  EXPECT_EQ(IniMatchNoCase(NULL, "a", 1), 0);
  EXPECT_EQ(IniMatchNoCase("a", NULL, 1), 0);
}

// Every byte value folds to itself except the 26 lower-case letters.
TEST(IniLookup, NoCaseFoldsOnlyAsciiLetters) {
  // Both loops start at 1 because a zero byte would be the terminator and make the text empty,
  // which never matches.
  for (int c = 1; c < 256; c++) {
    for (int d = 1; d < 256; d++) {
      char query[2] = {static_cast<char>(c), '\0'}, name[2] = {static_cast<char>(d), '\0'};
      // The fold is worked out on the int values 1 to 255, so bytes from 128 up do not turn
      // negative: "a" (97) becomes 65, while 0xE9 (233) stays as it is.
      int fold = c >= 'a' && c <= 'z' ? c - 32 : c;
      int foldD = d >= 'a' && d <= 'z' ? d - 32 : d;
      // ASSERT ends the test at the first wrong pair, where EXPECT could report up to 255 x 255 of
      // them.
      ASSERT_EQ(IniMatchNoCase(query, name, 1), fold == foldD ? 1 : 0) << c << " " << d;
    }
  }
}

}  // namespace
