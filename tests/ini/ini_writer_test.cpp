// Writing a file line by line.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <filesystem>
#include <string>

#include "file_ops.h"
#include "ini.h"
#include "ini_test_util.h"
#include "platform.h"
#include "test_support.h"

namespace {

const std::string kRule(36, '=');
const std::string kTitle = "                QZT.INI pour QZT v1.00";
const std::string kCredit = "               Korvalith, catalogue de CD";

// Writes a whole settings file line by line and checks the object, then the bytes. Nine of the
// eleven lines are entered: four comments, two sections and three keys. The two blank lines go
// through IniWriteRaw, which writes its text without entering anything.
TEST(IniWriter, SettingsSaveWritesElevenLines) {
  ScratchFolder folder;
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(IniCreate(ini.get(), "QZT.ini"), 1);
  EXPECT_EQ(IniWriteComment(ini.get(), kRule.c_str()), 1);
  EXPECT_EQ(IniWriteComment(ini.get(), kTitle.c_str()), 1);
  EXPECT_EQ(IniWriteComment(ini.get(), kCredit.c_str()), 1);
  EXPECT_EQ(IniWriteComment(ini.get(), kRule.c_str()), 1);
  EXPECT_EQ(IniWriteRaw(ini.get(), "\n"), 1);
  EXPECT_EQ(IniWriteSection(ini.get(), "POSITION"), 1);
  EXPECT_EQ(IniWriteKey(ini.get(), "PosX", "152"), 1);
  EXPECT_EQ(IniWriteKey(ini.get(), "PosY", "96"), 1);
  EXPECT_EQ(IniWriteRaw(ini.get(), "\n"), 1);
  EXPECT_EQ(IniWriteSection(ini.get(), "CONFIG"), 1);
  EXPECT_EQ(IniWriteKey(ini.get(), "DataCD", "QZT.cdd"), 1);
  EXPECT_EQ(ini->commentCount, 4u);
  EXPECT_EQ(ini->sectionCount, 2u);
  EXPECT_EQ(ini->keyCount, 3u);
  EXPECT_EQ(TablesOf(*ini).comments, (std::vector<std::string>{kRule, kTitle, kCredit, kRule}));
  EXPECT_EQ(TablesOf(*ini).sections, (std::vector<std::string>{"POSITION", "CONFIG"}));
  const char *names[] = {"PosX", "PosY", "DataCD"};
  for (unsigned i = 0; i < 3; i++) {
    EXPECT_STREQ(ini->keys[i].name, names[i]);
    EXPECT_STREQ(ini->keys[i].value, "") << "a written key's value is not entered";
    EXPECT_EQ(ini->keys[i].used, 1);
  }
  EXPECT_STREQ(ini->path, "QZT.ini");
  EXPECT_STREQ(ini->title, "QZT.ini");
  ASSERT_EQ(IniClose(ini.get()), 1);
  // The close clears isOpen but leaves writeMode at 1, which tells a written object from a closed
  // one that was read; CreateRefusals shows that a new create on it is refused.
  EXPECT_EQ(ini->writeMode, 1);
  EXPECT_EQ(ini->isOpen, 0);
  EXPECT_EQ(ReadFileBytes("QZT.ini"), ";" + kRule + "\r\n;" + kTitle + "\r\n;" + kCredit + "\r\n;" +
                                          kRule +
                                          "\r\n\r\n[POSITION]\r\nPosX=152\r\nPosY=96\r\n"
                                          "\r\n[CONFIG]\r\nDataCD=QZT.cdd\r\n");
}

// The old file is removed, not emptied: a second name of it keeps the old contents.
TEST(IniWriter, CreateStartsAnEmptyFileInPlaceOfTheOld) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.ini", "old contents\r\n"));
  // Both names now lead to the same file data. Had the create emptied that file, other-name.ini
  // would read back empty as well; removing the name QZT.ini leaves the data to the second name.
  std::filesystem::create_hard_link("QZT.ini", "other-name.ini");
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(IniCreate(ini.get(), "QZT.ini"), 1);
  EXPECT_TRUE(PathExists("QZT.ini"));
  EXPECT_EQ(ReadFileBytes("QZT.ini"), "");
  EXPECT_EQ(ini->writeMode, 1);
  EXPECT_EQ(ini->isOpen, 1);
  EXPECT_NE(ini->file, nullptr);
  EXPECT_EQ(IniWriteSection(ini.get(), "S"), 1);
  ASSERT_EQ(IniClose(ini.get()), 1);
  EXPECT_EQ(ReadFileBytes("QZT.ini"), "[S]\r\n");
  EXPECT_EQ(ReadFileBytes("other-name.ini"), "old contents\r\n");
}

