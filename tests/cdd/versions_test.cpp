// The versions that korvalith-cdd keeps and shows: every writing command keeps the catalogue in
// place as a version first; `versions` lists them, `diff` compares two catalogues, `restore`
// brings back a version or some of its CDs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cdd_cases.h"
#include "cdd_fixture.h"
#include "cdd_run.h"
#include "test_support.h"

namespace {

// Runs the `versions`, `diff` and `restore` commands, and the others that write or read a
// catalogue, on folders laid out with known versions, and checks their messages, exit codes and
// the files they leave. A History describes such a folder and LayOut writes it into the
// ScratchFolder made just before; FolderState takes a picture of all the bytes, so that comparing
// two pictures shows whether a command changed anything. Where a command keeps a new version, a
// TestClock has to be set before it runs, since the version's file name comes from the time.
const char kVersions[] = "QZT.cdd versions";
const char kNow[] = "2027-01-02T12:00:00";
// The name given to a version kept at kNow: the catalogue's stem, then the date and the time
// without separators. That is later than the versions in the histories below, so the one just kept
// becomes version 1 and the others move up by one.
const char kMadeNow[] = "QZT-20270102-120000.cdd";

std::string InVersions(const std::string &name) { return std::string(kVersions) + "/" + name; }

// With the default 0 the CD is mine; a record differs from another of the same name only by what a
// test changes.
CdRecord Named(const std::string &name, int notMine = 0) {
  return SoundRecord(notMine, Texts(name));
}

std::vector<CdRecord> NamedCds(const std::vector<std::string> &names) {
  std::vector<CdRecord> records;
  for (const std::string &name : names) records.push_back(Named(name));
  return records;
}

// The catalogue now and its versions, newest first, each dated as named.
struct History {
  // Empty means that there is no QZT.cdd at all. A catalogue without CDs is not empty here, as it
  // still has its header.
  std::string now;
  std::vector<std::pair<std::string, std::string>> versions;  // name, bytes
};

// The versions' folder is created only if there are versions, since some cases are about its
// absence. A failing ASSERT ends this helper, not the test that called it.
void LayOut(const History &history) {
  if (!history.now.empty()) {
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", history.now));
  }
  if (history.versions.empty()) return;
  ASSERT_TRUE(std::filesystem::create_directory(kVersions));
  for (const auto &version : history.versions) {
    ASSERT_TRUE(WriteFileBytes(InVersions(version.first), version.second));
  }
}

// The folder's files and their bytes, the versions' included.
std::string FolderState(void) {
  // Names and contents both go in, so a file created, deleted, renamed or rewritten changes the
  // result.
  std::string state;
  for (const std::string &name : FolderNames(".")) state += name + "=" + ReadFileBytes(name) + "\n";
  if (PathExists(kVersions)) {
    for (const std::string &name : FolderNames(kVersions)) {
      state += name + "=" + ReadFileBytes(InVersions(name)) + "\n";
    }
  }
  return state;
}

// The index here is one less than the number used in commands: versions[0] is version 1. Two
// versions bear the same second; the one with "-2" was kept later and so comes first. In the
// damaged one, the 16 bytes of the header are replaced by a header that counts 3, in front of the
// bytes of two records.
const History kHistory = {
    DataFileBytes(NamedCds({"Abbey Road", "Kind of Blue", "Études"})),
    {
        {"QZT-20270102-100000.cdd",
         DataFileBytes(NamedCds({"Abbey Road", "Kind of Blue", "Études", "Blue Train"}))},
        {"QZT-20270101-100000-2.cdd", DataFileBytes(NamedCds({"Abbey Road", "Kind of Blue"}))},
        {"QZT-20270101-100000.cdd",
         DataFileBytes(NamedCds({"Kind of Blue", "A", "B", "C", "D", "E", "Abbey Road"}))},
        // Damaged: its count announces a record more than it holds.
        {"QZT-20261220-083000.cdd",
         HeaderBytes(3) +
             DataFileBytes({SoundRecord(0, Texts("Abbey Road", "Paul")), Named("Kind of Blue")})
                 .substr(16)},
        {"QZT-20261219-083000.cdd", "no catalogue at all"},
    }};

TEST(CddVersions, EachVersionWithItsDateItsCdsAndWhatChangedAfterIt) {
  ScratchFolder folder;
  LayOut(kHistory);
  // Listing must write nothing, although it reads and compares all the versions.
  const std::string before = FolderState();
  // Each line compares a version with the next newer one, and version 1 with the catalogue in
  // place. Version 3 to version 2 loses A to E, of which three are named and "2 autres" counted,
  // and Kind of Blue passes from before Abbey Road to after it. From version 4 to version 3 Abbey
  // Road loses its borrower Paul. Version 5 cannot be read, so it has nothing to compare.
  ExpectCddCase(
      {"versions",
       {"versions", "QZT.cdd"},
       0,
       "5 versions de QZT.cdd dans « QZT.cdd versions », la plus récente d'abord, avec ce qui a "
       "changé après chacune :\n"
       "1  02/01/2027 10:00:00  4 CD              -1 CD : Blue Train\n"
       "2  01/01/2027 10:00:00  2 CD              +2 CD : Études, Blue Train\n"
       "3  01/01/2027 10:00:00  7 CD              -5 CD : A, B, C et 2 autres ; 1 CD déplacé : "
       "Kind of Blue\n"
       "4  20/12/2026 08:30:00  2 CD, endommagé   +5 CD : A, B, C et 2 autres ; 1 CD modifié : "
       "Abbey Road\n"
       "5  19/12/2026 08:30:00  pas un catalogue\n"
       "« korvalith-cdd diff QZT.cdd@N QZT.cdd » montre le détail ; « korvalith-cdd restore "
       "QZT.cdd N » remet la version N.\n",
       ""});
  EXPECT_EQ(FolderState(), before);
}

#ifdef _WIN32
// Windows takes a name in any case: the versions are those of the file it names, in the folder
// named as the file's own folder spells it.
TEST(CddVersions, AFileNamedInAnotherCaseHasItsVersions) {
  ScratchFolder folder;
  LayOut(kHistory);
  CddResult result = RunCdd({"versions", "qzt.CDD"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The heading keeps the name as typed but shows the folder as it is spelled on disk. Comparing
  // the position with 0 requires the output to begin with this text.
  EXPECT_EQ(AsUtf8Text(result.out).find("5 versions de qzt.CDD dans « QZT.cdd versions »"), 0u)
      << AsUtf8Text(result.out);
}
#endif

TEST(CddVersions, NoVersionsYetOrNoFileAnyMore) {
  const std::vector<CdRecord> two = NamedCds({"Abbey Road", "Kind of Blue"});
  struct Case {
    CddCase run;
    History history;
  };
  // With the file there, having no version is an ordinary answer, exit code 0; with neither file
  // nor version it is an error, 2. When the file alone is gone, its versions are still listed and
  // the newest is compared with nothing, so both its CDs count as removed.
  const Case cases[] = {
      {{"no version yet",
        {"versions", "QZT.cdd"},
        0,
        "aucune version de QZT.cdd : elles sont gardées dans « QZT.cdd versions » à chaque "
        "enregistrement qui change le fichier\n",
        ""},
       {SmallCatalogue(), {}}},
      {{"no file and no version", {"versions", "QZT.cdd"}, 2, "", "fichier introuvable : QZT.cdd"},
       {"", {}}},
      {{"the file deleted, its versions kept",
        {"versions", "QZT.cdd"},
        0,
        "1 version de QZT.cdd dans « QZT.cdd versions », avec ce qui a changé après elle "
        "(QZT.cdd n'existe plus) :\n"
        "1  02/01/2027 10:00:00  2 CD  -2 CD : Abbey Road, Kind of Blue\n"
        "« korvalith-cdd diff QZT.cdd@N QZT.cdd » montre le détail ; « korvalith-cdd restore "
        "QZT.cdd N » remet la version N.\n",
        ""},
       {"", {{"QZT-20270102-100000.cdd", DataFileBytes(two)}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.run.label);
    ScratchFolder folder;
    LayOut(c.history);
    ExpectCddCase(c.run);
  }
}

// Names start at 1, so that a name carries the same number as its place in the catalogue: index
// 149 is "CD 150".
std::vector<CdRecord> Numbered(int count) {
  std::vector<CdRecord> records;
  for (int i = 1; i <= count; i++) records.push_back(Named("CD " + std::to_string(i)));
  return records;
}

// Takes the list by value, so the caller's own is left as it was. The index counts from 0 and must
// be that of an existing record.
std::vector<CdRecord> Without(std::vector<CdRecord> records, size_t index) {
  records.erase(records.begin() + static_cast<long>(index));
  return records;
}

// Each case compares old.cdd with new.cdd.
TEST(CddDiff, WhatChangedBetweenTwoCatalogues) {
  const std::vector<CdRecord> three = NamedCds({"Abbey Road", "Kind of Blue", "Études"});
  // These two copies change one record but keep its name and place, so it must come out as one CD
  // changed, not as one removed and one added.
  std::vector<CdRecord> lent = three;
  lent[1] = SoundRecord(0, Texts("Kind of Blue", "Jean", "", "", "02/01/2027"));
  std::vector<CdRecord> notMine = three;
  notMine[2] = Named("Études", 1);
  struct Case {
    const char *label;
    // Removed CDs are shown with their number in `old`, the others with their number in `now`. A
    // CD counts as moved only if its order among the others changed: with Études put first, Abbey
    // Road and Kind of Blue get new numbers yet are not listed. In the last case Photos is gone,
    // Giant Steps is new, Kind of Blue is changed and Abbey Road has passed behind Études, so it
    // alone is moved, from 1 to 3.
    std::vector<CdRecord> old, now;
    // 0 if the catalogues are the same, 1 if they differ; errors, in the next test, give 2.
    int exitCode;
    std::string out;  // after the first line's " : "
  };
  // clang-format off
  const Case cases[] = {
    {"nothing changed", three, three, 0, "aucune différence\n"},
    {"one CD deleted in the middle of 300", Numbered(300), Without(Numbered(300), 149), 1,
     "1 CD supprimé\n"
     "- 150  CD 150\n"},
    {"one field changed", three, lent, 1,
     "1 CD modifié\n"
     "~ 2  Kind of Blue\n"
     "    Emprunteur : (vide) -> « Jean »\n"
     "    Prêté le : (vide) -> « 02/01/2027 »\n"},
    {"the ownership changed", three, notMine, 1,
     "1 CD modifié\n"
     "~ 3  Études\n"
     "    À moi : « oui » -> « non »\n"},
    {"the order changed", three, {three[2], three[0], three[1]}, 1,
     "1 CD déplacé\n"
     "~ 1  Études (déplacé, autrefois n° 3)\n"},
    {"a CD duplicated", three, {three[0], three[0], three[1], three[2]}, 1,
     "1 CD ajouté\n"
     "+ 2  Abbey Road\n"},
    {"an empty catalogue filled", {}, three, 1,
     "3 CD ajoutés\n"
     "+ 1  Abbey Road\n"
     "+ 2  Kind of Blue\n"
     "+ 3  Études\n"},
    {"a catalogue emptied", three, {}, 1,
     "3 CD supprimés\n"
     "- 1  Abbey Road\n"
     "- 2  Kind of Blue\n"
     "- 3  Études\n"},
    {"two empty catalogues", {}, {}, 0, "aucune différence\n"},
    {"removed, added, changed and moved at once", {three[0], three[1], Named("Photos"), three[2]},
     {Named("Giant Steps"), three[2], three[0], lent[1]}, 1,
     "1 CD supprimé, 1 ajouté, 1 modifié, 1 déplacé\n"
     "- 3  Photos\n"
     "+ 1  Giant Steps\n"
     "~ 4  Kind of Blue\n"
     "    Emprunteur : (vide) -> « Jean »\n"
     "    Prêté le : (vide) -> « 02/01/2027 »\n"
     "~ 3  Abbey Road (déplacé, autrefois n° 1)\n"},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("old.cdd", DataFileBytes(c.old)));
    ASSERT_TRUE(WriteFileBytes("new.cdd", DataFileBytes(c.now)));
    // The counts come from the lists themselves, so the cases need to spell out only what follows
    // the heading.
    std::string heading = "old.cdd (" + std::to_string(c.old.size()) + " CD) -> new.cdd (" +
                          std::to_string(c.now.size()) + " CD) : ";
    ExpectCddCase({c.label, {"diff", "old.cdd", "new.cdd"}, c.exitCode, heading + c.out, ""});
  }
}

// A version is named FILE@N; what is no catalogue, or not there, is an error.
TEST(CddDiff, VersionsByTheirNumberAndTheErrors) {
  // clang-format off
  const CddCase cases[] = {
    {"a version against the file", {"diff", "QZT.cdd@1", "QZT.cdd"}, 1,
     "QZT.cdd@1 (version du 02/01/2027 10:00:00, 4 CD) -> QZT.cdd (3 CD) : 1 CD supprimé\n"
     "- 4  Blue Train\n", ""},
    {"two versions", {"diff", "QZT.cdd@3", "QZT.cdd@2"}, 1,
     "QZT.cdd@3 (version du 01/01/2027 10:00:00, 7 CD) -> QZT.cdd@2 (version du 01/01/2027 "
     "10:00:00, 2 CD) : 5 CD supprimés, 1 déplacé\n"
     "- 2  A\n- 3  B\n- 4  C\n- 5  D\n- 6  E\n"
     "~ 2  Kind of Blue (déplacé, autrefois n° 1)\n", ""},
    {"a version against itself", {"diff", "QZT.cdd@2", "QZT.cdd@2"}, 0,
     "QZT.cdd@2 (version du 01/01/2027 10:00:00, 2 CD) -> QZT.cdd@2 (version du 01/01/2027 "
     "10:00:00, 2 CD) : aucune différence\n", ""},
    {"a damaged version: what the load takes, and a warning", {"diff", "QZT.cdd@4", "QZT.cdd@2"},
     1,
     "QZT.cdd@4 (version du 20/12/2026 08:30:00, 2 CD) -> QZT.cdd@2 (version du 01/01/2027 "
     "10:00:00, 2 CD) : 1 CD modifié\n"
     "~ 1  Abbey Road\n"
     "    Emprunteur : « Paul » -> (vide)\n",
     "fichier endommagé, seul ce que le programme en lit est pris"},
    {"a version that is no catalogue", {"diff", "QZT.cdd@5", "QZT.cdd"}, 2, "",
     "n'est pas un fichier de catalogue de Korvalith"},
    {"no such version", {"diff", "QZT.cdd@6", "QZT.cdd"}, 2, "",
     "QZT.cdd n'a pas de version 6 (il en a 5, que liste « korvalith-cdd versions QZT.cdd »)"},
    {"version 0", {"diff", "QZT.cdd@0", "QZT.cdd"}, 2, "", "fichier introuvable : QZT.cdd@0"},
    {"no versions at all", {"diff", "autre.cdd@1", "QZT.cdd"}, 2, "",
     "autre.cdd n'a pas de version 1 (il n'en a aucune)"},
    {"a file that is not there", {"diff", "QZT.cdd", "absent.cdd"}, 2, "",
     "fichier introuvable : absent.cdd"},
    {"a file whose name ends like a version's", {"diff", "QZT.cdd", "copie@2"}, 1,
     "QZT.cdd (3 CD) -> copie@2 (2 CD) : 1 CD supprimé\n"
     "- 3  Études\n", ""},
  };
  // clang-format on
  for (const CddCase &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    // There are five versions, so @6 is refused with that count. @0 can be no version, as they
    // start at 1; the whole argument is then taken for a file name, which is why the error speaks
    // of a file not found.
    LayOut(kHistory);
    // A file that exists but has no versions, for the case of autre.cdd@1.
    ASSERT_TRUE(WriteFileBytes("autre.cdd", SmallCatalogue()));
    // A real file whose name reads like version 2 of a file "copie". The file that exists under
    // the whole name is the one compared.
    ASSERT_TRUE(WriteFileBytes("copie@2", DataFileBytes(NamedCds({"Abbey Road", "Kind of Blue"}))));
    const std::string before = FolderState();
    ExpectCddCase(c);
    EXPECT_EQ(FolderState(), before);
  }
}

// The whole version becomes the catalogue; the catalogue it replaces becomes version 1.
TEST(CddRestore, AVersionBecomesTheCatalogueAgain) {
  // Fixes the time, so that the replaced catalogue is kept under the name kMadeNow.
  TestClock clock(kNow);
  ScratchFolder folder;
  LayOut(kHistory);
  ExpectCddCase({"restore",
                 {"restore", "QZT.cdd", "2"},
                 0,
                 "QZT.cdd : la version 2 du 01/01/2027 10:00:00 (2 CD) est de nouveau le "
                 "catalogue ; le catalogue d'avant est gardé comme version 1\n",
                 ""});
  // Compared inside EXPECT_TRUE, a mismatch does not print the binary contents of both files.
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == kHistory.versions[1].second);
  EXPECT_TRUE(ReadFileBytes(InVersions(kMadeNow)) == kHistory.now);
  // The version is copied, not moved: it stays in the folder under its own name.
  EXPECT_TRUE(ReadFileBytes(InVersions(kHistory.versions[1].first)) == kHistory.versions[1].second);
  // Restoring what is there already changes nothing and keeps no version.
  const std::string before = FolderState();
  // The catalogue kept by the first restore is now version 1, so the one restored as number 2 has
  // become number 3. Its bytes are those in place, hence nothing is written. For the same reason
  // the damaged version, number 4 in kHistory, is asked for as number 5 below.
  ExpectCddCase({"restore again",
                 {"restore", "QZT.cdd", "3"},
                 0,
                 "QZT.cdd : la version 3 du 01/01/2027 10:00:00 (2 CD) était déjà le catalogue\n",
                 ""});
  EXPECT_EQ(FolderState(), before);
  // A damaged version gives what the program reads of it, and stays whole.
  ExpectCddCase({"a damaged version",
                 {"restore", "QZT.cdd", "5"},
                 0,
                 "QZT.cdd : la version 5 du 20/12/2026 08:30:00 (2 CD) est de nouveau le "
                 "catalogue ; le catalogue d'avant est gardé comme version 1\n",
                 "est endommagée : seul ce que le programme en lit est repris"});
  // The result is a well-formed catalogue whose header counts the two records read, so it differs
  // from the bytes of the version, whose header counts three.
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") ==
              DataFileBytes({SoundRecord(0, Texts("Abbey Road", "Paul")), Named("Kind of Blue")}));
  EXPECT_TRUE(ReadFileBytes(InVersions(kHistory.versions[3].first)) == kHistory.versions[3].second);
}

// A deleted file comes back from its versions.
TEST(CddRestore, ADeletedFileComesBack) {
  TestClock clock(kNow);
  ScratchFolder folder;
  History history = kHistory;
  // Without contents LayOut writes no QZT.cdd, only the versions.
  history.now = "";
  LayOut(history);
  ExpectCddCase({"restore",
                 {"restore", "QZT.cdd", "1"},
                 0,
                 "QZT.cdd : la version 1 du 02/01/2027 10:00:00 (4 CD) est de nouveau le "
                 "catalogue\n",
                 ""});
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == kHistory.versions[0].second);
  // There was no catalogue in place to keep, so the number of versions stays the same and the
  // message says nothing of an earlier one.
  EXPECT_EQ(FolderNames(kVersions).size(), kHistory.versions.size());
}

// The damaged original that the program kept before its table took the file's place: three
// CDs, of which the header counts one; and an older version.
const std::string kDamagedOriginal =
    HeaderBytes(1) + DataFileBytes(NamedCds({"Abbey Road", "Kind of Blue", "Études"})).substr(16);
// Shares Abbey Road with the damaged original, so a comparison of the two finds one CD in common
// and Nouveau as the difference.
const std::string kAfterTheDamage = DataFileBytes(NamedCds({"Abbey Road", "Nouveau"}));
// Built from the two constants above it, which must stay above: namespace-scope objects in one
// source file are initialized in the order they are defined. The "-endommage" in the first file's
// name is how it is told in the folder from the ordinary version beside it.
const History kDamagedHistory = {
    kAfterTheDamage,
    {{"QZT-20270102-100000-endommage.cdd", kDamagedOriginal},
     {"QZT-20270101-100000.cdd", DataFileBytes(NamedCds({"Abbey Road", "Kind of Blue"}))}}};

// A damaged original is listed and compared as one, whatever the load takes of it.
TEST(CddVersions, ADamagedOriginalIsListedAndComparedAsOne) {
  // clang-format off
  const CddCase cases[] = {
    {"versions", {"versions", "QZT.cdd"}, 0,
     "2 versions de QZT.cdd dans « QZT.cdd versions », la plus récente d'abord, avec ce qui a "
     "changé après chacune :\n"
     "1  02/01/2027 10:00:00  1 CD, original endommagé  +1 CD : Nouveau\n"
     "2  01/01/2027 10:00:00  2 CD                      -1 CD : Kind of Blue\n"
     "« korvalith-cdd diff QZT.cdd@N QZT.cdd » montre le détail ; « korvalith-cdd restore "
     "QZT.cdd N » remet la version N.\n"
     "Un original endommagé revient tel quel, octet pour octet ; « korvalith-cdd check --repair "
     "QZT.cdd » en reprend ensuite tout ce qui peut l'être.\n", ""},
    {"diff", {"diff", "QZT.cdd@1", "QZT.cdd"}, 1,
     "QZT.cdd@1 (version du 02/01/2027 10:00:00, original endommagé, 1 CD) -> QZT.cdd (2 CD) : "
     "1 CD ajouté\n"
     "+ 2  Nouveau\n",
     "fichier endommagé, seul ce que le programme en lit est pris"},
  };
  // clang-format on
  for (const CddCase &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    // The load takes one CD of the original, Abbey Road, as the header counts one. Against the
    // catalogue in place that makes one CD added, Nouveau. Version 2 holds Abbey Road and Kind of
    // Blue, so towards the original it loses Kind of Blue, although the original's bytes still
    // contain it.
    LayOut(kDamagedHistory);
    const std::string before = FolderState();
    ExpectCddCase(c);
    EXPECT_EQ(FolderState(), before);
  }
}

// A damaged original comes back whole, byte for byte, so that the repair can take back all it
// holds; the catalogue it replaces is kept as a version. --cd takes from it what the load
// takes, as from any damaged version.
TEST(CddRestore, ADamagedOriginalComesBackByteForByte) {
  struct Case {
    CddCase run;
    std::string now;    // the catalogue before the restore
    std::string after;  // and after it
    bool versionKept;   // of `now`
  };
  // The message is put together from up to three parts: what was restored, the former catalogue if
  // one was kept, and the advice to repair. The cases show which parts belong together; the advice
  // is left out when the original was in place already.
  const std::string restored =
      "QZT.cdd : la version 1 du 02/01/2027 10:00:00 (original endommagé) est de nouveau le "
      "catalogue, tel quel";
  const std::string repair =
      " ; « korvalith-cdd check --repair QZT.cdd » en reprend tout ce qui peut l'être\n";
  const std::string formerKept = " ; le catalogue d'avant est gardé comme version 1";
  // A whole restore gives the damaged bytes unchanged, while --cd adds a record to the catalogue
  // in place and writes a well-formed file. The load takes only the first CD of the original, so
  // number 1 is the only one to ask for. Abbey Road is added although the catalogue has it
  // already: 2 CDs become 3.
  const Case cases[] = {
      {{"whole", {"restore", "QZT.cdd", "1"}, 0, restored + formerKept + repair, ""},
       kAfterTheDamage,
       kDamagedOriginal,
       true},
      {{"no catalogue in place any more", {"restore", "QZT.cdd", "1"}, 0, restored + repair, ""},
       "",
       kDamagedOriginal,
       false},
      {{"in place already",
        {"restore", "QZT.cdd", "1"},
        0,
        "QZT.cdd : la version 1 du 02/01/2027 10:00:00 (original endommagé) était déjà le "
        "catalogue, tel quel\n",
        ""},
       kDamagedOriginal,
       kDamagedOriginal,
       false},
      {{"--cd",
        {"restore", "QZT.cdd", "1", "--cd", "1"},
        0,
        "1 CD repris de la version 1 du 02/01/2027 10:00:00 : Abbey Road ; le catalogue en compte "
        "3" +
            formerKept + "\n",
        "est endommagée : seul ce que le programme en lit est repris"},
       kAfterTheDamage,
       DataFileBytes(NamedCds({"Abbey Road", "Nouveau", "Abbey Road"})),
       true},
  };
  // One clock serves all the cases: each has a folder of its own, so the names of the versions
  // kept at the same second do not meet.
  TestClock clock(kNow);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.run.label);
    ScratchFolder folder;
    History history = kDamagedHistory;
    // The versions are the same in all the cases; only the catalogue in place changes, or is
    // absent.
    history.now = c.now;
    LayOut(history);
    ExpectCddCase(c.run);
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == c.after) << "the catalogue";
    // The bool adds 1 when the former catalogue was kept and 0 when not, so an unexpected extra
    // version fails too.
    EXPECT_EQ(FolderNames(kVersions).size(), history.versions.size() + c.versionKept);
    if (c.versionKept) {
      EXPECT_TRUE(ReadFileBytes(InVersions(kMadeNow)) == c.now);
    }
    EXPECT_TRUE(ReadFileBytes(InVersions(history.versions[0].first)) == kDamagedOriginal)
        << "the original stays among the versions";
  }
}

