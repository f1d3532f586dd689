// What a running Korvalith leaves on disk: at a normal close, minimised, at the end of the
// Windows session, when the data file cannot be written and when it could not be read.
#include <gtest/gtest.h>
#include <windows.h>

#include "scenario.h"
#include "test_support.h"

namespace {

// A file opened by the driver, as another program holding it would.
class HeldFile {
 public:
  HeldFile(const char *name, DWORD shareMode)
      : handle_(CreateFileA(name, GENERIC_READ, shareMode, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL)) {}
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile &) = delete;
  HeldFile &operator=(const HeldFile &) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

bool IsFolder(const char *name) {
  DWORD attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder of versions of QZT.cdd holds one version, of these bytes.
testing::AssertionResult OnlyVersionHolds(const std::string &bytes) {
  std::vector<std::string> versions = FolderNames("QZT.cdd versions");
  if (versions.size() != 1) {
    return testing::AssertionFailure() << versions.size() << " versions, not one";
  }
  std::string mismatch = BytesMismatch(ReadFileBytes("QZT.cdd versions\\" + versions[0]), bytes);
  if (!mismatch.empty()) return testing::AssertionFailure() << mismatch;
  return testing::AssertionSuccess();
}

std::vector<std::string> Names(const std::vector<Cd> &cds) {
  std::vector<std::string> names;
  for (const Cd &cd : cds) names.push_back(cd.texts[FIELD_NAME]);
  return names;
}

// One message box, without owner, with an icon, naming the file.
testing::AssertionResult ToldAbout(const std::vector<MessageBoxSeen> &messages,
                                   const std::string &fileName) {
  if (messages.empty()) return testing::AssertionFailure() << "the user was told nothing";
  for (const MessageBoxSeen &seen : messages) {
    if (seen.text.find(fileName) == std::string::npos) {
      return testing::AssertionFailure()
             << "the message \"" << Printable(seen.text) << "\" does not name " << fileName;
    }
    if (seen.hasOwner) return testing::AssertionFailure() << "the message box has an owner";
    if (!seen.hasIcon) return testing::AssertionFailure() << "the message box has no icon";
  }
  return testing::AssertionSuccess();
}

struct DataFileCase {
  const char *name;
  std::string settings;
  std::string dataFile;       // the file read at start and written at exit
  std::string writtenDataCd;  // the DataCD of the settings written at exit
};

// The data file named by the settings is read at start and written at exit; with no name
// (no key, or an empty value) it is QZT.cdd, the name the settings then record.
TEST(E2eClose, WritesTheCatalogueToTheNamedFileAndTheSettingsByteForByte) {
  // 255 characters in folders of a few dozen, each name well below the system's limit.
  const std::string folderName(62, 'f');
  const std::string longestName =
      folderName + "\\" + folderName + "\\" + folderName + "\\" + std::string(62, 'g') + ".cdd";
  ASSERT_EQ(255u, longestName.size());
  const DataFileCase cases[] = {
      {"default name", PreparedSettingsFile(40, 30, "QZT.cdd"), "QZT.cdd", "QZT.cdd"},
      {"another name", PreparedSettingsFile(40, 30, "autre.cdd"), "autre.cdd", "autre.cdd"},
      {"a file in a sub-folder", PreparedSettingsFile(40, 30, "cds\\liste.cdd"), "cds\\liste.cdd",
       "cds\\liste.cdd"},
      {"no DataCD key", SettingsLines({"[POSITION]", "PosX=40", "PosY=30"}), "QZT.cdd", "QZT.cdd"},
      {"empty DataCD value",
       SettingsLines({"[POSITION]", "PosX=40", "PosY=30", "[CONFIG]", "DataCD="}), "QZT.cdd",
       "QZT.cdd"},
      {"a name of 255 characters", PreparedSettingsFile(40, 30, longestName), longestName,
       longestName},
      {"a name of 256 characters is refused", PreparedSettingsFile(40, 30, "d" + longestName),
       "QZT.cdd", "QZT.cdd"},
      {"a name of 258 characters is refused",
       PreparedSettingsFile(40, 30, std::string(254, 'n') + ".cdd"), "QZT.cdd", "QZT.cdd"},
  };
  for (const DataFileCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    CreateDirectoryA("cds", NULL);
    std::string nested;
    for (int depth = 0; depth < 3; depth++) {
      nested += folderName + "\\";
      CreateDirectoryA(nested.c_str(), NULL);
    }
    std::vector<Cd> cds = {FullCd("Premier", 1), FullCd("Second", 0)};
    ASSERT_TRUE(WriteFileBytes("QZT.ini", c.settings));
    WriteCatalogue(cds, c.dataFile);
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(Names(cds), run.ListLines());
    cds.push_back(AddThroughTheWindow(run, "Nouveau"));
    ASSERT_TRUE(run.Close());
    EXPECT_TRUE(CatalogueFileHolds(c.dataFile, cds));
    EXPECT_TRUE(SettingsFileHolds(40, 30, c.writtenDataCd));
    if (c.dataFile != "QZT.cdd") {
      EXPECT_FALSE(PathExists("QZT.cdd"));
    }
  }
}

// Without a settings file the first start still reads the QZT.cdd that lies there, and does
// not overwrite it with an empty catalogue.
TEST(E2eClose, FirstStartReadsAnExistingDataFile) {
  ScratchFolder folder;
  std::vector<Cd> cds = NumberedCds(3);
  WriteCatalogue(cds);
  std::string before = ReadFileBytes("QZT.cdd");
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  EXPECT_EQ(Names(cds), run.ListLines());
  EXPECT_TRUE(FieldsShow(run, cds[0]));
  ASSERT_TRUE(run.Close());
  EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), before));
  POINT centre = CentredPosition();
  EXPECT_TRUE(SettingsFileHolds(centre.x, centre.y, "QZT.cdd"));
}

