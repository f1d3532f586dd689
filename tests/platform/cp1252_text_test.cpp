// Windows-1252 and UTF-8 must convert the same in both builds: a file that the one writes, the
// other reads.
#include "cp1252_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlatformCp1252Text, EveryByteComesBackFromItsUtf8) {
  for (int byte = 0; byte < 256; byte++) {
    std::string cp1252(1, static_cast<char>(byte));
    std::string utf8;
    std::string back;
    ASSERT_EQ(Cp1252ToUtf8(cp1252, &utf8), CONVERSION_DONE) << byte;
    EXPECT_EQ(CheckUtf8(utf8), CONVERSION_DONE) << byte;
    ASSERT_EQ(Utf8ToCp1252(utf8, &back), CONVERSION_DONE) << byte;
    EXPECT_EQ(back, cp1252) << byte;
  }
}

TEST(PlatformCp1252Text, Utf8ThatIsNoTextOrHasNoFormIsRefused) {
  struct Case {
    const char *utf8;
    TextConversion conversion;
    const char *cp1252;
  } cases[] = {
      {"", CONVERSION_DONE, ""},
      {"\xe2\x82\xac \xc5\x93 \xc2\x81 \xc3\xbf", CONVERSION_DONE, "\x80 \x9c \x81 \xff"},
      {"\xce\xa9mega", CONVERSION_NO_FORM, NULL},        // Ω: no look-alike in its place
      {"\xf0\x9f\x8e\xb5", CONVERSION_NO_FORM, NULL},    // beyond the first plane
      {"a\xc3", CONVERSION_INVALID_INPUT, NULL},         // cut short
      {"\xc0\xaf", CONVERSION_INVALID_INPUT, NULL},      // overlong
      {"\xed\xa0\x80", CONVERSION_INVALID_INPUT, NULL},  // a lone surrogate
      {"\xce\xa9\xff", CONVERSION_INVALID_INPUT, NULL},  // no text outranks no form
  };
  for (const Case &c : cases) {
    std::string cp1252;
    EXPECT_EQ(Utf8ToCp1252(c.utf8, &cp1252), c.conversion) << c.utf8;
    EXPECT_EQ(CheckUtf8(c.utf8) == CONVERSION_DONE, c.conversion != CONVERSION_INVALID_INPUT)
        << c.utf8;
    if (c.cp1252 != NULL) {
      EXPECT_EQ(cp1252, c.cp1252) << c.utf8;
    }
  }
}

}  // namespace
