// check and check --repair on the hostile files of the reliability tests and on the few
// kinds of damage that those do not show; the repair must give what the program's own load
// takes, as a file that check then finds sound, after keeping the original.
#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue.h"
#include "cdd_fixture.h"
#include "cdd_run.h"
#include "data_file.h"
#include "hostile_catalogues.h"
#include "test_support.h"

namespace {

// What check says of each hostile file; an empty list for a sound one.
const std::map<std::string, std::vector<std::string>> kFindings = {
    {"count -1 before 3 images",
     {"nombre de CD hors limites : -1 (de 0 à 300)",
      "7704 octets après l'en-tête, que le programme ne lit pas"}},
    {"count 0 before 3 images", {"7704 octets après l'en-tête, que le programme ne lit pas"}},
    {"count 300, 300 images", {}},
    {"count 300, 301 images", {"2568 octets après le CD n°300, que le programme ne lit pas"}},
    {"count 301, 301 images",
     {"nombre de CD hors limites : 301 (de 0 à 300)",
      "2568 octets après le CD n°300, que le programme ne lit pas"}},
    {"count 301, 299 images", {"nombre de CD hors limites : 301 (de 0 à 300)"}},
    {"count 2147483647, 301 images",
     {"nombre de CD hors limites : 2147483647 (de 0 à 300)",
      "2568 octets après le CD n°300, que le programme ne lit pas"}},
    {"count 2147483647, no image", {"nombre de CD hors limites : 2147483647 (de 0 à 300)"}},
    {"texts without a NUL",
     {"CD n°1 : texte sans terminateur : Nom du CD, Description, Capacité en Mo, Marque, Type, "
      "Contenu, Emprunteur, Prêteur, Emprunté le, Prêté le",
      "CD n°3 : texte sans terminateur : Nom du CD"}},
    {"texts without a NUL, 300 of them", {"CD n°300 : texte sans terminateur : Nom du CD"}},
    {"0xff everywhere",
     {"en-tête : la marque n'est pas « [QZT] » suivi de trois zéros",
      "en-tête : la version n'est pas 1.0 (octets 00 00 80 3F)",
      "nombre de CD hors limites : -1 (de 0 à 300)",
      "7704 octets après l'en-tête, que le programme ne lit pas"}},
    {"0xff images under a sound header",
     {"CD n°1 : « used » vaut -1 ; le programme n'écrit que 1",
      "CD n°2 : la propriété vaut -1 ; le programme n'écrit que 0 (à moi) ou 1 (pas à moi)",
      "CD n°3 : texte sans terminateur : Nom du CD"}},
    {"0xff images, count 301",
     {"nombre de CD hors limites : 301 (de 0 à 300)", "CD n°300 : « used » vaut -1",
      "2568 octets après le CD n°300"}},
    {"zero bytes everywhere",
     {"en-tête : la marque n'est pas « [QZT] »", "en-tête : la version n'est pas 1.0",
      "7704 octets après l'en-tête"}},
    {"zero images under a sound header",
     {"CD n°1 : « used » vaut 0 ; le programme n'écrit que 1", "CD n°3 : « used » vaut 0"}},
    {"header alone, cut", {"en-tête incomplet : 5 octets sur 16"}},
};

std::string Report(const std::string &bytes, int *exitCode) {
  if (!WriteFileBytes("QZT.cdd", bytes)) return "<cannot write>";
  CddResult result = RunCdd({"check", "QZT.cdd"});
  *exitCode = result.exitCode;
  return AsUtf8Text(result.out) + AsUtf8Text(result.err);
}

void ExpectFindings(const std::string &bytes, const std::vector<std::string> &findings) {
  int exitCode = -1;
  std::string report = Report(bytes, &exitCode);
  if (findings.empty()) {
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(report, "QZT.cdd : fichier sain\n");
    return;
  }
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(report.find("QZT.cdd : fichier endommagé\n"), 0u) << report;
  for (const std::string &finding : findings) {
    EXPECT_NE(report.find("\n  - " + finding), std::string::npos) << finding << "\n" << report;
  }
}

TEST(CddCheck, SaysWhatIsWrongWithEachHostileFile) {
  for (const HostileCatalogue &c : HostileCatalogues()) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    auto expected = kFindings.find(c.label);
    ASSERT_NE(expected, kFindings.end()) << "no findings written down for this file";
    ExpectFindings(c.bytes, expected->second);
  }
}

