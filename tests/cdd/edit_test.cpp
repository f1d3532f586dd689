// The commands that edit the catalogue: edit, lend, borrow, return, add and delete, each run
// on a small catalogue with today fixed by the tests' clock, and the file compared byte for
// byte with the catalogue it must hold afterwards.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "cdd_cases.h"
#include "cdd_fixture.h"
#include "cdd_run.h"
#include "test_support.h"
#include "text/loan_durations.h"

namespace {

// Runs editing commands from tables of arguments and checks exit code, French messages, file and
// kept version against values written out by hand. RunEditCases does this for the shared small
// catalogue: it writes the file in a new folder, runs the command, then compares the file with the
// CDs expected, built from SmallCds by SmallWith and SmallWithout. Tests that need another
// catalogue, a second moment or a closed output have their own loop in the same order: clock,
// folder, file, run, checks. The days, loan lengths and version names expected follow from the
// clock set before the run, so changing this time means recalculating them.
const char kNow[] = "2026-12-21T12:00:00";
// The version that a change keeps, as the messages name it on each system.
#ifdef _WIN32
const std::string kVersionKept = "QZT.cdd versions\\QZT-20261221-120000.cdd";
#else
// The version's name is the time in kNow with its separators dropped: 2026-12-21T12:00:00 gives
// 20261221-120000. RunEditCases spells the same name out when it reads the version back, so the
// two must change together with the clock.
const std::string kVersionKept = "QZT.cdd versions/QZT-20261221-120000.cdd";
#endif

// SmallCatalogue's CDs: Abbey Road lent to Paul, Kind of Blue borrowed from Marie, Études at
// home, Blue Train borrowed from nobody named.
std::vector<CdRecord> SmallCds(void) {
  // These four must give the same bytes as SmallCatalogue through DataFileBytes: a refused command
  // is expected to leave SmallCds, and RunEditCases compares that with SmallCatalogue to tell that
  // nothing changed. The first argument is 0 for an own CD and 1 for someone else's. The texts are
  // name, borrower, lender, day borrowed and day lent.
  return {
      SoundRecord(0, Texts("Abbey Road", "Paul", "", "", "12/03/2024")),
      SoundRecord(1, Texts("Kind of Blue", "", "Marie", "01/02/2024", "")),
      SoundRecord(0, Texts("Études")),
      SoundRecord(1, Texts("Blue Train")),
  };
}

// The ten texts go in the record's order: name, description, capacity, brand, type, contents,
// borrower, lender, day borrowed, day lent. Texts covers just the name and the loan, so a case
// that touches another field needs this longer form.
RecordTextValues AllTexts(const std::vector<std::string> &utf8) {
  RecordTextValues texts;
  // The count comes from the record and not from the list, and the list is read without a check,
  // so a caller must give a string for every text, empty ones included.
  for (size_t i = 0; i < texts.size(); i++) texts[i] = utf8[i];
  return texts;
}

// SmallCds with `record` in place `index`; at the end for the index past them.
std::vector<CdRecord> SmallWith(size_t index, const CdRecord &record) {
  std::vector<CdRecord> cds = SmallCds();
  // Places count from 0 while commands count from 1: CD 3 is index 2. Index 4 appends, which is
  // how the add and borrow cases describe a fifth CD; a larger index is outside what this accepts.
  if (index == cds.size()) {
    cds.push_back(record);
  } else {
    cds[index] = record;
  }
  return cds;
}

// Places count from 0 here too, so SmallWithout({1}) drops Kind of Blue, the CD 2 of the command
// line. The CDs that stay keep their order, and those after a gap move up by one number.
std::vector<CdRecord> SmallWithout(const std::vector<size_t> &places) {
  std::vector<CdRecord> cds, all = SmallCds();
  for (size_t i = 0; i < all.size(); i++) {
    bool gone = false;
    // Testing against the whole list lets the places come in any order or twice without changing
    // the result.
    for (size_t place : places) gone = gone || place == i;
    if (!gone) cds.push_back(all[i]);
  }
  return cds;
}

// The tables fill `run` in this order: label, arguments, exit code, standard output, standard
// error. A refused case gives SmallCds() as `after`, which also makes RunEditCases check that no
// version was kept.
struct EditCase {
  CddCase run;
  std::vector<CdRecord> after;  // the catalogue that the file holds afterwards
};

// Each case on SmallCatalogue: its output, and the file as it must be; a file left as it was
// has no version kept, a file changed has the one of the catalogue before.
void RunEditCases(const std::vector<EditCase> &cases) {
  // One clock serves the whole table, so each case sees the same day and the same second. The
  // version names can repeat from case to case because each case has its own folder.
  TestClock clock(kNow);
  for (const EditCase &c : cases) {
    SCOPED_TRACE(c.run.label);
    ScratchFolder folder;
    // A failed ASSERT leaves this function, so the cases after it in the table are not run; the
    // EXPECT checks below let the table go on.
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
    ExpectCddCase(c.run);
    std::string after = DataFileBytes(c.after);
    // Comparing inside EXPECT_TRUE keeps a failure short: it reports false instead of printing two
    // binary catalogues.
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == after);
    // This is worked out from the catalogue expected, not from the file found. A command that
    // wrongly leaves the file alone therefore fails on the missing version too, and one that
    // writes when it should not fails on the extra folder.
    bool changed = after != SmallCatalogue();
    EXPECT_EQ(ListCurrentFolder(), changed ? "QZT.cdd QZT.cdd versions" : "QZT.cdd");
    if (changed) {
      // The version must hold the catalogue as it was before the command, since that is what a
      // restore would bring back.
      EXPECT_TRUE(ReadFileBytes("QZT.cdd versions/QZT-20261221-120000.cdd") == SmallCatalogue());
    }
  }
}