// The counts start again from 0, though earlier entries stay in the tables.
TEST(IniWriter, CreateOnAClosedReadObjectStartsItsCountsAgain) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("in.ini", ";c\n[A]\n[B]\nK=1\n"));
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(IniLoad(ini.get(), "in.ini"), 1);
  ASSERT_EQ(IniClose(ini.get()), 1);
  ASSERT_EQ(IniCreate(ini.get(), "out.ini"), 1);
  EXPECT_EQ(ini->sectionCount, 0u);
  EXPECT_EQ(ini->keyCount, 0u);
  EXPECT_EQ(ini->commentCount, 0u);
  // 3 bytes for ";c" with its line end and 4 for each of the other three lines make 15.
  EXPECT_EQ(ini->size, 15) << "the size of the loaded file stays";
  // Only the counts tell which entries are valid: section 1 still reads "B" from the loaded file
  // with the count at 0. The tables must therefore be read through their counts, as TablesOf does.
  EXPECT_STREQ(ini->sections[1].name, "B");
  EXPECT_STREQ(ini->path, "out.ini");
  EXPECT_EQ(IniWriteKey(ini.get(), "L", "2"), 1);
  EXPECT_STREQ(ini->keys[0].name, "L");
  EXPECT_STREQ(ini->keys[0].value, "1") << "the value field is left as it was";
  IniClose(ini.get());
}

// Sets up objects in four states: closed, reading, writing and written. The closed one is refused
// for its paths, the other three for their state, even when the path is the one they already use.
TEST(IniWriter, CreateRefusals) {
  ScratchFolder folder;
  const std::string directory(200, 'd');
  // 200 + 1 + 59 = 260 characters, one too many. The file exists because a create removes the old
  // file: a refusal that came after the removal would lose it.
  const std::string path260 = directory + "/" + std::string(59, 'f');
  ASSERT_TRUE(std::filesystem::create_directory(directory));
  ASSERT_TRUE(WriteFileBytes(path260, "kept"));
  ASSERT_TRUE(WriteFileBytes("loaded.ini", "kept"));
  ASSERT_TRUE(WriteFileBytes("first.ini", ""));

  std::unique_ptr<IniFile> closed = NewIniFile(), reading = NewIniFile();
  std::unique_ptr<IniFile> writing = NewIniFile(), written = NewIniFile();
  ASSERT_EQ(IniLoad(reading.get(), "loaded.ini"), 1);
  ASSERT_EQ(IniCreate(writing.get(), "first.ini"), 1);
  ASSERT_EQ(IniWriteComment(writing.get(), "first"), 1);
  ASSERT_EQ(IniCreate(written.get(), "done.ini"), 1);
  ASSERT_EQ(IniClose(written.get()), 1);
  struct Case {
    const char *what;
    IniFile *ini;
    const char *path;
  } cases[] = {
      {"empty path", closed.get(), ""},
      {"null path", closed.get(), NULL},
      {"path of 260 characters", closed.get(), path260.c_str()},
      {"missing folder", closed.get(), "missing/out.ini"},
      {"reading object", reading.get(), "loaded.ini"},
      {"second create, same path", writing.get(), "first.ini"},
      {"second create, other path", writing.get(), "other.ini"},
      {"written object", written.get(), "done.ini"},
  };
  for (const Case &c : cases) {
    std::string before = BytesOf(*c.ini);
    // The folder listing catches what the object's bytes cannot: a file such as other.ini made, or
    // an old one removed, by a create that then returns 0.
    std::string folderBefore = ListCurrentFolder();
    EXPECT_EQ(IniCreate(c.ini, c.path), 0) << c.what;
    EXPECT_EQ(BytesOf(*c.ini), before) << c.what;
    EXPECT_EQ(ListCurrentFolder(), folderBefore) << c.what;
  }
  EXPECT_EQ(ReadFileBytes(path260), "kept");
  EXPECT_EQ(IniWriteComment(closed.get(), "x"), 0) << "a refused create leaves no stream";
  IniClose(reading.get());
  EXPECT_EQ(ReadFileBytes("loaded.ini"), "kept");
  // The refused creates must not disturb the open stream: the comment written before them still
  // arrives when the object is closed.
  ASSERT_EQ(IniClose(writing.get()), 1);
  EXPECT_EQ(ReadFileBytes("first.ini"), ";first\r\n");
  EXPECT_EQ(ReadFileBytes("done.ini"), "");
}

