// export and import: the CSV bytes of each format, a round trip that gives the data file back
// byte for byte, and the refused imports, which leave the catalogue as it was.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "cdd_fixture.h"
#include "cdd_run.h"
#include "test_support.h"

namespace {

// With no argument CsvHeader gives the semicolon header, already ended by CR LF. Tests that need
// another line end or more text on that line cut the last two bytes off with substr(0, size() -
// 2), so a header without CR LF at its end would make them cut into "À moi" instead.
const std::string kHeaderUtf8 = CsvHeader();
// The UTF-8 exports expected below begin with these three bytes and the Windows-1252 ones do not.
// Most import tables lack them, since an import must read a table with the mark or without it.
const std::string kByteOrderMark = "\xef\xbb\xbf";

// Texts that a CSV file must carry with care, one field each.
std::string HardCatalogue(void) {
  // Ten texts in column order. The first four hold a semicolon, quotes, a comma and a line break,
  // which decide whether a cell is quoted; the last six begin with =, -, an apostrophe, @, a tab
  // and a CR, before which the export puts an apostrophe. The comma and the tab also show that
  // quoting depends on the separator chosen.
  RecordTextValues hard = {"Noël ; « été »", "dit \"bonjour\"",
                           "650,5",          "ligne 1\r\nligne 2",
                           "=SOMME(A1)",     "-5",
                           "'déjà marqué",   "@chez \"Zoé\"",
                           "\tà la",         "\rseul"};
  // The first argument of SoundRecord is the ownership: 0 comes out as "oui" and 1 as "non". The
  // second record puts œ, € and — in its name, which Windows-1252 holds at 0x9C, 0x80 and 0x97, so
  // a conversion that treated the bytes as Latin-1 would fail here.
  return DataFileBytes({SoundRecord(0, hard), SoundRecord(1, Texts("œuvre € — ½"))});
}

// The expected tables fix two rules. A cell is quoted only when it holds the separator in use, a
// quote or a line break: 650,5 is bare with semicolons or tabs and quoted with commas. The
// apostrophe goes on first and the quotes around it, so a text that begins with @ and holds quotes
// starts with "'@ in the file.
TEST(CddExport, EachFormatWritesTheseBytes) {
  struct Case {
    const char *label;
    std::vector<std::string> options;
    // Set for the case that asks for cp1252; its expected text also leaves out the byte-order
    // mark, which Windows-1252 could not carry as a mark.
    bool cp1252;
    std::string csv;  // in UTF-8, converted for the cp1252 cases
  } cases[] = {
      {"default: UTF-8 with a mark, semicolons",
       {},
       false,
       kByteOrderMark + kHeaderUtf8 +
           "\"Noël ; « été »\";\"dit \"\"bonjour\"\"\";650,5;\"ligne 1\r\nligne 2\";"
           "'=SOMME(A1);'-5;''déjà marqué;\"'@chez \"\"Zoé\"\"\";'\tà la;\"'\rseul\";oui\r\n"
           "œuvre € — ½;;;;;;;;;;non\r\n"},
      {"commas",
       {"--separator", ","},
       false,
       kByteOrderMark + CsvHeader(',') +
           "Noël ; « été »,\"dit \"\"bonjour\"\"\",\"650,5\",\"ligne 1\r\nligne 2\","
           "'=SOMME(A1),'-5,''déjà marqué,\"'@chez \"\"Zoé\"\"\",'\tà la,\"'\rseul\",oui\r\n"
           "œuvre € — ½,,,,,,,,,,non\r\n"},
      {"Windows-1252 and tabs",
       {"--encoding", "cp1252", "--separator", "tab"},
       true,
       CsvHeader('\t') + "Noël ; « été »\t\"dit \"\"bonjour\"\"\"\t650,5\t\"ligne 1\r\nligne 2\"\t"
                         "'=SOMME(A1)\t'-5\t''déjà marqué\t\"'@chez \"\"Zoé\"\"\"\t\"'\tà "
                         "la\"\t\"'\rseul\"\toui\r\n"
                         "œuvre € — ½\t\t\t\t\t\t\t\t\t\tnon\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", HardCatalogue()));
    std::vector<std::string> arguments = {"export", "QZT.cdd", "out.csv"};
    // The options go in after the verb and before the file names, as in: export --separator ,
    // QZT.cdd out.csv. The last argument therefore stays the output file whatever the case adds.
    arguments.insert(arguments.begin() + 1, c.options.begin(), c.options.end());
    CddResult result = RunCdd(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(AsUtf8Text(result.out), "2 CD exportés dans out.csv\n");
    // The comparison is of whole files, so the mark, the CR LF ends and the quoting must match to
    // the byte; only the encoding of the expected text changes from case to case.
    EXPECT_EQ(ReadFileBytes("out.csv"), c.cp1252 ? Cp1252(c.csv) : c.csv);
  }
}

// An export takes the place of a file only when it is exactly an earlier export in the same
// format: a table that a spreadsheet saved, or that the user added to, is refused, and kept
// as a copy beside with --force, as is any other file but a catalogue.
TEST(CddExport, WritesOverAnEarlierExportAsWrittenOnly) {
  // This is an export of one CD named A, while the catalogue exported in the test has four. A case
  // that expects WRITTEN thus shows that an older export is recognised by its form, and need not
  // hold what the catalogue holds now.
  const std::string exported = kByteOrderMark + kHeaderUtf8 + "A;;;;;;;;;;oui\r\n";
  // Given when the header is that of an export but the bytes are not what an export would have
  // written, down to a missing mark, LF line ends, an empty ownership or a needless apostrophe.
  const char kChanged[] =
      "out.csv n'est plus tel que korvalith-cdd l'a écrit (un tableur l'a enregistré, des lignes y "
      "ont été ajoutées ou changées, ou il est d'un autre format) ; l'export ne l'écrase pas : "
      "donnez un autre nom, ou --force en garde d'abord une copie";
  // Given when the first line is not the export's header, an empty file included. With --force
  // such a file is copied to out.csv.bak and then replaced.
  const char kOther[] =
      "out.csv existe et n'est pas un export de korvalith-cdd ; l'export ne l'écrase qu'avec "
      "--force, qui en garde d'abord une copie";
  // The one refusal that --force does not lift. It also covers a file whose first 16 bytes are
  // zeros but whose records are still there, so a catalogue is not recognised by its header alone.
  const char kCatalogue[] =
      "out.csv est un fichier de catalogue ; l'export ne l'écrase jamais, même avec --force";
  // WRITTEN and KEPT_THEN_WRITTEN both end with exit code 0 and differ by the .bak copy; REFUSED
  // ends with 2 and must leave the folder as it was.
  enum Outcome { WRITTEN, KEPT_THEN_WRITTEN, REFUSED };
  struct Case {
    const char *label;
    // The bytes put in out.csv before the export runs. They are compared again afterwards, with
    // out.csv itself for a refusal or with out.csv.bak for a forced export.
    std::string there;
    std::vector<std::string> options;
    Outcome outcome;
    const char *err;  // a part of it, for a refusal
  } cases[] = {
      {"an export as written", exported, {}, WRITTEN, ""},
      {"an export as written, of an empty catalogue",
       kByteOrderMark + kHeaderUtf8,
       {},
       WRITTEN,
       ""},
      {"an export in Windows-1252 with tabs as written, written again so",
       Cp1252(CsvHeader('\t') + "Été\t\t\t\t\t\t\t\t\t\tnon\r\n"),
       {"--encoding", "cp1252", "--separator", "tab"},
       WRITTEN,
       ""},
      {"a row added, saved by Excel: Windows-1252, no mark, the header bare",
       Cp1252(kHeaderUtf8 + "A;;;;;;;;;;oui\r\nAjouté;;;;;;;;;;oui\r\n"),
       {},
       REFUSED,
       kChanged},
      {"a row added with its ownership left empty",
       exported + "Ajouté;;;;;;;;;;\r\n",
       {},
       REFUSED,
       kChanged},
      {"saved by LibreOffice, every text cell quoted, LF line ends",
       "\"Nom du CD\",\"Description\",\"Capacité en Mo\",\"Marque\",\"Type\",\"Contenu\","
       "\"Emprunteur\",\"Prêteur\",\"Emprunté le\",\"Prêté le\",\"À "
       "moi\"\n\"A\",,,,,,,,,,\"oui\"\n",
       {},
       REFUSED,
       kChanged},
      {"an export without its mark, LF line ends",
       kHeaderUtf8.substr(0, kHeaderUtf8.size() - 2) + "\n",
       {},
       REFUSED,
       kChanged},
      {"a blank line added", exported + "\r\n", {}, REFUSED, kChanged},
      {"an apostrophe that no export puts",
       kByteOrderMark + kHeaderUtf8 + "'Round;;;;;;;;;;oui\r\n",
       {},
       REFUSED,
       kChanged},
      {"changed, forced", exported + "Ajouté;;;;;;;;;;\r\n", {"--force"}, KEPT_THEN_WRITTEN, ""},
      {"an empty file", "", {}, REFUSED, kOther},
      {"a table with another header", "Nom;Prénom\r\n", {}, REFUSED, kOther},
      {"an export's header followed by more on its line",
       kHeaderUtf8.substr(0, kHeaderUtf8.size() - 2) + ";x\r\n",
       {},
       REFUSED,
       kOther},
      {"the settings file", "[POSITION]\r\nPosX=10\r\n", {}, REFUSED, kOther},
      {"the settings file, forced",
       "[POSITION]\r\nPosX=10\r\n",
       {"--force"},
       KEPT_THEN_WRITTEN,
       ""},
      {"a catalogue whose header was lost",
       std::string(16, '\0') + SmallCatalogue().substr(16),
       {},
       REFUSED,
       kCatalogue},
      {"a catalogue, forced", SmallCatalogue(), {"--force"}, REFUSED, kCatalogue},
  };
  // Each case gets a folder of its own, so a copy left by a forced export cannot show up in the
  // folder listing that the next case checks.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
    ASSERT_TRUE(WriteFileBytes("out.csv", c.there));
    std::vector<std::string> arguments = {"export", "QZT.cdd", "out.csv"};
    arguments.insert(arguments.begin() + 1, c.options.begin(), c.options.end());
    CddResult result = RunCdd(arguments);
    // An export that will not write over a file ends with 2, where an import that refuses its
    // table ends with 1. The listing shows that no copy was made for a write that did not happen.
    if (c.outcome == REFUSED) {
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_NE(AsUtf8Text(result.err).find(c.err), std::string::npos) << result.err;
      EXPECT_TRUE(ReadFileBytes("out.csv") == c.there);
      EXPECT_EQ(ListCurrentFolder(), "QZT.cdd out.csv");
      // Without this jump a refused case would go on to the checks of a successful export and fail
      // them.
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << result.err;
    bool kept = c.outcome == KEPT_THEN_WRITTEN;
    // Four is the number of CDs in SmallCatalogue, not in the file that was there. The message
    // names the copy only when one was made, so a plain overwrite must not mention out.csv.bak.
    EXPECT_EQ(AsUtf8Text(result.out),
              std::string("4 CD exportés dans out.csv") +
                  (kept ? " ; l'ancien fichier est gardé dans out.csv.bak" : "") + "\n");
    EXPECT_EQ(ListCurrentFolder(), kept ? "QZT.cdd out.csv out.csv.bak" : "QZT.cdd out.csv");
    if (kept) {
      EXPECT_TRUE(ReadFileBytes("out.csv.bak") == c.there);
    }
    // The same export is run again to standard output, with the case's separator and encoding
    // still in the arguments. Equal bytes show that out.csv now holds the present catalogue in the
    // requested format, without spelling the table out here.
    arguments.back() = "-";
    EXPECT_TRUE(ReadFileBytes("out.csv") == RunCdd(arguments).out);
  }
}

// Every text a user may type, and a full catalogue: export, then import into no file at all.
// Line breaks, which no one types in the window, come back as spaces.
TEST(CddExport, ExportThenImportGivesTheSameDataFile) {
  // Besides separators and quotes, the set pairs "=1+2" with "'=1+2". The export puts an
  // apostrophe before both and the import takes one off, so they must come back as two different
  // texts; the lone apostrophe and the lone dash are the shortest texts of that kind.
  const RecordTextValues hard = {"Études",    "« guillemets » et \"doubles\"",
                                 "700;650,1", "ligne\r\nsuite",
                                 "seul\rCR",  "seul\nLF",
                                 "=1+2",      "'=1+2",
                                 "'",         "-"};
  // What the import gives back for the first record. CR LF counts as one break and becomes one
  // space, as a lone CR or a lone LF does, and these three texts are the "3 textes" of the
  // expected message.
  RecordTextValues joined = hard;
  joined[3] = "ligne suite";
  joined[4] = "seul CR";
  joined[5] = "seul LF";
  // The long text of the second record is 127 + 1 + 127 = 255 bytes in Windows-1252, the most a
  // text may have, but 256 in UTF-8 because é takes two. It would be refused if its length were
  // measured before the conversion. The other records cover empty texts and more texts that begin
  // like formulas.
  std::vector<CdRecord> records = {
      SoundRecord(0, hard),
      SoundRecord(1, SameText(std::string(255 / 2, 'X') + "é" + std::string(127, 'Y'))),
      SoundRecord(0, SameText("")),
      SoundRecord(1, Texts(std::string(255, 'a'), "", "@x", "+33", "\t")),
  };
  // 255 characters, each two bytes in UTF-8, one in the file.
  RecordTextValues accents;
  accents.fill("");
  // The extreme of the same rule: 510 bytes in the UTF-8 table for 255 in the data file.
  for (int i = 0; i < 255; i++) accents[0] += "é";
  records.push_back(SoundRecord(0, accents));
  while (records.size() < MAX_CDS) records.push_back(SoundRecord(1, TextsFor("n")));
  // Must be built before the first record is exchanged on the next line. The export starts from
  // these bytes, and the two data files differ in that one record.
  const std::string original = DataFileBytes(records);
  records[0] = SoundRecord(0, joined);
  const std::string joinedBack = DataFileBytes(records);
  // The import finds the separator from the header and the encoding from the file itself.
  const struct {
    // Most cases give the import no option and leave it to find the format. Two name the separator
    // or the encoding, which must lead to the same result as finding it.
    std::vector<std::string> exportOptions, importOptions;
    // Serves both as the trace label and as the part of the import's message that tells what it
    // read. The two tab cases share it, so a failure in either shows the same label.
    const char *how;
  } formats[] = {
      {{}, {}, "UTF-8, séparateur « ; »"},
      {{"--separator", ","}, {}, "UTF-8, séparateur « , »"},
      {{"--separator", "tab"}, {}, "UTF-8, séparateur tabulation"},
      {{"--separator", "tab"}, {"--separator", "tab"}, "UTF-8, séparateur tabulation"},
      {{"--encoding", "cp1252"}, {}, "Windows-1252, séparateur « ; »"},
      {{"--encoding", "cp1252", "--separator", ","},
       {"--encoding", "cp1252"},
       "Windows-1252, séparateur « , »"},
  };
  for (const auto &format : formats) {
    std::vector<std::string> out = {"export", "QZT.cdd", "out.csv"};
    std::vector<std::string> in = {"import", "out.csv", "new.cdd"};
    out.insert(out.begin() + 1, format.exportOptions.begin(), format.exportOptions.end());
    in.insert(in.begin() + 1, format.importOptions.begin(), format.importOptions.end());
    SCOPED_TRACE(format.how);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", original));
    ASSERT_EQ(RunCdd(out).exitCode, 0);
    CddResult imported = RunCdd(in);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // new.cdd does not exist before the import, which creates it, so the number added and the
    // total are both 300: a full catalogue fits exactly.
    EXPECT_EQ(AsUtf8Text(imported.out),
              "300 CD ajoutés ; le catalogue en compte 300 (out.csv lu en " +
                  std::string(format.how) + ", sauts de ligne changés en espaces dans 3 textes)\n");
    EXPECT_TRUE(ReadFileBytes("new.cdd") == joinedBack) << "the imported data file differs";
  }
}

// Imports in.csv, holding `csv`, into the small catalogue of four CDs: the import must say
// `said` and add exactly `added` after them.
void ExpectAdded(const std::string &csv, const std::string &said,
                 const std::vector<CdRecord> &added) {
  // The helper makes no folder, so the caller must hold a ScratchFolder before calling it. Being a
  // void function, a failed ASSERT here leaves the helper alone and the calling test goes on.
  // QZT.cdd stays behind with the added CDs for any later step.
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  ASSERT_TRUE(WriteFileBytes("in.csv", csv));
  CddResult result = RunCdd({"import", "in.csv", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out), said);
  // A data file is a 16-byte header and then the records. The expected one has a new header for
  // the sum, then both sets of records with their own headers cut off: five CDs added to the four
  // give HeaderBytes(9).
  std::string expected = HeaderBytes(4 + static_cast<int>(added.size())) +
                         SmallCatalogue().substr(16) + DataFileBytes(added).substr(16);
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == expected);
}