// A text with a character that Windows-1252 lacks: natively the field refuses it; on Windows
// it has no exact form on the command line already, which the program refuses at its start.
#ifdef _WIN32
const int kNoFormExit = 2;
// The message shows the text with a question mark in place of the character, and names no option:
// the refusal comes before the fields are looked at.
const char kNoForm[] =
    "korvalith-cdd : « A?B » n'a pas de forme exacte dans la page de code de Windows";
#else
// The exit code differs between the systems because the refusal comes at a different stage: 1
// here, where the field refuses its text, and 2 on Windows, where the command line itself is
// refused.
const int kNoFormExit = 1;
// The position counts characters from 1: in A, U+202F, B the second is the one refused. The case
// also gives a valid --marque before it, so it shows that one bad field keeps the good ones from
// being written.
const char kNoForm[] =
    "korvalith-cdd : --nom, caractère 2 : U+202F ESPACE FINE INSÉCABLE n'a pas d'équivalent en "
    "Windows-1252 ; rien n'a été changé\n";
#endif

// Options are taken in plain or accented spelling, with the value as the next word or after an
// equals sign. The changes are listed in the record's order, not the command line's: --prêteur
// typed before --emprunteur is still reported after it. An empty value clears a field, and values
// equal to the present ones succeed with exit code 0 but write nothing. Code 1 goes with a text
// that the field refuses, code 2 with a missing field, an unknown value or an option of another
// command.
TEST(CddEdit, SetsTheFieldsNamedAndLeavesTheOthers) {
  // These two stand on either side of the limit: 255 bytes are stored whole, 256 are refused and
  // not cut short.
  std::string tooLong(256, 'x'), longest(255, 'x'), accented;
  // The result is 510 bytes in UTF-8 but 255 once converted, so a limit checked before the
  // conversion would refuse it.
  for (int i = 0; i < 255; i++) accented += "é";
  // clang-format off
  RunEditCases({
      {{"by number, two fields", {"edit", "QZT.cdd", "3", "--description", "Chopin", "--capacité", "700"}, 0,
        "avant  3  Études  à moi\n"
        "après  3  Études  à moi\n"
        "    Description : (vide) -> « Chopin »\n"
        "    Capacité en Mo : (vide) -> « 700 »\n"
        "CD 3 « Études » modifié : Description, Capacité en Mo\n", ""},
       SmallWith(2, SoundRecord(0, AllTexts({"Études", "Chopin", "700", "", "", "", "", "", "", ""})))},
      {{"by its name in another case and without accents", {"edit", "QZT.cdd", "ETUDES", "--nom=Études, op. 10"}, 0,
        "avant  3  Études          à moi\n"
        "après  3  Études, op. 10  à moi\n"
        "    Nom du CD : « Études » -> « Études, op. 10 »\n"
        "CD 3 « Études, op. 10 » modifié : Nom du CD\n", ""},
       SmallWith(2, SoundRecord(0, Texts("Études, op. 10")))},
      {{"every field by its plain name", {"edit", "QZT.cdd", "4", "--nom", "N", "--description", "D",
        "--capacite", "C", "--marque", "M", "--type", "T", "--contenu", "K", "--emprunteur", "E",
        "--preteur", "P", "--emprunte-le", "EL", "--prete-le", "PL", "--a-moi", "oui"}, 0,
        "avant  4  Blue Train  pas à moi\n"
        "après  4  N           à moi      prêté à E le PL\n"
        "    Nom du CD : « Blue Train » -> « N »\n"
        "    Description : (vide) -> « D »\n"
        "    Capacité en Mo : (vide) -> « C »\n"
        "    Marque : (vide) -> « M »\n"
        "    Type : (vide) -> « T »\n"
        "    Contenu : (vide) -> « K »\n"
        "    Emprunteur : (vide) -> « E »\n"
        "    Prêteur : (vide) -> « P »\n"
        "    Emprunté le : (vide) -> « EL »\n"
        "    Prêté le : (vide) -> « PL »\n"
        "    À moi : « non » -> « oui »\n"
        "CD 4 « N » modifié : Nom du CD, Description, Capacité en Mo, Marque, Type, Contenu, "
        "Emprunteur, Prêteur, Emprunté le, Prêté le, À moi\n", ""},
       SmallWith(3, SoundRecord(0, AllTexts({"N", "D", "C", "M", "T", "K", "E", "P", "EL", "PL"})))},
      {{"the accented names, and a field emptied", {"edit", "QZT.cdd", "abbey road", "--prêteur", "Zoé",
        "--emprunté-le", "hier", "--prêté-le", "", "--emprunteur", "", "--à-moi", "NON"}, 0,
        "avant  1  Abbey Road  à moi      prêté à Paul le 12/03/2024\n"
        "après  1  Abbey Road  pas à moi  emprunté à Zoé le hier\n"
        "    Emprunteur : « Paul » -> (vide)\n"
        "    Prêteur : (vide) -> « Zoé »\n"
        "    Emprunté le : (vide) -> « hier »\n"
        "    Prêté le : « 12/03/2024 » -> (vide)\n"
        "    À moi : « oui » -> « non »\n"
        "CD 1 « Abbey Road » modifié : Emprunteur, Prêteur, Emprunté le, Prêté le, À moi\n", ""},
       SmallWith(0, SoundRecord(1, Texts("Abbey Road", "", "Zoé", "hier", "")))},
      {{"a field given twice takes the last", {"edit", "QZT.cdd", "3", "--type", "CD-R", "--type", "CD-RW"}, 0,
        "avant  3  Études  à moi\n"
        "après  3  Études  à moi\n"
        "    Type : (vide) -> « CD-RW »\n"
        "CD 3 « Études » modifié : Type\n", ""},
       SmallWith(2, SoundRecord(0, AllTexts({"Études", "", "", "", "CD-RW", "", "", "", "", ""})))},
      {{"255 bytes fit", {"edit", "QZT.cdd", "3", "--contenu", longest}, 0,
        "avant  3  Études  à moi\n"
        "après  3  Études  à moi\n"
        "    Contenu : (vide) -> « " + longest + " »\n"
        "CD 3 « Études » modifié : Contenu\n", ""},
       SmallWith(2, SoundRecord(0, AllTexts({"Études", "", "", "", "", longest, "", "", "", ""})))},
      // é is one byte in Windows-1252: the limit counts those, not the 2 of UTF-8.
      {{"255 accented letters fit", {"edit", "QZT.cdd", "3", "--contenu", accented}, 0,
        "avant  3  Études  à moi\n"
        "après  3  Études  à moi\n"
        "    Contenu : (vide) -> « " + accented + " »\n"
        "CD 3 « Études » modifié : Contenu\n", ""},
       SmallWith(2, SoundRecord(0, AllTexts({"Études", "", "", "", "", accented, "", "", "", ""})))},
      {{"the values it already has", {"edit", "QZT.cdd", "1", "--emprunteur", "Paul"}, 0,
        "CD 1 « Abbey Road » : les champs ont déjà ces valeurs ; rien n'a été changé\n", ""},
       SmallCds()},
      {{"256 bytes do not", {"edit", "QZT.cdd", "3", "--contenu", tooLong}, 1, "",
        "korvalith-cdd : --contenu : 256 octets en Windows-1252, 255 au plus ; rien n'a été changé\n"},
       SmallCds()},
      {{"a character that Windows-1252 lacks", {"edit", "QZT.cdd", "3", "--marque", "Sony", "--nom", "A\u202fB"},
        kNoFormExit, "", kNoForm},
       SmallCds()},
      {{"a line break", {"edit", "QZT.cdd", "3", "--description", "a\nb"}, 1, "",
        "korvalith-cdd : --description : saut de ligne ou caractère de contrôle, qu'un champ ne "
        "prend pas ; rien n'a été changé\n"},
       SmallCds()},
      {{"no field", {"edit", "QZT.cdd", "3"}, 2, "",
        "korvalith-cdd : edit attend au moins un champ à changer : --nom, --description... "
        "(korvalith-cdd edit --help)\n"},
       SmallCds()},
      {{"ownership neither yes nor no", {"edit", "QZT.cdd", "3", "--a-moi", "peut-être"}, 2, "",
        "korvalith-cdd : valeur inconnue pour --a-moi : peut-être (oui | non)"},
       SmallCds()},
      {{"an option of another command", {"edit", "QZT.cdd", "3", "--to", "Luc"}, 2, "",
        "korvalith-cdd : l'option --to ne va pas avec la commande edit"},
       SmallCds()},
  });
  // clang-format on
}

