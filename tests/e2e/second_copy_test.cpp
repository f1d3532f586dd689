// One Korvalith per data file: a second start on a data file that a running copy holds brings
// that copy's window forward and ends at once, having written nothing; copies on different
// data files run side by side.
#include <gtest/gtest.h>
#include <windows.h>
// The thread list needs the types of windows.h.
#include <tlhelp32.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "scenario.h"
#include "test_support.h"

namespace {

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(toupper(c)); });
  return text;
}

std::string ShortPathOf(const std::string &path) {
  char shortPath[MAX_PATH];
  DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
  return length > 0 && length < sizeof shortPath ? shortPath : "";
}

// The second start's settings name the first one's data file in some other spelling that
// Windows takes for the same file, or the second start lies in the same folder.
struct SecondStartCase {
  const char *name;
  bool sameFolder;
  // From a folder of its own: the data file's full path in upper case, or through the short
  // (8.3) name of the first start's folder, which holds no data file yet.
  enum { IN_UPPER_CASE, THROUGH_SHORT_FOLDER_NAME } naming;
};

TEST(E2eSecondStart, OnTheSameDataFileBringsTheRunningWindowForward) {
  const SecondStartCase cases[] = {
      {"the same folder", true, SecondStartCase::IN_UPPER_CASE},
      {"another folder naming the same file in upper case", false, SecondStartCase::IN_UPPER_CASE},
      {"another folder naming the file through a short folder name, before it exists", false,
       SecondStartCase::THROUGH_SHORT_FOLDER_NAME},
  };
  for (const SecondStartCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const bool noDataFileYet = c.naming == SecondStartCase::THROUGH_SHORT_FOLDER_NAME;
    ASSERT_TRUE(CreateDirectoryA("Catalogue de la famille", NULL));
    ASSERT_TRUE(SetCurrentDirectoryA("Catalogue de la famille"));
    const std::string firstFolder = scratch.path() + "\\Catalogue de la famille";
    WriteSettings(40, 30, "QZT.cdd");
    std::vector<Cd> cds;
    if (!noDataFileYet) {
      cds = NumberedCds(2);
      WriteCatalogue(cds);
    }
    ProgramRun running;
    ASSERT_TRUE(running.Start());
    cds.push_back(AddThroughTheWindow(running, "Ajout"));
    ShowWindow(running.window(), SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(running.window()) != FALSE; }, STATE_TIMEOUT_MS));

    const std::string dataBefore = ReadFileBytes("QZT.cdd");
    const std::string settingsBefore = ReadFileBytes("QZT.ini");
    std::unique_ptr<ScratchFolder> other;
    if (!c.sameFolder) {
      std::string firstFile = UpperCase(firstFolder + "\\QZT.cdd");
      if (noDataFileYet) {
        firstFile = ShortPathOf(firstFolder) + "\\QZT.cdd";
        ASSERT_EQ(firstFile.find(' '), std::string::npos) << "no short name: " << firstFile;
      }
      other.reset(new ScratchFolder);
      WriteSettings(90, 70, firstFile);
    }
    const std::string secondSettings = ReadFileBytes("QZT.ini");
    {
      ProgramRun second;
      DWORD code = STILL_ACTIVE;
      ASSERT_TRUE(second.RunToExit(&code));
      EXPECT_EQ(0u, code);
    }
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(running.window()); }, STATE_TIMEOUT_MS))
        << "the running copy's window was not restored";
    EXPECT_EQ(secondSettings, ReadFileBytes("QZT.ini")) << "the second start wrote its settings";
    if (!c.sameFolder) {
      EXPECT_EQ("QZT.ini", ListCurrentFolder()) << "the second start read or wrote a file";
    }
    other.reset();
    EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), dataBefore));
    EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.ini"), settingsBefore));
    EXPECT_EQ(static_cast<int>(cds.size()), running.ListCount()) << "the running copy lost its CDs";
    ASSERT_TRUE(running.Close());
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
  }
}

// Every thread of a process held still, as in a program that hangs: it answers no message
// until let go.
class HeldStill {
 public:
  explicit HeldStill(DWORD processId) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
      if (entry.th32OwnerProcessID != processId) continue;
      HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
      if (thread == NULL) continue;
      if (SuspendThread(thread) == static_cast<DWORD>(-1)) {
        CloseHandle(thread);
        continue;
      }
      threads_.push_back(thread);
    }
    CloseHandle(snapshot);
  }
  ~HeldStill() { LetGo(); }
  HeldStill(const HeldStill &) = delete;
  HeldStill &operator=(const HeldStill &) = delete;
  bool holding() const { return !threads_.empty(); }
  void LetGo() {
    for (HANDLE thread : threads_) {
      ResumeThread(thread);
      CloseHandle(thread);
    }
    threads_.clear();
  }

 private:
  std::vector<HANDLE> threads_;
};

// A first copy that hangs, minimised, must not hang the second start: that ends at once, and
// the first window is restored once its program answers again.
TEST(E2eSecondStart, WhileTheRunningCopyHangsEndsAtOnce) {
  ScratchFolder folder;
  WriteSettings(40, 30, "QZT.cdd");
  std::vector<Cd> cds = NumberedCds(2);
  WriteCatalogue(cds);
  ProgramRun running;
  ASSERT_TRUE(running.Start());
  ShowWindow(running.window(), SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(running.window()) != FALSE; }, STATE_TIMEOUT_MS));
  {
    HeldStill hung(running.processId());
    ASSERT_TRUE(hung.holding());
    ProgramRun second;
    DWORD code = STILL_ACTIVE;
    ASSERT_TRUE(second.RunToExit(&code)) << "the second start waited for the hung copy";
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(IsIconic(running.window())) << "the hung copy answered meanwhile";
  }
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(running.window()); }, STATE_TIMEOUT_MS))
      << "the running copy's window was not restored once it answered again";
  ASSERT_TRUE(running.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
}

TEST(E2eSecondStart, OnAnotherDataFileRunsBesideTheFirst) {
  ScratchFolder first;
  WriteCatalogue(NumberedCds(2));
  ProgramRun one;
  ASSERT_TRUE(one.Start());
  {
    ScratchFolder second;
    WriteCatalogue(NumberedCds(3, 10));
    ProgramRun two;
    ASSERT_TRUE(two.Start());
    EXPECT_NE(one.window(), two.window());
    EXPECT_EQ(2, one.ListCount());
    EXPECT_EQ(3, two.ListCount());
    ASSERT_TRUE(two.Close());
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", NumberedCds(3, 10)));
  }
  ASSERT_TRUE(one.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", NumberedCds(2)));
}

}  // namespace
