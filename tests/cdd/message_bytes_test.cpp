// The program's own texts, byte for byte as korvalith-cdd writes them: the table holds each
// one as the Windows-1252 bytes that a file or a pipe receives on Windows; natively the
// program writes the same characters in UTF-8. Written as bytes on purpose, apart from the
// sources, so that a change in how the sources spell a text cannot change what users read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cdd_fixture.h"
#ifdef _WIN32
#include "data_file_claim.h"
#endif
#include "cdd_run.h"
#include "test_support.h"

namespace {

const char kRow[] = "Nouveau;;;;;;;;;;oui\r\n";

std::string CsvWithRow(const std::string &row) { return "\xef\xbb\xbf" + CsvHeader() + row; }

// One image of every kind of damage and of harmless leftovers that check tells of, under a
// header of another version, with three bytes after it.
std::string DamagedCatalogue(void) {
  // The 300 letters are more than the 255 bytes a text may hold, so the name fills its field and
  // leaves no room for a terminator. That gives the "texte sans terminateur" line of check.
  RecordTextValues texts;
  texts[0] = std::string(300, 'a');
  // The lengths 8 and 4 are passed because a string built from the bare literal would stop at its
  // first zero byte. The flags 2 and 5 are values that check quotes back as wrong. The filler 'x'
  // stays readable behind the terminators of the nine other texts, which the remark lists by name;
  // the name itself is absent there, having no terminator. The final "abc" gives the remark of 3
  // bytes after CD 1.
  return HeaderBytes(1, std::string("[QZT]\0\0\0", 8), std::string("\0\0\0\x40", 4)) +
         ImageBytes(2, 5, texts, 'x') + "abc";
}

// Nothing in it is the program's: another tag, another version, no readable CD.
std::string ForeignFile(void) {
  // The tag must stay wrong here. bad.cdd has the same version bytes and the same flags 2 and 5
  // but the right tag, and check calls that one damaged, whereas this one is said to be no
  // catalogue at all, which a repair replaces only with --force.
  return HeaderBytes(1, std::string("[QZX]\0\0\0", 8), std::string("\0\0\0\x40", 4)) +
         ImageBytes(2, 5, TextsFor("x"), 'x');
}

// Holds one sound CD while its header claims 301, one more than the limit of 300. check must name
// the count as out of range, and the repair must still keep the one CD that is there.
std::string OverfullCatalogue(void) {
  std::string bytes = DataFileBytes({SoundRecord(0, Texts("Seul"))});
  // The count starts at offset 12, after the 8 bytes of tag and the 4 of version, low byte first:
  // 0x2d + 0x01 * 256 = 45 + 256 = 301. The header was built for a single CD, so the two higher
  // bytes are already zero and need no change.
  bytes[12] = 0x2d;  // 301
  bytes[13] = 0x01;
  return bytes;
}

// Writes every input under a relative name, so a ScratchFolder must exist before the call. The
// ASSERT macros need a function that returns void, and a failure leaves this function only, not
// the test that called it. Changing a file here changes the expected texts of the tables that name
// it.
void LayOutFiles(void) {
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  ASSERT_TRUE(WriteFileBytes("empty.cdd", DataFileBytes({})));
  // The sizes quoted for this file follow from a 16-byte header and 2568 bytes for each CD: 16 + 2
  // * 2568 = 5152 bytes are present, while the three CDs that the header announces would need 16 +
  // 3 * 2568 = 7720.
  ASSERT_TRUE(WriteFileBytes("cut.cdd", CutCatalogue()));
  ASSERT_TRUE(WriteFileBytes("bad.cdd", DamagedCatalogue()));
  ASSERT_TRUE(WriteFileBytes("foreign.cdd", ForeignFile()));
  ASSERT_TRUE(WriteFileBytes("over.cdd", OverfullCatalogue()));
  // Five bytes, less than the 16 of a header, so check can report only that the header is
  // incomplete.
  ASSERT_TRUE(WriteFileBytes("short.cdd", "[QZT]"));
  ASSERT_TRUE(WriteFileBytes("one.csv", CsvWithRow(kRow)));
  // Two rows, so that the plural "2 CD ajoutés" is tested beside the singular that one.csv gives.
  ASSERT_TRUE(WriteFileBytes("two.csv", CsvWithRow(std::string(kRow) + kRow)));
  ASSERT_TRUE(WriteFileBytes("odd.cdd", DataFileBytes({MakeRecord(1, 0, Texts("Nom\x81"))})));
  // create_directory returns false when the folder is already there, so this passes only in a
  // fresh scratch folder. The folder serves both as a name that list must refuse and as the place
  // where the backup goes.
  ASSERT_TRUE(std::filesystem::create_directory("dossier"));
}

// One run of the program and all it prints. An empty text means that the stream must stay empty;
// the exit code is not part of a case. In the tables a literal is cut after an escape when the
// next character is a digit or a letter from a to f, as in "\xe9" "crit": a hexadecimal escape
// takes every such character that follows, so "\xe9crit" would read \xe9c as one value too large
// for a char. Before other letters, as in "\xe9ro", no cut is needed.
struct Case {
  std::vector<std::string> arguments;
  const char *out;  // the whole of standard output, in Windows-1252 with LF line ends
  const char *err;  // the whole of standard error, the same way
};

// What the program writes for a text of the table: the same bytes on Windows, with CR LF;
// natively, its characters in UTF-8.
std::string AsWritten(const std::string &cp1252) {
#ifdef _WIN32
  // Only LF is changed: "a\nb" becomes "a\r\nb" and the other bytes pass as they are. The tables
  // must therefore hold bare LF, since a CR LF in them would come out with two CRs. Both branches
  // build a std::string so that the conditional has a single type.
  std::string written;
  for (char c : cp1252) written += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return written;
#else
  // The length may grow here: the one byte EA of "prêt" becomes the two bytes C3 AA. Take sizes
  // from the converted text, never from the table's literal.
  return Utf8(cp1252);
#endif
}

// Runs each case in a folder of its own, with the full set of files laid out again, then compares
// both streams in full. The cases are thus independent and can be reordered, although some of them
// import into QZT.cdd, repair cut.cdd or write out.csv. The EXPECT checks do not stop the loop, so
// one run shows every text that differs.
void ExpectWritten(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    // The arguments are what tells one case from another in a failure message. For the case
    // without arguments the label is empty.
    std::string label;
    for (const std::string &argument : c.arguments) label += argument + " ";
    SCOPED_TRACE(label);
    // Must come before LayOutFiles, which writes into the current folder, and must live until the
    // results are compared. It is destroyed at the end of each turn of the loop, so the next case
    // starts from nothing.
    ScratchFolder folder;
    LayOutFiles();
    CddResult result = RunCdd(c.arguments);
    EXPECT_EQ(result.out, AsWritten(c.out));
    EXPECT_EQ(result.err, AsWritten(c.err));
  }
}

