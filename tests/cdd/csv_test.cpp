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

const std::string kHeaderUtf8 = CsvHeader();
const std::string kByteOrderMark = "\xef\xbb\xbf";

// Texts that a CSV file must carry with care, one field each.
std::string HardCatalogue(void) {
  RecordTextValues hard = {"Noël ; « été »", "dit \"bonjour\"",
                           "650,5",          "ligne 1\r\nligne 2",
                           "=SOMME(A1)",     "-5",
                           "'déjà marqué",   "@chez \"Zoé\"",
                           "\tà la",         "\rseul"};
  return DataFileBytes({SoundRecord(0, hard), SoundRecord(1, Texts("œuvre € — ½"))});
}

TEST(CddExport, EachFormatWritesTheseBytes) {
  struct Case {
    const char *label;
    std::vector<std::string> options;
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
    arguments.insert(arguments.begin() + 1, c.options.begin(), c.options.end());
    CddResult result = RunCdd(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(AsUtf8Text(result.out), "2 CD exportés dans out.csv\n");
    EXPECT_EQ(ReadFileBytes("out.csv"), c.cp1252 ? Cp1252(c.csv) : c.csv);
  }
}

// An export takes the place of an earlier export in any of its forms, and of any other file
// only with --force.
TEST(CddExport, WritesOverAnEarlierExportOnly) {
  struct Case {
    const char *label;
    std::string there;
    std::vector<std::string> options;
    int exitCode;
  } cases[] = {
      {"an export with its mark", kByteOrderMark + kHeaderUtf8 + "A;;;;;;;;;;oui\r\n", {}, 0},
      {"an export without its mark, LF line ends",
       "Nom du CD;Description;Capacité en Mo;Marque;"
       "Type;Contenu;Emprunteur;Prêteur;Emprunté le;Prêté le;À moi\n",
       {},
       0},
      {"an export in Windows-1252 with tabs", Cp1252(CsvHeader('\t')), {}, 0},
      {"an export with commas, the header alone",
       CsvHeader(',').substr(0, CsvHeader().size() - 2),
       {},
       0},
      {"an empty file", "", {}, 2},
      {"a table with another header", "Nom;Prénom\r\n", {}, 2},
      {"an export's header followed by more on its line",
       kHeaderUtf8.substr(0, kHeaderUtf8.size() - 2) + ";x\r\n",
       {},
       2},
      {"the settings file", "[POSITION]\r\nPosX=10\r\n", {}, 2},
      {"the settings file, forced", "[POSITION]\r\nPosX=10\r\n", {"--force"}, 0},
      {"a catalogue whose header was lost",
       std::string(16, '\0') + SmallCatalogue().substr(16),
       {},
       2},
      {"a catalogue, forced", SmallCatalogue(), {"--force"}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
    ASSERT_TRUE(WriteFileBytes("out.csv", c.there));
    std::vector<std::string> arguments = {"export", "QZT.cdd", "out.csv"};
    arguments.insert(arguments.begin() + 1, c.options.begin(), c.options.end());
    CddResult result = RunCdd(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(ReadFileBytes("out.csv").substr(0, 3 + kHeaderUtf8.size()),
                kByteOrderMark + kHeaderUtf8);
    } else {
      EXPECT_NE(AsUtf8Text(result.err).find("l'export ne l'écrase"), std::string::npos)
          << result.err;
      EXPECT_TRUE(ReadFileBytes("out.csv") == c.there);
    }
    EXPECT_EQ(ListCurrentFolder(), "QZT.cdd out.csv");
  }
}

// Every text a user may type, and a full catalogue: export, then import into no file at all.
TEST(CddExport, ExportThenImportGivesTheSameDataFile) {
  std::vector<CdRecord> records = {
      SoundRecord(0, {"Études", "« guillemets » et \"doubles\"", "700;650,1", "ligne\r\nsuite",
                      "seul\rCR", "seul\nLF", "=1+2", "'=1+2", "'", "-"}),
      SoundRecord(1, SameText(std::string(255 / 2, 'X') + "é" + std::string(127, 'Y'))),
      SoundRecord(0, SameText("")),
      SoundRecord(1, Texts(std::string(255, 'a'), "", "@x", "+33", "\t")),
  };
  // 255 characters, each two bytes in UTF-8, one in the file.
  RecordTextValues accents;
  accents.fill("");
  for (int i = 0; i < 255; i++) accents[0] += "é";
  records.push_back(SoundRecord(0, accents));
  while (records.size() < MAX_CDS) records.push_back(SoundRecord(1, TextsFor("n")));
  const std::string original = DataFileBytes(records);
  // The import is told the separator; the encoding it reads from the file itself.
  const struct {
    std::vector<std::string> exportOptions, importOptions;
    const char *encoding;
  } formats[] = {
      {{}, {}, "UTF-8"},
      {{"--separator", ","}, {"--separator", ","}, "UTF-8"},
      {{"--separator", "tab"}, {"--separator", "tab"}, "UTF-8"},
      {{"--encoding", "cp1252"}, {}, "Windows-1252"},
      {{"--encoding", "cp1252"}, {"--encoding", "cp1252"}, "Windows-1252"},
  };
  for (const auto &format : formats) {
    std::vector<std::string> out = {"export", "QZT.cdd", "out.csv"};
    std::vector<std::string> in = {"import", "out.csv", "new.cdd"};
    out.insert(out.begin() + 1, format.exportOptions.begin(), format.exportOptions.end());
    in.insert(in.begin() + 1, format.importOptions.begin(), format.importOptions.end());
    SCOPED_TRACE(out[1] + " / " + in[1]);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", original));
    ASSERT_EQ(RunCdd(out).exitCode, 0);
    CddResult imported = RunCdd(in);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(AsUtf8Text(imported.out),
              "300 CD ajoutés ; le catalogue en compte 300 (out.csv lu en " +
                  std::string(format.encoding) + ")\n");
    EXPECT_TRUE(ReadFileBytes("new.cdd") == original) << "the imported data file differs";
  }
}

// Imports in.csv, holding `csv`, into the small catalogue of four CDs: the import must say
// `said` and add exactly `added` after them.
void ExpectAdded(const std::string &csv, const std::string &said,
                 const std::vector<CdRecord> &added) {
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  ASSERT_TRUE(WriteFileBytes("in.csv", csv));
  CddResult result = RunCdd({"import", "in.csv", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out), said);
  std::string expected = HeaderBytes(4 + static_cast<int>(added.size())) +
                         SmallCatalogue().substr(16) + DataFileBytes(added).substr(16);
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == expected);
}

TEST(CddImport, AddsToTheEndOfACatalogue) {
  ScratchFolder folder;
  // Written by hand: no mark, LF line ends, "Oui" in capitals, apostrophes the export would
  // put and ones it would not, blank lines and a row of empty cells as spreadsheets leave them.
  ExpectAdded(kHeaderUtf8 +
                  "Giant Steps;;;;;;;;;;Oui\n"
                  "\n"
                  "'=x;;;;;;;Luc;;;non\n"
                  ";;;;;;;;;;\n"
                  "'Round Midnight;'';'-;'';'';'';'';'';'';'@;oui\n"
                  "\n",
              "3 CD ajoutés ; le catalogue en compte 7 (in.csv lu en UTF-8, 3 lignes vides "
              "passées)\n",
              {SoundRecord(0, Texts("Giant Steps")), SoundRecord(1, Texts("=x", "", "Luc")),
               SoundRecord(0, {"'Round Midnight", "'", "-", "'", "'", "'", "'", "'", "'", "@"})});
}

// Old Mac programs, Excel for Mac among them, end their lines with a CR alone: such a table
// reads as its lines, a quoted text over several lines too, and each line is counted.
TEST(CddImport, LinesEndedByALoneCrReadAsLines) {
  ScratchFolder folder;
  std::string header = kHeaderUtf8.substr(0, kHeaderUtf8.size() - 2);
  RecordTextValues twoLines = Texts("Giant Steps");
  twoLines[1] = "un\rdeux";
  ExpectAdded(header +
                  "\r"
                  "Giant Steps;\"un\rdeux\";;;;;;;;;oui\r"
                  "\r"
                  "Blue Train;;;;;;;;;;non\r\n"
                  "Ballads;;;;;;;;;;oui",
              "3 CD ajoutés ; le catalogue en compte 7 (in.csv lu en UTF-8, 1 ligne vide "
              "passée)\n",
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
      {"commas read with the default separator",
       kByteOrderMark + CsvHeader(','),
       {},
       "ligne 1 : 1 colonne au lieu de 11 ; en-tête attendu : « Nom du CD;Description;"},
      {"tabs read with the default separator",
       CsvHeader('\t') + "A\t\t\t\t\t\t\t\t\t\toui\r\n",
       {},
       "ligne 1 : 1 colonne au lieu de 11 ; en-tête attendu : « Nom du CD;Description;"
       "Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;Emprunté le;Prêté le;À moi » (lu en "
       "UTF-8) ; le fichier se lit avec « --separator tab » ; rien"},
      {"a header after blank lines, read with commas",
       "\r\n\r\n" + CsvHeader(';'),
       {"--separator", ","},
       "ligne 3 : 1 colonne au lieu de 11 ; en-tête attendu : « Nom du CD,Description,"},
      {"commas, with a fault further down for semicolons",
       kByteOrderMark + CsvHeader(',') + "Photos,\"Vacances; Noël\",700,,,,,,,,oui\r\n",
       {},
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
    EXPECT_EQ(result.exitCode, 1);
    std::string err = AsUtf8Text(result.err);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("; rien n'a été importé\n"), std::string::npos) << err;
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == SmallCatalogue());
    EXPECT_EQ(ListCurrentFolder(), "QZT.cdd in.csv");
  }
}

