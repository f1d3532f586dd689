// The one judgement of a data file, as check tells it: sound (with notes on what the format
// lets a file hold), damaged (the load would lose or change something) or no catalogue at
// all; for the hostile files of the reliability tests and for the other kinds of file in one
// table each. Then the repair: what the load takes and every sound whole record after the
// count, as a file that check then finds sound without a note, after keeping the original.
#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalogue.h"
#include "cdd_fixture.h"
#include "cdd_run.h"
#include "data_file.h"
#include "data_file_judgement.h"
#include "hostile_catalogues.h"
#include "test_support.h"

namespace {

// SOUND goes with exit code 0 and the other two with 1. A SOUND file may still carry notes, so its
// report can be longer than the verdict line.
enum Verdict { SOUND, DAMAGED, FOREIGN };

// An empty list of lines claims more than a filled one: ExpectJudged then wants the verdict line
// to be the whole report, while with lines given it only looks for each of them.
struct Judged {
  Verdict verdict;
  // Each a line of the report after its first: "- " a finding, "remarque : " a note; the
  // line may go on after the text given.
  std::vector<std::string> lines;
  // This counts what the load takes plus the sound records rescued after it, up to the 300 a
  // catalogue may hold. Count -1 before 3 images loads nothing and gives 3; count 300 before 301
  // images stays at 300.
  int repaired;  // the CDs in the file after check --repair (--force for FOREIGN)
};

// The keys must match the labels of HostileCatalogues() to the letter. A hostile file without an
// entry stops the check test with a message and makes the at() of the repair test throw, so a new
// file there needs its judgement here.
const std::map<std::string, Judged> kHostileJudgements = {
    {"count -1 before 3 images",
     {DAMAGED,
      {"- nombre de CD hors limites : -1 (de 0 à 300)",
       "- 3 CD entiers après l'en-tête, que le programme ne lit pas"},
      3}},
    {"count 0 before 3 images",
     {DAMAGED, {"- 3 CD entiers après l'en-tête, que le programme ne lit pas"}, 3}},
    {"count 300, 300 images", {SOUND, {}, 300}},
    {"count 300, 301 images",
     {DAMAGED, {"- 1 CD entier après le CD n°300, que le programme ne lit pas"}, 300}},
    {"count 301, 301 images",
     {DAMAGED,
      {"- nombre de CD hors limites : 301 (de 0 à 300)",
       "- 1 CD entier après le CD n°300, que le programme ne lit pas"},
      300}},
    {"count 301, 299 images", {DAMAGED, {"- nombre de CD hors limites : 301 (de 0 à 300)"}, 299}},
    {"count 2147483647, 301 images",
     {DAMAGED,
      {"- nombre de CD hors limites : 2147483647 (de 0 à 300)", "- 1 CD entier après le CD n°300"},
      300}},
    {"count 2147483647, no image",
     {DAMAGED, {"- nombre de CD hors limites : 2147483647 (de 0 à 300)"}, 0}},
    {"texts without a NUL",
     {DAMAGED,
      {"- CD n°1 : texte sans terminateur : Nom du CD, Description, Capacité en Mo, Marque, "
       "Type, Contenu, Emprunteur, Prêteur, Emprunté le, Prêté le",
       "- CD n°3 : texte sans terminateur : Nom du CD"},
      3}},
    {"texts without a NUL, 300 of them",
     {DAMAGED, {"- CD n°300 : texte sans terminateur : Nom du CD"}, 300}},
    {"0xff everywhere",
     {FOREIGN,
      {"- ni la marque « [QZT] », ni la version 1.0, ni aucun CD que le programme puisse lire"},
      0}},
    {"0xff images under a sound header",
     {DAMAGED,
      {"- CD n°1 : l'indicateur de fiche occupée vaut -1 ; le programme n'écrit que 1",
       "- CD n°2 : la propriété vaut -1 ; le programme n'écrit que 0 (à moi) ou 1 (pas à moi)",
       "- CD n°3 : texte sans terminateur : Nom du CD"},
      3}},
    {"0xff images, count 301",
     {DAMAGED,
      {"- nombre de CD hors limites : 301 (de 0 à 300)",
       "- CD n°300 : l'indicateur de fiche occupée vaut -1",
       "remarque : 2568 octets après le CD n°300, que le programme ne lit pas"},
      300}},
    {"zero bytes everywhere", {FOREIGN, {"- ni la marque « [QZT] »"}, 0}},
    {"zero images under a sound header",
     {DAMAGED,
      {"- CD n°1 : l'indicateur de fiche occupée vaut 0 ; le programme n'écrit que 1",
       "- CD n°3 : l'indicateur de fiche occupée vaut 0"},
      3}},
    {"header alone, cut", {DAMAGED, {"- en-tête incomplet : 5 octets sur 16"}, 0}},
};

// Where only the bytes matter, as in TheJudgementTakesWhatTheLoadTakes, judged is left empty.
struct FileCase {
  const char *label;
  std::string bytes;
  Judged judged;
};

// Each file starts from bytes that DataFileBytes makes and is then changed in one respect, so that
// its judgement has a single cause. The offsets used are those of the 16-byte header: the tag and
// its three zeros in bytes 0 to 7, the version in 8 to 11, the count from 12. Records of 2568
// bytes follow.
std::vector<FileCase> OtherFiles(void) {
  const CdRecord sound = SoundRecord(0, TextsFor("cd"));
  std::vector<CdRecord> eight;
  for (int i = 0; i < 8; i++)
    eight.push_back(SoundRecord(i % 2, TextsFor("n" + std::to_string(i))));
  std::string wrongTag = DataFileBytes({sound});
  wrongTag[1] = 'X';
  // A wrong version, like a wrong tag, is only a note as long as the record behind the header can
  // be read: the verdict stays SOUND and the cleaned file keeps its 1 CD.
  std::string wrongVersion = DataFileBytes({sound});
  wrongVersion[11] = 0x40;
  // The value 7 is neither 0 nor 1, so the file is damaged, yet the repair keeps the record.
  // WholeRecordsShown turns the 7 into 1 before the two are compared.
  CdRecord seventh = sound;
  seventh.notMine = 7;
  // What every earlier build wrote: a shorter text over the rest of an older one.
  CdRecord older = SoundRecord(1, TextsFor("cd"));
  // The order of the two copies makes the remains. The second one writes "Abbey" and puts its
  // terminator over the space at index 5, so "Road, remastérisé" is still in the field from index
  // 6 on. Only the name has such remains, which is why the note for CD n°2 lists "Nom du CD"
  // alone.
  strcpy(older.name, "Abbey Road, remastérisé");
  strcpy(older.name, "Abbey");
  std::string countFive = DataFileBytes(eight);
  // The count is stored with its low byte first, so this one byte turns 8 into 5. The load stops
  // after five records and the repair has to take back the other three.
  countFive[12] = 5;
  // With all 16 header bytes zero the count is 0 and the tag is gone, but eight whole records
  // follow. They make the difference between DAMAGED and FOREIGN: zero bytes everywhere are no
  // catalogue.
  std::string zeroedHeader = std::string(16, '\0') + DataFileBytes(eight).substr(16);
  // The header counts 2 records. The third is sound and is rescued; the fourth is as long as a
  // record but does not pass for one, so it is reported as 2568 loose bytes. The repair therefore
  // keeps 3 of the 4.
  std::string unsoundLast =
      DataFileBytes({sound, sound}) + RawBytes(sound) + ImageBytes(0, 0, TextsFor("effacé"));
  // The sizes in the cut case follow from the layout: 16 + 2568 + 100 = 2684 bytes are there,
  // where two records need 16 + 2 * 2568 = 5152. One whole record is left to keep.
  return {
      {"a sound file", DataFileBytes({sound, sound}), {SOUND, {}, 2}},
      {"an empty catalogue", DataFileBytes({}), {SOUND, {}, 0}},
      {"an empty file", "", {DAMAGED, {"- en-tête incomplet : 0 octet sur 16"}, 0}},
      {"another tag",
       wrongTag,
       {SOUND, {"remarque : en-tête : la marque n'est pas « [QZT] » suivi de trois zéros"}, 1}},
      {"another version",
       wrongVersion,
       {SOUND, {"remarque : en-tête : la version n'est pas 1.0"}, 1}},
      {"texts left after terminators",
       DataFileBytes({sound, older, MakeRecord(1, 1, TextsFor("cd"), 'x')}),
       {SOUND,
        {"remarque : CD n°2 : après le terminateur, des restes de textes effacés restent "
         "lisibles (Nom du CD) ; « check --repair » les efface",
         "remarque : CD n°3 : après le terminateur, des restes de textes effacés restent "
         "lisibles (Nom du CD, Description, Capacité en Mo, Marque"},
        3}},
      {"bytes after the last record that make no record",
       DataFileBytes({sound}) + "abc",
       {SOUND, {"remarque : 3 octets après le CD n°1, que le programme ne lit pas"}, 1}},
      {"cut inside the second record",
       DataFileBytes({sound, sound}).substr(0, 16 + 2568 + 100),
       {DAMAGED,
        {"- l'en-tête annonce 2 CD, le fichier n'en contient que 1 en entier (2684 octets au "
         "lieu de 5152)"},
        1}},
      {"an ownership the program never writes",
       DataFileBytes({sound, seventh}),
       {DAMAGED,
        {"- CD n°2 : la propriété vaut 7 ; le programme n'écrit que 0 (à moi) ou 1 (pas à moi)"},
        2}},
      {"a count of 5 before 8 whole records",
       countFive,
       {DAMAGED, {"- 3 CD entiers après le CD n°5, que le programme ne lit pas"}, 8}},
      {"a zeroed header before 8 whole records",
       zeroedHeader,
       {DAMAGED,
        {"- 8 CD entiers après l'en-tête, que le programme ne lit pas",
         "remarque : en-tête : la marque n'est pas « [QZT] »"},
        8}},
      {"a record after the count that the program never wrote",
       unsoundLast,
       {DAMAGED,
        {"- 1 CD entier après le CD n°2, que le programme ne lit pas",
         "remarque : 2568 octets après le CD n°2, que le programme ne lit pas et qui ne forment "
         "aucun CD"},
        3}},
      {"a CSV table",
       CsvHeader() + "Abbey Road;;;;;;;;;;oui\r\n",
       {FOREIGN, {"- ni la marque « [QZT] », ni la version 1.0, ni aucun CD"}, 0}},
      {"a few bytes of text",
       "abc",
       {FOREIGN, {"- 3 octets, moins que les 16 de l'en-tête, qui ne commencent pas par"}, 0}},
  };
}

// Each text ends with its line feed, so a report that has it at position 0 has exactly this first
// line and not just one that begins alike.
const char *FirstLine(Verdict verdict) {
  switch (verdict) {
    case SOUND:
      return "QZT.cdd : fichier sain\n";
    case DAMAGED:
      return "QZT.cdd : fichier endommagé\n";
    case FOREIGN:
      break;
  }
  return "QZT.cdd : ce n'est pas un fichier de catalogue de Korvalith\n";
}

// Puts the bytes in QZT.cdd of the current folder, replacing what is there, so the caller needs a
// ScratchFolder. Standard error is joined to standard output, and an unexpected message there
// breaks the exact comparisons. If the file cannot be written, exitCode keeps the caller's value.
std::string Report(const std::string &bytes, int *exitCode) {
  if (!WriteFileBytes("QZT.cdd", bytes)) return "<cannot write>";
  CddResult result = RunCdd({"check", "QZT.cdd"});
  *exitCode = result.exitCode;
  return AsUtf8Text(result.out) + AsUtf8Text(result.err);
}

void ExpectJudged(const std::string &bytes, const Judged &judged) {
  // No verdict goes with -1, so a command that was never run cannot pass for a sound file.
  int exitCode = -1;
  std::string report = Report(bytes, &exitCode);
  EXPECT_EQ(exitCode, judged.verdict == SOUND ? 0 : 1);
  if (judged.lines.empty()) {
    EXPECT_EQ(report, FirstLine(judged.verdict));
    return;
  }
  EXPECT_EQ(report.find(FirstLine(judged.verdict)), 0u) << report;
  for (const std::string &line : judged.lines) {
    // The line feed and two spaces tie the text to the start of a report line, so a finding cannot
    // match inside another one. The end is left open, because many entries give only the beginning
    // of a line.
    EXPECT_NE(report.find("\n  " + line), std::string::npos) << line << "\n" << report;
  }
}

TEST(CddCheck, JudgesEachHostileFile) {
  for (const HostileCatalogue &c : HostileCatalogues()) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    auto judged = kHostileJudgements.find(c.label);
    // This has to be an ASSERT: the next line uses the iterator, which must not be end().
    ASSERT_NE(judged, kHostileJudgements.end()) << "no judgement written down for this file";
    ExpectJudged(c.bytes, judged->second);
  }
}

