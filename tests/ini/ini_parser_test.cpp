// Loading a file into the object's tables.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <string>

#include "ini.h"
#include "ini_test_util.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

typedef std::pair<std::string, std::string> Key;

const std::string kRule(36, '=');
const std::string kTitle = "                QZT.INI pour QZT v1.00";
const std::string kCredit = "               Korvalith, catalogue de CD";

std::string Repeat(char c, size_t count) { return std::string(count, c); }

// The settings file as the program writes it, with the given line end.
std::string SettingsFile(const std::string &lineEnd) {
  // Eleven lines, of which the two empty ones give no entry, so a load yields four comments, two
  // sections and three keys. Each line, the last included, gets the line end: the CR LF file is
  // exactly 11 bytes longer than the LF one.
  const std::string lines[] = {";" + kRule, ";" + kTitle, ";" + kCredit,   ";" + kRule,
                               "",          "[POSITION]", "PosX=120",      "PosY=80",
                               "",          "[CONFIG]",   "DataCD=QZT.cdd"};
  std::string file;
  for (const std::string &line : lines) file += line + lineEnd;
  return file;
}

// Loads the same lines once with each line end and compares the tables with one expected set: the
// CR of a CR LF pair must not end up in a comment, a section name or a value.
TEST(IniParser, SettingsFileGivesTheSameTablesWithLfAndCrLf) {
  IniTables expected;
  expected.comments = {kRule, kTitle, kCredit, kRule};
  expected.sections = {"POSITION", "CONFIG"};
  expected.keys = {{"PosX", "120"}, {"PosY", "80"}, {"DataCD", "QZT.cdd"}};
  ScratchFolder folder;
  for (const char *lineEnd : {"\n", "\r\n"}) {
    std::string bytes = SettingsFile(lineEnd);
    std::unique_ptr<IniFile> ini = NewIniFile();
    ASSERT_EQ(LoadBytes(ini.get(), bytes, "QZT.ini"), 1) << Printable(lineEnd);
    EXPECT_EQ(TablesOf(*ini), expected) << Printable(lineEnd);
    // The size counts the bytes on disk, carriage returns included, so it differs between the two
    // rounds although the tables are equal.
    EXPECT_EQ(ini->size, (int)bytes.size()) << Printable(lineEnd);
    EXPECT_EQ(ini->writeMode, 0);
    EXPECT_EQ(ini->isOpen, 1);
    EXPECT_STREQ(ini->path, "QZT.ini");
    EXPECT_STREQ(ini->title, "QZT.ini");
    for (unsigned i = 0; i < ini->keyCount; i++) EXPECT_EQ(ini->keys[i].used, 1) << i;
    EXPECT_EQ(IniClose(ini.get()), 1);
  }
}

