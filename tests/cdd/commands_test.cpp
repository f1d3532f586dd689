// Each command of korvalith-cdd on a small catalogue, and the command line's refusals: bad
// arguments and missing, unreadable and damaged files, none of which may change a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cdd_cases.h"
#include "cdd_fixture.h"
#include "cdd_run.h"
#include "test_support.h"

namespace {

// The search goes on one character after each match, so overlapping matches would count
// separately. That cannot happen with "\r\n", the text it is used for.
size_t CountOf(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

// The folder every case starts from.
void LayOutFiles(void) {
  // The files differ in kind so that each refusal has its target: a sound, an empty and a cut
  // catalogue, a .csv and an .ini that are neither catalogue nor export, a folder, and a table
  // that can be imported. The folder must be empty beforehand, because create_directory returns
  // false for a name that exists. A failed ASSERT leaves only this function, not the test that
  // called it.
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  ASSERT_TRUE(WriteFileBytes("empty.cdd", DataFileBytes({})));
  ASSERT_TRUE(WriteFileBytes("cut.cdd", CutCatalogue()));
  ASSERT_TRUE(WriteFileBytes("QZT.csv", "abc"));
  ASSERT_TRUE(WriteFileBytes("QZT.ini", "[POSITION]\r\nPosX=10\r\n"));
  ASSERT_TRUE(std::filesystem::create_directory("dossier"));
  ASSERT_TRUE(WriteFileBytes("in.csv", CsvHeader() + "Giant Steps;;;;;;;;;;oui\r\n"));
}

// Two tests further down declare a local struct Case with other fields, which hides this name
// inside them.
typedef CddCase Case;

// Only for commands that must leave the folder as it was, whether they succeed or fail: afterwards
// QZT.cdd must have the same bytes and the folder the same names. A command that writes needs a
// test of its own. Each case gets new files, so the order of the cases does not matter.
void RunCases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    LayOutFiles();
    std::string before = ListCurrentFolder();
    ExpectCddCase(c);
    EXPECT_EQ(ReadFileBytes("QZT.cdd"), SmallCatalogue());
    EXPECT_EQ(ListCurrentFolder(), before);
  }
}

// The loans are dated from --today, so the result does not change with the calendar. Only full
// months count: from 01/02/2024 to 21/12/2026 is 2 years and 10 months with 20 days dropped, from
// 12/03/2024 it is 2 years and 9 months. CD 3 is neither lent nor borrowed and does not appear; CD
// 4 belongs to someone unnamed and comes last. The cut file announces 3 CDs and holds 2 whole, so
// its two are printed but the exit code is 1.
TEST(CddCommands, ReadingCommandsOnASmallCatalogue) {
  // clang-format off
  RunCases({
      {"list", {"list", "QZT.cdd"}, 0,
       "1  Abbey Road    à moi      prêté à Paul le 12/03/2024\n"
       "2  Kind of Blue  pas à moi  emprunté à Marie le 01/02/2024\n"
       "3  Études        à moi\n"
       "4  Blue Train    pas à moi\n", ""},
      {"list of an empty catalogue", {"list", "empty.cdd"}, 0, "", ""},
      {"loans", {"loans", "--today", "2026-12-21", "QZT.cdd"}, 0,
       "Marie\n"
       "  2  Kind of Blue  emprunté le 01/02/2024  depuis 2 ans et 10 mois\n"
       "\n"
       "Paul\n"
       "  1  Abbey Road    prêté le 12/03/2024     depuis 2 ans et 9 mois\n"
       "\n"
       "(sans nom)\n"
       "  4  Blue Train    emprunté\n", ""},
      {"loans of an empty catalogue", {"loans", "empty.cdd"}, 0,
       "aucun CD prêté ni emprunté\n", ""},
      {"check of a sound file", {"check", "QZT.cdd"}, 0, "QZT.cdd : fichier sain\n", ""},
      {"check of standard input, which is empty", {"check", "-"}, 1,
       "- : fichier endommagé\n  - en-tête incomplet : 0 octet sur 16\n", ""},
      {"check --repair of a sound file writes nothing", {"check", "--repair", "QZT.cdd"}, 0,
       "QZT.cdd : fichier sain\n", ""},
      {"a damaged file is listed as the program loads it, with what it leaves out",
       {"list", "cut.cdd"}, 1,
       "1  Abbey Road    à moi      prêté à Paul le 12/03/2024\n"
       "2  Kind of Blue  pas à moi  emprunté à Marie le 01/02/2024\n",
       "cut.cdd : fichier endommagé, seul ce que le programme en lit est pris ; l'en-tête annonce "
       "3 CD, le fichier n'en contient que 2 en entier"},
      {"loans of a damaged file", {"loans", "--today", "2026-12-21", "cut.cdd"}, 1,
       "Marie\n"
       "  2  Kind of Blue  emprunté le 01/02/2024  depuis 2 ans et 10 mois\n"
       "\n"
       "Paul\n"
       "  1  Abbey Road    prêté le 12/03/2024     depuis 2 ans et 9 mois\n",
       "cut.cdd : fichier endommagé"},
      {"a file that is no catalogue is not listed", {"list", "QZT.csv"}, 1, "",
       "QZT.csv n'est pas un fichier de catalogue de Korvalith (3 octets"},
      {"options after the arguments", {"check", "QZT.cdd", "--repair"}, 0,
       "QZT.cdd : fichier sain\n", ""},
      {"-- ends the options", {"list", "--", "QZT.cdd"}, 0,
       "1  Abbey Road    à moi      prêté à Paul le 12/03/2024\n"
       "2  Kind of Blue  pas à moi  emprunté à Marie le 01/02/2024\n"
       "3  Études        à moi\n"
       "4  Blue Train    pas à moi\n", ""},
  });
  // clang-format on
}

