// find and loans on a catalogue of loans dated in every form people type, with accents in
// names and texts; today is fixed by --today.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdd_cases.h"
#include "cdd_fixture.h"
#include "cdd_run.h"
#include "test_support.h"

namespace {

// Fills in the two fields that the loans cases do not print but the find cases search. The texts
// come in by value, so a call can wrap Texts(...) directly and gets back a changed copy. Both
// fields are overwritten even when the argument is empty: record 2 passes "" for the description
// and "Jazz modal" for the contents.
RecordTextValues With(RecordTextValues texts, const std::string &description,
                      const std::string &contents) {
  // The positions follow the order of the record's texts, counted from 0 at the title. Index 1 is
  // what find prints as "Description", as for "Garçon" in record 11.
  texts[1] = description;
  // Index 5 is what find prints as "Contenu". A wrong index here would still compile, and would
  // show up as a match reported under another field's name.
  texts[5] = contents;
  return texts;
}

// Builds the one data file that both tests read. The first argument of SoundRecord is 0 for a CD
// that is "à moi" and 1 for one that is not. Texts takes the title, the borrower, the lender, the
// date borrowed and the date lent, so a lent CD fills the second and last, and a borrowed one the
// third and fourth. Records 11, 14 and 15, flagged 0 with no borrower or date, are no loans,
// whereas record 12, flagged 1, counts as borrowed even with no lender named.
std::string LoansCatalogue(void) {
  // The number that loans and find print is the record's place in this list, counted from 1: "Kid
  // A" is 16. A record inserted in the middle renumbers all that follow it in the expected texts,
  // so a new one is best added at the end. Even there it may change the tables: columns are as
  // wide as their longest entry, and counts and group order depend on the dates. The space after
  // "paul " is deliberate data: loans groups that record under "Paul", while find prints the name
  // with its space.
  return DataFileBytes({
      SoundRecord(0,
                  With(Texts("Abbey Road", "Paul", "", "", "12/03/2024"), "Remastérisé", "Rock")),
      SoundRecord(1, With(Texts("Kind of Blue", "", "Marie", "1/2/24", ""), "", "Jazz modal")),
      SoundRecord(0,
                  With(Texts("Études", "paul ", "", "", "05.11.2026"), "Chopin, l'été 1830", "")),
      SoundRecord(0, Texts("Œuvres complètes", "Zoé", "", "", "20-12-2026")),
      SoundRecord(1, With(Texts("Blue Train", "", "ZOE", "2026-12-21", ""), "", "Jazz")),
      SoundRecord(0, Texts("Help!", "Jean", "", "", "13 mars 2024")),
      SoundRecord(1, Texts("Ça ira", "", "Jean", "1er février 2025", "")),
      SoundRecord(1, Texts("Août", "", "Luc", "3 AOUT 2026", "")),
      SoundRecord(0, Texts("Rubber Soul", "Luc", "", "", "fin mars")),
      SoundRecord(0, Texts("Revolver", "Anne", "", "", "31/02/2024")),
      SoundRecord(0, With(Texts("Straße"), "Garçon", "")),
      SoundRecord(1, Texts("Sans prêteur")),
      SoundRecord(0, Texts("Futur", "Anne", "", "", "2027-01-05")),
      SoundRecord(0, Texts("L’Été indien")),
      SoundRecord(0, Texts("Nirvana – Nevermind")),
      SoundRecord(0, Texts("Kid A", "Hugo", "", "", "mars 2024")),
      SoundRecord(0, Texts("OK Computer", "Hugo", "", "", "mardi 12 mars 2024")),
      SoundRecord(1, Texts("Amnesiac", "", "Hugo", "12/03/2024 14h", "")),
      SoundRecord(0, Texts("Pablo Honey", "Hugo", "", "", "2023-6-5")),
      SoundRecord(0, Texts("The Bends", "Hugo", "", "", "12 janv. 2024")),
      SoundRecord(0, Texts("Hail to the Thief", "Inès", "", "", "hier")),
  });
}

// Runs each case against a fresh copy of the catalogue, then checks that the command changed
// nothing on the disk. It has to return void because ASSERT_TRUE leaves the function by a plain
// return. Such a failure skips the remaining cases, while a failed EXPECT lets the next case run.
void RunCases(const std::vector<CddCase> &cases) {
  for (const CddCase &c : cases) {
    // The cases share the same lines of code, so the label is what tells in a failure message
    // which of them went wrong.
    SCOPED_TRACE(c.label);
    // Made inside the loop, so that no case sees a file left by the one before it. It must come
    // before the write, since the file names used here and in the cases are relative to the
    // current folder.
    ScratchFolder folder;
    // Without the catalogue every later check of the case would fail for the wrong reason, so this
    // one stops the run at once.
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", LoansCatalogue()));
    ExpectCddCase(c);
    // find and loans only read: the file must still hold the same bytes, whether the command
    // succeeded, found nothing or was refused. The comparison relies on LoansCatalogue giving
    // identical bytes at each call.
    EXPECT_EQ(ReadFileBytes("QZT.cdd"), LoansCatalogue());
    // Catches a file created beside the catalogue, such as a temporary one. It also shows that
    // naming absent.cdd in a search does not create it.
    EXPECT_EQ(ListCurrentFolder(), "QZT.cdd");
  }
}

// The catalogue's dates are set around this day: record 5 is dated on it ("depuis aujourd'hui"),
// record 4 the day before ("depuis 1 jour") and record 13 after it ("date à venir"). Moving it
// changes the ages in nearly every expected table, and which loans pass each limit.
const char kToday[] = "2026-12-21";

// The loans of LoansCatalogue whose date is not read, as loans --older-than lists them apart
// with its last line: `limit` as said, `older` the count of those that are older.
std::string UndatedLoans(const std::string &limit, const std::string &older) {
  // These rows are the same for every limit, since no age can be worked out for them: "fin mars"
  // has no year, 31 February does not exist, record 12 has no date, and "hier" is not read. They
  // form a table with its own column widths, which is why the text can be shared whatever loans
  // are listed above it. The people come in catalogue order. Another undated loan needs a row here
  // and a new count in place of the fixed 4.
  return "Date non lue, peut-être de plus de " + limit +
         " :\n"
         "Luc\n"
         "  9   Rubber Soul        prêté le fin mars\n"
         "\n"
         "Anne\n"
         "  10  Revolver           prêté le 31/02/2024\n"
         "\n"
         "(sans nom)\n"
         "  12  Sans prêteur       emprunté\n"
         "\n"
         "Inès\n"
         "  21  Hail to the Thief  prêté le hier\n"
         "\n" +
         older + " ; 4 dont la date n'est pas lue\n";
}

// People are ordered by their oldest date read, and those with none come last: Hugo leads with 5
// June 2023, Inès ends. Inside a group undated loans follow the dated ones, and equal dates keep
// the catalogue's order, as 17 before 18. Days come before months, so 1/2/24 is 1 February, and
// "mars 2024" counts from the 1st: 12 days on 13 March. A limit is strict: with 0 days on
// 2024-03-13, record 6, dated that day, is left out. Having no loan older than the limit still
// exits with 0, and a bad option value with 2.
TEST(CddLoans, ByPersonOldestFirstWithTheirAge) {
  // clang-format off
  RunCases({
      {"every loan", {"loans", "--today", kToday, "QZT.cdd"}, 0,
       "Hugo\n"
       "  19  Pablo Honey        prêté le 2023-6-5             depuis 3 ans et 6 mois\n"
       "  20  The Bends          prêté le 12 janv. 2024        depuis 2 ans et 11 mois\n"
       "  16  Kid A              prêté le mars 2024            depuis 2 ans et 9 mois\n"
       "  17  OK Computer        prêté le mardi 12 mars 2024   depuis 2 ans et 9 mois\n"
       "  18  Amnesiac           emprunté le 12/03/2024 14h    depuis 2 ans et 9 mois\n"
       "\n"
       "Marie\n"
       "  2   Kind of Blue       emprunté le 1/2/24            depuis 2 ans et 10 mois\n"
       "\n"
       "Paul\n"
       "  1   Abbey Road         prêté le 12/03/2024           depuis 2 ans et 9 mois\n"
       "  3   Études             prêté le 05.11.2026           depuis 1 mois\n"
       "\n"
       "Jean\n"
       "  6   Help!              prêté le 13 mars 2024         depuis 2 ans et 9 mois\n"
       "  7   Ça ira             emprunté le 1er février 2025  depuis 1 an et 10 mois\n"
       "\n"
       "Luc\n"
       "  8   Août               emprunté le 3 AOUT 2026       depuis 4 mois\n"
       "  9   Rubber Soul        prêté le fin mars\n"
       "\n"
       "Zoé\n"
       "  4   Œuvres complètes   prêté le 20-12-2026           depuis 1 jour\n"
       "  5   Blue Train         emprunté le 2026-12-21        depuis aujourd'hui\n"
       "\n"
       "Anne\n"
       "  13  Futur              prêté le 2027-01-05           date à venir\n"
       "  10  Revolver           prêté le 31/02/2024\n"
       "\n"
       "(sans nom)\n"
       "  12  Sans prêteur       emprunté\n"
       "\n"
       "Inès\n"
       "  21  Hail to the Thief  prêté le hier\n", ""},
      // With a limit, a loan whose date is not read is never left out: it may be older.
      {"older than a month and a half", {"loans", "--older-than", "45", "--today", kToday, "QZT.cdd"}, 0,
       "Hugo\n"
       "  19  Pablo Honey   prêté le 2023-6-5             depuis 3 ans et 6 mois\n"
       "  20  The Bends     prêté le 12 janv. 2024        depuis 2 ans et 11 mois\n"
       "  16  Kid A         prêté le mars 2024            depuis 2 ans et 9 mois\n"
       "  17  OK Computer   prêté le mardi 12 mars 2024   depuis 2 ans et 9 mois\n"
       "  18  Amnesiac      emprunté le 12/03/2024 14h    depuis 2 ans et 9 mois\n"
       "\n"
       "Marie\n"
       "  2   Kind of Blue  emprunté le 1/2/24            depuis 2 ans et 10 mois\n"
       "\n"
       "Paul\n"
       "  1   Abbey Road    prêté le 12/03/2024           depuis 2 ans et 9 mois\n"
       "  3   Études        prêté le 05.11.2026           depuis 1 mois\n"
       "\n"
       "Jean\n"
       "  6   Help!         prêté le 13 mars 2024         depuis 2 ans et 9 mois\n"
       "  7   Ça ira        emprunté le 1er février 2025  depuis 1 an et 10 mois\n"
       "\n"
       "Luc\n"
       "  8   Août          emprunté le 3 AOUT 2026       depuis 4 mois\n"
       "\n" +
       UndatedLoans("45 jours", "11 prêts ou emprunts de plus de 45 jours"), ""},
      // 5 November to 21 December: 46 days, not more than 46.
      {"the limit itself is not older", {"loans", "--older-than=46", "--today", kToday, "QZT.cdd"}, 0,
       "Hugo\n"
       "  19  Pablo Honey   prêté le 2023-6-5             depuis 3 ans et 6 mois\n"
       "  20  The Bends     prêté le 12 janv. 2024        depuis 2 ans et 11 mois\n"
       "  16  Kid A         prêté le mars 2024            depuis 2 ans et 9 mois\n"
       "  17  OK Computer   prêté le mardi 12 mars 2024   depuis 2 ans et 9 mois\n"
       "  18  Amnesiac      emprunté le 12/03/2024 14h    depuis 2 ans et 9 mois\n"
       "\n"
       "Marie\n"
       "  2   Kind of Blue  emprunté le 1/2/24            depuis 2 ans et 10 mois\n"
       "\n"
       "Paul\n"
       "  1   Abbey Road    prêté le 12/03/2024           depuis 2 ans et 9 mois\n"
       "\n"
       "Jean\n"
       "  6   Help!         prêté le 13 mars 2024         depuis 2 ans et 9 mois\n"
       "  7   Ça ira        emprunté le 1er février 2025  depuis 1 an et 10 mois\n"
       "\n"
       "Luc\n"
       "  8   Août          emprunté le 3 AOUT 2026       depuis 4 mois\n"
       "\n" +
       UndatedLoans("46 jours", "10 prêts ou emprunts de plus de 46 jours"), ""},
      {"older than any date read", {"loans", "--older-than", "10000", "--today", kToday, "QZT.cdd"}, 0,
       UndatedLoans("10000 jours", "aucun prêt ni emprunt de plus de 10000 jours"), ""},
      {"another today", {"loans", "--older-than", "0", "--today", "2024-03-13", "QZT.cdd"}, 0,
       "Hugo\n"
       "  19  Pablo Honey   prêté le 2023-6-5            depuis 9 mois\n"
       "  20  The Bends     prêté le 12 janv. 2024       depuis 2 mois\n"
       "  16  Kid A         prêté le mars 2024           depuis 12 jours\n"
       "  17  OK Computer   prêté le mardi 12 mars 2024  depuis 1 jour\n"
       "  18  Amnesiac      emprunté le 12/03/2024 14h   depuis 1 jour\n"
       "\n"
       "Marie\n"
       "  2   Kind of Blue  emprunté le 1/2/24           depuis 1 mois\n"
       "\n"
       "Paul\n"
       "  1   Abbey Road    prêté le 12/03/2024          depuis 1 jour\n"
       "\n" +
       UndatedLoans("0 jour", "7 prêts ou emprunts de plus de 0 jour"), ""},
      // 21 June to 21 December is six months of the calendar.
      {"older than six months", {"loans", "--older-than", "6m", "--today", kToday, "QZT.cdd"}, 0,
       "Hugo\n"
       "  19  Pablo Honey   prêté le 2023-6-5             depuis 3 ans et 6 mois\n"
       "  20  The Bends     prêté le 12 janv. 2024        depuis 2 ans et 11 mois\n"
       "  16  Kid A         prêté le mars 2024            depuis 2 ans et 9 mois\n"
       "  17  OK Computer   prêté le mardi 12 mars 2024   depuis 2 ans et 9 mois\n"
       "  18  Amnesiac      emprunté le 12/03/2024 14h    depuis 2 ans et 9 mois\n"
       "\n"
       "Marie\n"
       "  2   Kind of Blue  emprunté le 1/2/24            depuis 2 ans et 10 mois\n"
       "\n"
       "Paul\n"
       "  1   Abbey Road    prêté le 12/03/2024           depuis 2 ans et 9 mois\n"
       "\n"
       "Jean\n"
       "  6   Help!         prêté le 13 mars 2024         depuis 2 ans et 9 mois\n"
       "  7   Ça ira        emprunté le 1er février 2025  depuis 1 an et 10 mois\n"
       "\n" +
       UndatedLoans("6 mois", "9 prêts ou emprunts de plus de 6 mois"), ""},
      {"older than two years, in years", {"loans", "--older-than", "2ans", "--today", kToday, "QZT.cdd"}, 0,
       "Hugo\n"
       "  19  Pablo Honey   prêté le 2023-6-5            depuis 3 ans et 6 mois\n"
       "  20  The Bends     prêté le 12 janv. 2024       depuis 2 ans et 11 mois\n"
       "  16  Kid A         prêté le mars 2024           depuis 2 ans et 9 mois\n"
       "  17  OK Computer   prêté le mardi 12 mars 2024  depuis 2 ans et 9 mois\n"
       "  18  Amnesiac      emprunté le 12/03/2024 14h   depuis 2 ans et 9 mois\n"
       "\n"
       "Marie\n"
       "  2   Kind of Blue  emprunté le 1/2/24           depuis 2 ans et 10 mois\n"
       "\n"
       "Paul\n"
       "  1   Abbey Road    prêté le 12/03/2024          depuis 2 ans et 9 mois\n"
       "\n"
       "Jean\n"
       "  6   Help!         prêté le 13 mars 2024        depuis 2 ans et 9 mois\n"
       "\n" +
       UndatedLoans("2 ans", "8 prêts ou emprunts de plus de 2 ans"), ""},
      {"a today that is no date", {"loans", "--today", "21/12/2026", "QZT.cdd"}, 2, "",
       "valeur inconnue pour --today : 21/12/2026 (AAAA-MM-JJ)"},
      {"days that are no number", {"loans", "--older-than", "-3", "QZT.cdd"}, 2, "",
       "valeur inconnue pour --older-than : -3 (DURÉE)"},
      {"a unit that is none", {"loans", "--older-than", "3h", "QZT.cdd"}, 2, "",
       "valeur inconnue pour --older-than : 3h (DURÉE)"},
      {"older-than is for loans", {"list", "--older-than", "3", "QZT.cdd"}, 2, "",
       "l'option --older-than ne va pas avec la commande list"},
  });
  // clang-format on
}

// Each word may match inside a longer one and in a field of its own, but all must be found in the
// same CD: "blue" with "absent" gives nothing and exit code 1, though "blue" alone is in two
// titles. Under each CD come the fields where a word was found. Dates are searched as typed, so
// "2024" misses record 2, dated 1/2/24. A dash set between spaces may be left out of the word, but
// a hyphen inside a date counts: "-12-" finds 20-12-2026 and not "mardi 12 mars 2024". An empty
// word is refused with 2 rather than matching everything.
TEST(CddFind, EveryWordBlindToCaseAndAccents) {
  // clang-format off
  RunCases({
      {"a ligature, typed plain", {"find", "QZT.cdd", "oeuvre"}, 0,
       "4  Œuvres complètes  à moi  prêté à Zoé le 20-12-2026\n"
       "   Nom du CD : Œuvres complètes\n", ""},
      {"a ligature, typed as one", {"find", "QZT.cdd", "ŒUVRES"}, 0,
       "4  Œuvres complètes  à moi  prêté à Zoé le 20-12-2026\n"
       "   Nom du CD : Œuvres complètes\n", ""},
      {"accents in the text, none in the word, either apostrophe", {"find", "QZT.cdd", "L'ETE"}, 0,
       "3   Études        à moi  prêté à paul  le 05.11.2026\n"
       "    Description : Chopin, l'été 1830\n"
       "14  L’Été indien  à moi\n"
       "    Nom du CD : L’Été indien\n", ""},
      {"ç and ß", {"find", "QZT.cdd", "garcon", "STRASSE"}, 0,
       "11  Straße  à moi\n"
       "    Nom du CD : Straße\n"
       "    Description : Garçon\n", ""},
      {"accents in the word, none in the text", {"find", "QZT.cdd", "AOÛT"}, 0,
       "8  Août  pas à moi  emprunté à Luc le 3 AOUT 2026\n"
       "   Nom du CD : Août\n"
       "   Emprunté le : 3 AOUT 2026\n", ""},
      {"one word, two CDs, each with its field", {"find", "QZT.cdd", "zoe"}, 0,
       "4  Œuvres complètes  à moi      prêté à Zoé le 20-12-2026\n"
       "   Emprunteur : Zoé\n"
       "5  Blue Train        pas à moi  emprunté à ZOE le 2026-12-21\n"
       "   Prêteur : ZOE\n", ""},
      {"every word, in different fields", {"find", "QZT.cdd", "jazz", "Marie"}, 0,
       "2  Kind of Blue  pas à moi  emprunté à Marie le 1/2/24\n"
       "   Contenu : Jazz modal\n"
       "   Prêteur : Marie\n", ""},
      {"a part of a word", {"find", "QZT.cdd", "lue"}, 0,
       "2  Kind of Blue  pas à moi  emprunté à Marie le 1/2/24\n"
       "   Nom du CD : Kind of Blue\n"
       "5  Blue Train    pas à moi  emprunté à ZOE le 2026-12-21\n"
       "   Nom du CD : Blue Train\n", ""},
      {"a date", {"find", "QZT.cdd", "2024"}, 0,
       "1   Abbey Road   à moi      prêté à Paul le 12/03/2024\n"
       "    Prêté le : 12/03/2024\n"
       "6   Help!        à moi      prêté à Jean le 13 mars 2024\n"
       "    Prêté le : 13 mars 2024\n"
       "10  Revolver     à moi      prêté à Anne le 31/02/2024\n"
       "    Prêté le : 31/02/2024\n"
       "16  Kid A        à moi      prêté à Hugo le mars 2024\n"
       "    Prêté le : mars 2024\n"
       "17  OK Computer  à moi      prêté à Hugo le mardi 12 mars 2024\n"
       "    Prêté le : mardi 12 mars 2024\n"
       "18  Amnesiac     pas à moi  emprunté à Hugo le 12/03/2024 14h\n"
       "    Emprunté le : 12/03/2024 14h\n"
       "20  The Bends    à moi      prêté à Hugo le 12 janv. 2024\n"
       "    Prêté le : 12 janv. 2024\n", ""},
      {"one word missing", {"find", "QZT.cdd", "blue", "absent"}, 1, "", ""},
      {"a straight apostrophe for a typographic one", {"find", "QZT.cdd", "l'été indien"}, 0,
       "14  L’Été indien  à moi\n"
       "    Nom du CD : L’Été indien\n", ""},
      {"a typographic apostrophe for a straight one", {"find", "QZT.cdd", "L’ETE 1830"}, 0,
       "3  Études  à moi  prêté à paul  le 05.11.2026\n"
       "   Description : Chopin, l'été 1830\n", ""},
      {"artist and title without the dash between them", {"find", "QZT.cdd", "nirvana nevermind"}, 0,
       "15  Nirvana – Nevermind  à moi\n"
       "    Nom du CD : Nirvana – Nevermind\n", ""},
      {"a dash between words typed as another", {"find", "QZT.cdd", "NIRVANA - NEVERMIND"}, 0,
       "15  Nirvana – Nevermind  à moi\n"
       "    Nom du CD : Nirvana – Nevermind\n", ""},
#ifdef _WIN32
      // Windows gives the program its arguments in the ANSI code page, which has no such
      // character: the command line refuses it before any search.
      {"a word no CD can hold", {"find", "QZT.cdd", "夜"}, 2, "",
       "n'a pas de forme exacte dans la page de code de Windows"},
#else
      {"a word no CD can hold", {"find", "QZT.cdd", "夜"}, 1, "", ""},
#endif
#ifdef _WIN32
      // Nor has it the marks of a word typed as letters and marks.
      {"a word of letters and marks", {"find", "QZT.cdd", "E\u0301tudes"}, 2, "",
       "n'a pas de forme exacte dans la page de code de Windows"},
#else
      // As some keyboards and pasted texts give it: found as the letters it composes.
      {"a word of letters and marks", {"find", "QZT.cdd", "E\u0301tudes"}, 0,
       "3  Études  à moi  prêté à paul  le 05.11.2026\n"
       "   Nom du CD : Études\n", ""},
      {"letters and marks, case and accents aside", {"find", "QZT.cdd", "c\u0327a", "IRA"}, 0,
       "7  Ça ira  pas à moi  emprunté à Jean le 1er février 2025\n"
       "   Nom du CD : Ça ira\n", ""},
#endif
      {"an empty word", {"find", "QZT.cdd", ""}, 2, "", "un mot cherché est vide"},
      {"no word", {"find", "QZT.cdd"}, 2, "", "la commande find attend FICHIER MOT..."},
      {"a missing file", {"find", "absent.cdd", "blue"}, 2, "", "fichier introuvable : absent.cdd"},
      {"a word after --", {"find", "QZT.cdd", "--", "-12-"}, 0,
       "4  Œuvres complètes  à moi      prêté à Zoé le 20-12-2026\n"
       "   Prêté le : 20-12-2026\n"
       "5  Blue Train        pas à moi  emprunté à ZOE le 2026-12-21\n"
       "   Emprunté le : 2026-12-21\n", ""},
  });
  // clang-format on
}

}  // namespace