// Line writers refuse empty texts, and write everything else exactly as given.
TEST(IniWriter, LineWritersWriteTheirLines) {
  // write is a plain function pointer, which a lambda without captures converts to. result is the
  // sum of the return values where a case makes several calls, so 2 for the bare text and its
  // section. bytes is the whole file, and entered the tables, where a key's value stays empty.
  // Texts are not escaped: a ']' in a section name or a '=' in a key name goes to the file
  // unchanged.
  struct Case {
    const char *what;
    int (*write)(IniFile *);
    int result;
    const char *bytes;
    IniTables entered;
  } cases[] = {
      {"comment",
       [](IniFile *ini) { return IniWriteComment(ini, " a=b [c] "); },
       1,
       "; a=b [c] \r\n",
       {{" a=b [c] "}, {}, {}}},
      {"comment with a line end inside",
       [](IniFile *ini) { return IniWriteComment(ini, "one\ntwo"); },
       1,
       ";one\r\ntwo\r\n",
       {{"one\ntwo"}, {}, {}}},
      {"empty comment", [](IniFile *ini) { return IniWriteComment(ini, ""); }, 0, "", {}},
      {"section",
       [](IniFile *ini) { return IniWriteSection(ini, "a]b"); },
       1,
       "[a]b]\r\n",
       {{}, {"a]b"}, {}}},
      {"empty section", [](IniFile *ini) { return IniWriteSection(ini, ""); }, 0, "", {}},
      {"key",
       [](IniFile *ini) { return IniWriteKey(ini, "a=b", " v "); },
       1,
       "a=b= v \r\n",
       {{}, {}, {{"a=b", ""}}}},
      {"key with an empty value",
       [](IniFile *ini) { return IniWriteKey(ini, "K", ""); },
       0,
       "",
       {}},
      {"key with an empty name", [](IniFile *ini) { return IniWriteKey(ini, "", "v"); }, 0, "", {}},
      {"bytes above 127",
       [](IniFile *ini) { return IniWriteKey(ini, "\xc9t\xe9", "\xff"); },
       1,
       "\xc9t\xe9=\xff\r\n",
       {{}, {}, {{"\xc9t\xe9", ""}}}},
      {"bare text then a line",
       [](IniFile *ini) { return IniWriteRaw(ini, "bare") + IniWriteSection(ini, "S"); },
       2,
       "bare[S]\r\n",
       {{}, {"S"}, {}}},
      {"empty raw text", [](IniFile *ini) { return IniWriteRaw(ini, ""); }, 1, "", {}},
      {"raw text", [](IniFile *ini) { return IniWriteRaw(ini, ";\n\r\t"); }, 1, ";\r\n\r\t", {}},
      {"integers",
       [](IniFile *ini) {
         // Four successful writes add up to the result 4. Numbers get no line end of their own, so
         // 0 and INT_MIN stand together in the expected bytes as 0-2147483648.
         return IniWriteInt(ini, -5) + IniWriteRaw(ini, "\n") + IniWriteInt(ini, 0) +
                IniWriteInt(ini, INT_MIN);
       },
       4,
       "-5\r\n0-2147483648",
       {}},
      {"floats",
       [](IniFile *ini) {
         // Seven writes, four numbers and three blanks. Each number gets six decimals: 0.1f is
         // slightly more than 0.1 and still comes out as 0.100000, and 123456 is written without
         // an exponent.
         return IniWriteFloat(ini, 2.5f) + IniWriteRaw(ini, " ") + IniWriteFloat(ini, 0.1f) +
                IniWriteRaw(ini, " ") + IniWriteFloat(ini, -1.0f) + IniWriteRaw(ini, " ") +
                IniWriteFloat(ini, 123456.0f);
       },
       7,
       "2.500000 0.100000 -1.000000 123456.000000",
       {}},
  };
  for (const Case &c : cases) {
    // A new folder and object for each case let the file start empty and the counts at 0, so each
    // comparison covers only that case's writes.
    ScratchFolder folder;
    std::unique_ptr<IniFile> ini = NewIniFile();
    ASSERT_EQ(IniCreate(ini.get(), "out.ini"), 1) << c.what;
    EXPECT_EQ(c.write(ini.get()), c.result) << c.what;
    IniTables entered = TablesOf(*ini);
    for (auto &key : entered.keys) key.second = "";  // values are not entered
    EXPECT_EQ(entered, c.entered) << c.what;
    ASSERT_EQ(IniClose(ini.get()), 1) << c.what;
    EXPECT_EQ(ReadFileBytes("out.ini"), c.bytes) << c.what;
  }
}