TEST(CddCheck, JudgesEveryOtherKindOfFile) {
  for (const FileCase &c : OtherFiles()) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ExpectJudged(c.bytes, c.judged);
  }
}

// Nothing is read past the input limit: a huge sparse file is no catalogue, at once.
TEST(CddCheck, AFileOverTheLimitIsNoCatalogue) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  // The first bytes remain those of a sound catalogue, so size alone decides the verdict. The ull
  // suffix is needed, since 4 << 30 does not fit in a 32-bit int.
  std::filesystem::resize_file("QZT.cdd", 4ull << 30);
  CddResult result = RunCdd({"check", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(AsUtf8Text(result.out),
            "QZT.cdd : ce n'est pas un fichier de catalogue de Korvalith\n"
            "  - plus de 16 Mo ; aucun catalogue n'est si grand\n");
  // The reading commands must refuse the file as check does, with the message on standard error
  // and exit code 1.
  result = RunCdd({"list", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(AsUtf8Text(result.err).find("QZT.cdd n'est pas un fichier de catalogue de Korvalith"),
            std::string::npos);
}

// The judgement takes from the bytes exactly what the program's own load takes from the file,
// byte for byte, for every file of both tables.
TEST(CddCheck, TheJudgementTakesWhatTheLoadTakes) {
  std::vector<FileCase> files = OtherFiles();
  for (const HostileCatalogue &c : HostileCatalogues()) files.push_back({c.label, c.bytes, {}});
  for (const FileCase &c : files) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.bytes));
    // LoadCatalogue takes no arguments: it reads the file named in the global dataFileName and
    // leaves its result in the globals recordCount and catalogue. The name must be set before the
    // call, and each load replaces the result of the one before.
    strcpy(dataFileName, "QZT.cdd");
    // The load is expected to return 1 for every file here, also for the empty one and those
    // judged FOREIGN. What it could not use shows only in recordCount.
    ASSERT_EQ(LoadCatalogue(), 1);
    std::vector<CdRecord> taken = JudgeDataFile(c.bytes, false).taken;
    // The sizes must agree before the loop, which indexes taken by recordCount.
    ASSERT_EQ(taken.size(), static_cast<size_t>(recordCount));
    for (int i = 0; i < recordCount; i++) {
      EXPECT_EQ(RecordDifference(taken[i], catalogue.slots[i]), "") << "record " << i;
    }
  }
}