// A window closed while minimised stores where it stands when restored, not the place where
// the system parks minimised windows.
TEST(E2eClose, MinimisedWindowStoresItsRestoredPosition) {
  ScratchFolder folder;
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(MoveWindowTo(run, 150, 60));
  ASSERT_TRUE(MinimiseWindow(run));
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(SettingsFileHolds(150, 60, "QZT.cdd"));
}

struct SessionCase {
  const char *name;
  BOOL sessionEnds;  // WM_ENDSESSION's wParam: FALSE when the end of the session was called off
};

// When Windows ends the session the program is ended without a WM_CLOSE; what was typed
// during the run must be on disk by then. An end called off changes nothing: the run goes on
// and saves at its normal close.
TEST(E2eClose, EndOfSessionSavesBothFiles) {
  const SessionCase cases[] = {{"session ends", TRUE}, {"end of session called off", FALSE}};
  for (const SessionCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::vector<Cd> cds = {FullCd("Ancien", 0)};
    WriteSettings(40, 30, "QZT.cdd");
    WriteCatalogue(cds);
    std::string settingsBefore = ReadFileBytes("QZT.ini");
    std::string dataBefore = ReadFileBytes("QZT.cdd");
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    cds.push_back(AddThroughTheWindow(run, "Pendant la session"));
    ASSERT_TRUE(MoveWindowTo(run, 70, 20));
    DWORD_PTR agrees = 0;
    ASSERT_TRUE(SendMessageTimeoutA(run.window(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL,
                                    STATE_TIMEOUT_MS, &agrees));
    EXPECT_NE(0u, agrees) << "the program refused to let the session end";
    ASSERT_TRUE(SendMessageTimeoutA(run.window(), WM_ENDSESSION, c.sessionEnds, 0, SMTO_NORMAL,
                                    STATE_TIMEOUT_MS, NULL));
    if (c.sessionEnds) {
      run.Kill();
    } else {
      ASSERT_TRUE(run.WaitForTick()) << "the program stopped running";
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.ini"), settingsBefore));
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), dataBefore));
      ASSERT_TRUE(run.Close());
    }
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
    EXPECT_TRUE(SettingsFileHolds(70, 20, "QZT.cdd"));
  }
}

struct FailedSaveCase {
  const char *name;
  const char *dataCd;
  bool oldFileHeld;   // an old data file exists and another program holds it open
  const char *cause;  // what the box says of it
};

const char kAnotherFileQuestion[] = "Voulez-vous les enregistrer dans un autre fichier";