// The 201st entry of each table is written but not entered, each table judged on its own.
TEST(IniWriter, FullTablesStillGetTheirLinesWritten) {
  ScratchFolder folder;
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(IniCreate(ini.get(), "out.ini"), 1);
  std::string expected;
  for (int i = 1; i <= INI_MAX_ENTRIES + 1; i++) {
    std::string n = std::to_string(i);
    ASSERT_EQ(IniWriteSection(ini.get(), ("s" + n).c_str()), 1) << i;
    expected += "[s" + n + "]\r\n";
  }
  // Sections are filled first and alone, so that the comments and keys that follow show that a
  // full section table does not keep them out.
  EXPECT_EQ(ini->sectionCount, static_cast<unsigned>(INI_MAX_ENTRIES));
  EXPECT_EQ(ini->commentCount, 0u);
  for (int i = 1; i <= INI_MAX_ENTRIES + 1; i++) {
    std::string n = std::to_string(i);
    ASSERT_EQ(IniWriteComment(ini.get(), ("c" + n).c_str()), 1) << i;
    ASSERT_EQ(IniWriteKey(ini.get(), ("k" + n).c_str(), n.c_str()), 1) << i;
    expected += ";c" + n + "\r\nk" + n + "=" + n + "\r\n";
  }
  EXPECT_EQ(ini->commentCount, static_cast<unsigned>(INI_MAX_ENTRIES));
  EXPECT_EQ(ini->keyCount, static_cast<unsigned>(INI_MAX_ENTRIES));
  // Index 199 is the last entry; it must still hold number 200, not be overwritten by number 201.
  EXPECT_STREQ(ini->sections[199].name, "s200");
  EXPECT_STREQ(ini->comments[199].text, "c200");
  EXPECT_STREQ(ini->keys[199].name, "k200");
  ASSERT_EQ(IniClose(ini.get()), 1);
  EXPECT_EQ(ReadFileBytes("out.ini"), expected);
}