// The three blank lines counted are the empty one, the row of separators alone and the empty one
// at the end; "Vide" has a name and is a CD. An apostrophe goes only when the next character is
// one the export would mark: '=x gives =x and two apostrophes give one, but 'Round Midnight keeps
// its own.
TEST(CddImport, AddsToTheEndOfACatalogue) {
  ScratchFolder folder;
  // Written by hand: no mark, LF line ends, "Oui" in capitals, apostrophes the export would
  // put and ones it would not, blank lines and a row of empty cells as spreadsheets leave them,
  // spaces around "non" and an ownership left empty, an own CD.
  ExpectAdded(kHeaderUtf8 +
                  "Giant Steps;;;;;;;;;;Oui\n"
                  "\n"
                  "'=x;;;;;;;Luc;;;non\n"
                  ";;;;;;;;;;\n"
                  "'Round Midnight;'';'-;'';'';'';'';'';'';'@;oui\n"
                  "Blue;;;;;;;;;; NON\t\n"
                  "Vide;;;;;;;;;;\n"
                  "\n",
              "5 CD ajoutés ; le catalogue en compte 9 (in.csv lu en UTF-8, séparateur « ; », 3 "
              "lignes vides passées)\n",
              {SoundRecord(0, Texts("Giant Steps")), SoundRecord(1, Texts("=x", "", "Luc")),
               SoundRecord(0, {"'Round Midnight", "'", "-", "'", "'", "'", "'", "'", "'", "@"}),
               SoundRecord(1, Texts("Blue")), SoundRecord(0, Texts("Vide"))});
}