// The constructs that the scan recognises, each in a small file of its own.
TEST(IniParser, ConstructsGiveTheirEntries) {
  // Each expected value lists comments, sections and keys, in that order. A blank ends a name, and
  // the scan then looks for '=', even on a later line: "K v\nX=1" gives K the value 1, and a name
  // that starts with a blank is empty. A line end after the name makes the next line the value, so
  // "DataCD\nPosX=5" gives DataCD the value PosX=5. A block comment ends at the first slash after
  // its opening: in the case with "a / b" the scan goes on at the blank before b, which gives an
  // empty name with the value 2.
  struct Case {
    std::string input;
    IniTables expected;
  } cases[] = {
      {"PosX = 120 ; left edge\n", {{}, {}, {{"PosX", "120"}}}},
      {"  PosY=80\n", {{}, {}, {{"", "80"}}}},
      {"\tK=1\n", {{}, {}, {{"", "1"}}}},
      {"   \nPosY=80\n", {{}, {}, {{"", "80"}}}},
      {"DataCD=D:/cd/QZT.cdd\n", {{}, {}, {{"DataCD", "D:"}}}},
      {"DataCD\nPosX=5\n", {{}, {}, {{"DataCD", "PosX=5"}}}},
      {"K\n[S]\n", {{}, {}, {{"K", "[S]"}}}},
      {"K\n;c\nL=2\n", {{}, {}, {{"K", ""}, {"L", "2"}}}},
      {"K\n", {{}, {}, {{"K", ""}}}},
      {"K", {}},
      {"K =", {{}, {}, {{"K", ""}}}},
      {"K v\nX=1\n", {{}, {}, {{"K", "1"}}}},
      {"K ; no equals sign anywhere\n", {}},
      {"PosX=\n", {{}, {}, {{"PosX", ""}}}},
      {"K=\t \n", {{}, {}, {{"K", ""}}}},
      {"=5\n", {{}, {}, {{"", "5"}}}},
      {"K =  a b  \n", {{}, {}, {{"K", "a b"}}}},
      {"K=a=b\n", {{}, {}, {{"K", "a=b"}}}},
      {"K=1;c\nL=2/c\nM=3\n", {{}, {}, {{"K", "1"}, {"L", "2"}, {"M", "3"}}}},
      {"K=v   ;x\n", {{}, {}, {{"K", "v"}}}},
      {"]x=1\n*=2\n", {{}, {}, {{"]x", "1"}, {"*", "2"}}}},
      {"K=1\n\n\nL=2", {{}, {}, {{"K", "1"}, {"L", "2"}}}},
      {"K=v\rX\n\rK=1\n", {{}, {}, {{"K", "v\rX"}, {"\rK", "1"}}}},
      {"K=\xff\xfe\n[S]\n", {{}, {"S"}, {{"K", "\xff\xfe"}}}},
      {std::string("K=a\0b\nL=1\n", 10), {{}, {}, {{"K", "a"}, {"L", "1"}}}},
      {"/* old */PosX=7\n", {{}, {}, {{"PosX", "7"}}}},
      {"/*/PosX=1\n", {{}, {}, {{"PosX", "1"}}}},
      {"/* a / b */X=2\n", {{}, {}, {{"", "2"}}}},
      {"/*\n[S]\n;c\n*/K=1\n", {{}, {}, {{"K", "1"}}}},
      {"// line comment\nK=v\n", {{}, {}, {{"K", "v"}}}},
      {"/xK=1\n/\nL=2\n", {{}, {}, {{"K", "1"}, {"L", "2"}}}},
      {"/", {}},
      {"[CONFIG] more words\nK=1\n", {{}, {"CONFIG"}, {{"K", "1"}}}},
      {"[S]tail=1\n", {{}, {"S"}, {}}},
      {"[A\nB]\n", {{}, {"A\nB"}, {}}},
      {"[]\n[ S ]\n", {{}, {"", " S "}, {}}},
      {"[S", {{}, {"S"}, {}}},
      {"[S]", {{}, {"S"}, {}}},
      {";", {{""}, {}, {}}},
      {";\n; a=b [c] /d ;\n", {{"", " a=b [c] /d ;"}, {}, {}}},
      {";x\r\n;y\r", {{"x", "y\r"}, {}, {}}},
      {"", {}},
      {"\n\n\n", {}},
  };
  ScratchFolder folder;
  for (const Case &c : cases) {
    EXPECT_EQ(LoadTables(c.input), c.expected) << "input: " << Printable(c.input);
  }
}

// 201 constructs of one kind: the first 200 are entered, and the 201st is scanned again from
// the character after the one that would have started it.
TEST(IniParser, FullTablesDropTheStartingCharacter) {
  std::string comments, keys, sections;
  IniTables fullComments, fullKeys, fullSections;
  for (int i = 1; i <= INI_MAX_ENTRIES; i++) {
    std::string n = std::to_string(i);
    comments += ";c" + n + "\n";
    fullComments.comments.push_back("c" + n);
    keys += "k" + n + "=" + n + "\n";
    fullKeys.keys.emplace_back("k" + n, n);
    sections += "[s" + n + "]\n";
    fullSections.sections.push_back("s" + n);
  }
  // In ";K=v" only the ';' is dropped, so K=v is read as a key.
  fullComments.keys = {{"K", "v"}};
  // With the key table full, each character of k201=v is dropped in turn until the ';', which
  // starts the comment "note [x]". Then [S] is entered as a section, the rest of its line is
  // skipped, and k202=2 is dropped in the same way.
  fullKeys.comments = {"note [x]"};
  fullKeys.sections = {"S"};
  // Only the '[' of [s201] is dropped; s201] is then read as a key name, and the file ends before
  // any value, which leaves it empty.
  fullSections.keys = {{"s201]", ""}};
  struct Case {
    const char *what;
    std::string input;
    const IniTables &expected;
  } cases[] = {
      {"201 comments", comments + ";K=v\n", fullComments},
      {"201 keys", keys + "k201=v;note [x]\n[S] z=1\nk202=2\n", fullKeys},
      {"201 sections", sections + "[s201]\n", fullSections},
  };
  ScratchFolder folder;
  for (const Case &c : cases) {
    std::unique_ptr<IniFile> ini = NewIniFile();
    ASSERT_EQ(LoadBytes(ini.get(), c.input), 1) << c.what;
    EXPECT_EQ(TablesOf(*ini), c.expected) << c.what;
    // TablesOf stops at INI_MAX_ENTRIES whatever the counts say, so a count that ran past its
    // table would show only here.
    EXPECT_LE(ini->commentCount, (unsigned)INI_MAX_ENTRIES) << c.what;
    EXPECT_LE(ini->sectionCount, (unsigned)INI_MAX_ENTRIES) << c.what;
    EXPECT_LE(ini->keyCount, (unsigned)INI_MAX_ENTRIES) << c.what;
    IniClose(ini.get());
  }
}