// clang-format off
TEST(CddMessageBytes, HelpAndUsage) {
  // Help goes to standard output with nothing on standard error; a usage error does the reverse.
  // An option can be described twice, in the general help and in that of its command, with
  // different words: the default of --separator is given for both export and import in the first,
  // but only as ";" under export --help. A change to an option may therefore touch several rows.
  // The usage errors come before any file is looked at: "import in.csv" is refused for its missing
  // argument, though no in.csv is laid out.
  ExpectWritten({
      {{"--help"},
       "Utilisation : korvalith-cdd COMMANDE [OPTIONS] ARGUMENTS\n"
       "\n"
       "Le catalogue de CD de Korvalith (fichier .cdd) en ligne de commande.\n"
       "\n"
       "Commandes :\n"
       "  list FICHIER                        liste les CD : num\xe9ro, nom, \xe0 moi ou pas, pr\xeat ou emprunt\n"
       "  find FICHIER MOT...                 les CD dont les textes contiennent tous les mots (sans casse ni accents)\n"
       "  loans FICHIER                       les CD pr\xeat\xe9s et emprunt\xe9s, par personne, la plus ancienne d'abord\n"
       "  export FICHIER SORTIE.csv           \xe9" "crit le catalogue en CSV (UTF-8 avec BOM et \xab ; \xbb par d\xe9" "faut ; - : la sortie)\n"
       "  report FICHIER SORTIE.html          \xe9" "crit le catalogue en une page HTML \xe0 lire ou \xe0 imprimer\n"
       "  import ENTR\xc9" "E.csv FICHIER           ajoute les CD d'un CSV de l'export ou d'une collection Discogs (tout ou rien ; - : l'entr\xe9" "e)\n"
       "  check [--repair [--force]] FICHIER  dit si le fichier est sain ; --repair en garde la partie saine\n"
       "  backup FICHIER [DOSSIER]            copie dat\xe9" "e et v\xe9rifi\xe9" "e du fichier (NOM-AAAAMMJJ-HHMMSS.cdd)\n"
       "  versions FICHIER                    les versions gard\xe9" "es du fichier, la plus r\xe9" "cente d'abord, et ce qui a chang\xe9 apr\xe8s\n"
       "  diff ANCIEN NOUVEAU                 ce qui a chang\xe9 entre deux catalogues, chacun un FICHIER ou FICHIER@N (sa version N)\n"
       "  restore FICHIER N [--cd CD...]      la version N redevient le catalogue ; --cd : seulement ces CD (num\xe9ro ou nom), ajout\xe9s\n"
       "  edit FICHIER CD --CHAMP TEXTE...    change les champs nomm\xe9s d'un CD (num\xe9ro ou nom), montre le CD avant et apr\xe8s\n"
       "  lend FICHIER CD --to NOM            pr\xeate l'un de vos CD (num\xe9ro ou nom) \xe0 NOM, depuis DATE (d\xe9" "faut : aujourd'hui)\n"
       "  borrow FICHIER --from NOM --nom NOM ajoute un CD emprunt\xe9 \xe0 NOM depuis DATE (d\xe9" "faut : aujourd'hui)\n"
       "  return FICHIER CD [--remove]        met fin au pr\xeat ou \xe0 l'emprunt d'un CD ; --remove : le CD emprunt\xe9 quitte le catalogue\n"
       "  add FICHIER --nom NOM               ajoute un CD \xe0 la fin du catalogue\n"
       "  delete FICHIER CD...                supprime les CD nomm\xe9s (num\xe9ro ou nom), gard\xe9s dans une version que restore remet\n"
       "\n"
       "Options :\n"
       "  --separator ; | , | tab             s\xe9parateur du CSV (d\xe9" "faut : \xab ; \xbb pour l'export, celui de l'en-t\xeate pour l'import)\n"
       "  --encoding utf-8 | cp1252           codage du CSV (export : utf-8 avec BOM ; import : celui du fichier)\n"
       "  --repair                            \xe9" "crit la partie saine apr\xe8s avoir gard\xe9 l'original en FICHIER.bak\n"
       "  --replace                           le tableau devient tout le catalogue (l'original gard\xe9 en FICHIER.bak)\n"
       "  --new-only                          n'ajoute que les CD dont le nom n'est pas d\xe9j\xe0 au catalogue (sans casse ni accents)\n"
       "  --force                             export, report : remplace aussi un autre fichier, gard\xe9 d'abord en copie (jamais un catalogue) ; --repair : aussi un fichier qui n'est pas un catalogue\n"
       "  --today AAAA-MM-JJ                  la date du jour (d\xe9" "faut : celle du syst\xe8me)\n"
       "  --older-than DUR\xc9" "E                  seulement les pr\xeats de plus de DUR\xc9" "E : des jours (30, 30j), semaines (8s), mois (6m) ou ans (1an)\n"
       "  --discogs                           le CSV est l'export d'une collection Discogs\n"
       "  --all-formats                       Discogs : tous les formats, pas seulement les CD\n"
       "  --folder NOM                        Discogs : seulement le dossier NOM de la collection\n"
       "  --skip                              Discogs : ajoute ce qui tient, liste le reste\n"
       "  --cd                                restore : seulement les CD nomm\xe9s (num\xe9ro ou nom)\n"
       "  --nom TEXTE                         edit, add, borrow : le nom du CD\n"
       "  --description TEXTE                 sa description\n"
       "  --capacite TEXTE                    sa capacit\xe9 en Mo (--capacit\xe9)\n"
       "  --marque TEXTE                      sa marque\n"
       "  --type TEXTE                        son type\n"
       "  --contenu TEXTE                     son contenu\n"
       "  --emprunteur NOM                    \xe0 qui il est pr\xeat\xe9\n"
       "  --preteur NOM                       qui l'a pr\xeat\xe9 (--pr\xeateur)\n"
       "  --emprunte-le DATE                  la date de l'emprunt, telle quelle (--emprunt\xe9-le)\n"
       "  --prete-le DATE                     la date du pr\xeat, telle quelle (--pr\xeat\xe9-le)\n"
       "  --a-moi oui | non                   le CD est \xe0 moi, ou non (--\xe0-moi)\n"
       "  --to NOM                            lend : \xe0 qui le CD est pr\xeat\xe9\n"
       "  --from NOM                          borrow : qui pr\xeate le CD\n"
       "  --date DATE                         le jour du pr\xeat ou de l'emprunt, \xe9" "crit JJ/MM/AAAA (d\xe9" "faut : aujourd'hui)\n"
       "  --remove                            return : le CD emprunt\xe9 quitte le catalogue\n"
       "  -h, --help                          cette aide\n"
       "\n"
       "Codes de sortie : 0 fait (check : fichier sain), 1 donn\xe9" "es en faute (fichier endommag\xe9,\n"
       "import refus\xe9), 2 erreur d'utilisation ou fichier inaccessible, 3 fait, mais la sortie\n"
       "standard ferm\xe9" "e ou pleine n'a pas re\xe7u le compte rendu, que l'erreur standard donne.\n"
       "find, comme grep : 0 au moins un CD trouv\xe9, 1 aucun, 2 erreur.\n"
       "diff, comme diff : 0 les m\xeames CD, 1 des diff\xe9rences, 2 erreur.\n"
       "Fermez Korvalith avant de modifier son fichier : il le r\xe9\xe9" "crit en quittant ;\n"
       "korvalith-cdd refuse d'\xe9" "crire un fichier qu'un Korvalith ouvert d\xe9tient.\n",
       ""},
      {{"import", "--help"},
       "Utilisation : korvalith-cdd import ENTR\xc9" "E.csv FICHIER\n"
       "\n"
       "ajoute les CD d'un CSV de l'export ou d'une collection Discogs (tout ou rien ; - : l'entr\xe9" "e)\n"
       "\n"
       "  --separator ; | , | tab             s\xe9parateur du CSV (d\xe9" "faut : celui de l'en-t\xeate du tableau)\n"
       "  --encoding utf-8 | cp1252           codage du CSV (d\xe9" "faut : celui du fichier)\n"
       "  --replace                           le tableau devient tout le catalogue (l'original gard\xe9 en FICHIER.bak)\n"
       "  --new-only                          n'ajoute que les CD dont le nom n'est pas d\xe9j\xe0 au catalogue (sans casse ni accents)\n"
       "  --discogs                           le CSV est l'export d'une collection Discogs\n"
       "  --all-formats                       Discogs : tous les formats, pas seulement les CD\n"
       "  --folder NOM                        Discogs : seulement le dossier NOM de la collection\n"
       "  --skip                              Discogs : ajoute ce qui tient, liste le reste\n",
       ""},
      {{"check", "--help"},
       "Utilisation : korvalith-cdd check [--repair [--force]] FICHIER\n"
       "\n"
       "dit si le fichier est sain ; --repair en garde la partie saine\n"
       "\n"
       "  --repair                            \xe9" "crit la partie saine apr\xe8s avoir gard\xe9 l'original en FICHIER.bak\n"
       "  --force                             avec --repair, remplace aussi un fichier qui n'est pas un catalogue\n",
       ""},
      {{"report", "--help"},
       "Utilisation : korvalith-cdd report FICHIER SORTIE.html\n"
       "\n"
       "\xe9" "crit le catalogue en une page HTML \xe0 lire ou \xe0 imprimer\n"
       "\n"
       "  --force                             remplace aussi un fichier qui n'est pas un rapport, apr\xe8s en avoir gard\xe9 une copie (SORTIE.html.bak) ; jamais un catalogue\n"
       "  --today AAAA-MM-JJ                  la date du jour (d\xe9" "faut : celle du syst\xe8me)\n",
       ""},
      {{"export", "--help"},
       "Utilisation : korvalith-cdd export FICHIER SORTIE.csv\n"
       "\n"
       "\xe9" "crit le catalogue en CSV (UTF-8 avec BOM et \xab ; \xbb par d\xe9" "faut ; - : la sortie)\n"
       "\n"
       "  --separator ; | , | tab             s\xe9parateur du CSV (d\xe9" "faut : ;)\n"
       "  --encoding utf-8 | cp1252           codage du CSV (d\xe9" "faut : utf-8 avec BOM)\n"
       "  --force                             remplace aussi un fichier qui n'est pas un export inchang\xe9, apr\xe8s en avoir gard\xe9 une copie (SORTIE.csv.bak) ; jamais un catalogue\n",
       ""},
      {{}, "",
       "korvalith-cdd : commande manquante ; \xab korvalith-cdd --help \xbb d\xe9" "crit les commandes\n"},
      {{"lister"}, "",
       "korvalith-cdd : commande inconnue : lister ; \xab korvalith-cdd --help \xbb d\xe9" "crit les commandes\n"},
      {{"list", "-x", "QZT.cdd"}, "",
       "korvalith-cdd : option inconnue : -x ; un nom ou un mot qui commence par \xab - \xbb se donne apr\xe8s \xab -- \xbb (korvalith-cdd list -- -x) ; \xab korvalith-cdd --help \xbb d\xe9" "crit les commandes\n"},
      {{"list", "--bogus", "QZT.cdd"}, "",
       "korvalith-cdd : option inconnue : --bogus ; un nom ou un mot qui commence par \xab - \xbb se donne apr\xe8s \xab -- \xbb (korvalith-cdd list -- --bogus) ; \xab korvalith-cdd --help \xbb d\xe9" "crit les commandes\n"},
      {{"list", "--repair", "QZT.cdd"}, "",
       "korvalith-cdd : l'option --repair ne va pas avec la commande list ; \xab korvalith-cdd --help \xbb d\xe9" "crit les commandes\n"},
      {{"check", "--repair=oui", "QZT.cdd"}, "",
       "korvalith-cdd : l'option --repair ne prend pas de valeur ; \xab korvalith-cdd --help \xbb d\xe9" "crit les commandes\n"},
      {{"export", "QZT.cdd", "out.csv", "--separator"}, "",
       "korvalith-cdd : l'option --separator attend une valeur : ; | , | tab ; \xab korvalith-cdd --help \xbb d\xe9" "crit les commandes\n"},
      {{"export", "--encoding", "latin9", "QZT.cdd", "out.csv"}, "",
       "korvalith-cdd : valeur inconnue pour --encoding : latin9 (utf-8 | cp1252) ; \xab korvalith-cdd --help \xbb d\xe9" "crit les commandes\n"},
      {{"import", "in.csv"}, "",
       "korvalith-cdd : la commande import attend ENTR\xc9" "E.csv FICHIER ; \xab korvalith-cdd --help \xbb d\xe9" "crit les commandes\n"},
  });
}