// The records the file holds whole, from the first, as the program would show them: what the
// load takes, then (in every case of these tables) the sound records right after the count.
std::vector<CdRecord> WholeRecordsShown(const std::string &bytes, int count) {
  // The bytes must hold count whole records after the header, as nothing here checks their length.
  // The records are also taken without a gap, so a table entry whose rescued records lie behind an
  // unsound one would need another way to compute the expected list.
  std::vector<CdRecord> records;
  for (int i = 0; i < count; i++) {
    CdRecord record;
    // Record i begins at 16 + i * 2568. The bytes are copied out because a position inside a
    // string need not be aligned for a CdRecord.
    memcpy(&record, bytes.data() + 16 + i * sizeof record, sizeof record);
    records.push_back(AsLoaded(record));
    // Any value but 0 counts as not mine, so -1 and 7 both become 1. LoadedAsShown does the same,
    // which lets a damaged original compare equal to its repaired record.
    records.back().notMine = records.back().notMine != 0;
  }
  return records;
}

// Loads through the program's own globals, like the test above, and copies the records out so that
// a later load cannot change them. A load that fails gives an empty list.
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

// Returns an empty string when the lists agree, otherwise the first difference, so that EXPECT_EQ
// with "" prints where they part. The sizes are compared first, which keeps the index within both
// lists.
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