// --cd adds the CDs named, by their number in the version or their name, to the catalogue.
TEST(CddRestore, SomeCdsOfAVersionAreAddedToTheCatalogue) {
  const std::vector<CdRecord> now = NamedCds({"Abbey Road", "Kind of Blue", "Études"});
  struct Case {
    const char *label;
    std::vector<std::string> arguments;
    // The whole catalogue expected: the CDs already there, in their order, then those taken from
    // the version.
    std::vector<CdRecord> after;
    std::string out;
  };
  // The records of version 3, to point at by index. In the case "6 b 2 B 06", 6 is E at index 5,
  // "b" is B at index 2 and 2 is A at index 1. "B" and "06" name CDs already taken and add
  // nothing, so three CDs join the three in place and the message counts 6.
  const std::vector<CdRecord> third =
      NamedCds({"Kind of Blue", "A", "B", "C", "D", "E", "Abbey Road"});
  const std::string kept = " ; le catalogue d'avant est gardé comme version 1\n";
  // clang-format off
  const Case cases[] = {
    {"by its name", {"restore", "QZT.cdd", "1", "--cd", "Blue Train"},
     {now[0], now[1], now[2], Named("Blue Train")},
     "1 CD repris de la version 1 du 02/01/2027 10:00:00 : Blue Train ; le catalogue en compte 4" +
         kept},
    {"blind to case and accents", {"restore", "QZT.cdd", "1", "--cd", "blue TRAIN"},
     {now[0], now[1], now[2], Named("Blue Train")},
     "1 CD repris de la version 1 du 02/01/2027 10:00:00 : Blue Train ; le catalogue en compte 4" +
         kept},
    {"by numbers and names, in the order given, each once",
     {"restore", "QZT.cdd", "3", "--cd", "6", "b", "2", "B", "06"},
     {now[0], now[1], now[2], third[5], third[2], third[1]},
     "3 CD repris de la version 3 du 01/01/2027 10:00:00 : E, B, A ; le catalogue en compte 6" +
         kept},
    {"a CD that the catalogue has already", {"restore", "QZT.cdd", "2", "--cd", "1"},
     {now[0], now[1], now[2], now[0]},
     "1 CD repris de la version 2 du 01/01/2027 10:00:00 : Abbey Road ; le catalogue en compte 4" +
         kept},
    {"a name after --", {"restore", "QZT.cdd", "1", "--cd", "--", "Blue Train"},
     {now[0], now[1], now[2], Named("Blue Train")},
     "1 CD repris de la version 1 du 02/01/2027 10:00:00 : Blue Train ; le catalogue en compte 4" +
         kept},
  };
  // clang-format on
  TestClock clock(kNow);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    LayOut(kHistory);
    ExpectCddCase({c.label, c.arguments, 0, c.out, ""});
    // The bytes of the whole file are compared, so the order of the added CDs matters as much as
    // their presence.
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == DataFileBytes(c.after));
    EXPECT_TRUE(ReadFileBytes(InVersions(kMadeNow)) == kHistory.now);
  }
}