// All of these exit with 2 and print nothing on standard output. The two cases of "-x.cdd" show
// what "--" changes: before it the word is an unknown option, after it a file that is not found.
// Options take their value either as the next word or after an equals sign, and both forms are
// refused when the value is unknown. The long name has 300 + 4 = 304 characters, over the limit of
// 255.
TEST(CddCommands, BadArgumentsAreUsageErrors) {
  // clang-format off
  RunCases({
      {"no command", {}, 2, "", "korvalith-cdd : commande manquante ; « korvalith-cdd --help »"},
      {"unknown command", {"frobnicate", "QZT.cdd"}, 2, "", "commande inconnue : frobnicate"},
      {"too many arguments", {"list", "QZT.cdd", "empty.cdd"}, 2, "",
       "la commande list attend FICHIER"},
      {"too few arguments", {"export", "QZT.cdd"}, 2, "",
       "la commande export attend FICHIER SORTIE.csv"},
      {"unknown option", {"check", "--bogus", "QZT.cdd"}, 2, "", "option inconnue : --bogus"},
      {"short unknown option", {"check", "-x", "QZT.cdd"}, 2, "", "option inconnue : -x"},
      {"a file whose name begins with a dash, taken for an option", {"list", "-x.cdd"}, 2, "",
       "option inconnue : -x.cdd ; un nom ou un mot qui commence par « - » se donne après « -- » "
       "(korvalith-cdd list -- -x.cdd) ; « korvalith-cdd --help » décrit les commandes"},
      {"the same after --, taken for a file", {"list", "--", "-x.cdd"}, 2, "",
       "fichier introuvable : -x.cdd"},
      {"option of another command", {"list", "--repair", "QZT.cdd"}, 2, "",
       "l'option --repair ne va pas avec la commande list"},
      {"separator of another command", {"check", "--separator", ",", "QZT.cdd"}, 2, "",
       "l'option --separator ne va pas avec la commande check"},
      {"unknown separator", {"export", "--separator", "|", "QZT.cdd", "out.csv"}, 2, "",
       "valeur inconnue pour --separator : | (; | , | tab)"},
      {"unknown encoding", {"export", "--encoding=latin9", "QZT.cdd", "out.csv"}, 2, "",
       "valeur inconnue pour --encoding : latin9"},
      {"missing value", {"export", "QZT.cdd", "out.csv", "--encoding"}, 2, "",
       "l'option --encoding attend une valeur"},
      {"value for a flag", {"check", "--repair=oui", "QZT.cdd"}, 2, "",
       "l'option --repair ne prend pas de valeur"},
      {"name longer than the program takes", {"list", std::string(300, 'n') + ".cdd"}, 2, "",
       "nom de fichier vide ou de plus de 255 caractères"},
  });
  // clang-format on
}