// The file gets the whole text; the entry keeps the first 259 characters.
TEST(IniWriter, LongTextsAreWrittenWholeAndEnteredCut) {
  // 259 is the longest text entered whole and 260 the first one cut, while the file must get the
  // full length in each case.
  struct Case {
    size_t length;
    size_t entered;
  } cases[] = {{259, 259}, {260, 259}, {261, 259}, {1000, 259}};
  for (const Case &c : cases) {
    ScratchFolder folder;
    const std::string text(c.length, 't');
    std::unique_ptr<IniFile> ini = NewIniFile();
    ASSERT_EQ(IniCreate(ini.get(), "out.ini"), 1);
    EXPECT_EQ(IniWriteComment(ini.get(), text.c_str()), 1) << c.length;
    EXPECT_EQ(IniWriteSection(ini.get(), text.c_str()), 1) << c.length;
    EXPECT_EQ(IniWriteKey(ini.get(), text.c_str(), text.c_str()), 1) << c.length;
    EXPECT_EQ(ini->comments[0].text, text.substr(0, c.entered)) << c.length;
    EXPECT_EQ(ini->sections[0].name, text.substr(0, c.entered)) << c.length;
    EXPECT_EQ(ini->keys[0].name, text.substr(0, c.entered)) << c.length;
    ASSERT_EQ(IniClose(ini.get()), 1);
    // For 1000 characters the file has 1003 bytes of comment line, 1004 of section line and 2003
    // of key line, 4010 in all.
    EXPECT_EQ(ReadFileBytes("out.ini"),
              ";" + text + "\r\n[" + text + "]\r\n" + text + "=" + text + "\r\n")
        << c.length;
  }
}

// On a loaded file the bare writers pass their test but the read-only stream takes nothing.
TEST(IniWriter, BareWritersOnALoadedFileChangeNothing) {
  ScratchFolder folder;
  const std::string contents = "[S]\r\nK=1\r\n";
  ASSERT_TRUE(WriteFileBytes("in.ini", contents));
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(IniLoad(ini.get(), "in.ini"), 1);
  std::string before = BytesOf(*ini);
  // A return of 1 here means only that the call was accepted, not that text reached the file; the
  // three line writers below check more and return 0.
  EXPECT_EQ(IniWriteInt(ini.get(), -5), 1);
  EXPECT_EQ(IniWriteFloat(ini.get(), 2.5f), 1);
  EXPECT_EQ(IniWriteRaw(ini.get(), "raw\n"), 1);
  EXPECT_EQ(IniWriteComment(ini.get(), "c"), 0);
  EXPECT_EQ(IniWriteSection(ini.get(), "T"), 0);
  EXPECT_EQ(IniWriteKey(ini.get(), "L", "2"), 0);
  EXPECT_EQ(BytesOf(*ini), before);
  EXPECT_EQ(IniGetInt(ini.get(), "K", MATCH_EXACT), 1);
  ASSERT_EQ(IniClose(ini.get()), 1);
  EXPECT_EQ(ReadFileBytes("in.ini"), contents);
}

// What the writer puts down, the parser reads back.
TEST(IniWriter, WrittenFileLoadsBack) {
  ScratchFolder folder;
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(IniCreate(ini.get(), "QZT.ini"), 1);
  IniWriteComment(ini.get(), " rule ");
  IniWriteRaw(ini.get(), "\n");
  IniWriteSection(ini.get(), "POSITION");
  IniWriteKey(ini.get(), "PosX", "152");
  // PosY is put together from a raw name, an integer and a raw line end. The writing object enters
  // nothing for it, yet the file holds an ordinary line, PosY=-96, which the parser reads as a
  // key.
  IniWriteRaw(ini.get(), "PosY=");
  IniWriteInt(ini.get(), -96);
  IniWriteRaw(ini.get(), "\n");
  IniWriteSection(ini.get(), "CONFIG");
  IniWriteKey(ini.get(), "DataCD", "QZT.cdd");
  ASSERT_EQ(IniClose(ini.get()), 1);
  // A fresh object starts with empty tables, so each entry compared below comes from the file.
  std::unique_ptr<IniFile> back = NewIniFile();
  ASSERT_EQ(IniLoad(back.get(), "QZT.ini"), 1);
  EXPECT_EQ(TablesOf(*back),
            (IniTables{{" rule "},
                       {"POSITION", "CONFIG"},
                       {{"PosX", "152"}, {"PosY", "-96"}, {"DataCD", "QZT.cdd"}}}));
  EXPECT_EQ(IniGetInt(back.get(), "PosY", MATCH_EXACT), -96);
  IniClose(back.get());
}