// The CDs that a word names, for every command that takes one.
std::string NamingCatalogue(void) {
  // Each name is there for a row of the test below: two that differ only by case and spacing, one
  // with a typographic apostrophe and accents, and one made of digits that exceed the count of 6.
  // Adding a CD changes the count in the message for 7.
  return DataFileBytes({
      SoundRecord(0, Texts("Abbey Road")),
      SoundRecord(0, Texts("Blue Train")),
      SoundRecord(0, Texts("blue  train")),
      SoundRecord(0, Texts("Kind of Blue")),
      SoundRecord(0, Texts("L’Été indien")),
      SoundRecord(0, Texts("1999")),
  });
}

// Names are compared without regard to case, accents, runs of spaces or the kind of apostrophe, so
// l'ete  INDIEN finds CD 5. When that comparison gives two CDs the command refuses and lists both,
// even though one is spelled exactly as typed. Close names are only suggested, never chosen: blue
// stops with three suggestions. 7 is reported as a number past the count because no CD has that
// name, while 0 is reported as a name.
TEST(CddEdit, ACdIsNamedByItsNumberOrItsOneName) {
  struct Row {
    const char *word;
    int exitCode;
    std::string said;  // the report of `lend WORD --to Luc`, or its refusal
  } rows[] = {
      {"2", 0, "CD 2 « Blue Train » prêté à Luc le 21/12/2026\n"},
      {"l'ete  INDIEN", 0, "CD 5 « L’Été indien » prêté à Luc le 21/12/2026\n"},
      // Past the count, a number is a name.
      {"1999", 0, "CD 6 « 1999 » prêté à Luc le 21/12/2026\n"},
      {"Blue Train", 1,
       "korvalith-cdd : 2 CD s'appellent « Blue Train » : 2 « Blue Train », 3 « blue  train » ; "
       "donnez le numéro du bon ; rien n'a été changé\n"},
      {"Abey Rood", 1,
       "korvalith-cdd : aucun CD ne s'appelle « Abey Rood » ; noms proches : 1 « Abbey Road » ; "
       "rien n'a été changé\n"},
      {"blue", 1,
       "korvalith-cdd : aucun CD ne s'appelle « blue » ; noms proches : 2 « Blue Train », 3 « blue "
       " train », 4 « Kind of Blue » ; rien n'a été changé\n"},
      {"Nevermind", 1,
       "korvalith-cdd : aucun CD ne s'appelle « Nevermind » ; rien n'a été changé\n"},
      {"7", 1,
       "korvalith-cdd : pas de CD numéro 7 (le catalogue en compte 6) ; rien n'a été changé\n"},
      {"0", 1, "korvalith-cdd : aucun CD ne s'appelle « 0 » ; rien n'a été changé\n"},
  };
  // The lend rows give no --date, so the 21/12/2026 in their reports is this clock's day.
  TestClock clock(kNow);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.word);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", NamingCatalogue()));
    CddResult result = RunCdd({"lend", "QZT.cdd", row.word, "--to", "Luc"});
    EXPECT_EQ(result.exitCode, row.exitCode);
    EXPECT_EQ(AsUtf8Text(row.exitCode == 0 ? result.out : result.err), row.said);
    // One check covers both outcomes: with exit code 0 both sides must be false, the file having
    // changed, and with 1 both must be true, the file being intact.
    EXPECT_EQ(ReadFileBytes("QZT.cdd") == NamingCatalogue(), row.exitCode != 0);
  }
}