// Each case here must leave standard output empty and say on standard error which name is at
// fault. The names "absent", "absent.cdd" and "absent/..." work only as long as LayOutFiles
// creates nothing called absent.
TEST(CddMessageBytes, FilesThatCannotBeUsed) {
  // empty.cdd holds no CD but is a valid catalogue, so the export must refuse to replace it. The
  // import into cut.cdd is refused outright, while list and diff in the next test still read that
  // file's two whole CDs and add a warning: reading a damaged file is allowed, adding to it is
  // not.
  ExpectWritten({
      {{"list", ""}, "",
       "korvalith-cdd : nom de fichier vide ou de plus de 255 caract\xe8res : \n"},
      {{"list", "absent.cdd"}, "", "korvalith-cdd : fichier introuvable : absent.cdd\n"},
      {{"list", "dossier"}, "", "korvalith-cdd : dossier est un dossier, pas un fichier\n"},
      {{"backup", "QZT.cdd", "absent"}, "", "korvalith-cdd : dossier introuvable : absent\n"},
      {{"export", "QZT.cdd", "empty.cdd"}, "",
       "korvalith-cdd : empty.cdd est un fichier de catalogue ; l'export ne l'\xe9" "crase jamais, m\xeame avec --force : donnez un autre nom, par exemple empty.csv\n"},
      {{"export", "QZT.cdd", "absent/out.csv"}, "",
       "korvalith-cdd : impossible d'\xe9" "crire absent/out.csv : le dossier n'existe pas\n"},
      {{"import", "one.csv", "absent/QZT.cdd"}, "",
       "korvalith-cdd : impossible d'\xe9" "crire absent/QZT.cdd : le dossier n'existe pas ; aucun fichier n'a \xe9t\xe9 cr\xe9\xe9\n"},
      {{"import", "one.csv", "cut.cdd"}, "",
       "korvalith-cdd : cut.cdd est endommag\xe9 (l'en-t\xeate annonce 3 CD, le fichier n'en contient que 2 en entier (5152 octets au lieu de 7720)) ; r\xe9parez-le d'abord avec \xab korvalith-cdd check --repair \xbb\n"},
  });
}

