// The versions that the real program keeps at its exit, brought back by the real korvalith-cdd:
// a CD deleted in the window by mistake is back at the next start.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cdd_run.h"
#include "scenario.h"
#include "test_support.h"

namespace {

// Four runs of the program and two of korvalith-cdd take turns on one scratch folder, so each step
// works on the files the step before it left. The catalogue grows to three CDs, loses one, and
// gets it back. Each step has its own clock time, and the version names checked along the way tell
// which step kept which file.
const char kVersions[] = "QZT.cdd versions";

std::vector<std::string> Names(const std::vector<Cd> &cds) {
  std::vector<std::string> names;
  for (const Cd &cd : cds) names.push_back(cd.texts[FIELD_NAME]);
  return names;
}

// One run of the program under the tests' clock, which its versions are named by.
void StartAt(ProgramRun *run, const char *now) {
  // The clock object ends when this function returns, yet the version kept at the later close is
  // expected to bear this time: a run goes by the clock it was started under.
  TestClock clock(now);
  ASSERT_TRUE(run->Start());
}

TEST(E2eVersions, ADeletedCdIsBroughtBackFromTheVersionOfTheCloseBefore) {
  ScratchFolder folder;
  std::vector<Cd> three;
  {
    ProgramRun run;
    StartAt(&run, "2027-01-02T10:00:00");
    for (const char *stem : {"Premier", "Second", "Troisieme"}) {
      three.push_back(AddThroughTheWindow(run, stem));
    }
    ASSERT_TRUE(run.Close());
  }
  ASSERT_TRUE(CatalogueFileHolds("QZT.cdd", three));
  EXPECT_FALSE(PathExists(kVersions)) << "a first save has no file to keep";
  // Taken now because the close after the deletion overwrites the file; the kept version must
  // equal these bytes.
  const std::string threeBytes = ReadFileBytes("QZT.cdd");
  {
    ProgramRun run;
    StartAt(&run, "2027-01-02T10:05:00");
    EXPECT_EQ(Names(three), run.ListLines());
    ASSERT_TRUE(run.Close());
  }
  EXPECT_FALSE(PathExists(kVersions)) << "a close without a change keeps no version";
  {
    ProgramRun run;
    StartAt(&run, "2027-01-02T10:10:00");
    // Lines count from 0, so this is "Second". The fields follow the selection only at a refresh,
    // hence the wait before they are checked.
    run.SelectLine(1);
    ASSERT_TRUE(run.WaitForTicks(2));
    ASSERT_TRUE(FieldsShow(run, three[1]));
    ASSERT_TRUE(run.Click(SLOT_DELETE));
    EXPECT_EQ(Names({three[0], three[2]}), run.ListLines());
    ASSERT_TRUE(run.Close());
  }
  ASSERT_TRUE(CatalogueFileHolds("QZT.cdd", {three[0], three[2]}));
  // Named by the run that replaced the file, 10:10:00 giving 101000, but holding the three CDs
  // from before it.
  EXPECT_EQ(FolderNames(kVersions), std::vector<std::string>{"QZT-20270102-101000.cdd"});
  EXPECT_EQ("",
            BytesMismatch(ReadFileBytes("QZT.cdd versions\\QZT-20270102-101000.cdd"), threeBytes));

  const std::string deleted = three[1].texts[FIELD_NAME];
  CddResult listed = RunCdd({"versions", "QZT.cdd"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(AsUtf8Text(listed.out).find("1  02/01/2027 10:10:00  3 CD  -1 CD : " + deleted + "\n"),
            std::string::npos)
      << AsUtf8Text(listed.out);
  CddResult restored;
  {
    TestClock clock("2027-01-02T10:15:00");
    restored = RunCdd({"restore", "QZT.cdd", "1", "--cd", deleted});
  }
  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  // Two CDs plus the one restored make 3. Number 1 goes to the newest version, so it now means the
  // catalogue just replaced.
  EXPECT_EQ(AsUtf8Text(restored.out),
            "1 CD repris de la version 1 du 02/01/2027 10:10:00 : " + deleted +
                " ; le catalogue en compte 3 ; le catalogue d'avant est gardé comme version 1\n");

  std::vector<Cd> back = {three[0], three[2], three[1]};
  {
    ProgramRun run;
    StartAt(&run, "2027-01-02T10:20:00");
    EXPECT_EQ(Names(back), run.ListLines());
    run.SelectLine(2);
    ASSERT_TRUE(run.WaitForTicks(2));
    EXPECT_TRUE(FieldsShow(run, three[1]));
    ASSERT_TRUE(run.Close());
  }
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", back));
  EXPECT_EQ(FolderNames(kVersions),
            (std::vector<std::string>{"QZT-20270102-101000.cdd", "QZT-20270102-101500.cdd"}))
      << "the restore kept the catalogue it added to; the close after it, nothing";
}

}  // namespace