// A text loop takes up to 261 characters and stores 259; the next construct starts after.
TEST(IniParser, LongTextsKeepTheirFirst259Characters) {
  const std::string c259 = Repeat('c', 259), s259 = Repeat('s', 259);
  const std::string k259 = Repeat('k', 259), v259 = Repeat('v', 259);
  // With 300 characters after the ';' the loop takes 261, and the 39 left over become a key name
  // whose value is the next line, K=1. A long section name leaves no such key, since the rest of
  // its line is skipped. A value uses up one character more: 262 v's leave nothing, 263 leave one
  // v that starts a new key. The last case shows that the cut comes before the trimming: 258 v's
  // and one blank are kept, then the blank is removed.
  struct Case {
    std::string input;
    IniTables expected;
  } cases[] = {
      {";" + Repeat('c', 259) + "\nK=1\n", {{c259}, {}, {{"K", "1"}}}},
      {";" + Repeat('c', 260) + "\nK=1\n", {{c259}, {}, {{"K", "1"}}}},
      {";" + Repeat('c', 261) + "\nK=1\n", {{c259}, {}, {{"K", "1"}}}},
      {";" + Repeat('c', 262) + "\nK=1\n", {{c259}, {}, {{"c", "K=1"}}}},
      {";" + Repeat('c', 300) + "\nK=1\n", {{c259}, {}, {{Repeat('c', 39), "K=1"}}}},
      {"[" + Repeat('s', 259) + "]\nK=1\n", {{}, {s259}, {{"K", "1"}}}},
      {"[" + Repeat('s', 260) + "]\nK=1\n", {{}, {s259}, {{"K", "1"}}}},
      {"[" + Repeat('s', 261) + "]\nK=1\n", {{}, {s259}, {{"K", "1"}}}},
      {"[" + Repeat('s', 262) + "]\nK=1\n", {{}, {s259}, {{"K", "1"}}}},
      {"[" + Repeat('s', 300) + "\nK=1\n", {{}, {s259}, {{"K", "1"}}}},
      {"[" + Repeat('s', 260) + "\n]K=1\n", {{}, {Repeat('s', 259)}, {{"]K", "1"}}}},
      {Repeat('k', 259) + "=v\n", {{}, {}, {{k259, "v"}}}},
      {Repeat('k', 260) + "=v\n", {{}, {}, {{k259, "v"}}}},
      {Repeat('k', 261) + "=v\n", {{}, {}, {{k259, "v"}}}},
      {Repeat('k', 262) + "=v\n", {{}, {}, {{k259, "=v"}}}},
      {Repeat('k', 261) + " x=v\n", {{}, {}, {{k259, "v"}}}},
      {"K=" + Repeat('v', 259) + "\nL=1\n", {{}, {}, {{"K", v259}, {"L", "1"}}}},
      {"K=" + Repeat('v', 260) + "\nL=1\n", {{}, {}, {{"K", v259}, {"L", "1"}}}},
      {"K=" + Repeat('v', 261) + "\nL=1\n", {{}, {}, {{"K", v259}, {"L", "1"}}}},
      {"K=" + Repeat('v', 262) + "\nL=1\n", {{}, {}, {{"K", v259}, {"L", "1"}}}},
      {"K=" + Repeat('v', 263) + "\nL=1\n", {{}, {}, {{"K", v259}, {"v", "L=1"}}}},
      {"K=" + Repeat('v', 261) + ";x\n;c\n", {{"c"}, {}, {{"K", v259}}}},
      {"K=" + Repeat('v', 258) + "  x\n", {{}, {}, {{"K", Repeat('v', 258)}}}},
  };
  ScratchFolder folder;
  for (const Case &c : cases) {
    EXPECT_EQ(LoadTables(c.input), c.expected) << "input: " << Printable(c.input);
  }
}