// Old Mac programs, Excel for Mac among them, end their lines with a CR alone: such a table
// reads as its lines, a quoted text over several lines too, and each line is counted.
TEST(CddImport, LinesEndedByALoneCrReadAsLines) {
  ScratchFolder folder;
  // The header loses its CR LF so that the tables below can end it with a lone CR. The first table
  // then ends one row with CR LF and its last with nothing, so the kinds of line end may be mixed
  // in one file.
  std::string header = kHeaderUtf8.substr(0, kHeaderUtf8.size() - 2);
  RecordTextValues twoLines = Texts("Giant Steps");
  twoLines[1] = "un deux";
  ExpectAdded(header +
                  "\r"
                  "Giant Steps;\"un\rdeux\";;;;;;;;;oui\r"
                  "\r"
                  "Blue Train;;;;;;;;;;non\r\n"
                  "Ballads;;;;;;;;;;oui",
              "3 CD ajoutés ; le catalogue en compte 7 (in.csv lu en UTF-8, séparateur « ; », 1 "
              "ligne vide passée, sauts de ligne changés en espaces dans 1 texte)\n",
              {SoundRecord(0, twoLines), SoundRecord(1, Texts("Blue Train")),
               SoundRecord(0, Texts("Ballads"))});
  // A fault is named on its own line, the lines of a text counted.
  ASSERT_TRUE(
      WriteFileBytes("bad.csv", header + "\rA;\"un\rdeux\";;;;;;;;;oui\rB;;;;;;;;;;oui;\r"));
  CddResult result = RunCdd({"import", "bad.csv", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(AsUtf8Text(result.err),
            "korvalith-cdd : bad.csv, ligne 4 : 12 colonnes au lieu de 11 ; rien n'a été "
            "importé\n");
}

// Text of Latin-1 characters in UTF-16, as Excel saves its "Texte Unicode".
std::string Utf16(const std::string &utf8, bool bigEndian) {
  std::string wide;
  // Each Windows-1252 byte gets a zero byte before it (big-endian) or after it: A becomes 00 41 or
  // 41 00. This is true UTF-16 only for characters whose Windows-1252 byte equals their code, so
  // not for € or œ. The braces matter: with parentheses, std::string('\0', c) would mean zero
  // copies of c. Callers add the mark themselves.
  for (char c : Cp1252(utf8)) wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return wide;
}

std::string Rows(int count) {
  std::string rows;
  for (int i = 0; i < count; i++) rows += "CD " + std::to_string(i) + ";;;;;;;;;;oui\r\n";
  return rows;
}

// Each refusal leaves the catalogue byte for byte as it was, and names the row and column.
TEST(CddImport, RefusedImportsChangeNothing) {
  const std::string bom = kByteOrderMark + kHeaderUtf8;
  struct Case {
    const char *label;
    std::string csv;
    std::vector<std::string> options;
    // A part of the error text, long enough to fix the line, the column and the reason. The ending
    // common to the refusals is checked apart in the loop.
    const char *message;
  } cases[] = {
      {"file ends inside quotes",
       bom + "A;\"ouvert;;;;;;;;;oui\r\n",
       {},
       "in.csv, ligne 2, colonne 2 (Description) : le fichier finit avant le guillemet"},
      {"quote in a bare field",
       bom + "A;B;C\"D;;;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 3 (Capacité en Mo) : guillemet dans un champ"},
      {"text after a closing quote: a quote of the text not doubled",
       bom + "\"Le \"Best of\"\";;;;;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 1 (Nom du CD) : guillemet non doublé dans un champ entre guillemets : un "
       "guillemet du texte s'y écrit \"\""},
      {"blanks after a closing quote",
       bom + "A;\"B\"  ;;;;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 2 (Description) : espace après le guillemet qui ferme le champ, avant le "
       "séparateur"},
      {"a row cut by a lone CR, as old Mac programs end their lines",
       bom + "A;;;;;;;;;;oui\rB;;;;;\r;;;;;oui\r",
       {},
       "ligne 3 : 6 colonnes au lieu de 11"},
      {"too few columns",
       bom + Rows(2) + "A;;;;;;;;;oui\r\n",
       {},
       "ligne 4 : 10 colonnes au lieu de 11"},
      {"too many columns", bom + "A;;;;;;;;;;oui;\r\n", {}, "ligne 2 : 12 colonnes au lieu de 11"},
      {"the line where a row begins, after a text over three lines",
       bom + "A;\"un\r\ndeux\r\ntrois\";;;;;;;;;oui\r\n\r\nB;;;;;;;;;;peut-être\r\n",
       {},
       "ligne 6, colonne 11 (À moi) : « oui » ou « non » attendu"},
      {"another header",
       kByteOrderMark + "Nom;Description;Capacité;Marque;Type;Contenu;"
                        "Emprunteur;Prêteur;Emprunté le;Prêté le;À moi\r\n",
       {},
       "ligne 1, colonne 1 (Nom du CD) : ce n'est pas l'en-tête de l'export ; en-tête attendu : "
       "« Nom du CD;Description;Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;"
       "Emprunté le;Prêté le;À moi » (lu en UTF-8) ; rien n'a été importé"},
      {"empty file", "", {}, "ligne 1 : le fichier est vide"},
      {"commas read with semicolons",
       kByteOrderMark + CsvHeader(','),
       {"--separator", ";"},
       "ligne 1 : 1 colonne au lieu de 11 ; en-tête attendu : « Nom du CD;Description;"},
      {"tabs read with semicolons",
       CsvHeader('\t') + "A\t\t\t\t\t\t\t\t\t\toui\r\n",
       {"--separator", ";"},
       "ligne 1 : 1 colonne au lieu de 11 ; en-tête attendu : « Nom du CD;Description;"
       "Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;Emprunté le;Prêté le;À moi » (lu en "
       "UTF-8) ; le fichier se lit avec « --separator tab » ; rien"},
      {"a header after blank lines, read with commas",
       "\r\n\r\n" + CsvHeader(';'),
       {"--separator", ","},
       "ligne 3 : 1 colonne au lieu de 11 ; en-tête attendu : « Nom du CD,Description,"},
      {"commas, with a fault further down for semicolons",
       kByteOrderMark + CsvHeader(',') + "Photos,\"Vacances; Noël\",700,,,,,,,,oui\r\n",
       {"--separator", ";"},
       "in.csv, ligne 1 : 1 colonne au lieu de 11 ; en-tête attendu : « Nom du CD;Description;"
       "Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;Emprunté le;Prêté le;À moi » (lu "
       "en UTF-8) ; le fichier se lit avec « --separator , » ; rien"},
      {"256 bytes",
       bom + ";;;;;" + std::string(256, 'c') + ";;;;;oui\r\n",
       {},
       "ligne 2, colonne 6 (Contenu) : 256 octets en Windows-1252, 255 au plus"},
      {"255 bytes once the formula mark goes, and one more",
       bom + ";'=" + std::string(255, 'c') + ";;;;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 2 (Description) : 256 octets"},
      {"a character Windows-1252 lacks",
       bom + Rows(3) + ";;;;;;;☃;;;oui\r\n",
       {},
       "ligne 5, colonne 8 (Prêteur), caractère 1 : U+2603 BONHOMME DE NEIGE n'a pas "
       "d'équivalent en Windows-1252"},
      {"the thin space French autocorrection puts before a colon",
       bom + "Jazz\xe2\x80\xaf: Kind of Blue;;;;;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 1 (Nom du CD), caractère 5 : U+202F ESPACE FINE INSÉCABLE n'a pas "
       "d'équivalent en Windows-1252"},
      {"a character without a French name here",
       bom + ";;;Ωmega;;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 4 (Marque), caractère 1 : U+03A9 n'a pas d'équivalent"},
      {"bytes that are not UTF-8",
       bom + ";;;;\xff;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 5 (Type) : ce n'est pas du texte UTF-8"},
      {"a Windows-1252 table read as UTF-8",
       Cp1252(kHeaderUtf8),
       {"--encoding", "utf-8"},
       "ligne 1, colonne 3 (Capacité en Mo) : ce n'est pas l'en-tête de l'export ; en-tête "
       "attendu : « Nom du CD;"},
      {"a UTF-8 table read as Windows-1252, with semicolons read as commas",
       kHeaderUtf8,
       {"--encoding", "cp1252", "--separator", ","},
       "(lu en Windows-1252) ; le fichier se lit avec « --separator ; --encoding utf-8 » ; rien"},
      {"NUL in a text",
       bom + "A" + std::string(1, '\0') + "B;;;;;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 1 (Nom du CD) : caractère nul"},
      {"NUL in a Windows-1252 text",
       Cp1252(kHeaderUtf8) + ";;;;;;;;;" + std::string(1, '\0') + ";non\r\n",
       {"--encoding", "cp1252"},
       "ligne 2, colonne 10 (Prêté le) : caractère nul"},
      {"Excel's Unicode text, with its mark",
       "\xff\xfe" + Utf16(CsvHeader('\t') + "Études\t\t\t\t\t\t\t\t\t\toui\r\n", false),
       {},
       "in.csv est en UTF-16 (le « Texte Unicode » d'Excel), que l'import ne lit pas : "
       "enregistrez-le en « CSV UTF-8 » ou en « CSV (séparateur : point-virgule) »"},
      {"UTF-16 with the mark of the other order",
       "\xfe\xff" + Utf16(CsvHeader(), true),
       {},
       "in.csv est en UTF-16"},
      {"UTF-16 without a mark",
       Utf16(CsvHeader() + "A;;;;;;;;;;oui\r\n", false),
       {"--encoding", "cp1252"},
       "in.csv est en UTF-16"},
      {"ownership neither oui nor non",
       bom + "A;;;;;;;;;;peut-être\r\n",
       {},
       "ligne 2, colonne 11 (À moi) : « oui » ou « non » attendu"},
      {"more than 300 CDs in all",
       bom + Rows(297),
       {},
       "ligne 298 : le catalogue dépasserait 300 CD"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
    ASSERT_TRUE(WriteFileBytes("in.csv", c.csv));
    std::vector<std::string> arguments = {"import", "in.csv", "QZT.cdd"};
    arguments.insert(arguments.begin() + 1, c.options.begin(), c.options.end());
    CddResult result = RunCdd(arguments);
    // Faults in the table end with 1; a wrong use of the options, as with --new-only and --replace
    // together, ends with 2.
    EXPECT_EQ(result.exitCode, 1);
    std::string err = AsUtf8Text(result.err);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // The same ending is required of each case, whether the fault is in the encoding, the header,
    // a row or the room left, so that the user knows no row went in before the fault was met.
    EXPECT_NE(err.find("; rien n'a été importé\n"), std::string::npos) << err;
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == SmallCatalogue());
    // A refusal must also leave no copy or other file beside the catalogue.
    EXPECT_EQ(ListCurrentFolder(), "QZT.cdd in.csv");
  }
}

// Nothing is added to a catalogue that the load would not take whole; a sound file that holds
// what the format allows (the rest of older texts after terminators) takes the rows.
TEST(CddImport, NothingIsAddedToADamagedCatalogue) {
  ScratchFolder folder;
  std::string damaged = SmallCatalogue();
  // The header now says 2 while four whole records follow it. That is what the message reports:
  // two whole CDs after number 2, which the program does not read.
  damaged[12] = 2;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", damaged));
  ASSERT_TRUE(WriteFileBytes("in.csv", kHeaderUtf8 + Rows(1)));
  CddResult result = RunCdd({"import", "in.csv", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(AsUtf8Text(result.err)
                .find("QZT.cdd est endommagé (2 CD entiers après le CD n°2, que le programme ne "
                      "lit pas) ; réparez-le d'abord avec « korvalith-cdd check --repair »"),
            std::string::npos)
      << result.err;
  // Adding rows after the second CD would have written over the two records that the header no
  // longer counts, so the file must stay as it is until it is repaired.
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == damaged);

  CdRecord older = SoundRecord(0, Texts("Abbey Road, remastérisé"));
  // strcpy writes the five letters and a terminator over "Abbey " and leaves "Road, remastérisé"
  // after it in the field. Such a rest is not damage, and the import below must accept the file.
  strcpy(older.name, "Abbey");
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", DataFileBytes({older})));
  result = RunCdd({"import", "in.csv", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The old record is expected as AsSaved gives it, not as it was put in the file, since the
  // import writes the whole catalogue again.
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") ==
              DataFileBytes({AsSaved(older), SoundRecord(0, Texts("CD 0"))}));
}

// export, then the table edited, then import --replace puts the edited table back as the whole
// catalogue, the old one kept; plain import appends. The same through - for the streams.
TEST(CddImport, ReplaceMakesTheTableTheWholeCatalogue) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  // The second argument of RunCddWith names the file for standard input and the third the file for
  // standard output. With - the table itself goes to standard output, so no message may be mixed
  // in; the checks for the mark at its start and for an empty error output hold it to that.
  CddResult exported = RunCddWith({"export", "QZT.cdd", "-"}, "", "table.csv");
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  std::string table = ReadFileBytes("table.csv");
  ASSERT_EQ(table.substr(0, 3), kByteOrderMark);
  // The edit: the third CD's name changes, the last row goes.
  std::string edited = table;
  // The text is UTF-8, where É takes two bytes, so the six letters of "Études" are seven bytes;
  // replacing six would leave the s behind. The comma in the new name needs no quotes in a table
  // with semicolons.
  edited.replace(edited.find("Études"), 6 + 1, "Etudes, op. 10");
  // Blue Train is the last row, so erasing from its name to the end removes that row alone and
  // leaves the line end of the row before it.
  edited.erase(edited.find("Blue Train"));
  ASSERT_TRUE(WriteFileBytes("edited.csv", edited));
  CddResult result = RunCdd({"import", "--replace", "edited.csv", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out),
            "3 CD importés à la place du catalogue ; l'original est dans QZT.cdd.bak (edited.csv "
            "lu en UTF-8, séparateur « ; »)\n");
  // The copy holds the catalogue as it was before the edit, and the data file holds the three
  // edited CDs alone: nothing of the old list is merged in.
  EXPECT_TRUE(ReadFileBytes("QZT.cdd.bak") == SmallCatalogue());
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") ==
              DataFileBytes({SoundRecord(0, Texts("Abbey Road", "Paul", "", "", "12/03/2024")),
                             SoundRecord(1, Texts("Kind of Blue", "", "Marie", "01/02/2024", "")),
                             SoundRecord(0, Texts("Etudes, op. 10"))}));

  // The table from standard input; a second copy gets the next free name.
  result = RunCddWith({"import", "--replace", "-", "QZT.cdd"}, "table.csv", "");
  // table.csv is the table before the edit, so this import brings the first catalogue back byte
  // for byte. QZT.cdd.bak is taken and must not be lost, hence QZT.cdd.2.bak; the message says
  // "entrée" where a file name would stand.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out),
            "4 CD importés à la place du catalogue ; l'original est dans QZT.cdd.2.bak (entrée lue "
            "en UTF-8, séparateur « ; »)\n");
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == SmallCatalogue());

  // A new file needs no copy; a plain import after it appends.
  result = RunCdd({"import", "--replace", "table.csv", "new.cdd"});
  // With no catalogue to replace, --replace acts as a plain import and says so: "ajoutés", and no
  // copy is named.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out),
            "4 CD ajoutés ; le catalogue en compte 4 (table.csv lu en UTF-8, séparateur « ; »)\n");
  // The same four rows go in a second time, 4 + 4 = 8, because a plain import adds CDs that are
  // already there.
  result = RunCdd({"import", "table.csv", "new.cdd"});
  EXPECT_EQ(AsUtf8Text(result.out),
            "4 CD ajoutés ; le catalogue en compte 8 (table.csv lu en UTF-8, séparateur « ; »)\n");
  // Both .bak copies are of QZT.cdd and none of new.cdd, which was created and then added to. Each
  // of the two catalogues also has a "versions" entry beside it.
  EXPECT_EQ(
      ListCurrentFolder(),
      "QZT.cdd QZT.cdd versions QZT.cdd.2.bak QZT.cdd.bak edited.csv new.cdd new.cdd versions "
      "table.csv");
}