// A restore that cannot be done whole is refused whole, saying why, and changes nothing.
TEST(CddRestore, RefusalsChangeNothing) {
  // One CD below the limit of 300: asking for two would give 301, and neither is added, not even
  // the one that would fit.
  std::vector<CdRecord> almostFull = Numbered(299);
  // Both Photos match "photos", as case does not count. Giant Steps, asked for in the same
  // command, has a single match, but is not restored either.
  const std::string twins = DataFileBytes(NamedCds({"Photos", "Photos", "Giant Steps"}));
  struct Case {
    // The exit code is 1 when the command was understood but could not be carried out, and 2 when
    // its arguments are wrong or name a version that does not exist.
    CddCase run;
    std::string now;  // the catalogue in place; empty: the history's
  };
  // clang-format off
  const Case cases[] = {
    {{"a name that matches none", {"restore", "QZT.cdd", "1", "--cd", "Giant Steps"}, 1, "",
      "la version 1 du 02/01/2027 10:00:00 : aucun CD ne s'appelle « Giant Steps » ; rien n'a "
      "été remis"}, ""},
    {{"a name that matches several", {"restore", "QZT.cdd", "1", "--cd", "photos", "Giant Steps"},
      1, "",
      "la version 1 du 02/01/2027 10:00:00 : 2 CD s'appellent « photos » (numéros 1, 2) : donnez "
      "le numéro du bon ; rien n'a été remis"}, "twins"},
    {{"a number past the version's CDs", {"restore", "QZT.cdd", "2", "--cd", "1", "3", "x"}, 1,
      "",
      "la version 2 du 01/01/2027 10:00:00 : pas de CD numéro 3 (elle en compte 2) ; aucun CD ne "
      "s'appelle « x » ; rien n'a été remis"}, ""},
    {{"past 300 CDs", {"restore", "QZT.cdd", "2", "--cd", "1", "2"}, 1, "",
      "le catalogue dépasserait 300 CD ; rien n'a été remis"}, DataFileBytes(almostFull)},
    {{"a damaged catalogue is not added to", {"restore", "QZT.cdd", "2", "--cd", "1"}, 1, "",
      "QZT.cdd est endommagé ("}, CutCatalogue()},
    {{"a version that is no catalogue", {"restore", "QZT.cdd", "5"}, 1, "",
      "la version 5 du 19/12/2026 08:30:00 de QZT.cdd n'est pas un fichier de catalogue de "
      "Korvalith ; rien n'a été remis"}, ""},
    {{"no such version", {"restore", "QZT.cdd", "6"}, 2, "",
      "QZT.cdd n'a pas de version 6 (il en a 5, que liste « korvalith-cdd versions QZT.cdd »)"},
     ""},
    {{"no version number", {"restore", "QZT.cdd", "dernière"}, 2, "",
      "numéro de version attendu (1 pour la plus récente) : dernière"}, ""},
    {{"version 0", {"restore", "QZT.cdd", "0"}, 2, "",
      "numéro de version attendu (1 pour la plus récente) : 0"}, ""},
    {{"--cd without CDs", {"restore", "QZT.cdd", "1", "--cd"}, 2, "",
      "--cd attend les CD à reprendre"}, ""},
    {{"CDs without --cd", {"restore", "QZT.cdd", "1", "Blue Train"}, 2, "",
      "les CD à reprendre vont après --cd"}, ""},
    {{"too few arguments", {"restore", "QZT.cdd"}, 2, "",
      "la commande restore attend FICHIER N [--cd CD...]"}, ""},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.run.label);
    ScratchFolder folder;
    History history = kHistory;
    // "twins" is a marker, not contents: it swaps the bytes of version 1 and leaves the catalogue
    // as the history has it. Other non-empty text is the catalogue itself.
    if (c.now == "twins") {
      history.versions[0].second = twins;
    } else if (!c.now.empty()) {
      history.now = c.now;
    }
    LayOut(history);
    // Taken after LayOut, so that it includes the changes made for the case. A refused restore
    // must not leave a new version behind either, and that would show here.
    const std::string before = FolderState();
    ExpectCddCase(c.run);
    EXPECT_EQ(FolderState(), before);
  }
}

