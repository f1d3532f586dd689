// export and import: the CSV bytes of each format, a round trip that gives the data file back
// byte for byte, and the refused imports, which leave the catalogue as it was.
#include <gtest/gtest.h>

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
  const std::vector<std::string> formats[] = {
      {}, {"--separator", ","}, {"--separator", "tab"}, {"--encoding", "cp1252"}};
  for (const std::vector<std::string> &format : formats) {
    SCOPED_TRACE(format.empty() ? "default" : format[0] + " " + format[1]);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", original));
    std::vector<std::string> out = {"export", "QZT.cdd", "out.csv"};
    std::vector<std::string> in = {"import", "out.csv", "new.cdd"};
    out.insert(out.begin() + 1, format.begin(), format.end());
    in.insert(in.begin() + 1, format.begin(), format.end());
    ASSERT_EQ(RunCdd(out).exitCode, 0);
    CddResult imported = RunCdd(in);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(AsUtf8Text(imported.out), "300 CD ajoutés ; le catalogue en compte 300\n");
    EXPECT_TRUE(ReadFileBytes("new.cdd") == original) << "the imported data file differs";
  }
}

TEST(CddImport, AddsToTheEndOfACatalogue) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  // Written by hand: no mark, LF line ends, "Oui" in capitals, a text with an apostrophe.
  ASSERT_TRUE(WriteFileBytes("in.csv", kHeaderUtf8 + "Giant Steps;;;;;;;;;;Oui\n"
                                                     "'=x;;;;;;;Luc;;;non"));
  CddResult result = RunCdd({"import", "in.csv", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out), "2 CD ajoutés ; le catalogue en compte 6\n");
  std::string expected =
      SmallCatalogue().substr(16) +
      DataFileBytes({SoundRecord(0, Texts("Giant Steps")), SoundRecord(1, Texts("=x", "", "Luc"))})
          .substr(16);
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == HeaderBytes(6) + expected);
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
      {"text after a closing quote",
       bom + "\"A\"B;;;;;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 1 (Nom du CD) : texte après le guillemet"},
      {"lone CR between records",
       bom + "A;;;;;;;;;;oui\rB;;;;;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 11 (À moi) : retour chariot seul"},
      {"too few columns",
       bom + Rows(2) + "A;;;;;;;;;oui\r\n",
       {},
       "ligne 4 : 10 colonnes au lieu de 11"},
      {"too many columns", bom + "A;;;;;;;;;;oui;\r\n", {}, "ligne 2 : 12 colonnes au lieu de 11"},
      {"an empty line", bom + Rows(1) + "\r\n" + Rows(1), {}, "ligne 3 : 1 colonne au lieu de 11"},
      {"another header",
       kByteOrderMark + "Nom;Description;Capacité;Marque;Type;Contenu;"
                        "Emprunteur;Prêteur;Emprunté le;Prêté le;À moi\r\n",
       {},
       "ligne 1, colonne 1 (Nom du CD) : l'en-tête attendu est celui de l'export"},
      {"empty file", "", {}, "ligne 1 : le fichier est vide"},
      {"commas read with the default separator",
       kByteOrderMark + CsvHeader(','),
       {},
       "ligne 1 : 1 colonne au lieu de 11"},
      {"commas, with a fault further down for semicolons",
       kByteOrderMark + CsvHeader(',') + "Photos,\"Vacances; Noël\",700,,,,,,,,oui\r\n",
       {},
       "in.csv, ligne 1 : 1 colonne au lieu de 11"},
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
       "ligne 5, colonne 8 (Prêteur) : un caractère n'a pas d'équivalent en Windows-1252"},
      {"bytes that are not UTF-8",
       bom + ";;;;\xff;;;;;;oui\r\n",
       {},
       "ligne 2, colonne 5 (Type) : ce n'est pas du texte UTF-8"},
      {"a Windows-1252 table read as UTF-8",
       Cp1252(kHeaderUtf8),
       {},
       "ligne 1, colonne 3 (Capacité en Mo) : l'en-tête attendu"},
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

TEST(CddImport, NothingIsAddedToADamagedCatalogue) {
  ScratchFolder folder;
  std::string damaged = SmallCatalogue() + "x";
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", damaged));
  ASSERT_TRUE(WriteFileBytes("in.csv", kHeaderUtf8 + Rows(1)));
  CddResult result = RunCdd({"import", "in.csv", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(AsUtf8Text(result.err)
                .find("QZT.cdd est endommagé (1 octet après le CD n°4, que le programme ne lit "
                      "pas) ; réparez-le d'abord avec « korvalith-cdd check --repair »"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == damaged);
}

// Bytes that the code page leaves without a character: each platform's converter decides.
TEST(CddExport, AByteWithoutACharacterIsThePlatformsCall) {
  ScratchFolder folder;
  std::string bytes = DataFileBytes({MakeRecord(1, 0, Texts(std::string("A\x81") + "B"))});
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", bytes));
  CddResult result = RunCdd({"export", "QZT.cdd", "out.csv"});
#ifdef _WIN32
  // Windows gives the byte the control character of the same number, and takes it back.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ASSERT_EQ(RunCdd({"import", "out.csv", "new.cdd"}).exitCode, 0);
  EXPECT_TRUE(ReadFileBytes("new.cdd") == bytes);
#else
  // iconv knows no character for it: the export refuses, and a cp1252 export keeps the byte.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(AsUtf8Text(result.err)
                .find("CD n°1, colonne 1 (Nom du CD) : un octet n'a pas de caractère en "
                      "Windows-1252 ; l'export en --encoding cp1252 le garde tel quel"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(PathExists("out.csv"));
  ASSERT_EQ(RunCdd({"export", "--encoding", "cp1252", "QZT.cdd", "out.csv"}).exitCode, 0);
  ASSERT_EQ(RunCdd({"import", "--encoding", "cp1252", "out.csv", "new.cdd"}).exitCode, 0);
  EXPECT_TRUE(ReadFileBytes("new.cdd") == bytes);
#endif
}

}  // namespace