// A CD can be lent only when it is the user's own and not already lent. The day may be typed in
// several forms but is stored as DD/MM/YYYY: 5 mars 2026 becomes 05/03/2026. A day that does not
// exist, such as 31/02/2026, is refused and not moved to March. In the refusal for Abbey Road,
// 12/03/2024 to 12/12/2026 makes 2 years and 9 months, and the 9 days left over are dropped.
TEST(CddLend, LendsAnOwnCdAtHome) {
  // clang-format off
  RunEditCases({
      {{"today", {"lend", "QZT.cdd", "etudes", "--to", "Luc"}, 0,
        "CD 3 « Études » prêté à Luc le 21/12/2026\n", ""},
       SmallWith(2, SoundRecord(0, Texts("Études", "Luc", "", "", "21/12/2026")))},
      {{"on a day as people type it", {"lend", "QZT.cdd", "3", "--to", "Zoé", "--date", "5 mars 2026"}, 0,
        "CD 3 « Études » prêté à Zoé le 05/03/2026\n", ""},
       SmallWith(2, SoundRecord(0, Texts("Études", "Zoé", "", "", "05/03/2026")))},
      {{"already lent", {"lend", "QZT.cdd", "Abbey Road", "--to", "Luc"}, 1, "",
        "korvalith-cdd : CD 1 « Abbey Road » est déjà prêté à Paul le 12/03/2024 (depuis 2 ans et 9 "
        "mois) ; rendez-le d'abord (korvalith-cdd return) ; rien n'a été changé\n"},
       SmallCds()},
      {{"someone else's", {"lend", "QZT.cdd", "2", "--to", "Luc"}, 1, "",
        "korvalith-cdd : CD 2 « Kind of Blue » n'est pas à vous (emprunté à Marie le 01/02/2024) : "
        "seul un CD à vous se prête ; rien n'a été changé\n"},
       SmallCds()},
      {{"someone else's, from nobody named", {"lend", "QZT.cdd", "4", "--to", "Luc"}, 1, "",
        "korvalith-cdd : CD 4 « Blue Train » n'est pas à vous (emprunté) : seul un CD à vous se "
        "prête ; rien n'a été changé\n"},
       SmallCds()},
      {{"a day that is none", {"lend", "QZT.cdd", "3", "--to", "Luc", "--date", "31/02/2026"}, 2, "",
        "korvalith-cdd : --date : « 31/02/2026 » n'est pas une date (JJ/MM/AAAA, 12 mars 2024...) ; "
        "rien n'a été changé\n"},
       SmallCds()},
      {{"to nobody", {"lend", "QZT.cdd", "3"}, 2, "",
        "korvalith-cdd : lend attend à qui : --to NOM\n"},
       SmallCds()},
      {{"a borrower too long", {"lend", "QZT.cdd", "3", "--to", std::string(300, 'L')}, 1, "",
        "korvalith-cdd : --to : 300 octets en Windows-1252, 255 au plus ; rien n'a été changé\n"},
       SmallCds()},
  });
  // clang-format on
}

