// The rules of korvalith-cdd that need no file: loan dates, folding, the report's escaping and
// hash, Discogs' formats and artists.
#include <gtest/gtest.h>

#include <string>

#include "cdd_run.h"
#include "formats/discogs_csv.h"
#include "formats/report_html.h"
#include "formats/sha256.h"
#include "text/composed_form.h"
#include "text/loan_dates.h"
#include "text/standard_streams.h"
#include "text/text_fold.h"

namespace {

// The tests pass this date in place of the clock, so their results do not change from day to day.
// Many expected values hang on it: the century of "01/02/27", the 183 days of "6m" and the day
// number 20808 must be worked out again if it moves.
const CalendarDate kToday = {2026, 12, 21};

// Sha256 gives raw bytes; this makes two lowercase digits of each, the high half first, so that
// 0xe3 becomes "e3".
std::string Hex(const std::string &bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xe3 is negative, and shifting it unconverted would
    // give an index before the start of kDigits.
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

// The day comes before the month unless the text starts with a four-digit year. A two-digit year
// falls in this century unless the date would then lie after today, which sends "01/02/27" back to
// 1927. A month without a day stands for its first day. A weekday in front and a time behind are
// passed over but must be well formed: "14h30" passes, while "14h60" or a bare "14" makes the
// whole text no date. "mar." is read as the weekday, and "12 mar 2024" is refused.
TEST(CddRules, LoanDatesOfEveryForm) {
  struct Case {
    const char *text;  // UTF-8, made Windows-1252 as the catalogue holds it
    bool isDate;
    CalendarDate date;
  };
  // clang-format off
  const Case cases[] = {
    // text                   date?  year  month day
    {"12/03/2024",            true,  {2024, 3, 12}},
    {"1/2/24",                true,  {2024, 2, 1}},
    {"01/02/26",              true,  {2026, 2, 1}},   // this year
    {"01/02/27",              true,  {1927, 2, 1}},   // not after today
    {"3/4/99",                true,  {1999, 4, 3}},
    {"12.03.2024",            true,  {2024, 3, 12}},
    {"12-03-2024",            true,  {2024, 3, 12}},
    {"2024-03-12",            true,  {2024, 3, 12}},
    {"  12/03/2024 ",         true,  {2024, 3, 12}},
    {"29/02/2024",            true,  {2024, 2, 29}},
    {"12 mars 2024",          true,  {2024, 3, 12}},
    {"1er mars 2024",         true,  {2024, 3, 1}},
    {"1 février 2025",        true,  {2025, 2, 1}},
    {"1 fevrier 2025",        true,  {2025, 2, 1}},
    {"1 FÉVRIER 2025",        true,  {2025, 2, 1}},
    {"3 Août 2026",           true,  {2026, 8, 3}},
    {"3  aout  2026",         true,  {2026, 8, 3}},
    {"25 décembre 2025",      true,  {2025, 12, 25}},
    {"25 decembre 25",        true,  {2025, 12, 25}},
    {"2023-6-5",              true,  {2023, 6, 5}},
    {"2024-3-12",             true,  {2024, 3, 12}},
    {"mars 2024",             true,  {2024, 3, 1}},
    {"Février 2025",          true,  {2025, 2, 1}},
    {"03/2024",               true,  {2024, 3, 1}},
    {"12 janv. 2024",         true,  {2024, 1, 12}},
    {"12 janv 2024",          true,  {2024, 1, 12}},
    {"3 fév. 24",             true,  {2024, 2, 3}},
    {"3 FEVR 2024",           true,  {2024, 2, 3}},
    {"9 sept. 2025",          true,  {2025, 9, 9}},
    {"1er déc. 2025",         true,  {2025, 12, 1}},
    {"juil. 2026",            true,  {2026, 7, 1}},
    {"mardi 12 mars 2024",    true,  {2024, 3, 12}},
    {"Mardi, 12 mars 2024",   true,  {2024, 3, 12}},
    {"mar. 12/03/2024",       true,  {2024, 3, 12}},
    {"dim 3 août 2025",       true,  {2025, 8, 3}},
    {"12/03/2024 14h",        true,  {2024, 3, 12}},
    {"12/03/2024 14h30",      true,  {2024, 3, 12}},
    {"12/03/2024 14 h 30",    true,  {2024, 3, 12}},
    {"12/03/2024 à 9h",       true,  {2024, 3, 12}},
    {"12/03/2024, 14:30",     true,  {2024, 3, 12}},
    {"2024-03-12 14:30:00",   true,  {2024, 3, 12}},
    {"mardi 12 mars 2024 à 14h", true, {2024, 3, 12}},
    {"29/02/2023",            false, {}},             // not a leap year
    {"31/04/2024",            false, {}},
    {"00/01/2024",            false, {}},
    {"12/13/2024",            false, {}},
    {"12/03-2024",            false, {}},             // two separators
    {"12/03/224",             false, {}},
    {"2024/03/12",            false, {}},
    {"123/03/2024",           false, {}},
    {"le 12/03/2024",         false, {}},
    {"12/03/2024 au soir",    false, {}},
    {"12/03/2024 25h",        false, {}},
    {"12/03/2024 14h60",      false, {}},
    {"12/03/2024 14",         false, {}},
    {"12 marsh 2024",         false, {}},
    {"marsh 2024",            false, {}},
    {"13/2024",               false, {}},
    {"mardi",                 false, {}},
    {"mardi12 mars 2024",     false, {}},
    {"hier",                  false, {}},
    {"32 mars 2024",          false, {}},
    {"12 mar 2024",           false, {}},
    {"12 marsx 2024",         false, {}},
    {"12mars2024",            false, {}},
    {"fin mars",              false, {}},
    {"",                      false, {}},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Set afresh for each row, so that a date left by the row before cannot hide one that was
    // never written.
    CalendarDate date = {0, 0, 0};
    // A wrong answer ends the whole test here, since the fields compared below mean nothing unless
    // the reading went as expected.
    ASSERT_EQ(ReadLoanDate(Cp1252(c.text), kToday, &date), c.isDate);
    if (!c.isDate) continue;
    EXPECT_EQ(date.year, c.date.year);
    EXPECT_EQ(date.month, c.date.month);
    EXPECT_EQ(date.day, c.date.day);
  }
}

// Below one month the age is in days, then in whole calendar months, each complete on the same day
// of the month: 22 November to 21 December is 29 days, but 21 November gives one month. Twelve
// months make a year, with the months left over named after it: 22 December 2024 is 23 months
// back, shown as "1 an et 11 mois". A date after today gets a text of its own instead of a
// negative age.
TEST(CddRules, HowLongAgoALoanBegan) {
  struct Case {
    CalendarDate began;
    const char *since;
  };
  // clang-format off
  const Case cases[] = {
    {{2026, 12, 21}, "depuis aujourd'hui"},
    {{2026, 12, 20}, "depuis 1 jour"},
    {{2026, 11, 22}, "depuis 29 jours"},
    {{2026, 11, 21}, "depuis 1 mois"},
    {{2026, 9, 22},  "depuis 2 mois"},
    {{2026, 9, 21},  "depuis 3 mois"},
    {{2025, 12, 22}, "depuis 11 mois"},
    {{2025, 12, 21}, "depuis 1 an"},
    {{2025, 11, 21}, "depuis 1 an et 1 mois"},
    {{2024, 12, 22}, "depuis 1 an et 11 mois"},
    {{2024, 12, 21}, "depuis 2 ans"},
    {{1999, 1, 1},   "depuis 27 ans et 11 mois"},
    {{1999, 12, 21}, "depuis 27 ans"},
    {{2026, 12, 22}, "date à venir"},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.since);
    EXPECT_EQ(SinceWhen(c.began, kToday), c.since);
  }
  // Day numbers count from 1970-01-01 as zero.
  EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
  // 2000 is a leap year although it ends a century, so 29 February lies between these two dates.
  EXPECT_EQ(DayNumber({2000, 3, 1}) - DayNumber({2000, 2, 28}), 2);
  // 56 years of 365 days make 20440, the 14 leap days from 1972 to 2024 bring it to 20454, and 21
  // December comes 354 days after 1 January.
  EXPECT_EQ(DayNumber({2026, 12, 21}), 20808);
  EXPECT_EQ(LongDate({2026, 12, 1}), "1er décembre 2026");
  EXPECT_EQ(ShortDate({2026, 2, 3}), "03/02/2026");
}

// --older-than: a count and its unit; a month is one of the calendar, back from today.
TEST(CddRules, AgeLimitsInEveryUnit) {
  // A bare number counts days, and a unit may be a letter or a word in either case. The length in
  // days of months and years depends on today: "6m" is 183 days here, not six times 30. A sign, an
  // unknown unit, a unit without a count and a count of seven digits are refused.
  struct Case {
    const char *text;
    bool read;
    long days;  // back from 2026-12-21
    const char *shown;
  };
  // clang-format off
  const Case cases[] = {
    {"30",        true,  30,  "30 jours"},
    {"1",         true,  1,   "1 jour"},
    {"30j",       true,  30,  "30 jours"},
    {"30 jours",  true,  30,  "30 jours"},
    {"8s",        true,  56,  "8 semaines"},
    {"2 SEMAINES", true, 14,  "2 semaines"},
    {"6m",        true,  183, "6 mois"},   // back to 21 June
    {"1 mois",    true,  30,  "1 mois"},   // back to 21 November
    {"1an",       true,  365, "1 an"},
    {"2 ans",     true,  730, "2 ans"},
    {"0",         true,  0,   "0 jour"},
    {"-3",        false, 0,   ""},
    {"30x",       false, 0,   ""},
    {"j",         false, 0,   ""},
    {"1234567",   false, 0,   ""},
    {"",          false, 0,   ""},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from zero would let the row "0" pass even if the count were never written.
    AgeLimit limit = {-1, AGE_DAYS};
    ASSERT_EQ(ReadAgeLimit(c.text, &limit), c.read);
    if (!c.read) continue;
    EXPECT_EQ(LimitInDays(limit, kToday), c.days);
    // The text comes from the count and unit as read, not from the days: "8s" is 56 days but is
    // shown as "8 semaines".
    EXPECT_EQ(AgeLimitShown(limit), c.shown);
  }
  // The last day of a shorter month.
  AgeLimit month = {1, AGE_MONTHS};
  // Letting 31 February run over into 3 March would give 28 days instead.
  EXPECT_EQ(LimitInDays(month, {2026, 3, 31}), 31);  // back to 28 February
}

// Stricter than the reading of loan dates, which takes "2023-6-5": here month and day need two
// digits and nothing may follow them. The day must also exist, so "2023-02-29" fails although its
// shape is right.
TEST(CddRules, TodayTakesOnlyAnIsoDate) {
  CalendarDate date;
  EXPECT_TRUE(ReadIsoDate("2024-02-29", &date));
  EXPECT_EQ(DayNumber(date), DayNumber({2024, 2, 29}));
  for (const char *text : {"2023-02-29", "21/12/2026", "2026-12-1", "2026-12-21x", ""}) {
    EXPECT_FALSE(ReadIsoDate(text, &date)) << text;
  }
}

// One letter can fold to two, as "Œ" to "oe" and "ß" to "ss", so the folded text may be longer
// than its source, and a position in one does not hold in the other.
TEST(CddRules, FoldingIsBlindToCaseAndAccents) {
  struct Case {
    const char *text;
    const char *folded;
  };
  const Case cases[] = {
      {"Été", "ete"},       {"ÈÊËèêë", "eeeeee"},  {"Œuvre", "oeuvre"},
      {"Garçon", "garcon"}, {"Straße", "strasse"}, {"Ærø", "aero"},
      {"Ÿ žŠ", "y zs"},     {"µ½¹€", "µ½¹€"},      {"ABC xyz 123 !?", "abc xyz 123 !?"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // FoldText works on the bytes of Windows-1252, so both the input and the expected text are
    // converted from the UTF-8 of this source.
    EXPECT_EQ(FoldText(Cp1252(c.text)), Cp1252(c.folded));
  }
}

// The form in which find searches and in which two names of one CD meet.
TEST(CddRules, SearchFormIsBlindToApostrophesAndDashesBetweenWords) {
  // A hyphen is dropped when spaces stand around it, but "20-12-2026" and "-12-" keep theirs.
  // Commas and colons between words go as well, runs of spaces shrink to one, and curly
  // apostrophes become straight. A text made of separators alone, such as " – ", gives an empty
  // form, which callers must expect.
  struct Case {
    const char *text;
    const char *form;
  };
  const Case cases[] = {
      {"Nirvana – Nevermind", "nirvana nevermind"},
      {"Nirvana - Nevermind", "nirvana nevermind"},
      {"  Bach ,  Goldberg  ", "bach goldberg"},
      {"Jazz : Live", "jazz live"},
      {"L’Été", "l'ete"},
      {"‘Round Midnight", "'round midnight"},
      {"20-12-2026", "20-12-2026"},
      {"-12-", "-12-"},
      {"AC/DC", "ac/dc"},
      {"Chopin, l'été", "chopin l'ete"},
      {" – ", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SearchForm(Cp1252(c.text)), Cp1252(c.form));
  }
}

// A base letter and the combining mark after it become the letter of Windows-1252 that they
// make, as Unicode composes them; whatever the code page has no letter for stays as it is.
TEST(CddRules, LettersAndMarksComposeAsTheCataloguesLetters) {
  // U+0340 and U+0341 are canonical equivalents of the grave U+0300 and the acute U+0301, so they
  // must give the same letters.
  struct Case {
    const char *typed;
    const char *composed;
  };
  // clang-format off
  const Case cases[] = {
      {"Noe\u0308l",             "Noël"},
      {"E\u0301TE\u0301",        "ÉTÉ"},
      {"c\u0327a, C\u0327A",      "ça, ÇA"},
      {"Y\u0308 s\u030c z\u030c", "Ÿ š ž"},
      {"a\u0300 a\u0340 e\u0341",  "à à é"},
      {"n\u0303 A\u030a",        "ñ Å"},
      {"e\u0301\u0301",          "é\u0301"},  // one mark a letter
      {"z\u0307 \u0301e",         "z\u0307 \u0301e"},  // ż has no byte; a mark before its letter
      {"ë already",              "ë already"},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // Both sides stay in UTF-8: Windows-1252 has no combining marks, so composing has to come
    // before any conversion to it.
    EXPECT_EQ(ComposedForm(c.typed), c.composed);
  }
  EXPECT_EQ(ComposedForm("e\xcc"), "e\xcc");  // no UTF-8: unchanged, for find to refuse
}

// Texts are compared by their folded form, with runs of digits taken as numbers: "Album 9"
// precedes "Album 10", and "Œuvres" sorts as "oeuvres", before "Oz". Where that leaves a tie, the
// text as written decides, so "Album 02" precedes "Album 2" and "Cote" precedes "Côte".
TEST(CddRules, ReportOrderIsFrenchThenAsWritten) {
  const char *const ordered[] = {"Abbey Road", "abbey road",   "Album 02",  "Album 2", "Album 9",
                                 "Album 10",   "Album 10 bis", "Album 100", "Ça",      "Café",
                                 "cafe",       "Cote",         "Côte",      "Études",  "Eux",
                                 "Œuvres",     "Oz",           "Zèbre"};
  // Only neighbours are compared, so a new entry must go in at its sorted place; the bound on i +
  // 1 keeps the last pair inside the array.
  for (size_t i = 0; i + 1 < sizeof ordered / sizeof ordered[0]; i++) {
    SCOPED_TRACE(ordered[i]);
    EXPECT_TRUE(ComesBefore(Cp1252(ordered[i]), Cp1252(ordered[i + 1])));
    // The reverse must be false too, since a sort needs a strict order and a comparison that held
    // both ways would break it.
    EXPECT_FALSE(ComesBefore(Cp1252(ordered[i + 1]), Cp1252(ordered[i])));
  }
}

// What may be shown is strict UTF-8 without control characters: each byte that begins no
// well-formed character, and each control character, is one '?'; the characters at the edges
// of each range pass.
TEST(CddRules, OnlyWellFormedUtf8WithoutControlsIsShown) {
  // A surrogate coded in three bytes gives three '?', while the control U+0085, well formed in two
  // bytes, gives one. Some literals in the table are split because a hex escape takes in every hex
  // digit after it: "\x80" followed directly by "b" would be read as one escape.
  struct Case {
    const char *label;
    std::string bytes;
    const char *shown;  // on one line
  };
  // clang-format off
  const Case cases[] = {
      {"ASCII and French",            "Noël à l'été",         "Noël à l'été"},
      {"the edges of each length",    "\x7f|\xc2\xa0|\xdf\xbf|\xe0\xa0\x80|\xed\x9f\xbf|\xee\x80\x80|\xef\xbf\xbf|\xf0\x90\x80\x80|\xf4\x8f\xbf\xbf",
                                      "?|\xc2\xa0|\xdf\xbf|\xe0\xa0\x80|\xed\x9f\xbf|\xee\x80\x80|\xef\xbf\xbf|\xf0\x90\x80\x80|\xf4\x8f\xbf\xbf"},
      {"overlong forms",              "a\xc0\x80" "b\xc1\xbf" "c\xe0\x80\x80" "d\xe0\x9f\xbf" "e\xf0\x80\x80\x80" "f\xf0\x8f\xbf\xbf",
                                      "a??b??c???d???e????f????"},
      {"surrogates",                  "\xed\xa0\x80\xed\xbf\xbf", "??????"},
      {"past U+10FFFF",               "\xf4\x90\x80\x80\xf5\x80\x80\x80\xff", "?????????"},
      {"cut short",                   "\xc3|\xe2\x82|\xf0\x9f\x98", "?|??|???"},
      {"a lone continuation byte",    "\x80\xbf", "??"},
      {"C0, DEL and C1 controls",     "\x1b[31m\x07\t\r\n\x7f\xc2\x85\xc2\x9b\xc2\x9f", "?[31m????????"},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ShownText(c.bytes, SHOWN_ON_ONE_LINE), c.shown);
  }
  // With lines allowed, the line feed passes, but the carriage return before it is still a control
  // character and becomes '?'.
  EXPECT_EQ(ShownText("a\nb\r\n\x1b", SHOWN_WITH_LINES), "a\nb?\n?");
}

// Both kinds of quote are escaped as well as the angle brackets, so the text can also stand inside
// an attribute. The ampersands of the entities produced must not be escaped again: "<" gives
// "&lt;", not "&amp;lt;".
TEST(CddRules, EscapingLeavesNoMarkup) {
  EXPECT_EQ(EscapedHtml("<script>alert('x')</script>"),
            "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;");
  EXPECT_EQ(EscapedHtml("\"><b>A & B</b>"), "&quot;&gt;&lt;b&gt;A &amp; B&lt;/b&gt;");
  EXPECT_EQ(EscapedHtml("Études"), "Études");
  // What may not be shown is not written either.
  EXPECT_EQ(EscapedHtml("caf\xe9 \x1b[2J"), "caf? ?[2J");
}

TEST(CddRules, Sha256AndBase64KnownValues) {
  EXPECT_EQ(Hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks once padded.
  EXPECT_EQ(Hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes fill exactly 15625 blocks of 64, so the padding needs a block to itself.
  EXPECT_EQ(Hex(Sha256(std::string(1000000, 'a'))),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_EQ(Base64(""), "");
  // One byte over a group of three gives two characters and "==", two bytes give three and "=",
  // and a full group has no padding.
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64("foob"), "Zm9vYg==");
  // The six-bit values are 63, 63, 59 and 61: this checks that high bytes are not taken as
  // negative and that 63 is written "/", as in the standard alphabet.
  EXPECT_EQ(Base64("\xff\xfe\xfd"), "//79");
}

// The name must stand as a whole word, in either case, with an optional count such as "2x" in
// front, so "CDV" and "CD-like" do not match. It may come late in the text: one disc after a "+"
// is enough, even beside vinyl.
TEST(CddRules, DiscogsFormatsOfACompactDisc) {
  struct Case {
    const char *format;
    bool isCd;
  };
  // clang-format off
  const Case cases[] = {
    {"CD, Album",                  true},
    {"2xCD, Album, RE",            true},
    {"CDr, Album",                 true},
    {"SACD, Album, Hybrid",        true},
    {"Hybrid SACD",                true},
    {"cd",                         true},
    {"Box Set, Comp + 3xCD, Album", true},
    {"Vinyl, LP, Album + CD",      true},
    {"Vinyl, LP, Album",           false},
    {"Cass, Album",                false},
    {"File, FLAC, Album",          false},
    {"CDV, Single",                false},
    {"Minidisc, Album",            false},
    {"DVD, Album, CD-like",        false},
    {"",                           false},
  };
  // clang-format on
  for (const Case &c : cases) {
    EXPECT_EQ(IsCompactDiscFormat(c.format), c.isCd) << c.format;
  }
}

// A number goes, with the space before it, when the parentheses hold digits alone and the name
// ends there or a comma or space follows. "The (1975)x" therefore stays whole, as do empty,
// unclosed or worded parentheses. Each artist of a list is treated: "Nirvana (12), Bush (3)" loses
// both numbers.
TEST(CddRules, DiscogsArtistsLoseTheirNumbers) {
  struct Case {
    const char *artist;
    const char *plain;
  };
  const Case cases[] = {
      {"Nirvana (2)", "Nirvana"},
      {"Nirvana (12), Bush (3)", "Nirvana, Bush"},
      {"Ghost (6) & Friends", "Ghost & Friends"},
      {"Sunn O)))", "Sunn O)))"},
      {"The (1975)x", "The (1975)x"},
      {"Band (Live)", "Band (Live)"},
      {"Band ()", "Band ()"},
      {"Band (2", "Band (2"},
      {"", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(WithoutArtistNumbers(c.artist), c.plain) << c.artist;
  }
}

}  // namespace