// Exit code 2 stands for a file that cannot be reached or a target that may not be used, 1 for a
// file that was read and is of the wrong kind, such as a catalogue given to import as its table.
// Export refuses a catalogue as its target even with --force and even when that catalogue is cut.
// If the source is missing or no catalogue, the message asks whether the names are swapped; a cut
// source still counts as a catalogue and gets the plain refusal. The #ifndef among the arguments
// is possible because RunCases is a function and not a macro.
TEST(CddCommands, MissingUnreadableAndMisplacedFilesAreAccessErrors) {
  // clang-format off
  RunCases({
      {"list of a missing file", {"list", "absent.cdd"}, 2, "", "fichier introuvable : absent.cdd"},
      {"loans of a missing file", {"loans", "absent.cdd"}, 2, "",
       "fichier introuvable : absent.cdd"},
      {"check of a missing file", {"check", "absent.cdd"}, 2, "",
       "fichier introuvable : absent.cdd"},
      {"export of a missing file", {"export", "absent.cdd", "out.csv"}, 2, "",
       "fichier introuvable : absent.cdd"},
      {"import of a missing table", {"import", "absent.csv", "QZT.cdd"}, 2, "",
       "fichier introuvable : absent.csv"},
      {"backup of a missing file", {"backup", "absent.cdd"}, 2, "",
       "fichier introuvable : absent.cdd"},
#ifndef _WIN32
      // A name is any bytes natively: the message stays UTF-8, and the terminal's own.
      {"a missing file of a name that is no text", {"list", "caf\xe9\x1b[2J.cdd"}, 2, "",
       "fichier introuvable : caf??[2J.cdd"},
#endif
      {"backup into a missing folder", {"backup", "QZT.cdd", "absent"}, 2, "",
       "dossier introuvable : absent"},
      {"list of a folder", {"list", "dossier"}, 2, "", "dossier est un dossier, pas un fichier"},
      {"check of a folder", {"check", "dossier"}, 2, "", "dossier est un dossier, pas un fichier"},
      {"import from a folder", {"import", "dossier", "QZT.cdd"}, 2, "",
       "dossier est un dossier, pas un fichier"},
      {"import into a folder", {"import", "QZT.csv", "dossier"}, 2, "",
       "dossier est un dossier, pas un fichier"},
      {"export of a folder", {"export", "dossier", "out.csv"}, 2, "",
       "dossier est un dossier, pas un fichier"},
      {"backup of standard input", {"backup", "-"}, 2, "",
       "- désigne l'entrée ou la sortie standard"},
      {"export over the catalogue", {"export", "QZT.cdd", "QZT.cdd"}, 2, "",
       "QZT.cdd est un fichier de catalogue ; l'export ne l'écrase jamais, même avec --force : "
       "donnez un autre nom, par exemple QZT.csv"},
      {"export --force over the catalogue", {"export", "--force", "QZT.cdd", "QZT.cdd"}, 2, "",
       "QZT.cdd est un fichier de catalogue ; l'export ne l'écrase jamais, même avec --force : "
       "donnez un autre nom, par exemple QZT.csv"},
      {"export over another file", {"export", "QZT.cdd", "QZT.ini"}, 2, "",
       "QZT.ini existe et n'est pas un export de korvalith-cdd ; l'export ne l'écrase qu'avec "
       "--force"},
      {"export over a folder", {"export", "--force", "QZT.cdd", "dossier"}, 2, "",
       "dossier est un dossier"},
      {"export with the two names swapped", {"export", "in.csv", "QZT.cdd"}, 2, "",
       "QZT.cdd est un fichier de catalogue, et in.csv n'en est pas un : les deux noms sont-ils "
       "inversés ? l'export s'écrit « korvalith-cdd export FICHIER SORTIE.csv »"},
      {"export with the two names swapped, the table not written yet",
       {"export", "--force", "out.csv", "QZT.cdd"}, 2, "",
       "QZT.cdd est un fichier de catalogue, et out.csv n'en est pas un : les deux noms"},
      {"export of a damaged file over the catalogue", {"export", "cut.cdd", "QZT.cdd"}, 2, "",
       "QZT.cdd est un fichier de catalogue ; l'export ne l'écrase jamais, même avec --force : "
       "donnez un autre nom, par exemple QZT.csv"},
      {"export --force over a damaged catalogue", {"export", "--force", "QZT.cdd", "cut.cdd"}, 2,
       "", "cut.cdd est un fichier de catalogue ; l'export ne l'écrase jamais, même avec --force "
       ": donnez un autre nom, par exemple cut.csv"},
      {"backup into itself", {"backup", "QZT.cdd", "QZT.cdd"}, 2, "",
       "QZT.cdd n'est pas un dossier"},
      {"backup into a file", {"backup", "QZT.cdd", "QZT.csv"}, 2, "",
       "QZT.csv n'est pas un dossier"},
      {"import into a missing folder", {"import", "in.csv", "absent/QZT.cdd"}, 2, "",
       "impossible d'écrire absent/QZT.cdd : le dossier n'existe pas ; aucun fichier n'a été créé"},
      {"import into standard output", {"import", "in.csv", "-"}, 2, "",
       "- désigne l'entrée ou la sortie standard, où aucun catalogue ne s'écrit ni ne se copie : "
       "nommez le fichier du catalogue (./- pour un fichier nommé « - »)"},
      {"import from standard input into it", {"import", "--replace", "-", "-"}, 2, "",
       "- désigne l'entrée ou la sortie standard"},
      {"import --discogs into standard output", {"import", "--discogs", "in.csv", "-"}, 2, "",
       "- désigne l'entrée ou la sortie standard"},
      {"repair of standard input", {"check", "--repair", "-"}, 2, "",
       "- désigne l'entrée ou la sortie standard"},
      {"import with the arguments swapped", {"import", "QZT.cdd", "in.csv"}, 1, "",
       "QZT.cdd est un fichier de catalogue, pas un tableau CSV ; l'import s'écrit "
       "« korvalith-cdd import ENTRÉE.csv FICHIER »"},
      {"import of a catalogue", {"import", "empty.cdd", "new.cdd"}, 1, "",
       "empty.cdd est un fichier de catalogue, pas un tableau CSV"},
      {"import into a file that is no catalogue", {"import", "in.csv", "QZT.ini"}, 1, "",
       "QZT.ini n'est pas un fichier de catalogue de Korvalith (ni la marque « [QZT] »"},
      {"repair of a file that is no catalogue", {"check", "--repair", "QZT.ini"}, 1,
       "QZT.ini : ce n'est pas un fichier de catalogue de Korvalith\n"
       "  - ni la marque « [QZT] », ni la version 1.0, ni aucun CD que le programme puisse "
       "lire\n",
       "QZT.ini n'est pas un catalogue : la réparation ne le remplace qu'avec --force"},
      {"export into a missing folder", {"export", "QZT.cdd", "absent/out.csv"}, 2, "",
       "impossible d'écrire absent/out.csv : le dossier n'existe pas"},
  });
  // clang-format on
}