// The new CD goes to the end as someone else's, with --from stored as the lender and --date, or
// today, as the day borrowed. Options that would set the same things again, such as --prêteur or
// --a-moi, are refused so that two values cannot compete. The message gives the option's plain
// name even when the accented one was typed.
TEST(CddBorrow, AddsACdOfSomeoneElse) {
  // clang-format off
  RunEditCases({
      {{"today, with more fields", {"borrow", "QZT.cdd", "--from", "Zoé", "--nom", "Kid A", "--marque", "EMI"}, 0,
        "CD 5 « Kid A » emprunté à Zoé le 21/12/2026 ; le catalogue en compte 5\n", ""},
       SmallWith(4, SoundRecord(1, AllTexts({"Kid A", "", "", "EMI", "", "", "", "Zoé", "21/12/2026", ""})))},
      {{"on a given day", {"borrow", "QZT.cdd", "--date", "2026-11-01", "--from", "Luc", "--nom", "Help!"}, 0,
        "CD 5 « Help! » emprunté à Luc le 01/11/2026 ; le catalogue en compte 5\n", ""},
       SmallWith(4, SoundRecord(1, Texts("Help!", "", "Luc", "01/11/2026", "")))},
      {{"without a name", {"borrow", "QZT.cdd", "--from", "Luc", "--marque", "EMI"}, 2, "",
        "korvalith-cdd : borrow attend le nom du CD : --nom NOM\n"},
       SmallCds()},
      {{"from nobody", {"borrow", "QZT.cdd", "--nom", "Help!"}, 2, "",
        "korvalith-cdd : borrow attend qui prête : --from NOM\n"},
       SmallCds()},
      {{"a loan's field besides", {"borrow", "QZT.cdd", "--from", "Luc", "--nom", "Help!", "--prêteur", "Zoé"}, 2, "",
        "korvalith-cdd : l'option --preteur ne va pas avec la commande borrow : le CD est emprunté, "
        "à --from depuis --date\n"},
       SmallCds()},
      {{"the ownership besides", {"borrow", "QZT.cdd", "--from", "Luc", "--nom", "Help!", "--a-moi", "oui"}, 2, "",
        "korvalith-cdd : l'option --a-moi ne va pas avec la commande borrow : le CD est emprunté, "
        "à --from depuis --date\n"},
       SmallCds()},
  });
  // clang-format on
}

// Returning a lent CD empties the borrower and the day lent; returning a borrowed one empties the
// lender and the day borrowed but keeps it as someone else's unless --remove is given. Kind of
// Blue then looks like Blue Train, for which a plain return is refused as having nothing to empty.
// Its loan from 01/02/2024 reaches 2 years and 10 months on 01/12/2026, and the 20 days after are
// dropped.
TEST(CddReturn, EndsALoanSayingWhoHadItAndHowLong) {
  // clang-format off
  RunEditCases({
      {{"lent", {"return", "QZT.cdd", "abbey road"}, 0,
        "CD 1 « Abbey Road » rendu par Paul après 2 ans et 9 mois\n", ""},
       SmallWith(0, SoundRecord(0, Texts("Abbey Road")))},
      {{"borrowed", {"return", "QZT.cdd", "2"}, 0,
        "CD 2 « Kind of Blue » rendu à Marie après 2 ans et 10 mois\n", ""},
       SmallWith(1, SoundRecord(1, Texts("Kind of Blue")))},
      {{"borrowed, and gone with its owner", {"return", "QZT.cdd", "2", "--remove"}, 0,
        "CD 2 « Kind of Blue » rendu à Marie après 2 ans et 10 mois, retiré du catalogue ; le "
        "catalogue en compte 3\n", ""},
       SmallWithout({1})},
      {{"borrowed from nobody named, gone", {"return", "QZT.cdd", "blue train", "--remove"}, 0,
        "CD 4 « Blue Train » rendu à son prêteur après une durée inconnue (sans date), retiré du "
        "catalogue ; le catalogue en compte 3\n", ""},
       SmallWithout({3})},
      {{"borrowed, nothing to empty", {"return", "QZT.cdd", "4"}, 1, "",
        "korvalith-cdd : CD 4 « Blue Train » n'a ni prêteur ni date d'emprunt à effacer ; --remove "
        "le retire du catalogue ; rien n'a été changé\n"},
       SmallCds()},
      {{"at home", {"return", "QZT.cdd", "3"}, 1, "",
        "korvalith-cdd : CD 3 « Études » n'est pas prêté ; rien n'a été changé\n"},
       SmallCds()},
      {{"an own CD is not removed", {"return", "QZT.cdd", "1", "--remove"}, 1, "",
        "korvalith-cdd : CD 1 « Abbey Road » est à vous : --remove ne vaut que pour un CD emprunté, "
        "qui retourne à son propriétaire ; rien n'a été changé\n"},
       SmallCds()},
  });
  // clang-format on
}

// LoanEnded is called directly here, with neither file nor clock, because it takes the day as an
// argument. The ownership decides the wording: an own CD comes back from its borrower, another
// goes back to its lender. A missing name, a missing or unreadable date and a date still to come
// each have their own phrase.
TEST(CddReturn, SaysTheLengthOfTheLoanInWords) {
  // A month counts once the same day of the month is reached: from 21/11 to this day is 1 month,
  // while from 22/11 it is 29 days, 8 to the end of November and 21 in December. Moving this date
  // changes the phrases of the rows below.
  const CalendarDate today = {2026, 12, 21};
  struct Row {
    CdRecord record;
    const char *said;
  } rows[] = {
      {SoundRecord(0, Texts("A", "Paul", "", "", "21/12/2026")), "rendu par Paul le jour même"},
      {SoundRecord(0, Texts("A", "Paul", "", "", "20/12/2026")), "rendu par Paul après 1 jour"},
      {SoundRecord(0, Texts("A", "Paul", "", "", "22/11/2026")), "rendu par Paul après 29 jours"},
      {SoundRecord(0, Texts("A", "Paul", "", "", "21/11/2026")), "rendu par Paul après 1 mois"},
      {SoundRecord(1, Texts("A", "", "Zoé", "21/12/2025", "")), "rendu à Zoé après 1 an"},
      {SoundRecord(1, Texts("A", "", "Zoé", "1er mars 2024", "")),
       "rendu à Zoé après 2 ans et 9 mois"},
      {SoundRecord(0, Texts("A", "", "", "", "fin mars")),
       "rendu par son emprunteur après une durée inconnue (date « fin mars » non lue)"},
      {SoundRecord(0, Texts("A", "Paul", "", "", "05/01/2027")),
       "rendu par Paul avant sa date (05/01/2027)"},
      {SoundRecord(1, Texts("A", "", " Zoé ", "", "")),
       "rendu à Zoé après une durée inconnue (sans date)"},
  };
  for (const Row &row : rows) EXPECT_EQ(LoanEnded(row.record, today), row.said);
}

