// Text streams must mean the same bytes in both builds: the INI component relies on it.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "platform.h"
#include "test_support.h"

namespace {

// Reads through "rt", so the result is the text after translation, not the bytes on disk. A stream
// that does not open gives "<no stream>", which shows up in a failed comparison, while an empty
// file gives "".
std::string ReadAllText(const char *path) {
  FILE *stream = OpenStream(path, "rt");
  std::string text;
  if (stream == NULL) return "<no stream>";
  // `c` stays an int until after the test against EOF: byte 0xff arrives as 255, and as a signed
  // char it would equal EOF and cut "x\xff\x01y" short.
  for (int c = getc(stream); c != EOF; c = getc(stream)) text += static_cast<char>(c);
  fclose(stream);
  return text;
}

TEST(PlatformTextStream, WritingTurnsEveryLineFeedIntoCrLf) {
  ScratchFolder folder;
  FILE *stream = OpenStream("out.txt", "wt+");
  ASSERT_NE(stream, nullptr);
  putc('a', stream);
  putc('\n', stream);
  fputs("b\nc\r", stream);
  fprintf(stream, "%d\n", -5);
  fclose(stream);
  // The CR that ends "b\nc\r" gains nothing, since only a line feed is expanded, and -5 follows it
  // directly.
  EXPECT_EQ(ReadFileBytes("out.txt"), "a\r\nb\r\nc\r-5\r\n");
}

TEST(PlatformTextStream, ReadingTakesCrLfAsOneLineFeedAndKeepsLoneCr) {
  struct Case {
    const char *bytes;
    // In "\r\r\n\n" the first CR stays because another CR follows it, the second merges with its
    // LF, and the last LF stands alone: "\r\n\n".
    const char *text;
  } cases[] = {
      {"a\r\nb", "a\nb"},
      {"a\rb\r", "a\rb\r"},
      {"\r\r\n\n", "\r\n\n"},
      {"x\xff\x01y", "x\xff\x01y"},
      {"", ""},
  };
  ScratchFolder folder;
  for (const Case &c : cases) {
    ASSERT_TRUE(WriteFileBytes("in.txt", c.bytes));
    EXPECT_EQ(ReadAllText("in.txt"), c.text) << "file bytes: " << c.bytes;
  }
}

TEST(PlatformTextStream, CtrlZEndsATextStreamButNotABinaryOne) {
  ScratchFolder folder;
  // The literal is split because a hex escape takes every hex digit after it, so "\x1acd" would be
  // one escape. The 5 counts a, b, 0x1a, c and d.
  ASSERT_TRUE(WriteFileBytes("in.txt", std::string("ab\x1a"
                                                   "cd",
                                                   5)));
  EXPECT_EQ(ReadAllText("in.txt"), "ab");
  FILE *binary = OpenStream("in.txt", "rb");
  ASSERT_NE(binary, nullptr);
  std::string bytes;
  for (int c = getc(binary); c != EOF; c = getc(binary)) bytes += static_cast<char>(c);
  fclose(binary);
  EXPECT_EQ(bytes, std::string("ab\x1a"
                               "cd",
                               5));
}

TEST(PlatformTextStream, SeekingToTheEndMeasuresTheBytesOnDisk) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("in.txt", "one\r\ntwo\r\n"));
  FILE *stream = OpenStream("in.txt", "rt");
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(fseek(stream, 0, SEEK_END), 0);
  // Two lines of three letters and CR LF make 10; counted as translated text they would make 8.
  EXPECT_EQ(ftell(stream), 10);
  ASSERT_EQ(fseek(stream, 0, SEEK_SET), 0);
  EXPECT_EQ(getc(stream), 'o');
  fclose(stream);
}

TEST(PlatformTextStream, MissingFileGivesNoStream) {
  ScratchFolder folder;
  EXPECT_EQ(OpenStream("missing.txt", "rt"), nullptr);
  // "rt+" also allows writing but, unlike "wt+", does not create the file.
  EXPECT_EQ(OpenStream("missing.txt", "rt+"), nullptr);
}

// Windows takes either slash between folders and a drive's colon before a path of its own;
// natively a backslash or a colon is part of a name.
TEST(PlatformCalls, FileTitleIsTheLastComponentOfThePath) {
  struct Case {
    const char *path;
    const char *windowsTitle;
    const char *nativeTitle;
  } cases[] = {
      {"QZT.ini", "QZT.ini", "QZT.ini"},
      {"sub/QZT.ini", "QZT.ini", "QZT.ini"},
      {"sub\\QZT.ini", "QZT.ini", "sub\\QZT.ini"},
      {"a\\b\\c.txt", "c.txt", "a\\b\\c.txt"},
      {"a/b\\c.txt", "c.txt", "b\\c.txt"},
      {"a\\b/c.txt", "c.txt", "c.txt"},
      {"C:QZT.ini", "QZT.ini", "C:QZT.ini"},
      {"C:\\dossier\\QZT.ini", "QZT.ini", "C:\\dossier\\QZT.ini"},
  };
  for (const Case &c : cases) {
#ifdef _WIN32
    const char *expected = c.windowsTitle;
#else
    const char *expected = c.nativeTitle;
#endif
    // PathLeafStart gives an offset into the path: for "a/b\\c.txt" 4 on Windows and 2 natively.
    EXPECT_STREQ(c.path + PathLeafStart(c.path), expected) << c.path;
    char title[260] = "";
    EXPECT_EQ(GetFileTitleA(c.path, title, sizeof title), 0) << c.path;
    EXPECT_STREQ(title, expected) << c.path;
  }
  // An offset equal to the length points at the terminator, so the last part reads as "".
  EXPECT_EQ(PathLeafStart("dossier/"), strlen("dossier/")) << "a folder's path has no last part";
}

TEST(PlatformCalls, DeleteFileRemovesAFileAndRefusesAMissingOne) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("gone.txt", "x"));
  EXPECT_NE(DeleteFileA("gone.txt"), 0);
  EXPECT_FALSE(PathExists("gone.txt"));
  EXPECT_EQ(DeleteFileA("gone.txt"), 0);
}

TEST(PlatformCalls, CopyTextReturnsTheDestination) {
  // Fifteen x's and a terminator fill the buffer, so the comparison below fails unless the copy
  // writes its own terminator after "abc".
  char buffer[16] = "xxxxxxxxxxxxxxx";
  EXPECT_EQ(lstrcpyA(buffer, "abc"), buffer);
  EXPECT_STREQ(buffer, "abc");
}

}  // namespace