// A caller that must know its file reached the disk before it replaces an older one asks the
// component, which answers only for an object that is writing.
TEST(IniWriter, FlushPushesAWritingObjectToTheDiskAndRefusesEveryOtherState) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("in.ini", "K=1\n"));
  std::unique_ptr<IniFile> ini = NewIniFile();
  EXPECT_EQ(IniFlush(ini.get()), 0) << "closed";
  ASSERT_EQ(IniLoad(ini.get(), "in.ini"), 1);
  EXPECT_EQ(IniFlush(ini.get()), 0) << "reading";
  IniClose(ini.get());

  std::unique_ptr<IniFile> writing = NewIniFile();
  ASSERT_EQ(IniCreate(writing.get(), "out.ini"), 1);
  ASSERT_EQ(IniWriteKey(writing.get(), "PosX", "12"), 1);
  EXPECT_EQ(IniFlush(writing.get()), 1) << "writing";
  // The file is read by its name while the writer still has it open, so the line can be seen only
  // if the flush has passed it out of the stream's buffer.
  EXPECT_EQ(ReadFileBytes("out.ini"), "PosX=12\r\n") << "on disk before the close";
  // The fault makes the flush report 0 although the object is writing. It is cleared before the
  // close, which has to succeed.
  FailFileStepAfter(FILE_STEP_FLUSH, 0);
  EXPECT_EQ(IniFlush(writing.get()), 0) << "a flush that fails";
  ClearFileFaults();
  ASSERT_EQ(IniClose(writing.get()), 1);
  EXPECT_EQ(IniFlush(writing.get()), 0) << "written";
}

// The settings save writes into a file that it created itself: the writer takes that stream as
// it is, deletes nothing, and closes it with the object.
TEST(IniWriter, CreateOnStreamWritesThroughTheCallersStream) {
  ScratchFolder folder;
  FILE *stream = OpenStream("beside.ini", "wt+");
  ASSERT_NE(stream, nullptr);
  // The refusals use the same stream that the accepted create gets afterwards, so they must leave
  // it open and usable; until a create succeeds, the stream stays the caller's.
  std::unique_ptr<IniFile> refused = NewIniFile();
  EXPECT_EQ(IniCreateOnStream(refused.get(), NULL, "beside.ini"), 0) << "no stream";
  const std::string longPath(INI_TEXT_MAX, 'a');
  EXPECT_EQ(IniCreateOnStream(refused.get(), stream, longPath.c_str()), 0) << "a path too long";
  EXPECT_EQ(IniCreateOnStream(refused.get(), stream, NULL), 0) << "no path";
  EXPECT_EQ(refused->isOpen, 0);

  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(IniCreateOnStream(ini.get(), stream, "beside.ini"), 1);
  EXPECT_EQ(IniCreateOnStream(ini.get(), stream, "beside.ini"), 0) << "not Closed";
  EXPECT_EQ(IniWriteSection(ini.get(), "CONFIG"), 1);
  EXPECT_EQ(IniWriteKey(ini.get(), "DataCD", "QZT.cdd"), 1);
  EXPECT_STREQ(ini->title, "beside.ini");
  // The test does not close the stream itself: after the accepted create it belongs to the object,
  // and this close ends it.
  ASSERT_EQ(IniClose(ini.get()), 1);
  EXPECT_EQ(ini->writeMode, 1);
  EXPECT_EQ(ReadFileBytes("beside.ini"), "[CONFIG]\r\nDataCD=QZT.cdd\r\n");
}

}  // namespace