// The header is known: the separator under which it reads is the table's, its cells quoted
// (as LibreOffice saves a column of Text) or not, and the import says which it took.
TEST(CddImport, FindsTheSeparatorFromTheHeaderQuotedOrNot) {
  // Turns a bare header into one with each cell in quotes: a quote at the start, one before the
  // final CR LF, and each separator replaced by quote, separator, quote. It relies on no column
  // name holding the separator.
  auto quoted = [](char separator) {
    std::string header = "\"" + CsvHeader(separator);
    header.insert(header.size() - 2, "\"");
    std::string between = std::string("\"") + separator + "\"";
    // The search goes on three bytes further, after the text just put in. That text holds the
    // separator in its middle, so a search from the same place would find it again and never end.
    for (size_t at = header.find(separator); at != std::string::npos;
         at = header.find(separator, at + between.size())) {
      header.replace(at, 1, between);
    }
    return header;
  };
  struct Case {
    const char *label;
    std::string csv;
    // The rest of the import's message after "UTF-8, ". It proves which separator was taken, and
    // in the last case also that the blank line before the header was passed over and counted.
    const char *how;  // after the encoding
  } cases[] = {
      {"commas, every cell quoted", quoted(',') + "\"Giant Steps\",,,,,,,,,,\"oui\"\r\n",
       "séparateur « , »"},
      {"tabs, every cell quoted", quoted('\t') + "\"Giant Steps\"\t\t\t\t\t\t\t\t\t\t\"oui\"\r\n",
       "séparateur tabulation"},
      {"semicolons, every cell quoted", quoted(';') + "\"Giant Steps\";;;;;;;;;;\"oui\"\r\n",
       "séparateur « ; »"},
      {"commas after a blank line, bare", "\r\n" + CsvHeader(',') + "Giant Steps,,,,,,,,,,oui\r\n",
       "séparateur « , », 1 ligne vide passée"},
  };
  // No catalogue is written first: the import creates QZT.cdd, so the cases must all give the same
  // one-CD data file whatever the separator and quoting of their table.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("in.csv", c.csv));
    CddResult result = RunCdd({"import", "in.csv", "QZT.cdd"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(AsUtf8Text(result.out),
              "1 CD ajouté ; le catalogue en compte 1 (in.csv lu en UTF-8, " + std::string(c.how) +
                  ")\n");
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == DataFileBytes({SoundRecord(0, Texts("Giant Steps"))}));
  }
}