// A loan recorded one day and ended three months later, each on its day by the tests' clock.
TEST(CddReturn, ALoanMadeTodayEndsMonthsLater) {
  // The folder is declared outside the two blocks so that the catalogue and its versions last from
  // the first day to the second, while each clock ends with its block.
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  {
    TestClock clock("2026-09-21T10:00:00");
    ExpectCddCase({"lend",
                   {"lend", "QZT.cdd", "Études", "--to", "Luc"},
                   0,
                   "CD 3 « Études » prêté à Luc le 21/09/2026\n",
                   ""});
  }
  {
    // From 21/09 to 21/12 is exactly 3 months, the length that both the list of loans and the
    // return must give.
    TestClock clock("2026-12-21T18:30:00");
    // The list groups the loans by person, here from the oldest loan to the newest, with the
    // nameless one last. It also shows that the loan written under the first clock is read back
    // under the second.
    ExpectCddCase({"loans",
                   {"loans", "QZT.cdd"},
                   0,
                   "Marie\n"
                   "  2  Kind of Blue  emprunté le 01/02/2024  depuis 2 ans et 10 mois\n"
                   "\n"
                   "Paul\n"
                   "  1  Abbey Road    prêté le 12/03/2024     depuis 2 ans et 9 mois\n"
                   "\n"
                   "Luc\n"
                   "  3  Études        prêté le 21/09/2026     depuis 3 mois\n"
                   "\n"
                   "(sans nom)\n"
                   "  4  Blue Train    emprunté\n",
                   ""});
    ExpectCddCase({"return",
                   {"return", "QZT.cdd", "3"},
                   0,
                   "CD 3 « Études » rendu par Luc après 3 mois\n",
                   ""});
  }
  // Lending filled only the borrower and the day lent and returning emptied both, so the file must
  // equal the first catalogue to the byte, with nothing left of Luc.
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == SmallCatalogue());
  // Two versions for three commands: the lend and the return each kept one, named after its own
  // clock, and listing the loans kept none.
  EXPECT_EQ(FolderNames("QZT.cdd versions"),
            (std::vector<std::string>{"QZT-20260921-100000.cdd", "QZT-20261221-183000.cdd"}));
}

// Unlike borrow, add makes an own CD by default and accepts the ownership and loan fields. It does
// not fill in a day by itself: with --preteur Luc alone the record has a lender and no date.
TEST(CddAdd, AppendsAnOwnCd) {
  // clang-format off
  RunEditCases({
      {{"with some fields", {"add", "QZT.cdd", "--nom", "Kid A", "--type", "CD-R", "--capacité", "700"}, 0,
        "ajouté  5  Kid A  à moi\n"
        "CD 5 « Kid A » ajouté ; le catalogue en compte 5\n", ""},
       SmallWith(4, SoundRecord(0, AllTexts({"Kid A", "", "700", "", "CD-R", "", "", "", "", ""})))},
      {{"someone else's", {"add", "QZT.cdd", "--nom", "Help!", "--a-moi", "non", "--preteur", "Luc"}, 0,
        "ajouté  5  Help!  pas à moi  emprunté à Luc\n"
        "CD 5 « Help! » ajouté ; le catalogue en compte 5\n", ""},
       SmallWith(4, SoundRecord(1, Texts("Help!", "", "Luc")))},
      {{"without a name", {"add", "QZT.cdd", "--type", "CD-R"}, 2, "",
        "korvalith-cdd : add attend le nom du CD : --nom NOM\n"},
       SmallCds()},
      {{"a name too long", {"add", "QZT.cdd", "--nom", std::string(256, 'n')}, 1, "",
        "korvalith-cdd : --nom : 256 octets en Windows-1252, 255 au plus ; rien n'a été changé\n"},
       SmallCds()},
  });
  // clang-format on
}