// A data file that cannot be written: the user is told which, and why, the old file stays as
// it was, nothing is left behind, the settings are still saved and the program ends normally.
// Dismissed, the box is cancelled, and the offer of another file that follows declined.
TEST(E2eClose, FailedSaveTellsTheUserAndKeepsTheOldFile) {
  const FailedSaveCase cases[] = {
      {"file in a folder that does not exist", "absent\\QZT.cdd", false,
       "Le dossier de ce fichier est introuvable"},
      {"old file held open by another program", "QZT.cdd", true,
       "Un autre programme utilise ce fichier"},
  };
  for (const FailedSaveCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    WriteSettings(40, 30, c.dataCd);
    if (c.oldFileHeld) WriteCatalogue(NumberedCds(2), c.dataCd);
    std::string before = ReadFileBytes(c.dataCd);
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    HeldFile held(c.dataCd, FILE_SHARE_READ);
    ASSERT_EQ(c.oldFileHeld, held.held());
    AddThroughTheWindow(run, "Perdu");
    ASSERT_TRUE(run.Close(MessageBoxes::Dismiss));
    held.Release();
    ASSERT_EQ(2u, run.messages().size());
    EXPECT_TRUE(ToldAbout({run.messages()[0]}, c.dataCd));
    EXPECT_NE(std::string::npos, run.messages()[0].text.find(c.cause)) << run.messages()[0].text;
    EXPECT_NE(std::string::npos, run.messages()[1].text.find(kAnotherFileQuestion));
    EXPECT_EQ("", BytesMismatch(ReadFileBytes(c.dataCd), before));
    EXPECT_TRUE(SettingsFileHolds(40, 30, c.dataCd));
    // The old file, read before the save found that it could not be replaced, was kept as a
    // version all the same.
    EXPECT_EQ(c.oldFileHeld ? "QZT.cdd QZT.cdd versions QZT.ini" : "QZT.ini", ListCurrentFolder());
    if (c.oldFileHeld) {
      EXPECT_TRUE(OnlyVersionHolds(before));
    }
  }
}

// The failed save's box offers to try again: the user closes the program that held the file
// and retries, and the catalogue is saved; or cancels, declines another file, and the old file
// stays as it was.
TEST(E2eClose, FailedSaveIsTriedAgainAsOftenAsTheUserAsks) {
  struct Case {
    const char *name;
    std::vector<int> answers;  // to the boxes in turn; the file is let go before the last
    bool saved;
  };
  const Case cases[] = {
      {"retried once the file is free", {IDRETRY}, true},
      {"retried while held, then once free", {IDRETRY, IDRETRY}, true},
      {"cancelled, no other file", {IDCANCEL, IDNO}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    WriteSettings(40, 30, "QZT.cdd");
    std::vector<Cd> cds = NumberedCds(2);
    WriteCatalogue(cds);
    const std::string before = ReadFileBytes("QZT.cdd");
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    cds.push_back(AddThroughTheWindow(run, "Garde"));
    HeldFile held("QZT.cdd", FILE_SHARE_READ);
    ASSERT_TRUE(held.held());
    PostMessageA(run.window(), WM_CLOSE, 0, 0);
    for (size_t i = 0; i < c.answers.size(); i++) {
      HWND box = NULL;
      MessageBoxSeen seen;
      ASSERT_TRUE(run.WaitForMessageBox(&box, &seen));
      bool question = c.answers[i] == IDNO;
      EXPECT_NE(std::string::npos,
                seen.text.find(question ? kAnotherFileQuestion
                                        : "Le catalogue n'a pas pu \xeatre enregistr\xe9"))
          << seen.text;
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), before)) << "before answer " << i;
      if (i + 1 == c.answers.size()) held.Release();
      ASSERT_TRUE(run.AnswerMessageBox(box, c.answers[i]));
    }
    DWORD code = STILL_ACTIVE;
    ASSERT_TRUE(run.WaitForExit(MessageBoxes::Unexpected, &code));
    EXPECT_EQ(0u, code);
    if (c.saved) {
      EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
    } else {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), before));
    }
    // Kept at the first try, the version of the old file is not kept again at the next.
    EXPECT_EQ("QZT.cdd QZT.cdd versions QZT.ini", ListCurrentFolder());
    EXPECT_TRUE(OnlyVersionHolds(before));
  }
}

// A second start while the running copy, closing, asks whether to try its failed save again
// brings that box forward, where the user sees it, and ends; the save can still be retried.
// The box is minimised first: being restored shows that it was the window brought forward,
// which the front window itself cannot show while other tests open windows meanwhile.
TEST(E2eClose, SecondStartWhileTheRetryBoxIsOpenBringsTheBoxForward) {
  ScratchFolder folder;
  WriteSettings(40, 30, "QZT.cdd");
  std::vector<Cd> cds = NumberedCds(2);
  WriteCatalogue(cds);
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  cds.push_back(AddThroughTheWindow(run, "Garde"));
  HeldFile held("QZT.cdd", FILE_SHARE_READ);
  ASSERT_TRUE(held.held());
  PostMessageA(run.window(), WM_CLOSE, 0, 0);
  HWND box = NULL;
  MessageBoxSeen seen;
  ASSERT_TRUE(run.WaitForMessageBox(&box, &seen));
  ShowWindow(box, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(box) != FALSE; }, STATE_TIMEOUT_MS));
  {
    ProgramRun second;
    DWORD code = STILL_ACTIVE;
    ASSERT_TRUE(second.RunToExit(&code));
    EXPECT_EQ(0u, code);
  }
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(box); }, STATE_TIMEOUT_MS))
      << "the Retry box was not brought forward";
  held.Release();
  ASSERT_TRUE(run.AnswerMessageBox(box, IDRETRY));
  DWORD code = STILL_ACTIVE;
  ASSERT_TRUE(run.WaitForExit(MessageBoxes::Unexpected, &code));
  EXPECT_EQ(0u, code);
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
}