// Nothing is added to a catalogue that the load would not take whole; a sound file that holds
// what the format allows (the rest of older texts after terminators) takes the rows.
TEST(CddImport, NothingIsAddedToADamagedCatalogue) {
  ScratchFolder folder;
  std::string damaged = SmallCatalogue();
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
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == damaged);

  CdRecord older = SoundRecord(0, Texts("Abbey Road, remastérisé"));
  strcpy(older.name, "Abbey");
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", DataFileBytes({older})));
  result = RunCdd({"import", "in.csv", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") ==
              DataFileBytes({AsSaved(older), SoundRecord(0, Texts("CD 0"))}));
}

// export, then the table edited, then import --replace puts the edited table back as the whole
// catalogue, the old one kept; plain import appends. The same through - for the streams.
TEST(CddImport, ReplaceMakesTheTableTheWholeCatalogue) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  CddResult exported = RunCddWith({"export", "QZT.cdd", "-"}, "", "table.csv");
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  std::string table = ReadFileBytes("table.csv");
  ASSERT_EQ(table.substr(0, 3), kByteOrderMark);
  // The edit: the third CD's name changes, the last row goes.
  std::string edited = table;
  edited.replace(edited.find("Études"), 6 + 1, "Etudes, op. 10");
  edited.erase(edited.find("Blue Train"));
  ASSERT_TRUE(WriteFileBytes("edited.csv", edited));
  CddResult result = RunCdd({"import", "--replace", "edited.csv", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out),
            "3 CD importés à la place du catalogue ; l'original est dans QZT.cdd.bak (edited.csv "
            "lu en UTF-8)\n");
  EXPECT_TRUE(ReadFileBytes("QZT.cdd.bak") == SmallCatalogue());
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") ==
              DataFileBytes({SoundRecord(0, Texts("Abbey Road", "Paul", "", "", "12/03/2024")),
                             SoundRecord(1, Texts("Kind of Blue", "", "Marie", "01/02/2024", "")),
                             SoundRecord(0, Texts("Etudes, op. 10"))}));

  // The table from standard input; a second copy gets the next free name.
  result = RunCddWith({"import", "--replace", "-", "QZT.cdd"}, "table.csv", "");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out),
            "4 CD importés à la place du catalogue ; l'original est dans QZT.cdd.2.bak (entrée lue "
            "en UTF-8)\n");
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == SmallCatalogue());

  // A new file needs no copy; a plain import after it appends.
  result = RunCdd({"import", "--replace", "table.csv", "new.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out),
            "4 CD ajoutés ; le catalogue en compte 4 (table.csv lu en UTF-8)\n");
  result = RunCdd({"import", "table.csv", "new.cdd"});
  EXPECT_EQ(AsUtf8Text(result.out),
            "4 CD ajoutés ; le catalogue en compte 8 (table.csv lu en UTF-8)\n");
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd QZT.cdd.2.bak QZT.cdd.bak edited.csv new.cdd table.csv");
}