// Loads two objects in turn, then closes the first and loads it again with another file: neither
// the end of an earlier scan nor the entries of a.ini may carry over.
TEST(IniParser, EveryLoadScansItsOwnFileAfresh) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("a.ini", ";a\n[A]\nK=1\nL=2\nM=3"));
  ASSERT_TRUE(WriteFileBytes("b.ini", "N=4\n"));
  std::unique_ptr<IniFile> first = NewIniFile(), second = NewIniFile();
  ASSERT_EQ(IniLoad(first.get(), "a.ini"), 1);
  // The first scan ended at the end of its file; that must not end the next one early.
  ASSERT_EQ(IniLoad(second.get(), "b.ini"), 1);
  EXPECT_EQ(TablesOf(*second), (IniTables{{}, {}, {{"N", "4"}}}));
  IniClose(first.get());
  ASSERT_EQ(IniLoad(first.get(), "b.ini"), 1);
  EXPECT_EQ(TablesOf(*first), (IniTables{{}, {}, {{"N", "4"}}}));
  EXPECT_STREQ(first->path, "b.ini");
  EXPECT_STREQ(first->title, "b.ini");
  EXPECT_EQ(first->size, 4);
  IniClose(first.get());
  IniClose(second.get());
}

// A load keeps its stream open with everything read until the close, and IniGetFileHandle hands
// out that same stream, not a second one.
TEST(IniParser, StreamStaysOpenAtTheEndOfTheFile) {
  ScratchFolder folder;
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(LoadBytes(ini.get(), "K=1\r\nL=2\r\n"), 1);
  FILE *stream = IniGetFileHandle(ini.get());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream, ini->file);
  EXPECT_EQ(ftell(stream), 10);
  EXPECT_EQ(getc(stream), EOF);
  EXPECT_EQ(IniClose(ini.get()), 1);
}

// Each refusal must return 0 and leave the object alone: the bytes of the whole structure are
// compared, so a changed path, count or stream pointer fails the case.
TEST(IniParser, RefusalsLeaveTheObjectAsItWas) {
  ScratchFolder folder;
  // Files that exist, so that only the length of their path is refused.
  const std::string directory = Repeat('p', 200);
  // 200 characters, the slash and 59 more make 260, the first length refused; 99 in place of 59
  // make 300. A folder and a file share the length because a single name is commonly limited to
  // 255.
  const std::string path260 = directory + "/" + Repeat('f', 59);
  const std::string path300 = directory + "/" + Repeat('f', 99);
  ASSERT_TRUE(std::filesystem::create_directory(directory));
  ASSERT_TRUE(WriteFileBytes(path260, "K=1\n"));
  ASSERT_TRUE(WriteFileBytes(path300, "K=1\n"));
  ASSERT_EQ(path260.size(), (size_t)INI_TEXT_MAX);
  struct Case {
    const char *what;
    const char *path;
  } cases[] = {
      {"null path", NULL},
      {"empty path", ""},
      {"missing file", "missing.ini"},
      {"a folder", directory.c_str()},
      {"path of 260 characters", path260.c_str()},
      {"path of 300 characters", path300.c_str()},
  };
  for (const Case &c : cases) {
    std::unique_ptr<IniFile> ini = NewIniFile();
    std::string before = BytesOf(*ini);
    EXPECT_EQ(IniLoad(ini.get(), c.path), 0) << c.what;
    EXPECT_EQ(BytesOf(*ini), before) << c.what;
  }
  EXPECT_EQ(ReadFileBytes(path260), "K=1\n");
}