// A file written before deleted texts were cleared holds the ends of longer, deleted texts
// after the terminators; one run without any change writes it back with zeros there.
TEST(E2eClose, OlderFileWithLeftoversComesBackClean) {
  ScratchFolder folder;
  WriteSettings(40, 30, "QZT.cdd");
  std::vector<Cd> cds = NumberedCds(3);
  std::string bytes = CatalogueFileBytes(cds);
  const std::string leftover = "rome Gar\xe7on, un pr\xeat oubli\xe9";
  for (int record = 0; record < 3; record++) {
    for (int field = 0; field < TEXT_FIELD_COUNT; field++) {
      size_t text = FILE_HEADER_SIZE + RECORD_IMAGE_SIZE * record + 8 + TEXT_FIELD_SIZE * field;
      size_t end = bytes.find('\0', text);
      bytes.replace(end + 1, leftover.size(), leftover);
    }
  }
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", bytes));
  ASSERT_FALSE(CatalogueFileHolds("QZT.cdd", cds)) << "the leftovers are in the file";
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  EXPECT_EQ(3, run.ListCount());
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
}

enum class Unreadable { Folder, HeldWithoutSharing };

struct UnreadCase {
  const char *name;
  bool withSettings;
  Unreadable how;
};

// A QZT.cdd that exists but could not be read at start is not replaced at exit, even once it
// could be, and the user is told; the CD typed during the run goes to a new file beside it,
// which the user is told of; the settings are saved as usual and keep naming QZT.cdd.
TEST(E2eClose, DataFileThatCouldNotBeReadIsNotReplaced) {
  const UnreadCase cases[] = {
      {"a folder, with settings", true, Unreadable::Folder},
      {"a folder, first start", false, Unreadable::Folder},
      {"held without sharing at start, with settings", true, Unreadable::HeldWithoutSharing},
      {"held without sharing at start, first start", false, Unreadable::HeldWithoutSharing},
  };
  for (const UnreadCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (c.withSettings) WriteSettings(40, 30, "QZT.cdd");
    if (c.how == Unreadable::Folder) {
      ASSERT_TRUE(CreateDirectoryA("QZT.cdd", NULL));
      ASSERT_TRUE(WriteFileBytes("QZT.cdd\\inside.txt", "kept"));
    } else {
      WriteCatalogue(NumberedCds(2));
    }
    std::string before = ReadFileBytes("QZT.cdd");
    ProgramRun run;
    StartOptions options;
    options.messageBoxes = MessageBoxes::Dismiss;
    {
      HeldFile held("QZT.cdd", 0);
      ASSERT_EQ(c.how == Unreadable::HeldWithoutSharing, held.held());
      ASSERT_TRUE(run.Start(options));
    }
    ASSERT_TRUE(run.DismissOpenMessageBoxes());
    EXPECT_EQ(0, run.ListCount());
    Cd added = AddThroughTheWindow(run, "Nouveau");
    ASSERT_TRUE(run.Close(MessageBoxes::Dismiss));
    EXPECT_TRUE(ToldAbout(run.messages(), "QZT.cdd"));
    ASSERT_EQ(2u, run.messages().size()) << "one box at start, one at exit";
    EXPECT_NE(std::string::npos, run.messages()[1].text.find("\xab QZT-recupere.cdd \xbb"));
    EXPECT_TRUE(CatalogueFileHolds("QZT-recupere.cdd", {added}));
    if (c.how == Unreadable::Folder) {
      EXPECT_TRUE(IsFolder("QZT.cdd"));
      EXPECT_EQ("kept", ReadFileBytes("QZT.cdd\\inside.txt"));
    } else {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), before));
    }
    POINT position = c.withSettings ? POINT{40, 30} : CentredPosition();
    EXPECT_TRUE(SettingsFileHolds(position.x, position.y, "QZT.cdd"));
    EXPECT_EQ("QZT-recupere.cdd QZT.cdd QZT.ini", ListCurrentFolder());
  }
}

}  // namespace