// A CD more fits up to MAX_CDS, and none past it, by add and borrow alike; a missing file is a
// new catalogue.
TEST(CddAdd, TheCatalogueHoldsThreeHundredCds) {
  // The messages below have 300 and its neighbours written out, so they hold only while MAX_CDS is
  // 300.
  std::vector<CdRecord> full;
  for (int i = 0; i < MAX_CDS; i++)
    full.push_back(SoundRecord(0, Texts("CD " + std::to_string(i))));
  // Leaving out the last CD gives 299, so that one more is the last that fits.
  std::vector<CdRecord> almost(full.begin(), full.end() - 1);
  const CdRecord own = SoundRecord(0, Texts("Last"));
  // The borrow rows give no --date, so the day here is the one of kNow. The rows keep pointers to
  // this record and to `own`, which must therefore outlive them.
  const CdRecord borrowed = SoundRecord(1, Texts("Last", "", "Luc", "21/12/2026"));
  const char kOverfull[] =
      "korvalith-cdd : le catalogue dépasserait 300 CD ; rien n'a été changé\n";
  struct Row {
    const char *label;
    std::vector<std::string> arguments;
    std::vector<CdRecord> before;
    const CdRecord *added;  // NULL when refused
    std::string said;       // standard output, or standard error when refused
  } rows[] = {
      {"add, the 300th",
       {"add", "QZT.cdd", "--nom", "Last"},
       almost,
       &own,
       "ajouté  300  Last  à moi\nCD 300 « Last » ajouté ; le catalogue en compte 300\n"},
      {"borrow, the 300th",
       {"borrow", "QZT.cdd", "--nom", "Last", "--from", "Luc"},
       almost,
       &borrowed,
       "CD 300 « Last » emprunté à Luc le 21/12/2026 ; le catalogue en compte 300\n"},
      {"add, the 301st", {"add", "QZT.cdd", "--nom", "Last"}, full, NULL, kOverfull},
      {"borrow, the 301st",
       {"borrow", "QZT.cdd", "--nom", "Last", "--from", "Luc"},
       full,
       NULL,
       kOverfull},
      {"add, a new file",
       {"add", "QZT.cdd", "--nom", "Last"},
       {},
       &own,
       "ajouté  1  Last  à moi\nCD 1 « Last » ajouté ; le catalogue en compte 1\n"},
  };
  TestClock clock(kNow);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    ScratchFolder folder;
    // Nothing is written for an empty list, because the row tests a missing file; DataFileBytes of
    // no CD would give an existing catalogue with nothing in it.
    if (!row.before.empty()) {
      ASSERT_TRUE(WriteFileBytes("QZT.cdd", DataFileBytes(row.before)));
    }
    CddResult result = RunCdd(row.arguments);
    EXPECT_EQ(result.exitCode, row.added != NULL ? 0 : 1);
    EXPECT_EQ(AsUtf8Text(row.added != NULL ? result.out : result.err), row.said);
    // The expected file is built from the one before, so a refused row, which adds nothing, checks
    // with the same comparison that the full catalogue was left alone.
    std::vector<CdRecord> after = row.before;
    if (row.added != NULL) after.push_back(*row.added);
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == DataFileBytes(after));
  }
}

// The words are all resolved before anything is deleted: one unknown name refuses the whole
// command, and a CD named more than once, by number or by name, counts once. The words 4, Études,
// 4 and blue train thus give CDs 3 and 4. The restore command in the message uses the numbers of
// the catalogue before the deletion, since it reads them from the version kept.
TEST(CddDelete, DeletesTheCdsNamedAndSaysHowToBringThemBack) {
  // clang-format off
  RunEditCases({
      {{"one", {"delete", "QZT.cdd", "kind of blue"}, 0,
        "supprimé  2  Kind of Blue  pas à moi  emprunté à Marie le 01/02/2024\n"
        "1 CD supprimé ; le catalogue en compte 3 ; l'ancien catalogue est gardé comme version 1 "
        "(" + kVersionKept + ") : "
        "« korvalith-cdd restore QZT.cdd 1 --cd 2 » "
        "le remet\n", ""},
       SmallWithout({1})},
      {{"several, each once, in the catalogue's order", {"delete", "QZT.cdd", "4", "Études", "4", "blue train"}, 0,
        "supprimé  3  Études      à moi\n"
        "supprimé  4  Blue Train  pas à moi\n"
        "2 CD supprimés ; le catalogue en compte 2 ; l'ancien catalogue est gardé comme version 1 "
        "(" + kVersionKept + ") : "
        "« korvalith-cdd restore QZT.cdd 1 --cd 3 4 » "
        "les remet\n", ""},
       SmallWithout({2, 3})},
      {{"one named, one not: none", {"delete", "QZT.cdd", "1", "Help!"}, 1, "",
        "korvalith-cdd : aucun CD ne s'appelle « Help! » ; rien n'a été changé\n"},
       SmallCds()},
  });
  // clang-format on
}

