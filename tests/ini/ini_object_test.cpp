// The object's four states, what each admits, and the accessors.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>

#include "ini.h"
#include "ini_test_util.h"
#include "test_support.h"

namespace {

// The order is also the index into kStateNames and into the columns of Row, so a new state goes
// before STATE_COUNT and needs an entry in each. The two closed states differ in what the object
// has been through, not in its flags.
enum State { CLOSED, CLOSED_AFTER_READING, READING, WRITING, WRITTEN, STATE_COUNT };
const char *const kStateNames[STATE_COUNT] = {"Closed", "Closed after reading", "Reading",
                                              "Writing", "Written"};

// The expected results in the table below depend on this text: one comment, one section, two keys,
// and a size of 6 + 4 + 5 + 6 = 21 bytes. A change here must be carried over to those rows.
const char kLoadedFile[] = ";note\n[S]\nK=42\nF=2.5\n";

// Puts a new object into the state; the written side has entered one entry in each table.
bool EnterState(IniFile *ini, State state) {
  // Written for every state, even those that do not read it, because the IniLoad row opens it from
  // the closed states as well.
  if (!WriteFileBytes("loaded.ini", kLoadedFile)) return false;
  switch (state) {
    case CLOSED:
      // Nothing to do, provided that the caller passes a new object.
      return true;
    case CLOSED_AFTER_READING:
      return IniLoad(ini, "loaded.ini") == 1 && IniClose(ini) == 1;
    case READING:
      return IniLoad(ini, "loaded.ini") == 1;
    case WRITING:
    case WRITTEN:
      if (IniCreate(ini, "written.ini") != 1) return false;
      if (IniWriteComment(ini, "note") != 1 || IniWriteSection(ini, "S") != 1) return false;
      if (IniWriteKey(ini, "K", "42") != 1) return false;
      // Both written states share the steps above; WRITTEN differs only by the close, which is not
      // reached for WRITING.
      return state == WRITING || IniClose(ini) == 1;
    default:
      return false;
  }
}

// writeMode outlasts the close, which is how WRITTEN is told from CLOSED. CLOSED_AFTER_READING is
// never returned: its flags are those of a new object, so it comes out as CLOSED.
State StateOf(const IniFile &ini) {
  if (ini.writeMode == 0) return ini.isOpen ? READING : CLOSED;
  return ini.isOpen ? WRITING : WRITTEN;
}

// The folder's names and every file's bytes.
std::string FolderSnapshot() {
  // The list of names shows a file that was created or removed, and the bytes show one that was
  // changed. The bytes cover only the three files that the operations use; a row that works on
  // another file needs its name added here.
  std::string snapshot = ListCurrentFolder();
  for (const char *name : {"loaded.ini", "written.ini", "new.ini"}) {
    snapshot += std::string("|") + name + ":" + ReadFileBytes(name);
  }
  return snapshot;
}

// What the output buffer holds before an operation, so that a refused one can be seen not to have
// written to it.
const char kMarker[] = "untouched";

// One signature for all operations: each gets the object and an output buffer, which many ignore,
// and turns its own return type into an int.
typedef std::function<int(IniFile *, char *)> Operation;

struct Row {
  const char *operation;
  // Per state: whether the operation is admitted; a refusal returns 0 and changes nothing.
  bool admitted[STATE_COUNT];
  // Not always distinct from a refusal: IniGetFilePath returns 0 even when admitted, so there only
  // the buffer shows the difference. The IniGetFloat row multiplies by 10 so that 2.5 compares as
  // the whole number 25.
  int result;                // when admitted
  const char *buffer;        // when admitted and not NULL: what the output buffer holds
  // Read only for the states that admit the operation; the entries for the others are fillers that
  // keep the columns in place.
  State after[STATE_COUNT];  // when admitted: the state it leaves
  Operation run;
};

// For operations that leave the object in the state they found it in: each column names its own
// state.
#define SAME \
  { CLOSED, CLOSED_AFTER_READING, READING, WRITING, WRITTEN }

// Each row runs in each state. An admitted operation is checked for its result, its buffer and the
// state it leaves; a refused one for returning 0 and for leaving the buffer, the object and the
// folder as they were.
TEST(IniObject, EachStateAdmitsItsOperations) {
  const int kLoadedSize = static_cast<int>(strlen(kLoadedFile));
  // The five states in the order of kStateNames: Closed, Closed after reading, Reading,
  // Writing, Written.
  // clang-format off
  const Row rows[] = {
      // operation           admitted in the five states          result       buffer        state after                                               run
      {"IniLoad",            {true , true , false, false, false}, 1,           NULL,         {READING, READING, READING, WRITING, WRITTEN},            [](IniFile *ini, char *) { return IniLoad(ini, "loaded.ini"); }},
      {"IniCreate",          {true , true , false, false, false}, 1,           NULL,         {WRITING, WRITING, READING, WRITING, WRITTEN},            [](IniFile *ini, char *) { return IniCreate(ini, "new.ini"); }},
      {"IniGetFileTitle",    {false, false, true , false, false}, 1,           "loaded.ini", SAME,                                                     [](IniFile *ini, char *out) { return IniGetFileTitle(ini, out); }},
      {"IniGetComment 1",    {false, false, true , false, false}, 1,           "note",       SAME,                                                     [](IniFile *ini, char *out) { return IniGetComment(ini, 1, out); }},
      {"IniGetFilePath",     {false, false, true , false, false}, 0,           "loaded.ini", SAME,                                                     [](IniFile *ini, char *out) { return IniGetFilePath(ini, out); }},
      {"IniGetFileSize",     {false, false, true , false, false}, kLoadedSize, NULL,         SAME,                                                     [](IniFile *ini, char *) { return IniGetFileSize(ini); }},
      {"IniGetSectionCount", {false, false, true , false, false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return static_cast<int>(IniGetSectionCount(ini)); }},
      {"IniGetKeyCount",     {false, false, true , false, false}, 2,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return static_cast<int>(IniGetKeyCount(ini)); }},
      {"IniGetCommentCount", {false, false, true , false, false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return static_cast<int>(IniGetCommentCount(ini)); }},
      {"IniGetFileHandle",   {false, false, true , false, false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return static_cast<int>(IniGetFileHandle(ini) == ini->file && ini->file); }},
      {"IniGetString",       {false, false, true , false, false}, 1,           "42",         SAME,                                                     [](IniFile *ini, char *out) { return IniGetString(ini, "K", out, MATCH_EXACT); }},
      {"IniGetInt",          {false, false, true , false, false}, 42,          NULL,         SAME,                                                     [](IniFile *ini, char *) { return IniGetInt(ini, "K", MATCH_EXACT); }},
      {"IniGetFloat",        {false, false, true , false, false}, 25,          NULL,         SAME,                                                     [](IniFile *ini, char *) { return static_cast<int>(IniGetFloat(ini, "F", MATCH_EXACT) * 10); }},
      {"IniHasSection",      {false, false, true , false, false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return IniHasSection(ini, "S", MATCH_EXACT); }},
      {"IniWriteComment",    {false, false, false, true , false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return IniWriteComment(ini, "c"); }},
      {"IniWriteSection",    {false, false, false, true , false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return IniWriteSection(ini, "T"); }},
      {"IniWriteKey",        {false, false, false, true , false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return IniWriteKey(ini, "L", "1"); }},
      {"IniWriteInt",        {false, false, true , true , false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return IniWriteInt(ini, 7); }},
      {"IniWriteFloat",      {false, false, true , true , false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return IniWriteFloat(ini, 7.5f); }},
      {"IniWriteRaw",        {false, false, true , true , false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return IniWriteRaw(ini, "raw\n"); }},
      {"IniFlush",           {false, false, false, true , false}, 1,           NULL,         SAME,                                                     [](IniFile *ini, char *) { return IniFlush(ini); }},
      {"IniClose",           {false, false, true , true , false}, 1,           NULL,         {CLOSED, CLOSED_AFTER_READING, CLOSED, WRITTEN, WRITTEN}, [](IniFile *ini, char *) { return IniClose(ini); }},
  };
  // clang-format on
  for (const Row &row : rows) {
    for (int s = 0; s < STATE_COUNT; s++) {
      State state = static_cast<State>(s);
      std::string where = std::string(row.operation) + " in " + kStateNames[s];
      // A new folder and a new object for every pass, so that what one operation wrote or opened
      // cannot change the outcome of the next.
      ScratchFolder folder;
      std::unique_ptr<IniFile> ini = NewIniFile();
      ASSERT_TRUE(EnterState(ini.get(), state)) << where;
      char buffer[INI_TEXT_MAX];
      strcpy(buffer, kMarker);
      // Both snapshots belong between EnterState and the operation: taken earlier, they would miss
      // the changes that entering the state makes, and every refusal would seem to have altered
      // something.
      std::string objectBefore = BytesOf(*ini);
      std::string folderBefore = FolderSnapshot();
      int result = row.run(ini.get(), buffer);
      if (row.admitted[s]) {
        EXPECT_EQ(result, row.result) << where;
        if (row.buffer != NULL) {
          EXPECT_STREQ(buffer, row.buffer) << where;
        }
        // StateOf reports both closed states as CLOSED, so the expected state has to be reduced in
        // the same way before the two are compared.
        State expectedAfter = row.after[s] == CLOSED_AFTER_READING ? CLOSED : row.after[s];
        EXPECT_EQ(StateOf(*ini), expectedAfter) << where;
      } else {
        EXPECT_EQ(result, 0) << where;
        EXPECT_STREQ(buffer, kMarker) << where;
        // Comparing all bytes of the object also catches a change in a field that no accessor
        // returns.
        EXPECT_EQ(BytesOf(*ini), objectBefore) << where;
        EXPECT_EQ(FolderSnapshot(), folderBefore) << where;
      }
      // The flag is read afresh because the operation may have opened or closed the object, so the
      // state entered at the start no longer tells.
      if (ini->isOpen) IniClose(ini.get());
    }
  }
}