// Needs a fresh folder, since the listings name everything in it and an earlier .bak would change
// the name of the copy. A file without findings or notes must be left alone; a foreign one is
// refused first and then forced; from there on all the cases share the same checks.
void ExpectRepaired(const std::string &bytes, const Judged &judged) {
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", bytes));
  CddResult result = RunCdd({"check", "--repair", "QZT.cdd"});
  if (judged.verdict == SOUND && judged.lines.empty()) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(AsUtf8Text(result.out), "QZT.cdd : fichier sain\n");
    EXPECT_EQ(ListCurrentFolder(), "QZT.cdd");
    return;
  }
  if (judged.verdict == FOREIGN) {
    // No file is put in the place of one that holds no catalogue unless the user says so.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(AsUtf8Text(result.err)
                  .find("n'est pas un catalogue : la réparation ne le "
                        "remplace qu'avec --force"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ListCurrentFolder(), "QZT.cdd");
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == bytes);
    // The result of the refused run is replaced, so the checks below see the forced run just as
    // they see an ordinary repair.
    result = RunCdd({"check", "--repair", "--force", "QZT.cdd"});
  }
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string out = AsUtf8Text(result.out);
  // A sound file with notes is "nettoyé", the others "réparé". French uses the singular for 0 as
  // well as for 1, hence the test for more than 1: an empty file gives "réparé, 0 CD gardé".
  std::string repaired = std::string(judged.verdict == SOUND ? "nettoyé, " : "réparé, ") +
                         std::to_string(judged.repaired) +
                         (judged.repaired > 1 ? " CD gardés" : " CD gardé");
  EXPECT_EQ(out.find(FirstLine(judged.verdict)), 0u) << out;
  EXPECT_NE(out.find("QZT.cdd : " + repaired), std::string::npos) << out;
  EXPECT_NE(out.find(" ; l'original est dans QZT.cdd.bak\n"), std::string::npos) << out;
  // The comparison is wrapped in EXPECT_TRUE because EXPECT_EQ would print both files on failure,
  // up to some 770 KB of binary each.
  EXPECT_TRUE(ReadFileBytes("QZT.cdd.bak") == bytes) << "the original was not kept whole";
  std::vector<CdRecord> kept = LoadedAsShown("QZT.cdd");
  EXPECT_EQ(kept.size(), static_cast<size_t>(judged.repaired));
  // Each FOREIGN entry expects 0 records, so the size check above already says all there is to say
  // about them.
  if (judged.verdict != FOREIGN) {
    EXPECT_EQ(SameContents(kept, WholeRecordsShown(bytes, judged.repaired)), "");
  }
  int exitCode = -1;
  // Report writes its argument back to QZT.cdd before it runs check. The bytes are read first, so
  // the repaired file is judged unchanged. The exact text leaves no room for a note.
  EXPECT_EQ(Report(ReadFileBytes("QZT.cdd"), &exitCode), "QZT.cdd : fichier sain\n");
  EXPECT_EQ(exitCode, 0);
  // The names are joined with spaces, and one of them contains a space: the three are "QZT.cdd",
  // the folder "QZT.cdd versions" and "QZT.cdd.bak".
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd QZT.cdd versions QZT.cdd.bak");
  // The file repaired is also its first version, byte for byte.
  std::vector<std::string> versions = FolderNames("QZT.cdd versions");
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_TRUE(ReadFileBytes("QZT.cdd versions/" + versions[0]) == bytes);
}