// The longest path accepted: 200 + 1 + 54 + 4 = 259 characters, one less than INI_TEXT_MAX. The
// path must be kept whole, and the title is the part after the last slash.
TEST(IniParser, PathOf259CharactersIsLoaded) {
  ScratchFolder folder;
  const std::string directory = Repeat('d', 200);
  const std::string path = directory + "/" + Repeat('f', 54) + ".ini";
  ASSERT_EQ(path.size(), (size_t)INI_TEXT_MAX - 1);
  ASSERT_TRUE(std::filesystem::create_directory(directory));
  ASSERT_TRUE(WriteFileBytes(path, "K=1\n"));
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(IniLoad(ini.get(), path.c_str()), 1);
  EXPECT_EQ(ini->path, path);
  EXPECT_EQ(ini->title, Repeat('f', 54) + ".ini");
  EXPECT_EQ(TablesOf(*ini), (IniTables{{}, {}, {{"K", "1"}}}));
  IniClose(ini.get());
}

#ifdef _WIN32
// Another program's handle on the file: one that shares it for reading still lets it be read
// (running as root, a read-only attribute alone would stop nothing); one that shares nothing
// keeps it from being opened at all.
int LoadWhileHeld(IniFile *ini, const char *path, DWORD share) {
  // The handle is held only across the load. -1 means that it could not be taken, which keeps a
  // failed set-up apart from the 0 of a refused load.
  HANDLE lock = CreateFileA(path, GENERIC_READ, share, NULL, OPEN_EXISTING, 0, NULL);
  if (lock == INVALID_HANDLE_VALUE) return -1;
  int result = IniLoad(ini, path);
  CloseHandle(lock);
  return result;
}

// With FILE_SHARE_READ the load must succeed beside the other handle; with a share of 0 it is
// refused and must leave the object's bytes as they were.
TEST(IniParser, FileHeldOpenByAnotherProgramIsReadWhenItCanBe) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("in.ini", "K=1\n"));
  struct Case {
    const char *label;
    DWORD share;
    int result;
  } cases[] = {
      {"held for reading, shared for reading", FILE_SHARE_READ, 1},
      {"held without sharing", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<IniFile> ini = NewIniFile();
    std::string before = BytesOf(*ini);
    ASSERT_EQ(LoadWhileHeld(ini.get(), "in.ini", c.share), c.result);
    if (c.result == 0) {
      EXPECT_EQ(BytesOf(*ini), before);
      continue;
    }
    EXPECT_EQ(TablesOf(*ini), (IniTables{{}, {}, {{"K", "1"}}}));
    IniClose(ini.get());
  }
}
#else
// Runs the load in a child process under an unprivileged user, since root may read and write
// any file; the child reports through its exit status.
int LoadAsUnprivilegedUser(const char *path) {
  // Gives 0 for a load refused with the object unchanged and 1 for a load that entered its one
  // key. 7, 8 and 9 mark a wrong state after a load, a changed object after a refusal and a failed
  // change of user; -1 means that the child could not be started or did not exit normally.
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The group goes first, since a process that has given up root may no longer change it. A test
    // run by an ordinary user keeps that user, to whom the file modes apply already.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
    std::unique_ptr<IniFile> ini = NewIniFile();
    std::string before = BytesOf(*ini);
    int result = IniLoad(ini.get(), path);
    if (result == 0) _exit(BytesOf(*ini) == before ? 0 : 8);
    _exit(ini->isOpen == 1 && ini->keyCount == 1 ? 1 : 7);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Reading needs no write access; only a file that cannot be read at all is refused.
TEST(IniParser, ReadOnlyFileIsReadAndUnreadableOneRefused) {
  ScratchFolder folder;
  // The child may run as another user, who needs search permission on the folder to reach the
  // files in it.
  ASSERT_EQ(chmod(".", 0755), 0);
  struct Case {
    const char *path;
    mode_t mode;
    int result;
  } cases[] = {
      {"read-only.ini", 0444, 1},
      {"writable.ini", 0666, 1},
      {"write-only.ini", 0222, 0},
      {"no-access.ini", 0000, 0},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(WriteFileBytes(c.path, "K=1\n"));
    // The mode is set after the contents are written, since a file without write access could not
    // be filled, and with chmod because the umask could cut bits from a mode given at creation.
    ASSERT_EQ(chmod(c.path, c.mode), 0);
    EXPECT_EQ(LoadAsUnprivilegedUser(c.path), c.result) << c.path;
  }
}
#endif

}  // namespace