// The text is everything after the first semicolon: "; second" keeps its leading blank and
// ";third;" its last semicolon. The key line in between does not use up a number.
TEST(IniObject, CommentsAreNumberedFromOneInFileOrder) {
  ScratchFolder folder;
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(LoadBytes(ini.get(), ";first\nK=1\n; second\n;third;\n"), 1);
  EXPECT_EQ(IniGetCommentCount(ini.get()), 3u);
  struct Case {
    // 0 and 0xFFFFFFFF are the values at which unsigned arithmetic wraps: 0 - 1 gives 0xFFFFFFFF,
    // and 0xFFFFFFFF + 1 gives 0. Both must be refused with the buffer untouched, like 4, the
    // first number past the end.
    unsigned number;
    int result;
    const char *text;
  } cases[] = {
      {0, 0, kMarker},  {1, 1, "first"}, {2, 1, " second"},
      {3, 1, "third;"}, {4, 0, kMarker}, {0xFFFFFFFFu, 0, kMarker},
  };
  for (const Case &c : cases) {
    char text[INI_TEXT_MAX];
    strcpy(text, kMarker);
    EXPECT_EQ(IniGetComment(ini.get(), c.number, text), c.result) << "number " << c.number;
    EXPECT_STREQ(text, c.text) << "number " << c.number;
  }
  IniClose(ini.get());
}