TEST(CddCheck, RepairKeepsWhatTheLoadTakesAndRescuesWholeRecords) {
  for (const HostileCatalogue &c : HostileCatalogues()) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ExpectRepaired(c.bytes, kHostileJudgements.at(c.label));
  }
  for (const FileCase &c : OtherFiles()) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ExpectRepaired(c.bytes, c.judged);
  }
}

// Whatever the repair leaves out, it names; what it takes back, it counts.
TEST(CddCheck, RepairSaysWhatItRescuedAndWhatItLeftOut) {
  ScratchFolder folder;
  const CdRecord sound = SoundRecord(0, TextsFor("cd"));
  std::string bytes = DataFileBytes({sound}) + RawBytes(sound) + RawBytes(sound) + "xyz";
  // With a count of 1 the load takes one record. The two raw ones after it are whole and sound,
  // and "xyz" is too short for a record: 1 + 2 = 3 CDs are kept and 3 bytes are left out.
  bytes[12] = 1;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", bytes));
  CddResult result = RunCdd({"check", "--repair", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out),
            "QZT.cdd : fichier endommagé\n"
            "  - 2 CD entiers après le CD n°1, que le programme ne lit pas\n"
            "  remarque : 3 octets après le CD n°1, que le programme ne lit pas et qui ne forment "
            "aucun CD\n"
            "  laissé de côté : 3 octets après le CD n°1, qui ne forment aucun CD\n"
            "QZT.cdd : réparé, 3 CD gardés, dont 2 repris après le compte ; l'original est dans "
            "QZT.cdd.bak\n");
}

TEST(CddCheck, RepairNeverOverwritesAnEarlierCopy) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd.bak", "first"));
  // With both names taken, the next free one is QZT.cdd.3.bak. The short texts in these two files
  // would show any overwriting.
  ASSERT_TRUE(WriteFileBytes("QZT.cdd.2.bak", "second"));
  std::string damaged = SmallCatalogue();
  // The small catalogue has 4 records. A count of 2 leaves two of them to be rescued, and with the
  // right count back in the header the repaired file must equal the original catalogue byte for
  // byte.
  damaged[12] = 2;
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