// Every command that writes a data file keeps the catalogue in place as a version first, byte
// for byte, and only when it changes it; the others never do.
TEST(CddVersionsKept, ByEveryCommandThatChangesTheFile) {
  struct Case {
    const char *label;
    std::vector<std::string> arguments;
    // The bytes of QZT.cdd before the command. The repair and import --replace start from a
    // damaged file, which must be kept as it is and not as the program reads it.
    std::string inPlace;
    bool kept;
  };
  const std::string damaged = CutCatalogue();
  // The repair appears twice: on a damaged file it writes and keeps a version, on an undamaged one
  // it does neither. The export and the backup write files of their own but leave the catalogue
  // alone, so no version is kept.
  const Case cases[] = {
      {"import", {"import", "in.csv", "QZT.cdd"}, SmallCatalogue(), true},
      {"import --replace", {"import", "--replace", "in.csv", "QZT.cdd"}, damaged, true},
      {"import --discogs",
       {"import", "--discogs", "--skip", "discogs.csv", "QZT.cdd"},
       SmallCatalogue(),
       true},
      {"check --repair", {"check", "--repair", "QZT.cdd"}, damaged, true},
      {"check --repair of a sound file writes nothing",
       {"check", "--repair", "QZT.cdd"},
       SmallCatalogue(),
       false},
      {"restore", {"restore", "QZT.cdd", "1"}, SmallCatalogue(), true},
      {"export", {"export", "QZT.cdd", "out.csv"}, SmallCatalogue(), false},
      {"backup", {"backup", "QZT.cdd"}, SmallCatalogue(), false},
  };
  TestClock clock(kNow);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.inPlace));
    // One CD, with its name in the first of eleven columns and "oui" in the last. The catalogue
    // has to change, or the import would have no reason to keep a version.
    ASSERT_TRUE(WriteFileBytes("in.csv", CsvHeader() + "Giant Steps;;;;;;;;;;oui\r\n"));
    ASSERT_TRUE(WriteFileBytes("discogs.csv", FixtureBytes("discogs_collection.csv")));
    const std::string earlier = "QZT-20261201-000000.cdd";
    // Only the restore needs a version to start from, dated before the clock so that it is number
    // 1 when the command runs. The other cases begin without the folder, so finding it afterwards
    // means that the command made it.
    if (c.arguments[0] == "restore") {
      ASSERT_TRUE(std::filesystem::create_directory(kVersions));
      ASSERT_TRUE(WriteFileBytes(InVersions(earlier), DataFileBytes(NamedCds({"Ancien"}))));
    }
    CddResult result = RunCdd(c.arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    if (!c.kept) {
      // Even an empty versions' folder would be wrong here.
      EXPECT_FALSE(PathExists(kVersions));
      continue;
    }
    // The name is the clock's, so in the restore case this finds the version just kept and not the
    // earlier one it was given.
    EXPECT_TRUE(ReadFileBytes(InVersions(kMadeNow)) == c.inPlace) << "not the file in place";
    // Makes sure that the command did change the catalogue; otherwise a version kept for no reason
    // would pass.
    EXPECT_FALSE(ReadFileBytes("QZT.cdd") == c.inPlace);
  }
}

}  // namespace