// The four zeros alone would look just like refusals from an object that is not open; the title
// and the stream after them show that the empty file really was loaded.
TEST(IniObject, EmptyFileLoadsWithNothingInIt) {
  ScratchFolder folder;
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(LoadBytes(ini.get(), "", "empty.ini"), 1);
  EXPECT_EQ(IniGetFileSize(ini.get()), 0);
  EXPECT_EQ(IniGetSectionCount(ini.get()), 0u);
  EXPECT_EQ(IniGetKeyCount(ini.get()), 0u);
  EXPECT_EQ(IniGetCommentCount(ini.get()), 0u);
  char title[INI_TEXT_MAX] = "";
  EXPECT_EQ(IniGetFileTitle(ini.get(), title), 1);
  EXPECT_STREQ(title, "empty.ini");
  EXPECT_NE(IniGetFileHandle(ini.get()), nullptr);
  EXPECT_EQ(IniClose(ini.get()), 1);
}

// Closing keeps what was read in the object, though nothing answers from it any more; the
// stream pointer stays as well.
TEST(IniObject, CloseKeepsTablesAndStreamPointer) {
  ScratchFolder folder;
  std::unique_ptr<IniFile> ini = NewIniFile();
  ASSERT_EQ(LoadBytes(ini.get(), kLoadedFile), 1);
  // Kept only to compare the pointer after the close; nothing is read through it.
  FILE *stream = ini->file;
  // Taken before the close, so that the comparison below sets the tables as loaded against what
  // the close left.
  IniTables tables = TablesOf(*ini);
  ASSERT_EQ(IniClose(ini.get()), 1);
  EXPECT_EQ(ini->file, stream);
  EXPECT_EQ(TablesOf(*ini), tables);
  EXPECT_EQ(ini->size, static_cast<int>(strlen(kLoadedFile)));
  // The stream pointer is still set at this point, so the second close is refused because of the
  // cleared open flag.
  EXPECT_EQ(IniClose(ini.get()), 0);
}

// The flag is set by hand on a new object, a combination that loading and creating do not leave
// behind. An open flag alone is not enough for a close, and the refusal does not clear it.
TEST(IniObject, CloseRefusesAnOpenFlagWithoutStream) {
  std::unique_ptr<IniFile> ini = NewIniFile();
  ini->isOpen = 1;
  EXPECT_EQ(IniClose(ini.get()), 0);
  EXPECT_EQ(ini->isOpen, 1);
}

}  // namespace