// The loans cases pass --today so that the durations do not move with the clock. From 01/02/2024
// to 2026-12-21 is 2 years and 10 full months, the 20 days left over being dropped; from
// 12/03/2024 it is 2 years and 9 months. The case with --older-than 9999 uses the real date, and
// its text holds as long as both dated loans are less than 9999 days old, a little over 27 years.
TEST(CddMessageBytes, ListingsAndReports) {
  // Blue Train belongs to someone else but has neither a lender's name nor a date, so loans puts
  // it last under "(sans nom)" and counts it as a date that is not read. diff counts the CDs it
  // can read, 2 in cut.cdd, not the 3 its header announces. In the check of bad.cdd, the lines
  // marked "remarque" are for harmless things, and the others are the damage. new.cdd is not laid
  // out, so that import creates it and the total is just the 2 rows added.
  ExpectWritten({
      {{"list", "QZT.cdd"},
       "1  Abbey Road    \xe0 moi      pr\xeat\xe9 \xe0 Paul le 12/03/2024\n"
       "2  Kind of Blue  pas \xe0 moi  emprunt\xe9 \xe0 Marie le 01/02/2024\n"
       "3  \xc9tudes        \xe0 moi\n"
       "4  Blue Train    pas \xe0 moi\n",
       ""},
      {{"diff", "QZT.cdd", "cut.cdd"},
       "QZT.cdd (4 CD) -> cut.cdd (2 CD) : 2 CD supprim\xe9s\n"
       "- 3  \xc9tudes\n"
       "- 4  Blue Train\n",
       "korvalith-cdd : cut.cdd : fichier endommag\xe9, seul ce que le programme en lit est pris ; l'en-t\xeate annonce 3 CD, le fichier n'en contient que 2 en entier (5152 octets au lieu de 7720) (voir \xab korvalith-cdd check \xbb)\n"},
      {{"list", "cut.cdd"},
       "1  Abbey Road    \xe0 moi      pr\xeat\xe9 \xe0 Paul le 12/03/2024\n"
       "2  Kind of Blue  pas \xe0 moi  emprunt\xe9 \xe0 Marie le 01/02/2024\n",
       "korvalith-cdd : cut.cdd : fichier endommag\xe9, seul ce que le programme en lit est pris ; l'en-t\xeate annonce 3 CD, le fichier n'en contient que 2 en entier (5152 octets au lieu de 7720) (voir \xab korvalith-cdd check \xbb)\n"},
      {{"loans", "--today", "2026-12-21", "QZT.cdd"},
       "Marie\n"
       "  2  Kind of Blue  emprunt\xe9 le 01/02/2024  depuis 2 ans et 10 mois\n"
       "\n"
       "Paul\n"
       "  1  Abbey Road    pr\xeat\xe9 le 12/03/2024     depuis 2 ans et 9 mois\n"
       "\n"
       "(sans nom)\n"
       "  4  Blue Train    emprunt\xe9\n",
       ""},
      {{"loans", "empty.cdd"}, "aucun CD pr\xeat\xe9 ni emprunt\xe9\n", ""},
      {{"loans", "--older-than", "9999", "QZT.cdd"},
       "Date non lue, peut-\xeatre de plus de 9999 jours :\n"
       "(sans nom)\n"
       "  4  Blue Train  emprunt\xe9\n"
       "\n"
       "aucun pr\xeat ni emprunt de plus de 9999 jours ; 1 dont la date n'est pas lue\n", ""},
      {{"loans", "--today", "2024-03-12", "QZT.cdd"},
       "Marie\n"
       "  2  Kind of Blue  emprunt\xe9 le 01/02/2024  depuis 1 mois\n"
       "\n"
       "Paul\n"
       "  1  Abbey Road    pr\xeat\xe9 le 12/03/2024     depuis aujourd'hui\n"
       "\n"
       "(sans nom)\n"
       "  4  Blue Train    emprunt\xe9\n",
       ""},
      {{"find", "QZT.cdd", "ETUDE"},
       "3  \xc9tudes  \xe0 moi\n"
       "   Nom du CD : \xc9tudes\n",
       ""},
      {{"find", "QZT.cdd", "absent"}, "", ""},
      {{"find", "QZT.cdd", ""}, "", "korvalith-cdd : un mot cherch\xe9 est vide\n"},
      {{"report", "QZT.cdd", "page.html"}, "rapport de 4 CD \xe9" "crit dans page.html\n", ""},
      {{"report", "QZT.cdd", "one.csv"}, "",
       "korvalith-cdd : one.csv existe et n'est pas un rapport de korvalith-cdd ; le rapport ne l'\xe9" "crase qu'avec --force, qui en garde d'abord une copie\n"},
      {{"check", "QZT.cdd"}, "QZT.cdd : fichier sain\n", ""},
      {{"check", "bad.cdd"},
       "bad.cdd : fichier endommag\xe9\n"
       "  - CD n\xb0" "1 : l'indicateur de fiche occup\xe9" "e vaut 2 ; le programme n'\xe9" "crit que 1\n"
       "  - CD n\xb0" "1 : la propri\xe9t\xe9 vaut 5 ; le programme n'\xe9" "crit que 0 (\xe0 moi) ou 1 (pas \xe0 moi)\n"
       "  - CD n\xb0" "1 : texte sans terminateur : Nom du CD\n"
       "  remarque : en-t\xeate : la version n'est pas 1.0 (octets 00 00 80 3F) ; le programme ne la lit pas\n"
       "  remarque : CD n\xb0" "1 : apr\xe8s le terminateur, des restes de textes effac\xe9s restent lisibles (Description, Capacit\xe9 en Mo, Marque, Type, Contenu, Emprunteur, Pr\xeateur, Emprunt\xe9 le, Pr\xeat\xe9 le) ; \xab check --repair \xbb les efface\n"
       "  remarque : 3 octets apr\xe8s le CD n\xb0" "1, que le programme ne lit pas\n",
       ""},
      {{"check", "foreign.cdd"},
       "foreign.cdd : ce n'est pas un fichier de catalogue de Korvalith\n"
       "  - ni la marque \xab [QZT] \xbb, ni la version 1.0, ni aucun CD que le programme puisse lire\n",
       ""},
      {{"check", "--repair", "foreign.cdd"},
       "foreign.cdd : ce n'est pas un fichier de catalogue de Korvalith\n"
       "  - ni la marque \xab [QZT] \xbb, ni la version 1.0, ni aucun CD que le programme puisse lire\n",
       "korvalith-cdd : foreign.cdd n'est pas un catalogue : la r\xe9paration ne le remplace qu'avec --force\n"},
      {{"list", "foreign.cdd"}, "",
       "korvalith-cdd : foreign.cdd n'est pas un fichier de catalogue de Korvalith (ni la marque \xab [QZT] \xbb, ni la version 1.0, ni aucun CD que le programme puisse lire)\n"},
      {{"check", "over.cdd"},
       "over.cdd : fichier endommag\xe9\n"
       "  - nombre de CD hors limites : 301 (de 0 \xe0 300)\n",
       ""},
      {{"check", "short.cdd"},
       "short.cdd : fichier endommag\xe9\n"
       "  - en-t\xeate incomplet : 5 octets sur 16\n",
       ""},
      {{"check", "--repair", "cut.cdd"},
       "cut.cdd : fichier endommag\xe9\n"
       "  - l'en-t\xeate annonce 3 CD, le fichier n'en contient que 2 en entier (5152 octets au lieu de 7720)\n"
       "cut.cdd : r\xe9par\xe9, 2 CD gard\xe9s ; l'original est dans cut.cdd.bak\n",
       ""},
      {{"check", "--repair", "over.cdd"},
       "over.cdd : fichier endommag\xe9\n"
       "  - nombre de CD hors limites : 301 (de 0 \xe0 300)\n"
       "over.cdd : r\xe9par\xe9, 1 CD gard\xe9 ; l'original est dans over.cdd.bak\n",
       ""},
      {{"export", "QZT.cdd", "out.csv"}, "4 CD export\xe9s dans out.csv\n", ""},
      {{"import", "one.csv", "QZT.cdd"}, "1 CD ajout\xe9 ; le catalogue en compte 5 (one.csv lu en UTF-8, s\xe9parateur \xab ; \xbb)\n", ""},
      {{"import", "two.csv", "new.cdd"}, "2 CD ajout\xe9s ; le catalogue en compte 2 (two.csv lu en UTF-8, s\xe9parateur \xab ; \xbb)\n", ""},
  });
}

