// report: the page's bytes in both builds (what a browser makes of them is tested in Chromium,
// report_in_chromium.py), and where it may be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cdd_cases.h"
#include "cdd_fixture.h"
#include "cdd_run.h"
#include "cp1252_text.h"
#include "formats/sha256.h"
#include "test_support.h"

namespace {

// Runs the `report` command on one small catalogue and checks the HTML it gives, byte for byte or
// part by part. ReportCatalogue builds the records, MakeReport writes them to the current folder,
// runs the command with a fixed date and hands back the page, and Between, Tags and CountOf cut
// out of it the pieces to compare. File names are relative, so a ScratchFolder has to exist before
// anything is written or run. The later tests look at which files the page may replace, at an
// empty catalogue and at standard output.
RecordTextValues AllTexts(const std::string &name, const std::string &description,
                          const std::string &brand) {
  // Texts sets the name; the description and the brand are then put in by their index in the
  // record's texts.
  RecordTextValues texts = Texts(name);
  texts[1] = description;
  texts[3] = brand;
  return texts;
}

// Names out of order, accents and case, texts that are HTML and script, loans.
std::string ReportCatalogue(void) {
  // The stored order is not the order the page shows, so a page that kept the file's order would
  // fail the test of names. A first argument of 1 marks a CD that is not mine, as in the second
  // and the last record. The last one names no lender, which gives the loans their group without a
  // name.
  return DataFileBytes({
      SoundRecord(0, Texts("Zèbre", "Paul", "", "", "12/03/2024")),
      SoundRecord(1, Texts("<script>alert(1)</script>", "", "Marie", "01/02/2024", "")),
      SoundRecord(0, AllTexts("Études", "<img src=x onerror=alert(2)>", "\"><b>gras</b>")),
      SoundRecord(0, AllTexts("abbey road", "l'été & l'hiver", "")),
      SoundRecord(0, Texts("Abbey Road")),
      SoundRecord(1, Texts("Œuvres")),
  });
}

// Moves on by one character after a match, so overlapping matches count too: "aaa" holds "aa"
// twice.
size_t CountOf(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

// Takes what follows the first `start` up to the first `end` after it: "a[x]b" with "[" and "]"
// gives "x". A missing mark and an empty stretch both give "", so a caller that must not go on
// with nothing has to check for it.
std::string Between(const std::string &text, const std::string &start, const std::string &end) {
  size_t from = text.find(start);
  if (from == std::string::npos) return "";
  from += start.size();
  size_t to = text.find(end, from);
  return to == std::string::npos ? "" : text.substr(from, to - from);
}

// Every element name the page opens, in the order met.
std::vector<std::string> Tags(const std::string &html) {
  std::vector<std::string> tags;
  // Goes from one '<' to the next without parsing, so a catalogue text left unescaped shows up in
  // the list as an element of its own.
  for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    // A name ends at a space or at '>', so an element gives the same name with and without
    // attributes. If neither follows, substr takes the rest of the page.
    size_t end = html.find_first_of(" >", at);
    std::string tag = html.substr(at + 1, end - at - 1);
    if (!tag.empty() && tag[0] != '/') tags.push_back(tag);
  }
  return tags;
}

// Returns "" if the catalogue cannot be written. GoogleTest's ASSERT macros need a function
// returning void, so the checks here are EXPECT ones: a failed run is recorded and the page is
// read all the same.
std::string MakeReport(void) {
  if (!WriteFileBytes("QZT.cdd", ReportCatalogue())) return "";
  // The fixed day sets the date printed in the page and the length of the loans, which would
  // otherwise change with the day of the run.
  CddResult result = RunCdd({"report", "--today", "2026-12-21", "QZT.cdd", "page.html"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out), "rapport de 6 CD écrit dans page.html\n");
  return ReadFileBytes("page.html");
}

TEST(CddReport, OneSelfContainedPageInFrench) {
  ScratchFolder folder;
  std::string page = MakeReport();
  // Compared as a prefix: the character set has to be declared before the title, which may hold
  // accented letters.
  const std::string start =
      "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n";
  EXPECT_EQ(page.substr(0, start.size()), start);
  EXPECT_NE(page.find("<title>Catalogue QZT.cdd</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Catalogue QZT.cdd</h1>"), std::string::npos);
  EXPECT_NE(page.find("Fait le 21 décembre 2026"), std::string::npos);
  // Of the six records, two are flagged as not mine, which leaves 4 "à moi" and gives 2
  // "empruntés"; Zèbre alone is mine and has a borrower, hence 1 "prêté". The words follow their
  // number: "prêté" for one, "empruntés" for two.
  EXPECT_NE(page.find("<ul class=\"counts\"><li><strong>6</strong> CD</li><li><strong>4</strong> "
                      "à moi</li><li><strong>1</strong> prêté</li><li><strong>2</strong> "
                      "empruntés</li></ul>"),
            std::string::npos);
  // Nothing from outside: no script, no link, no picture, no address to fetch.
  const std::set<std::string> allowed = {
      "!DOCTYPE", "html",     "head", "meta",  "title",  "style",   "body", "header",
      "h1",       "p",        "ul",   "li",    "strong", "section", "h2",   "h3",
      "table",    "colgroup", "col",  "thead", "tbody",  "tr",      "th",   "td"};
  // script, img and b, the elements written in the catalogue's texts, are not in the set, so this
  // also fails if one of those texts reaches the page unescaped. A new element in the page has to
  // be added to the set.
  for (const std::string &tag : Tags(page)) EXPECT_EQ(allowed.count(tag), 1u) << tag;
  // The catalogue's own texts hold none of these four strings, so a match could only come from the
  // page around them. The colon keeps the http-equiv attribute from matching.
  EXPECT_EQ(page.find("http:"), std::string::npos);
  EXPECT_EQ(page.find("https:"), std::string::npos);
  EXPECT_EQ(page.find("url("), std::string::npos);
  EXPECT_EQ(page.find("@import"), std::string::npos);
}

// The catalogue is known by its file's name without the folders before it. A '\\' parts
// folders on Windows only: natively it belongs to the file's name.
TEST(CddReport, TheCatalogueIsNamedByItsFileAlone) {
  struct Case {
    const char *path;
    const char *name;
  } cases[] = {
      {"QZT.cdd", "QZT.cdd"},
      {"dossier/QZT.cdd", "QZT.cdd"},
#ifdef _WIN32
      {"dossier\\QZT.cdd", "QZT.cdd"},
#else
      {"dossier\\QZT.cdd", "dossier\\QZT.cdd"},
#endif
  };
  // The folder is made for each case, used or not, so that the same steps serve them all; where
  // '\\' is an ordinary character, the last case writes a file beside that folder and not in it.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    ScratchFolder folder;
    ASSERT_TRUE(std::filesystem::create_directory("dossier"));
    ASSERT_TRUE(WriteFileBytes(c.path, ReportCatalogue()));
    ASSERT_EQ(RunCdd({"report", c.path, "page.html"}).exitCode, 0);
    std::string page = ReadFileBytes("page.html");
    EXPECT_NE(page.find(std::string("<h1>Catalogue ") + c.name + "</h1>"), std::string::npos);
  }
}