// A second import of a collection adds only what is new with --new-only, a CD being already
// there when a CD of the catalogue has its name, blind to case, accents and the spaces and
// dashes between words (a CD without a name when it has every text of one); the loans typed
// in the catalogue stay. Without it, the import warns.
TEST(CddImport, NewOnlyAddsOnlyTheCdsThatTheCatalogueLacks) {
  // Three rows name CDs of the small catalogue in another form: capitals for Abbey Road, no accent
  // for Études, other spaces and a dash for Kind of Blue. Giant Steps and the CD without a name
  // are new. The first row also has a description that the catalogue lacks, which does not make it
  // a new CD.
  const std::string table = kHeaderUtf8 +
                            "ABBEY ROAD;Remastérisé;;;;;;;;;oui\r\n"
                            "Etudes;;;;;;;;;;oui\r\n"
                            "Kind  of - Blue;;;;;;;;;;non\r\n"
                            "Giant Steps;;;;;;;;;;oui\r\n"
                            ";Sans nom;;;;;;;;;oui\r\n";
  const std::string small = SmallCatalogue().substr(16);
  RecordTextValues unnamed = Texts("");
  unnamed[1] = "Sans nom";
  RecordTextValues abbey = Texts("ABBEY ROAD");
  abbey[1] = "Remastérisé";
  // The new CDs keep the order of the table. Only the records are kept here, without the 16-byte
  // header, since the cases put them after those of the small catalogue.
  const std::string added =
      DataFileBytes({SoundRecord(0, Texts("Giant Steps")), SoundRecord(0, unnamed)}).substr(16);
  // What goes in when nothing is held back, in table order and with the names as the table writes
  // them: the comparison ignores case and spaces, but the stored text does not change. Adding
  // `added` at the end works because the three known CDs are the first rows.
  const std::string everyRow =
      DataFileBytes({SoundRecord(0, abbey), SoundRecord(0, Texts("Etudes")),
                     SoundRecord(1, Texts("Kind  of - Blue"))})
          .substr(16) +
      added;
  const char kRead[] = " (in.csv lu en UTF-8, séparateur « ; »)\n";
  struct Case {
    const char *label;
    std::vector<std::string> options;
    int exitCode;
    // Both outputs are compared whole. A warning about CDs already there goes to the error output
    // and leaves the exit code at 0, so the normal message stays the same as without a warning.
    std::string out, err;
    std::string catalogue;
  } cases[] = {
      {"new only",
       {"--new-only"},
       0,
       std::string("2 CD ajoutés, 3 déjà au catalogue ; le catalogue en compte 6") + kRead,
       "",
       HeaderBytes(6) + small + added},
      {"every row, with a warning",
       {},
       0,
       std::string("5 CD ajoutés ; le catalogue en compte 9") + kRead,
       "korvalith-cdd : 3 de ces CD sont déjà au catalogue ; --new-only n'ajoute que les "
       "nouveaux\n",
       HeaderBytes(9) + small + everyRow},
      {"not with a replacement",
       {"--new-only", "--replace"},
       2,
       "",
       "korvalith-cdd : --new-only ne va pas avec --replace : le tableau y devient tout le "
       "catalogue ; « korvalith-cdd --help » décrit les commandes\n",
       SmallCatalogue()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
    ASSERT_TRUE(WriteFileBytes("in.csv", table));
    std::vector<std::string> arguments = {"import", "in.csv", "QZT.cdd"};
    arguments.insert(arguments.begin() + 1, c.options.begin(), c.options.end());
    CddResult result = RunCdd(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(AsUtf8Text(result.out), c.out);
    EXPECT_EQ(AsUtf8Text(result.err), c.err);
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == c.catalogue);
  }
  // Once more: nothing new, nothing written.
  ScratchFolder folder;
  // Starts from the result of the first case, where the new CDs are already in, so the five rows
  // are all found: four by name and the one without a name by its texts.
  const std::string after = HeaderBytes(6) + small + added;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", after));
  ASSERT_TRUE(WriteFileBytes("in.csv", table));
  CddResult again = RunCdd({"import", "--new-only", "in.csv", "QZT.cdd"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(AsUtf8Text(again.out),
            std::string("0 CD ajouté, 5 déjà au catalogue ; le catalogue en compte 6") + kRead);
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == after);
  // The command succeeds, and the listing shows that it left nothing beside the catalogue: no copy
  // and no "versions" entry.
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd in.csv");
}

// The CDs already there take no room with --new-only; the new ones must fit.
TEST(CddImport, NewOnlyCountsOnlyTheNewCdsAgainstTheRoom) {
  // Names "CD 0" to "CD 298", which make 299 CDs and leave room for one.
  std::vector<CdRecord> records;
  for (int i = 0; i < MAX_CDS - 1; i++) {
    records.push_back(SoundRecord(0, Texts("CD " + std::to_string(i))));
  }
  const std::string full = DataFileBytes(records);
  // Both tables have three rows, more than the room left. The first brings one new CD and fills
  // the catalogue to 300; the second brings two and is refused whole, without adding the one that
  // would fit.
  struct Case {
    const char *label;
    std::string rows;
    int exitCode;
    std::string out, err;
  } cases[] = {
      {"one new among those there",
       "CD 1;;;;;;;;;;oui\r\nCD 2;;;;;;;;;;oui\r\nNouveau;;;;;;;;;;oui\r\n", 0,
       "1 CD ajouté, 2 déjà au catalogue ; le catalogue en compte 300 (in.csv lu en UTF-8, "
       "séparateur « ; »)\n",
       ""},
      {"two new", "CD 1;;;;;;;;;;oui\r\nNouveau;;;;;;;;;;oui\r\nAutre;;;;;;;;;;oui\r\n", 1, "",
       "korvalith-cdd : le tableau apporte 2 CD et le catalogue en a 299 : seuls 1 y tiennent "
       "(300 au plus) ; rien n'a été importé\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", full));
    ASSERT_TRUE(WriteFileBytes("in.csv", kHeaderUtf8 + c.rows));
    CddResult result = RunCdd({"import", "--new-only", "in.csv", "QZT.cdd"});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(AsUtf8Text(result.out), c.out);
    EXPECT_EQ(AsUtf8Text(result.err), c.err);
    // Ties the two results together: the data file is unchanged exactly when the import was
    // refused.
    EXPECT_EQ(ReadFileBytes("QZT.cdd") == full, c.exitCode != 0);
  }
}

// A line break in a cell, which a spreadsheet keeps, becomes a space: the window shows a text
// on one line and would run its words together.
TEST(CddImport, LineBreaksInACellBecomeSpaces) {
  // The first table row holds five breaks in two cells, and the message counts the texts changed,
  // not the breaks. The other cells of the row stay empty and uncounted.
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes(
      "in.csv", kHeaderUtf8 +
                    "A;\"Notes\r\nsur deux lignes\";;;;\"un\ndeux\rtrois\r\n\r\n\";;;;;oui\r\n"
                    "B;;;;;;;;;;oui\r\n"));
  CddResult result = RunCdd({"import", "in.csv", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out),
            "2 CD ajoutés ; le catalogue en compte 2 (in.csv lu en UTF-8, séparateur « ; », sauts "
            "de ligne changés en espaces dans 2 textes)\n");
  RecordTextValues first = Texts("A");
  first[1] = "Notes sur deux lignes";
  // The two CR LF at the end become one space each and are kept, so the text ends in two spaces:
  // the import neither trims a text nor joins breaks that follow one another.
  first[5] = "un deux trois  ";
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") ==
              DataFileBytes({SoundRecord(0, first), SoundRecord(0, Texts("B"))}));
}