// Every refusal of an import, each with its own table.
TEST(CddMessageBytes, RefusedImports) {
  // A valid header, kept for the row that spoils its last column: the two bytes of CR LF are cut
  // off, then "x" and a new line end are added, so only column 11 differs from what the import
  // expects.
  const std::string header = "\xef\xbb\xbf" + CsvHeader();
  // The end that all these refusals share, added to each problem below, so the table holds only
  // what differs.
  const char *refused = " ; rien n'a \xe9t\xe9 import\xe9\n";
  // The two members use different encodings. csv is the raw input, mostly UTF-8, where é is C3 A9;
  // problem is program text in Windows-1252, where é is E9, and goes through AsWritten. csv is a
  // std::string because one table has a zero byte inside: its row is given with its length, 23,
  // counting the zero and the CR LF.
  struct Refusal {
    std::string csv;
    std::string problem;
  } refusals[] = {
      {CsvWithRow("Nou\"veau;;;;;;;;;;oui\r\n"),
       "ligne 2, colonne 1 (Nom du CD) : guillemet dans un champ qui ne commence pas par un guillemet"},
      {CsvWithRow("\"Nou\"veau;;;;;;;;;;oui\r\n"),
       "ligne 2, colonne 1 (Nom du CD) : guillemet non doubl\xe9 dans un champ entre guillemets : un guillemet du texte s'y \xe9" "crit \"\""},
      {CsvWithRow("\"Nouveau\" ;;;;;;;;;;oui\r\n"),
       "ligne 2, colonne 1 (Nom du CD) : espace apr\xe8s le guillemet qui ferme le champ, avant le s\xe9parateur"},
      {CsvWithRow("\"Nouveau;;;;;;;;;;oui\r\n"),
       "ligne 2, colonne 1 (Nom du CD) : le fichier finit avant le guillemet qui ferme le champ"},
      {CsvWithRow("Nou\rveau;;;;;;;;;;oui\r\n"),
       "ligne 2 : 1 colonne au lieu de 11"},
      {CsvWithRow("Nouveau;\xff;;;;;;;;;oui\r\n"),
       "ligne 2, colonne 2 (Description) : ce n'est pas du texte UTF-8"},
      {CsvWithRow("Nouveau;;\xc4\x81;;;;;;;;oui\r\n"),
       "ligne 2, colonne 3 (Capacit\xe9 en Mo), caract\xe8re 1 : U+0101 n'a pas d'\xe9quivalent en Windows-1252"},
      {CsvWithRow("Nouveau;;;;;;;;;\r\n"), "ligne 2 : 10 colonnes au lieu de 11"},
      {CsvWithRow("Nouveau;;;;;;;;;;oui;\r\n"), "ligne 2 : 12 colonnes au lieu de 11"},
      {"\xef\xbb\xbfNom;Description;Capacit\xc3\xa9 en Mo;Marque;Type;Contenu;Emprunteur;"
       "Pr\xc3\xaateur;Emprunt\xc3\xa9 le;Pr\xc3\xaat\xc3\xa9 le;\xc3\x80 moi\r\n",
       "ligne 1, colonne 1 (Nom du CD) : ce n'est pas l'en-t\xeate de l'export ; en-t\xeate attendu : \xab Nom du CD;Description;Capacit\xe9 en Mo;Marque;Type;Contenu;Emprunteur;Pr\xeateur;Emprunt\xe9 le;Pr\xeat\xe9 le;\xc0 moi \xbb (lu en UTF-8)"},
      {header.substr(0, header.size() - 2) + "x\r\n",
       "ligne 1, colonne 11 (\xc0 moi) : ce n'est pas l'en-t\xeate de l'export ; en-t\xeate attendu : \xab Nom du CD;Description;Capacit\xe9 en Mo;Marque;Type;Contenu;Emprunteur;Pr\xeateur;Emprunt\xe9 le;Pr\xeat\xe9 le;\xc0 moi \xbb (lu en UTF-8)"},
      {CsvWithRow(std::string("Nou\0veau;;;;;;;;;;oui\r\n", 23)),
       "ligne 2, colonne 1 (Nom du CD) : caract\xe8re nul"},
      {CsvWithRow(";;;;;;" + std::string(256, 'p') + ";;;;oui\r\n"),
       "ligne 2, colonne 7 (Emprunteur) : 256 octets en Windows-1252, 255 au plus"},
      {CsvWithRow("Nouveau;;;;;;;;;;peut-\xc3\xaatre\r\n"),
       "ligne 2, colonne 11 (\xc0 moi) : \xab oui \xbb ou \xab non \xbb attendu"},
      {"", "ligne 1 : le fichier est vide, l'en-t\xeate manque ; en-t\xeate attendu : \xab Nom du CD;Description;Capacit\xe9 en Mo;Marque;Type;Contenu;Emprunteur;Pr\xeateur;Emprunt\xe9 le;Pr\xeat\xe9 le;\xc0 moi \xbb"},
      {[] {
         std::string csv = CsvWithRow("");
         for (int i = 0; i < 297; i++) csv += kRow;
         return csv;
       }(),
       "ligne 298 : le catalogue d\xe9passerait 300 CD"},
  };
  // Follows the same steps as ExpectWritten, with a fresh folder and files for each table, but
  // writes its own in.csv and always runs the same command. Only the content of the table varies.
  for (const Refusal &r : refusals) {
    SCOPED_TRACE(r.problem);
    ScratchFolder folder;
    LayOutFiles();
    // LayOutFiles makes no in.csv, so the input is exactly the bytes of this row. For the empty
    // one a file of zero bytes is written, which is why the refusal speaks of an empty file and
    // not of a missing one.
    ASSERT_TRUE(WriteFileBytes("in.csv", r.csv));
    CddResult result = RunCdd({"import", "in.csv", "QZT.cdd"});
    EXPECT_EQ(result.out, "");
    // The message is put together in Windows-1252 and converted once as a whole, so the accents of
    // the problem and those of the shared ending are treated alike.
    EXPECT_EQ(result.err, AsWritten("korvalith-cdd : in.csv, " + r.problem + refused));
  }
}