#ifndef _WIN32
// A file name natively is any bytes: one that is no UTF-8 (Latin-1 here) or that holds a
// terminal's escape shows as '?' where it is no text, and the page stays UTF-8 throughout.
TEST(CddReport, AFileNameThatIsNoTextLeavesThePageUtf8) {
  // In UTF-8 the byte E9 opens a longer sequence that the '.' after it does not continue, so that
  // one byte becomes '?'. In the second name only the escape byte is replaced; "[2J" is plain text
  // and stays.
  struct Case {
    std::string path;
    const char *name;
  } cases[] = {
      {"caf\xe9.cdd", "caf?.cdd"},
      {"a\x1b[2Jb.cdd", "a?[2Jb.cdd"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes(c.path, ReportCatalogue()));
    CddResult result = RunCdd({"report", c.path, "page.html"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string page = ReadFileBytes("page.html");
    // The whole page is checked, not just the heading: one stray byte anywhere would contradict
    // the character set it declares.
    EXPECT_EQ(CheckUtf8(page), CONVERSION_DONE);
    EXPECT_EQ(page.find('\x1b'), std::string::npos);
    EXPECT_NE(page.find(std::string("<h1>Catalogue ") + c.name + "</h1>"), std::string::npos);
    EXPECT_NE(page.find(std::string("<title>Catalogue ") + c.name + "</title>"), std::string::npos);
  }
}
#endif

TEST(CddReport, ThePolicyAllowsOnlyThePagesOwnStyleSheet) {
  ScratchFolder folder;
  std::string page = MakeReport();
  std::string style = Between(page, "<style>", "</style>");
  // Stops here on a missing style sheet, since the hash below would otherwise be taken of nothing.
  ASSERT_FALSE(style.empty());
  // A browser applies an inline sheet under such a policy only if the hash matches the element's
  // exact content, so it is computed here from the bytes between the tags, line breaks included.
  // The policy quotes with ' alone, so the first double quote ends the attribute.
  EXPECT_EQ(Between(page, "<meta http-equiv=\"Content-Security-Policy\" content=\"", "\">"),
            "default-src 'none'; style-src 'sha256-" + Base64(Sha256(style)) +
                "'; base-uri 'none'; form-action 'none'");
  // The print rules: A4, the heading on every page, no row cut, black on white; every table in
  // fixed widths, a word too long for its column broken there.
  for (const char *rule :
       {"@page{size:A4 landscape", "thead{display:table-header-group}", "break-inside:avoid",
        "color:#000;background:#fff", "table-layout:fixed", "overflow-wrap:anywhere"}) {
    // The rules are looked for as exact text: other spacing in the sheet would fail here though a
    // browser would read it alike.
    EXPECT_NE(style.find(rule), std::string::npos) << rule;
  }
}

TEST(CddReport, EveryTextEscapedEveryCdInFrenchOrder) {
  ScratchFolder folder;
  std::string page = MakeReport();
  for (const char *text :
       {"&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;img src=x onerror=alert(2)&gt;",
        "&quot;&gt;&lt;b&gt;gras&lt;/b&gt;", "l&#39;été &amp; l&#39;hiver"}) {
    // Between them the four texts cover the five characters to escape: '<', '>', '"', the
    // apostrophe and '&'.
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  // Starts at the CD section, so that name cells in an earlier part of the page would not be
  // counted among the CDs.
  std::string cds = page.substr(page.find("<section class=\"cds\">"));
  std::vector<std::string> names;
  const std::string cell = "<td class=\"name\">";
  for (size_t at = cds.find(cell); at != std::string::npos; at = cds.find(cell, at + 1)) {
    // The cut begins at the cell just found, so Between returns that cell's text and not the first
    // one again.
    names.push_back(Between(cds.substr(at), cell, "</td>"));
  }
  // É sorts with E and Œ falls before Z, where an order by bytes would put both after Zèbre. The
  // two spellings of Abbey Road differ only in case; the capital comes first although the file
  // stores it second.
  const std::vector<std::string> expected = {"&lt;script&gt;alert(1)&lt;/script&gt;",
                                             "Abbey Road",
                                             "abbey road",
                                             "Études",
                                             "Œuvres",
                                             "Zèbre"};
  EXPECT_EQ(names, expected);
  // The loans as `loans` groups them: Marie's is the oldest.
  std::string loans = Between(page, "<section class=\"loans\">", "</section>");
  EXPECT_LT(loans.find("<h3>Marie</h3>"), loans.find("<h3>Paul</h3>"));
  // From 01/02/2024 to the fixed 21/12/2026: two years reach 01/02/2026, ten months more reach
  // 01/12/2026, and the 20 days left are not shown.
  EXPECT_NE(loans.find("<td>emprunté</td><td>01/02/2024</td><td>depuis 2 ans et 10 mois</td>"),
            std::string::npos);
  // Œuvres is borrowed but names no lender; it still has to appear, under this heading.
  EXPECT_NE(loans.find("<h3>(sans nom)</h3>"), std::string::npos);
}

// The CD table has a column for each text that some CD of the catalogue has, each with the
// class that gives it its width; on paper the free texts share what the others leave.
TEST(CddReport, TheCdTableHasTheColumnsThatSomeCdFills) {
  ScratchFolder folder;
  std::string page = MakeReport();
  std::string table = Between(page, "<table class=\"cds\">", "</thead>");
  // The catalogue fills seven texts: name, description, brand, borrower, lender and the two dates.
  // With the number in front and the ownership at the end that makes nine columns, and the
  // headings below must come in the same order.
  EXPECT_EQ(Between(table, "<colgroup>", "</colgroup>"),
            "<col class=\"number\"><col class=\"name\"><col class=\"description\">"
            "<col class=\"brand\"><col class=\"borrower\"><col class=\"lender\">"
            "<col class=\"borrowed\"><col class=\"lent\"><col class=\"mine\">");
  EXPECT_EQ(Between(table, "<thead><tr>", "</tr>"),
            "<th>N°</th><th>Nom du CD</th><th>Description</th><th>Marque</th><th>Emprunteur</th>"
            "<th>Prêteur</th><th>Emprunté le</th><th>Prêté le</th><th>À moi</th>");
  std::string style = Between(page, "<style>", "</style>");
  for (const char *rule : {"col.brand{width:", "col.borrowed{width:",
                           "@media print{col.name{width:", "col.description{width:"}) {
    EXPECT_NE(style.find(rule), std::string::npos) << rule;
  }
  // A row holds a cell for each of those columns.
  std::string row = Between(page.substr(page.find("<section class=\"cds\">")), "<tbody>\n", "\n");
  // The first line after the tbody tag is the whole first row. It belongs to the CD with the
  // script name, which has no description, brand, borrower or lending date, so this also shows
  // that empty fields keep their cell.
  EXPECT_EQ(CountOf(row, "<td"), 9u) << row;
}

TEST(CddReport, WritesOverAFileOnlyAsTheExportDoes) {
  // The folder as laid out before the command, for the cases that must add no file.
  const char kAll[] = "QZT.cdd dossier earlier.html other.html";
  // clang-format off
  struct Case {
    CddCase run;
    const char *files;  // the folder afterwards
  } cases[] = {
      {{"a new name", {"report", "--today", "2026-12-21", "QZT.cdd", "page.html"}, 0,
        "rapport de 6 CD écrit dans page.html\n", ""},
       "QZT.cdd dossier earlier.html other.html page.html"},
      {{"over an earlier report", {"report", "--today", "2026-12-21", "QZT.cdd", "earlier.html"}, 0,
        "rapport de 6 CD écrit dans earlier.html\n", ""}, kAll},
      {{"over another page", {"report", "QZT.cdd", "other.html"}, 2, "",
        "other.html existe et n'est pas un rapport de korvalith-cdd ; le rapport ne l'écrase "
        "qu'avec --force, qui en garde d'abord une copie"}, kAll},
      {{"over a catalogue", {"report", "QZT.cdd", "QZT.cdd"}, 2, "",
        "QZT.cdd est un fichier de catalogue ; le rapport ne l'écrase jamais, même avec --force : "
        "donnez un autre nom, par exemple QZT.html"}, kAll},
      {{"over a catalogue with --force", {"report", "--force", "QZT.cdd", "QZT.cdd"}, 2, "",
        "QZT.cdd est un fichier de catalogue ; le rapport ne l'écrase jamais, même avec --force : "
        "donnez un autre nom, par exemple QZT.html"}, kAll},
      {{"the two names swapped", {"report", "other.html", "QZT.cdd"}, 2, "",
        "QZT.cdd est un fichier de catalogue, et other.html n'en est pas un : les deux noms "
        "sont-ils inversés ? le rapport s'écrit « korvalith-cdd report FICHIER SORTIE.html »"},
       kAll},
      {{"the two names swapped, the page not written yet", {"report", "page.html", "QZT.cdd"}, 2,
        "", "QZT.cdd est un fichier de catalogue, et page.html n'en est pas un : les deux noms "
        "sont-ils inversés ?"}, kAll},
      {{"over another page with --force", {"report", "--force", "--today", "2026-12-21", "QZT.cdd", "other.html"}, 0,
        "rapport de 6 CD écrit dans other.html ; l'ancien fichier est gardé dans other.html.bak\n", ""},
       "QZT.cdd dossier earlier.html other.html other.html.bak"},
      {{"into a folder", {"report", "QZT.cdd", "dossier"}, 2, "", "dossier est un dossier"}, kAll},
      {{"into a missing folder", {"report", "QZT.cdd", "absent/page.html"}, 2, "",
        "impossible d'écrire absent/page.html"}, kAll},
      {{"of a missing catalogue", {"report", "absent.cdd", "page.html"}, 2, "",
        "fichier introuvable : absent.cdd"}, kAll},
      {{"a today that is no date", {"report", "--today", "hier", "QZT.cdd", "page.html"}, 2, "",
        "valeur inconnue pour --today : hier (AAAA-MM-JJ)"}, kAll},
  };
  // clang-format on
  const std::string other = "<!DOCTYPE html>\n<p>mine</p>\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.run.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", ReportCatalogue()));
    ASSERT_EQ(RunCdd({"report", "--today", "2026-12-21", "QZT.cdd", "earlier.html"}).exitCode, 0);
    std::string earlier = ReadFileBytes("earlier.html");
    // The mark shows whether the file was replaced: a successful run brings back the bytes of
    // `earlier`, a refused one leaves the mark. It also means that a report altered since it was
    // written can still be replaced without --force.
    ASSERT_TRUE(WriteFileBytes("earlier.html", earlier + "<!-- changed -->"));
    ASSERT_TRUE(WriteFileBytes("other.html", other));
    ASSERT_TRUE(std::filesystem::create_directory("dossier"));
    ExpectCddCase(c.run);
    EXPECT_EQ(ReadFileBytes("QZT.cdd"), ReportCatalogue());
    EXPECT_EQ(ListCurrentFolder(), c.files);
    // In every case the output file is the last argument.
    std::string target = c.run.arguments.back();
    if (c.run.exitCode == 0) {
      // The successful cases all use the same catalogue and the same day, so their pages equal the
      // first report whatever the output is called.
      EXPECT_EQ(ReadFileBytes(target), earlier);
    } else {
      EXPECT_EQ(ReadFileBytes("earlier.html"), earlier + "<!-- changed -->");
      EXPECT_EQ(ReadFileBytes("other.html"), other);
    }
    // The backup exists only after the successful --force case; it must hold the page that was
    // replaced, not the new one.
    if (PathExists("other.html.bak")) {
      EXPECT_EQ(ReadFileBytes("other.html.bak"), other);
    }
  }
}

TEST(CddReport, AnEmptyCatalogueSaysSo) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("vide.cdd", DataFileBytes({})));
  CddResult result = RunCdd({"report", "vide.cdd", "-"});
  EXPECT_EQ(result.exitCode, 0);
  for (const char *part :
       {"<li><strong>0</strong> CD</li>", "<p class=\"none\">Aucun CD prêté ni emprunté.</p>",
        "<p class=\"none\">Le catalogue est vide.</p>"}) {
    EXPECT_NE(result.out.find(part), std::string::npos) << part;
  }
  // The sentences stand in place of the tables: not even an empty one with headings is written.
  EXPECT_EQ(result.out.find("<table"), std::string::npos);
}

TEST(CddReport, ToStandardOutput) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", ReportCatalogue()));
  CddResult result = RunCdd({"report", "--today", "2026-12-21", "QZT.cdd", "-"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  // MakeReport writes the same catalogue again and makes the page as a file. Equality means that
  // the line "rapport de 6 CD..." is not mixed into the page on standard output.
  EXPECT_EQ(result.out, MakeReport());
}

}  // namespace
