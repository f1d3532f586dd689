// The two forms of the wide-text conversions: the exact one never puts another character in
// place of one, the other shows what the system would.
#include "wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

TEST(PlatformWideText, ExactFormRefusesWhatTheShownFormReplaces) {
  bool exact = true;
  CodePageFromWide(1252, L"\x03a9mega", &exact);
  EXPECT_FALSE(exact);
  EXPECT_EQ(CodePageFromWide(1252, L"\x03a9mega"), "Omega");

  exact = true;
  CodePageFromWide(CP_UTF8, L"a\xd800", &exact);
  EXPECT_FALSE(exact);
  EXPECT_EQ(CodePageFromWide(CP_UTF8, L"a\xd800"), "a\xef\xbf\xbd");

  exact = true;
  WideFromCodePage(CP_UTF8, "a\xff", &exact);
  EXPECT_FALSE(exact);
  EXPECT_EQ(WideFromCodePage(CP_UTF8, "a\xff"), L"a\xfffd");
}

TEST(PlatformWideText, ExactFormCarriesTextOverAsItIs) {
  bool exact = false;
  EXPECT_EQ(WideFromCodePage(1252, "\x80\x81 \xe9", &exact), L"\x20ac\x0081 \x00e9");
  EXPECT_TRUE(exact);
  exact = false;
  EXPECT_EQ(CodePageFromWide(CP_UTF8, L"\x00e9\xd83c\xdfb5", &exact), "\xc3\xa9\xf0\x9f\x8e\xb5");
  EXPECT_TRUE(exact);
  exact = false;
  EXPECT_EQ(CodePageFromWide(1252, L"", &exact), "");
  EXPECT_TRUE(exact);
}

}  // namespace