// A damaged catalogue may be replaced: its copy keeps every byte of it.
TEST(CddImport, ReplaceTakesThePlaceOfADamagedCatalogue) {
  ScratchFolder folder;
  std::string damaged = SmallCatalogue();
  // The same damage as the plain import refuses above, a count of 2 before four records. Here the
  // old records are not needed to build the new file, so the import goes through.
  damaged[12] = 2;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", damaged));
  ASSERT_TRUE(WriteFileBytes("in.csv", kHeaderUtf8 + Rows(2)));
  CddResult result = RunCdd({"import", "--replace", "in.csv", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The copy must be of the bytes and not of the CDs read: a catalogue loaded and saved again
  // would lose the two records beyond the count.
  EXPECT_TRUE(ReadFileBytes("QZT.cdd.bak") == damaged);
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") ==
              DataFileBytes({SoundRecord(0, Texts("CD 0")), SoundRecord(0, Texts("CD 1"))}));
}

// A table as Excel and Calc save "CSV (point-virgule)" on a French Windows: Windows-1252, no
// byte-order mark, CR LF, every cell bare where it can be, a blank row of separators at the
// end. Read without --encoding.
TEST(CddImport, ReadsAWindows1252TableAsExcelSavesIt) {
  ScratchFolder folder;
  // The é of "Capacité" is here the single byte 0xE9 followed by a space, which is not valid
  // UTF-8, so the bytes themselves show that the table is not UTF-8. The rows also hold characters
  // outside Latin-1, a quoted separator, doubled quotes and a "NON" in capitals.
  std::string excel =
      Cp1252(kHeaderUtf8 +
             "Abbey Road;Remastérisé;700;Sony;CD-R;Musique;Paul;;;12/03/2024;oui\r\n"
             "Kind of Blue;« Jazz » — 1959;650;Maxell;CD-R;Jazz;;Marie;01/02/2024;;NON\r\n"
             "\"Noël; été\";\"dit \"\"oui\"\"\";;;;œuvre €;;;;;oui\r\n"
             ";;;;;;;;;;\r\n");
  ASSERT_TRUE(WriteFileBytes("excel.csv", excel));
  CddResult result = RunCdd({"import", "excel.csv", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out),
            "3 CD ajoutés ; le catalogue en compte 3 (excel.csv lu en Windows-1252, séparateur « ; "
            "», 1 ligne vide "
            "passée)\n");
  // The ten texts of each row in column order, without the ownership, which is the first argument
  // of SoundRecord below: the capital "NON" of the second row gives 1.
  RecordTextValues first = {"Abbey Road", "Remastérisé", "700", "Sony", "CD-R",
                            "Musique",    "Paul",        "",    "",     "12/03/2024"};
  RecordTextValues second = {"Kind of Blue", "« Jazz » — 1959", "650", "Maxell", "CD-R", "Jazz", "",
                             "Marie",        "01/02/2024",      ""};
  RecordTextValues third = {"Noël; été", "dit \"oui\"", "", "", "", "œuvre €", "", "", "", ""};
  EXPECT_TRUE(
      ReadFileBytes("QZT.cdd") ==
      DataFileBytes({SoundRecord(0, first), SoundRecord(1, second), SoundRecord(0, third)}));
}

// The five bytes that Windows-1252 leaves unassigned are the control characters of the same
// numbers in both builds, as Windows has them: an export of either build imports in either.
TEST(CddExport, TheFiveUnassignedBytesAreWindowsControlCharacters) {
  ScratchFolder folder;
  // The "B" is a string of its own because a hexadecimal escape takes in each hexadecimal digit
  // that follows: "\x9dB" would be read as one escape too large for a char. The same split is
  // needed in the expected table below.
  std::string bytes =
      DataFileBytes({MakeRecord(1, 0, Texts(std::string("A\x81\x8d\x8f\x90\x9d") + "B"))});
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", bytes));
  CddResult result = RunCdd({"export", "QZT.cdd", "out.csv"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Byte 0x81 is taken as U+0081, which UTF-8 writes as C2 81, and the other four follow the same
  // pattern. A conversion that refused these bytes or put a question mark in their place would
  // fail here.
  EXPECT_EQ(ReadFileBytes("out.csv"), kByteOrderMark + kHeaderUtf8 +
                                          "A\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d" +
                                          "B;;;;;;;;;;oui\r\n");
  ASSERT_EQ(RunCdd({"import", "out.csv", "new.cdd"}).exitCode, 0);
  // The way back turns each pair of bytes into the single one it came from, so the new data file
  // equals the first one whole, header included.
  EXPECT_TRUE(ReadFileBytes("new.cdd") == bytes);
}

}  // namespace