// Help must work without any file, so the folder stays empty. It is an answer and not an error:
// exit code 0 and nothing on standard error, with the option alone as well as after a command.
TEST(CddCommands, HelpGoesToStandardOutput) {
  ScratchFolder folder;
  struct HelpCase {
    std::vector<std::string> arguments;
    const char *part;
  } cases[] = {
      {{"--help"}, "Utilisation : korvalith-cdd COMMANDE [OPTIONS] ARGUMENTS"},
      {{"-h"}, "  backup FICHIER [DOSSIER]"},
      {{"export", "--help"}, "  --encoding utf-8 | cp1252"},
      {{"check", "-h"}, "Utilisation : korvalith-cdd check [--repair [--force]] FICHIER"},
      {{"backup", "-h"}, "(NOM-AAAAMMJJ-HHMMSS.cdd)"},
      {{"import", "--help"}, "  --replace "},
  };
  for (const HelpCase &c : cases) {
    // The first argument labels the case, so no entry may have an empty list.
    SCOPED_TRACE(c.arguments[0]);
    CddResult result = RunCdd(c.arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(AsUtf8Text(result.out).find(c.part), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

// Natively the output is UTF-8 for a Linux terminal; on Windows, sent to a file, it is the
// ANSI text of a French system with CR LF line ends.
TEST(CddCommands, OutputBytesSuitThePlatform) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  // The bytes are compared as they come, without AsUtf8Text, since the encoding and the line ends
  // are what is tested here.
  CddResult result = RunCdd({"list", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0);
#ifdef _WIN32
  // A hex escape takes in every hex digit that follows it. These end correctly because a space, a
  // "t" or another escape comes next; a text with a letter from a to f or a digit in that place
  // would have to be split into two literals.
  const std::string line = "1  Abbey Road    \xe0 moi      pr\xeat\xe9 \xe0 Paul le 12/03/2024\r\n";
#else
  const std::string line =
      "1  Abbey Road    \xc3\xa0 moi      pr\xc3\xaat\xc3\xa9 \xc3\xa0 Paul le 12/03/2024\n";
#endif
  // Only the first line is compared. It has the accented letters and the line end that differ
  // between the platforms.
  EXPECT_EQ(result.out.substr(0, line.size()), line);
}

// A name cannot break a line or reach the terminal as an escape sequence, not even through
// the unassigned bytes that Windows makes C1 control characters of.
TEST(CddCommands, ControlCharactersInTextsShowAsSpaces) {
  ScratchFolder folder;
  // The name has a line feed, an escape character and two bytes without a character in the ANSI
  // code page; the borrower has a tab. The line feed, the escape and the tab become spaces and the
  // two bytes question marks, so the visible "[2J" that remains is harmless text on a single line.
  ASSERT_TRUE(WriteFileBytes(
      "QZT.cdd",
      DataFileBytes({MakeRecord(1, 0, Texts("Face A\nFace B\x1b[2J\x9d\x81", "Lu\tc"))})));
  CddResult result = RunCdd({"list", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(AsUtf8Text(result.out), "1  Face A Face B [2J??  à moi  prêté à Lu c\n");
}

// A reading command of a damaged file shows what the load takes, says what it leaves out and
// exits 1: an export of 5 CDs of a file that holds 8 does not look like success.
TEST(CddCommands, AnExportOfADamagedFileSaysSoAndFails) {
  ScratchFolder folder;
  std::vector<CdRecord> eight;
  for (int i = 0; i < 8; i++) eight.push_back(SoundRecord(0, Texts("CD " + std::to_string(i))));
  std::string bytes = DataFileBytes(eight);
  // The header now counts 5 of the 8 records in the file, so the last three are whole but out of
  // the load's reach.
  bytes[12] = 5;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", bytes));
  CddResult result = RunCdd({"export", "QZT.cdd", "out.csv"});
  EXPECT_EQ(result.exitCode, 1);
  // The table is written and reported all the same; only standard error and the exit code tell
  // that it is incomplete.
  EXPECT_EQ(AsUtf8Text(result.out), "5 CD exportés dans out.csv\n");
  EXPECT_EQ(AsUtf8Text(result.err),
            "korvalith-cdd : QZT.cdd : fichier endommagé, seul ce que le programme en lit est "
            "pris ; 3 CD entiers après le CD n°5, que le programme ne lit pas (voir "
            "« korvalith-cdd check »)\n");
  // Six line ends are the header row and the five exported CDs.
  EXPECT_EQ(CountOf(ReadFileBytes("out.csv"), "\r\n"), 6u);
}

// A name longer than 40 characters wraps within its column, at a space or inside a word that
// no line holds, and every other cell stays in its own column.
TEST(CddCommands, ALongNameWrapsWithinItsColumn) {
  ScratchFolder folder;
  // No space offers a place to break this word, so it is cut at the width of the column: 85 = 40 +
  // 40 + 5, which gives the last line its five letters.
  const std::string word(85, 'n');
  ASSERT_TRUE(WriteFileBytes(
      "QZT.cdd",
      DataFileBytes({SoundRecord(0, Texts("Abbey Road", "Paul", "", "", "12/03/2024")),
                     SoundRecord(0, Texts("Orchestre de Vienne – Symphonie n° 9, opus 125")),
                     SoundRecord(1, Texts(word, "", "Marie")),
                     SoundRecord(1, Texts("Kind of Blue"))})));
  CddResult result = RunCdd({"list", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 0);
  // "Abbey Road" has 10 characters and needs 30 spaces to fill the 40 of the column, "Kind of
  // Blue" has 12 and needs 28. Two more spaces separate the columns.
  const std::string pad(30, ' ');
  // The second name breaks after "9,", at 37 characters, because " opus" would bring it to 42. Its
  // dash and degree sign take several bytes in UTF-8 but count as one character each, or the next
  // column would shift. Continuation lines begin under the name, after three spaces for the number
  // and its gap. The ownership is padded only when a loan follows it, so no line ends in spaces.
  EXPECT_EQ(AsUtf8Text(result.out), "1  Abbey Road" + pad +
                                        "  à moi      prêté à Paul le 12/03/2024\n"
                                        "2  Orchestre de Vienne – Symphonie n° 9,     à moi\n"
                                        "   opus 125\n"
                                        "3  " +
                                        word.substr(0, 40) +
                                        "  pas à moi  emprunté à Marie\n"
                                        "   " +
                                        word.substr(0, 40) +
                                        "\n"
                                        "   nnnnn\n"
                                        "4  Kind of Blue" +
                                        std::string(28, ' ') + "  pas à moi\n");
}

// A change made whose report standard output did not take is told on standard error with its
// figures, and exits 3: a user who tried again would import twice. Nothing else is written
// anywhere: a stream the program was started without is taken by none of its files.
TEST(CddCommands, AChangeMadeIsToldWhenStandardOutputCannotTakeIt) {
  // The expected file is put together from parts: a header with a count of 5, the 4 records of the
  // small catalogue and the imported one. Each substr(16) drops the header that came with the
  // records.
  const std::string imported = HeaderBytes(5) + SmallCatalogue().substr(16) +
                               DataFileBytes({SoundRecord(0, Texts("Giant Steps"))}).substr(16);
  const char kLost[] =
      "korvalith-cdd : impossible d'écrire sur la sortie standard (fermée ou pleine)";
  // Here err is the whole of standard error and not a part of it, so nothing may be added to the
  // message.
  struct Case {
    const char *label;
    std::vector<std::string> arguments;
    // A set of CLOSED_ bits, joined with | when the program is to start without several streams.
    unsigned closed;
    // 3 means that the change was made and only its report was lost, 2 that nothing was done or,
    // for a listing, that the output itself was lost. With standard error closed too, the 3 is all
    // the caller learns.
    int exitCode;
    std::string err;
    std::string catalogue;  // QZT.cdd afterwards
    const char *files;      // the folder afterwards
  } cases[] = {
      {"an import, its output closed",
       {"import", "in.csv", "QZT.cdd"},
       CLOSED_OUTPUT,
       3,
       std::string(kLost) + ", mais c'est fait : 1 CD ajouté ; le catalogue en compte 5 (in.csv "
                            "lu en UTF-8, séparateur « ; »)\n",
       imported,
       "QZT.cdd QZT.cdd versions cut.cdd in.csv"},
      {"an import, its output and its error closed",
       {"import", "in.csv", "QZT.cdd"},
       CLOSED_OUTPUT | CLOSED_ERROR,
       3,
       "",
       imported,
       "QZT.cdd QZT.cdd versions cut.cdd in.csv"},
      {"an import from a closed input",
       {"import", "-", "QZT.cdd"},
       CLOSED_INPUT,
       2,
       "korvalith-cdd : impossible de lire le fichier -\n",
       SmallCatalogue(),
       "QZT.cdd cut.cdd in.csv"},
      {"a repair, its output closed",
       {"check", "--repair", "cut.cdd"},
       CLOSED_OUTPUT,
       3,
       std::string(kLost) + ", mais c'est fait : cut.cdd : réparé, 2 CD gardés ; l'original est "
                            "dans cut.cdd.bak\n",
       SmallCatalogue(),
       "QZT.cdd cut.cdd cut.cdd versions cut.cdd.bak in.csv"},
      {"an export into a file, its output closed",
       {"export", "QZT.cdd", "out.csv"},
       CLOSED_OUTPUT,
       3,
       std::string(kLost) + ", mais c'est fait : 4 CD exportés dans out.csv\n",
       SmallCatalogue(),
       "QZT.cdd cut.cdd in.csv out.csv"},
      {"a listing, its output closed",
       {"list", "QZT.cdd"},
       CLOSED_OUTPUT,
       2,
       std::string(kLost) + "\n",
       SmallCatalogue(),
       "QZT.cdd cut.cdd in.csv"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    // Each case needs a new folder: the first import already changes the catalogue, and a second
    // one into the same file would count 6 CDs.
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
    ASSERT_TRUE(WriteFileBytes("in.csv", CsvHeader() + "Giant Steps;;;;;;;;;;oui\r\n"));
    ASSERT_TRUE(WriteFileBytes("cut.cdd", CutCatalogue()));
    CddResult result = RunCddClosing(c.arguments, c.closed);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(AsUtf8Text(result.err), c.err);
    // On POSIX systems a file that is opened gets the lowest free descriptor. Started without
    // standard output, a program could thus open its catalogue as descriptor 1 and print its
    // report into it; the comparison of all the bytes would show that.
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == c.catalogue);
    // The names come in byte order, capitals before small letters and a space before a dot. A
    // "versions" folder is expected only beside a file that was changed, and the closed input and
    // the listing must leave nothing new.
    EXPECT_EQ(ListCurrentFolder(), c.files);
  }
}

#ifndef _WIN32
// Output that never arrives is an error; an endless or huge input is read only to the limit.
TEST(CddCommands, OutputErrorsAndEndlessInputs) {
  // The cases share this one folder and run in order, so what one writes is there for the next.
  // The import reports a catalogue of 1 CD because new.cdd does not exist until then; another
  // import into that name would count on from there.
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  ASSERT_TRUE(WriteFileBytes("in.csv", CsvHeader() + "Giant Steps;;;;;;;;;;oui\r\n"));
  // input and output name what stands in for the standard streams. The device /dev/full refuses
  // every write for want of space, /dev/zero and /dev/urandom never end. Windows has none of them,
  // hence the #ifndef around the test.
  struct Case {
    const char *label;
    std::vector<std::string> arguments;
    std::string input, output;
    int exitCode;
    const char *err;
  } cases[] = {
      {"a listing into a full disk",
       {"list", "QZT.cdd"},
       "",
       "/dev/full",
       2,
       "korvalith-cdd : impossible d'écrire sur la sortie standard (fermée ou pleine)\n"},
      {"an export to a full standard output",
       {"export", "QZT.cdd", "-"},
       "",
       "/dev/full",
       2,
       "korvalith-cdd : impossible d'écrire sur la sortie standard (fermée ou pleine)\n"},
      {"an import whose report meets a full disk",
       {"import", "in.csv", "new.cdd"},
       "",
       "/dev/full",
       3,
       "korvalith-cdd : impossible d'écrire sur la sortie standard (fermée ou pleine), mais "
       "c'est fait : 1 CD ajouté ; le catalogue en compte 1 (in.csv lu en UTF-8, séparateur « ; "
       "»)\n"},
      {"an endless table on standard input",
       {"import", "-", "QZT.cdd"},
       "/dev/zero",
       "",
       1,
       "korvalith-cdd : - : plus de 16 Mo, aucun catalogue n'est si grand\n"},
      {"random bytes as a catalogue on standard input",
       {"list", "-"},
       "/dev/urandom",
       "",
       1,
       "korvalith-cdd : - n'est pas un fichier de catalogue de Korvalith (plus de 16 Mo ; aucun "
       "catalogue n'est si grand)\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    CddResult result = RunCddWith(c.arguments, c.input, c.output);
    // An export to standard output that fails gives 2, because the table itself is lost. The
    // import gives 3, because its catalogue is on the disk and only the report is missing. The
    // endless inputs give 1: reading stops past 16 MB, and the message speaks of the size, not of
    // the bytes read.
    EXPECT_EQ(result.exitCode, c.exitCode);
    // The message is compared without AsUtf8Text, as this test runs only where the output is UTF-8
    // already.
    EXPECT_EQ(result.err, c.err);
    // None of the cases may touch QZT.cdd, not even the import that names it as its target, since
    // its table is refused before anything is written.
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == SmallCatalogue());
  }
}
#endif

}  // namespace