TEST(CddCheck, SaysWhatIsWrongWithOtherDamage) {
  const CdRecord sound = SoundRecord(0, TextsFor("cd"));
  std::string wrongTag = DataFileBytes({sound});
  wrongTag[1] = 'X';
  std::string wrongVersion = DataFileBytes({sound});
  wrongVersion[11] = 0x40;
  CdRecord seventh = sound;
  seventh.notMine = 7;
  struct Case {
    const char *label;
    std::string bytes;
    std::vector<std::string> findings;
  } cases[] = {
      {"a sound file", DataFileBytes({sound, sound}), {}},
      {"an empty catalogue", DataFileBytes({}), {}},
      {"an empty file", "", {"en-tête incomplet : 0 octet sur 16"}},
      {"another tag", wrongTag, {"en-tête : la marque n'est pas « [QZT] » suivi de trois zéros"}},
      {"another version", wrongVersion, {"en-tête : la version n'est pas 1.0"}},
      {"cut inside the second record",
       DataFileBytes({sound, sound}).substr(0, 16 + 2568 + 100),
       {"l'en-tête annonce 2 CD, le fichier n'en contient que 1 en entier (2684 octets au lieu "
        "de 5152)"}},
      {"bytes after the last record",
       DataFileBytes({sound}) + "abc",
       {"3 octets après le CD n°1, que le programme ne lit pas"}},
      {"bytes left after terminators",
       DataFileBytes({sound, MakeRecord(1, 1, TextsFor("cd"), 'x')}),
       {"CD n°2 : octets non nuls après le terminateur : Nom du CD, Description, Capacité en Mo"}},
      {"an ownership the program never writes",
       DataFileBytes({sound, seventh}),
       {"CD n°2 : la propriété vaut 7 ; le programme n'écrit que 0 (à moi) ou 1 (pas à moi)"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ExpectFindings(c.bytes, c.findings);
  }
}

// The records that the program's load takes from the file, as it would show them: any
// ownership other than 0 is someone else's CD.
std::vector<CdRecord> LoadedAsShown(const std::string &path) {
  strcpy(dataFileName, path.c_str());
  std::vector<CdRecord> records;
  if (LoadCatalogue() != 1) return records;
  for (int i = 0; i < recordCount; i++) {
    records.push_back(catalogue.slots[i]);
    records.back().notMine = records.back().notMine != 0;
  }
  return records;
}

std::string SameContents(const std::vector<CdRecord> &actual,
                         const std::vector<CdRecord> &expected) {
  if (actual.size() != expected.size()) {
    return std::to_string(actual.size()) + " records instead of " + std::to_string(expected.size());
  }
  for (size_t i = 0; i < actual.size(); i++) {
    std::string difference = ContentDifference(actual[i], expected[i]);
    if (!difference.empty()) return "record " + std::to_string(i) + ": " + difference;
  }
  return "";
}

void ExpectRepaired(const std::string &bytes, int records) {
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", bytes));
  std::vector<CdRecord> taken = LoadedAsShown("QZT.cdd");
  CddResult result = RunCdd({"check", "--repair", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string out = AsUtf8Text(result.out);
  std::string repaired = "QZT.cdd : réparé, " + std::to_string(records) +
                         (records > 1 ? " CD gardés" : " CD gardé") +
                         " ; l'original est dans QZT.cdd.bak\n";
  EXPECT_EQ(out.find("QZT.cdd : fichier endommagé\n"), 0u) << out;
  EXPECT_NE(out.find(repaired), std::string::npos) << out;
  EXPECT_TRUE(ReadFileBytes("QZT.cdd.bak") == bytes) << "the original was not kept whole";
  EXPECT_EQ(SameContents(LoadedAsShown("QZT.cdd"), taken), "");
  EXPECT_EQ(recordCount, records);
  int exitCode = -1;
  std::string report = Report(ReadFileBytes("QZT.cdd"), &exitCode);
  EXPECT_EQ(exitCode, 0) << report;
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd QZT.cdd.bak");
}

TEST(CddCheck, RepairWritesWhatTheLoadTakes) {
  for (const HostileCatalogue &c : HostileCatalogues()) {
    if (kFindings.at(c.label).empty()) continue;
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ExpectRepaired(c.bytes, c.records);
  }
  const CdRecord sound = SoundRecord(0, TextsFor("cd"));
  CdRecord seventh = sound;
  seventh.notMine = 7;
  struct Case {
    const char *label;
    std::string bytes;
    int records;
  } cases[] = {
      {"an empty file", "", 0},
      {"bytes left after terminators", DataFileBytes({MakeRecord(1, 1, TextsFor("cd"), 'x')}), 1},
      {"an ownership the program never writes", DataFileBytes({sound, seventh}), 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ExpectRepaired(c.bytes, c.records);
  }
}

TEST(CddCheck, RepairNeverOverwritesAnEarlierCopy) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd.bak", "first"));
  ASSERT_TRUE(WriteFileBytes("QZT.cdd.2.bak", "second"));
  std::string damaged = SmallCatalogue() + "tail";
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", damaged));
  CddResult result = RunCdd({"check", "--repair", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(AsUtf8Text(result.out).find("l'original est dans QZT.cdd.3.bak\n"), std::string::npos)
      << result.out;
  EXPECT_EQ(ReadFileBytes("QZT.cdd.bak"), "first");
  EXPECT_EQ(ReadFileBytes("QZT.cdd.2.bak"), "second");
  EXPECT_TRUE(ReadFileBytes("QZT.cdd.3.bak") == damaged);
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == SmallCatalogue());
}

}  // namespace