// A damaged catalogue may be replaced: its copy keeps every byte of it.
TEST(CddImport, ReplaceTakesThePlaceOfADamagedCatalogue) {
  ScratchFolder folder;
  std::string damaged = SmallCatalogue();
  damaged[12] = 2;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", damaged));
  ASSERT_TRUE(WriteFileBytes("in.csv", kHeaderUtf8 + Rows(2)));
  CddResult result = RunCdd({"import", "--replace", "in.csv", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(ReadFileBytes("QZT.cdd.bak") == damaged);
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") ==
              DataFileBytes({SoundRecord(0, Texts("CD 0")), SoundRecord(0, Texts("CD 1"))}));
}

// A table as Excel and Calc save "CSV (point-virgule)" on a French Windows: Windows-1252, no
// byte-order mark, CR LF, every cell bare where it can be, a blank row of separators at the
// end. Read without --encoding.
TEST(CddImport, ReadsAWindows1252TableAsExcelSavesIt) {
  ScratchFolder folder;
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
            "3 CD ajoutés ; le catalogue en compte 3 (excel.csv lu en Windows-1252, 1 ligne vide "
            "passée)\n");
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
  std::string bytes =
      DataFileBytes({MakeRecord(1, 0, Texts(std::string("A\x81\x8d\x8f\x90\x9d") + "B"))});
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", bytes));
  CddResult result = RunCdd({"export", "QZT.cdd", "out.csv"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFileBytes("out.csv"), kByteOrderMark + kHeaderUtf8 +
                                          "A\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d" +
                                          "B;;;;;;;;;;oui\r\n");
  ASSERT_EQ(RunCdd({"import", "out.csv", "new.cdd"}).exitCode, 0);
  EXPECT_TRUE(ReadFileBytes("new.cdd") == bytes);
}

}  // namespace