// The byte 0x81 is the control character of the same number in both builds, as on Windows.
TEST(CddMessageBytes, ExportOfAnUnassignedByte) {
  // An empty standard error is part of what is expected: a name that ends in 0x81 must be exported
  // without a warning. Only the messages are compared here, not the content of out.csv.
  ExpectWritten({
      {{"export", "odd.cdd", "out.csv"}, "1 CD export\xe9 dans out.csv\n", ""},
  });
}

// Does not use ExpectWritten, because the name of the copy contains the date and time of the run,
// in the form NOM-AAAAMMJJ-HHMMSS.cdd that the help gives, so the whole output cannot be written
// in a table.
TEST(CddMessageBytes, BackupCopy) {
  ScratchFolder folder;
  LayOutFiles();
  CddResult result = RunCdd({"backup", "QZT.cdd", "dossier"});
  // Stops at the folder, the last part that is the same on every run.
  const std::string said = AsWritten("copie v\xe9rifi\xe9" "e : dossier");
  // The length is that of the converted text: 24 bytes in Windows-1252, but 26 in UTF-8, where
  // each of the two é takes two bytes. If the output is shorter than that, substr returns what
  // there is and the comparison fails without an exception.
  EXPECT_EQ(result.out.substr(0, said.size()), said);
  EXPECT_EQ(result.err, "");
}
#ifdef _WIN32
// This process holds the file as a running Korvalith does.
TEST(CddMessageBytes, DataFileThatKorvalithHolds) {
  ScratchFolder folder;
  LayOutFiles();
  // The claim must succeed before the command runs, otherwise the import would find the file free
  // and the refusal would not be tested.
  ASSERT_EQ(ClaimDataFile("QZT.cdd"), 1);
  // one.csv and QZT.cdd are the pair that imports without trouble in ListingsAndReports, so the
  // claim is the only thing that can explain a refusal here.
  CddResult result = RunCdd({"import", "one.csv", "QZT.cdd"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, AsWritten("korvalith-cdd : QZT.cdd est ouvert dans Korvalith, qui le r\xe9\xe9" "crirait en quittant ; fermez d'abord le programme\n"));
  // LayOutFiles writes no other.cdd, so this claim is made on a name without a file, and it too
  // must give 1.
  ASSERT_EQ(ClaimDataFile("other.cdd"), 1);
}
#endif
// clang-format on

}  // namespace