// The restore that the message gives brings the CDs back, in their places.
TEST(CddDelete, TheRestoreItNamesBringsTheCdsBack) {
  TestClock clock(kNow);
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  CddResult result = RunCdd({"delete", "QZT.cdd", "1", "2"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string out = AsUtf8Text(result.out);
  // Positions and strlen both count bytes, so the two-byte quotation mark is skipped whole and
  // `start` falls on the first letter of the subcommand. The line then ends at the next closing
  // mark after it.
  size_t start = out.find("« korvalith-cdd ") + strlen("« korvalith-cdd ");
  std::string line = out.substr(start, out.find(" »", start) - start);
  // The words run below are written by hand, not split from the message. This comparison ties the
  // two together, and stops the test if the message ever gives another command.
  ASSERT_EQ(line, "restore QZT.cdd 1 --cd 1 2");
  std::vector<std::string> words = {"restore", "QZT.cdd", "1", "--cd", "1", "2"};
  // Version names carry the time to the second, so the restore runs five minutes after the delete
  // and not at the same moment.
  TestClock later("2026-12-21T12:05:00");
  result = RunCdd(words);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The CDs brought back are expected after the two that stayed: the order is now 3, 4, 1, 2 by
  // the old numbers.
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") ==
              DataFileBytes({SmallCds()[2], SmallCds()[3], SmallCds()[0], SmallCds()[1]}));
}

// Every editing command refuses a file that the load does not take whole, and one that is no
// catalogue, leaving it as it is.
TEST(CddEdit, OnlyASoundCatalogueIsEdited) {
  // Each command is complete and valid in itself, so the refusal can come only from the state of
  // the file. A new editing command needs a line here to be held to the same rule.
  const std::vector<std::vector<std::string>> commands = {
      {"edit", "F.cdd", "1", "--nom", "X"},
      {"lend", "F.cdd", "1", "--to", "Luc"},
      {"borrow", "F.cdd", "--from", "Luc", "--nom", "X"},
      {"return", "F.cdd", "1"},
      {"add", "F.cdd", "--nom", "X"},
      {"delete", "F.cdd", "1"},
  };
  struct File {
    const char *label;
    std::string bytes;
    // This is the start of the message, not all of it: the second stops at the parenthesis, before
    // the detail of why the file is no catalogue.
    const char *said;
  } files[] = {
      {"damaged", CutCatalogue(),
       "korvalith-cdd : F.cdd est endommagé (l'en-tête annonce 3 CD, le fichier n'en contient que "
       "2 "
       "en entier (5152 octets au lieu de 7720)) ; réparez-le d'abord avec « korvalith-cdd check "
       "--repair » ; rien n'a été changé\n"},
      {"no catalogue", "not a catalogue at all",
       "korvalith-cdd : F.cdd n'est pas un fichier de catalogue de Korvalith ("},
  };
  // Two files by six commands make twelve runs, each in its own folder so that none sees what
  // another wrote. No clock is set because no message here contains a day.
  for (const File &file : files) {
    for (const std::vector<std::string> &arguments : commands) {
      SCOPED_TRACE(std::string(file.label) + ", " + arguments[0]);
      ScratchFolder folder;
      ASSERT_TRUE(WriteFileBytes("F.cdd", file.bytes));
      CddResult result = RunCdd(arguments);
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(AsUtf8Text(result.err).find(file.said), 0u) << AsUtf8Text(result.err);
      EXPECT_TRUE(ReadFileBytes("F.cdd") == file.bytes);
      // The lone file shows that the refusal comes before a version is kept, as well as before the
      // catalogue is written.
      EXPECT_EQ(ListCurrentFolder(), "F.cdd");
    }
  }
}

// A change made is reported even when standard output cannot take it, so that it is not made
// twice.
TEST(CddEdit, AChangeMadeIsSaidWhenTheOutputIsClosed) {
  // `done` is the command's closing sentence without its line break. For edit, the lines before
  // and after and the list of changes are not repeated in the error.
  struct Row {
    std::vector<std::string> arguments;
    const char *done;
  } rows[] = {
      {{"lend", "QZT.cdd", "3", "--to", "Luc"}, "CD 3 « Études » prêté à Luc le 21/12/2026"},
      {{"edit", "QZT.cdd", "3", "--type", "CD-R"}, "CD 3 « Études » modifié : Type"},
      {{"return", "QZT.cdd", "1"}, "CD 1 « Abbey Road » rendu par Paul après 2 ans et 9 mois"},
  };
  TestClock clock(kNow);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.arguments[0]);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
    CddResult result = RunCddClosing(row.arguments, CLOSED_OUTPUT);
    // Exit code 3 sets this outcome apart from a refusal, which gives 1 or 2 and leaves the file
    // alone. A script that took it for a refusal and ran the command again would meet the change
    // already made.
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(AsUtf8Text(result.err),
              std::string("korvalith-cdd : impossible d'écrire sur la sortie standard (fermée ou "
                          "pleine), mais c'est fait : ") +
                  row.done + "\n");
    // The file must differ from the first catalogue, or the message would claim a change that was
    // never written.
    EXPECT_FALSE(ReadFileBytes("QZT.cdd") == SmallCatalogue());
  }
}

// Help is asked for without a catalogue or any other argument, so --help must be handled before
// the checks for what is missing, and must succeed with exit code 0. Only the usage line at the
// top is compared, which leaves the rest of the help free to change.
TEST(CddEdit, EachCommandHasItsHelp) {
  struct Row {
    const char *command;
    const char *usage;
  } rows[] = {
      {"edit", "Utilisation : korvalith-cdd edit FICHIER CD --CHAMP TEXTE...\n"},
      {"lend", "Utilisation : korvalith-cdd lend FICHIER CD --to NOM\n"},
      {"borrow", "Utilisation : korvalith-cdd borrow FICHIER --from NOM --nom NOM\n"},
      {"return", "Utilisation : korvalith-cdd return FICHIER CD [--remove]\n"},
      {"add", "Utilisation : korvalith-cdd add FICHIER --nom NOM\n"},
      {"delete", "Utilisation : korvalith-cdd delete FICHIER CD...\n"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.command);
    CddResult result = RunCdd({row.command, "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(AsUtf8Text(result.out).find(row.usage), 0u) << result.out;
  }
}

}  // namespace
