// Which file a path names in the end, in both builds.
#include "file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Makes a hard link, so both names lead to one file rather than to a copy. The two systems take
// their arguments in opposite order: Windows wants the new name first, link() the existing one.
bool MakeSecondName(const char *existing, const char *name) {
#ifdef _WIN32
  return CreateHardLinkA(name, existing, NULL) != 0;
#else
  return link(existing, name) == 0;
#endif
}

TEST(PlatformFileIdentity, NamesOfAFileAreCountedAndMissingOnesAreNone) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", "catalogue"));
  EXPECT_EQ(FileNameCount("QZT.cdd"), 1);
  EXPECT_EQ(FileNameCount("absent.cdd"), 0);
  ASSERT_TRUE(std::filesystem::create_directory("dossier"));
  // A folder exists, yet it counts 0 just as a missing name does.
  EXPECT_EQ(FileNameCount("dossier"), 0);
  ASSERT_TRUE(MakeSecondName("QZT.cdd", "second.cdd"));
  EXPECT_EQ(FileNameCount("QZT.cdd"), 2);
  EXPECT_EQ(FileNameCount("second.cdd"), 2);
}

TEST(PlatformFileIdentity, TheFinalPathIsFullAndOneForEverySpelling) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", "catalogue"));
  char direct[4096], other[4096];
  ASSERT_EQ(FinalFilePath("QZT.cdd", direct, sizeof direct), 1);
  // "QZT.cdd" has 7 characters; a shorter path would wrap the unsigned subtraction and make substr
  // throw.
  std::string leaf = std::string(direct).substr(std::string(direct).size() - 7);
  EXPECT_EQ(leaf, "QZT.cdd");
#ifdef _WIN32
  const char *spelling = ".\\qzt.CDD";
#else
  ASSERT_EQ(symlink("QZT.cdd", "lien.cdd"), 0);
  const char *spelling = "lien.cdd";
#endif
  ASSERT_EQ(FinalFilePath(spelling, other, sizeof other), 1);
  EXPECT_STREQ(other, direct);
  EXPECT_EQ(FinalFilePath("absent.cdd", other, sizeof other), 0);
  // Four bytes cannot hold even the 7-character leaf and its terminator, so the call must give 0.
  EXPECT_EQ(FinalFilePath("QZT.cdd", other, 4), 0);
}

}  // namespace
