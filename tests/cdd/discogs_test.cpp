// import --discogs on a collection export of our own in Discogs' format: quoted commas,
// doubled quotes, numbered artists, vinyl, cassette and CD rows, two folders, a column of the
// user's own, a line break in a note, a Japanese name and a 300-character title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdd_cases.h"
#include "cdd_fixture.h"
#include "cdd_run.h"
#include "test_support.h"

namespace {

// The expected messages below spell this name out in full, so renaming the file means editing
// those texts too.
const char kCollection[] = "collection.csv";

std::string Fixture(void) { return FixtureBytes("discogs_collection.csv"); }

// Each row of the fixture as the export writes the CD it becomes, by its line in the file.
// clang-format off
const char kAbbeyRoadCd[] =
    "The Beatles – Abbey Road;CDP 7 46446 2, 1987;;Parlophone, EMI;CD, Album, RE;Rangé en haut, à gauche;;;;;oui\r\n";
// A row of another format than CD: expected among the added CDs only when --all-formats is given.
const char kAbbeyRoadVinyl[] =
    "The Beatles – Abbey Road;PCS 7088, 1969;;Apple Records;Vinyl, LP, Album;;;;;;oui\r\n";
// The note holds quotes, so the export puts it in quotes and doubles those inside. The commas in
// the format need none, as the export separates with semicolons.
const char kKindOfBlue[] =
    "Miles Davis – Kind Of Blue;CK 64935, 1997;;Columbia;CD, Album, RE, RM;\"Le \"\"Kind of Blue\"\" de 1997\";;;;;oui\r\n";
// The plainest row: name, then catalogue number and year joined by a comma, label and format. The
// note and the four columns after it are empty.
const char kBleach[] = "Nirvana – Bleach;SP 34b, 1989;;Sub Pop;CD, Album;;;;;;oui\r\n";
// A number of discs before the format, as in "2xCD", still counts as a CD.
const char kBlueTrain[] =
    "John Coltrane – Blue Train;7243 4 95328 2 9, 2003;;Blue Note;2xCD, Album, RE;Prêté deux fois;;;;;oui\r\n";
// SACD is taken as a CD without --all-formats.
const char kWaltz[] =
    "Bill Evans Trio – Waltz For Debby;SRCS 9, 2002;;Riverside;SACD, Album, Hybrid;;;;;;oui\r\n";
// CDr is taken as a CD as well. With no catalogue number, the year stands alone in the second
// column, with no comma before it.
const char kDemos[] =
    "Moi – Démos 2005;2005;;Not On Label;CDr, Album;Gravé à la maison, face B incluse;;;;;oui\r\n";
// The format starts with "Box Set" and names its CDs only after the plus sign, yet the row is
// taken as a CD.
const char kBoxSet[] =
    "Various – Jazz à Juan;BOX 3, 2010;;Frémeaux & Associés;Box Set, Comp + 3xCD, Album;;;;;;oui\r\n";
// The one row of the Jazz folder that is not a CD. It makes the difference between 4 and 5 CDs
// added in the two cases on that folder.
const char kCassette[] = "Ella Fitzgerald – Ella In Berlin;C 100, 1960;;Verve;Cass, Album;;;;;;oui\r\n";
// clang-format on

const char kUnstorable[] =
    "collection.csv, ligne 6 (宇多田ヒカル – First Love) : nom (Artist – Title), caractère 1 : "
    "U+5B87 n'a pas d'équivalent en Windows-1252\n"
    "collection.csv, ligne 7 (Orchestre de Vienne – Symphonie n° 9 en ré mineur, opus …) : nom "
    "(Artist – Title) : 322 octets en Windows-1252, 255 au plus\n";

// On Windows a redirected output is Windows-1252: the system puts its stand-in for a character
// that the code page lacks, as for any text it cannot carry.
std::string AsShown(const std::string &utf8) {
#ifdef _WIN32
  // Converting there and back damages the expected text just as the output is damaged, so the
  // Japanese name of kUnstorable compares equal.
  return AsUtf8Text(Cp1252(utf8));
#else
  return utf8;
#endif
}

// Puts prefix before each line, so that kUnstorable serves both for refusals on standard error
// ("korvalith-cdd : ") and for the list under the summary (two spaces). Each line has to end with
// '\n', the last one included, since the loop steps from one line end to the next.
std::string Prefixed(const std::string &prefix, const std::string &lines) {
  std::string out;
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    // The + 1 takes the '\n' along with the line, so the result keeps its line ends.
    out += prefix + lines.substr(at, end - at + 1);
    at = end + 1;
  }
  return out;
}

// The catalogue's CDs as the export writes them (UTF-8, its header and byte-order mark off).
std::string ExportedRows(const std::string &path) {
  // ExpectImport calls this twice in one folder, so rows.csv is already there the second time,
  // hence --force. A failed export comes back as a text of its own, which a failing comparison
  // then shows.
  if (RunCdd({"export", "--force", path, "rows.csv"}).exitCode != 0) return "(export failed)";
  std::string csv = ReadFileBytes("rows.csv");
  std::string header = "\xef\xbb\xbf" + CsvHeader();
  // When the start is not the expected mark and header, the whole file is returned, so the
  // difference shows in the comparison instead of being cut away.
  return csv.compare(0, header.size(), header) == 0 ? csv.substr(header.size()) : csv;
}

// One import and all that it must leave behind. The cases fill it by position, so the order of the
// fields matters.
struct ImportCase {
  const char *label;
  std::vector<std::string> options;  // before the two files
  int exitCode;
  std::string out;    // the whole of standard output
  std::string err;    // the whole of standard error
  // With --replace these are all the CDs of the catalogue, as none of the small catalogue's
  // remain.
  std::string added;  // the CDs that follow the small catalogue's afterwards, as exported
};

// Runs one import into the small catalogue and checks the exit code, both outputs, the resulting
// CDs and the backup. The folder is made here, so no case sees the files of another.
void ExpectImport(const ImportCase &c, const std::string &collection) {
  SCOPED_TRACE(c.label);
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  // Taken through the same export as the result, so the two can be compared as text without
  // spelling out the small catalogue's own rows.
  const std::string before = ExportedRows("QZT.cdd");
  ASSERT_TRUE(WriteFileBytes(kCollection, collection));
  std::vector<std::string> arguments = {"import", "--discogs"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back(kCollection);
  arguments.push_back("QZT.cdd");
  CddResult result = RunCdd(arguments);
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(AsUtf8Text(result.out), AsShown(c.out));
  EXPECT_EQ(AsUtf8Text(result.err), AsShown(c.err));
  // The backup tells which result to expect. An import that only adds must not make one: if it
  // did, the check on the rows would expect the added CDs alone and fail on the older ones.
  bool replaced = PathExists("QZT.cdd.bak");
  if (replaced) {
    // The copy must be the former catalogue byte for byte, not just the same CDs.
    EXPECT_EQ(ReadFileBytes("QZT.cdd.bak"), SmallCatalogue());
  }
  // After a replacement the old rows are gone. Otherwise they come first and unchanged, with the
  // new ones after them. A refused import has an empty added, so this asks for the old rows alone.
  EXPECT_EQ(ExportedRows("QZT.cdd"), (replaced ? "" : before) + c.added);
  if (c.exitCode != 0) {
    // Equal rows would not show that the file was left alone, as a rewritten one could export the
    // same. A refusal must leave the very same bytes.
    EXPECT_EQ(ReadFileBytes("QZT.cdd"), SmallCatalogue());
  }
}

// The count of 2 goes with the two lines of kUnstorable, which are printed just before this one.
const char kNothingStored[] =
    "korvalith-cdd : 2 lignes ne peuvent pas être gardées dans le catalogue ; rien n'a été "
    "importé (--skip ajoute les autres)\n";

// The fixture has 11 rows: 7 CDs that can be stored, a vinyl, a cassette and 2 CDs that cannot be
// stored. Each row left out is counted under one reason, and the folder comes first: with Jazz,
// the vinyl and both unstorable rows are among the 6 of another folder. That is why this import
// succeeds without --skip.
TEST(CddDiscogs, EachRowTakenLeftOutOrRefusedByItsFormatFolderAndTexts) {
  // In the order of the file, which the import keeps.
  const std::string cds =
      std::string(kAbbeyRoadCd) + kKindOfBlue + kBleach + kBlueTrain + kWaltz + kDemos + kBoxSet;
  // The Jazz folder without its cassette, which a case below adds at the end, where the file has
  // it.
  const std::string jazz = std::string(kKindOfBlue) + kBlueTrain + kWaltz + kBoxSet;
  // clang-format off
  const std::vector<ImportCase> cases = {
      {"a row that cannot be stored refuses the whole import", {}, 1, "",
       Prefixed("korvalith-cdd : ", kUnstorable) + kNothingStored, ""},
      {"--skip adds the others and lists what it left out", {"--skip"}, 0,
       "7 CD ajoutés ; le catalogue en compte 11\n"
       "4 lignes laissées de côté : 2 d'un autre format que le CD (--all-formats les prend), "
       "2 que le catalogue ne peut pas garder (ci-dessous)\n" + Prefixed("  ", kUnstorable),
       "", cds},
      {"one folder, every row of it storable", {"--folder", "Jazz"}, 0,
       "4 CD ajoutés ; le catalogue en compte 8\n"
       "7 lignes laissées de côté : 1 d'un autre format que le CD (--all-formats les prend), "
       "6 d'un autre dossier que « Jazz »\n",
       "", jazz},
      {"one folder, every format", {"--folder=Jazz", "--all-formats"}, 0,
       "5 CD ajoutés ; le catalogue en compte 9\n"
       "6 lignes laissées de côté : 6 d'un autre dossier que « Jazz »\n",
       "", jazz + kCassette},
      {"a folder typed in other letters", {"--folder", " jAZZ"}, 0,
       "4 CD ajoutés ; le catalogue en compte 8\n"
       "7 lignes laissées de côté : 1 d'un autre format que le CD (--all-formats les prend), "
       "6 d'un autre dossier que «  jAZZ »\n",
       "", jazz},
      {"a folder the collection does not have", {"--folder", "Pop"}, 1, "",
       "korvalith-cdd : collection.csv, aucune ligne n'est du dossier « Pop » : les dossiers de "
       "la collection sont « Rock » et « Jazz » ; rien n'a été importé\n", ""},
      {"every format in place of the catalogue", {"--all-formats", "--skip", "--replace"}, 0,
       "9 CD importés à la place du catalogue ; l'original est dans QZT.cdd.bak\n"
       "2 lignes laissées de côté : 2 que le catalogue ne peut pas garder (ci-dessous)\n" +
           Prefixed("  ", kUnstorable),
       "",
       std::string(kAbbeyRoadCd) + kAbbeyRoadVinyl + kKindOfBlue + kBleach + kBlueTrain + kWaltz +
           kDemos + kBoxSet + kCassette},
      {"a replacement refused keeps the catalogue and makes no copy", {"--replace"}, 1, "",
       Prefixed("korvalith-cdd : ", kUnstorable) + kNothingStored, ""},
  };
  // clang-format on
  for (const ImportCase &c : cases) ExpectImport(c, Fixture());
}

// The same fixture must give the same result with a byte-order mark in front, which would
// otherwise stick to the first column's name. The short collections after it each change one thing
// about the header, the encoding or a row.
TEST(CddDiscogs, ColumnsAreFoundByTheirNames) {
  // clang-format off
  const std::vector<ImportCase> cases = {
      {"a byte-order mark, then Discogs' own file", {"--skip"}, 0,
       "7 CD ajoutés ; le catalogue en compte 11\n"
       "4 lignes laissées de côté : 2 d'un autre format que le CD (--all-formats les prend), "
       "2 que le catalogue ne peut pas garder (ci-dessous)\n" + Prefixed("  ", kUnstorable),
       "",
       std::string(kAbbeyRoadCd) + kKindOfBlue + kBleach + kBlueTrain + kWaltz + kDemos + kBoxSet},
  };
  // clang-format on
  for (const ImportCase &c : cases) ExpectImport(c, "\xef\xbb\xbf" + Fixture());
  // clang-format off
  ExpectImport({"the columns in another order, only those that make a CD", {}, 0,
                "1 CD ajouté ; le catalogue en compte 5\n", "",
                "The Beatles – Help!;PCS 3071, 1965;;Parlophone;CD, Album;;;;;;oui\r\n"},
               "Title,Format,Artist,Catalog#,Label,Released,CollectionFolder,Collection Notes\n"
               "Help!,\"CD, Album\",The Beatles (4),PCS 3071,Parlophone,1965,Rock,\n");
  // The position counts characters of the joined name, not bytes: "Miles Davis" is 11, the dash
  // with its spaces makes 14, "Jazz" ends at 18, so the narrow space is character 19.
  ExpectImport({"a character named as the plain import names it", {}, 1, "",
                "korvalith-cdd : collection.csv, ligne 2 (Miles Davis – Jazz\xe2\x80\xaf: Live) : "
                "nom (Artist – Title), caractère 19 : U+202F ESPACE FINE INSÉCABLE n'a pas "
                "d'équivalent en Windows-1252\n"
                "korvalith-cdd : 1 ligne ne peut pas être gardée dans le catalogue ; rien n'a été "
                "importé (--skip ajoute les autres)\n", ""},
               "Catalog#,Artist,Title,Label,Format,Released,CollectionFolder,Collection Notes\n"
               "X,Miles Davis,Jazz\xe2\x80\xaf: Live,L,CD,1990,Jazz,\n");
  // The length is given because the bytes hold NULs, at which a plain C string would end. The
  // literal is split after \xfe because C is a hexadecimal digit and would be read as part of the
  // escape.
  ExpectImport({"Discogs' rows saved by Excel as Unicode text", {}, 1, "",
                "korvalith-cdd : collection.csv est en UTF-16 (le « Texte Unicode » d'Excel), que "
                "l'import ne lit pas : enregistrez-le en « CSV UTF-8 » ou en « CSV (séparateur : "
                "point-virgule) » ; rien n'a été importé\n", ""},
               std::string("\xff\xfe""C\0a\0t\0a\0l\0o\0g\0#\0,\0A\0r\0t\0i\0s\0t\0", 28));
  // "none" in either case and a year of 0 vanish separately: the first row keeps neither, the
  // second only its number, the third only its date, which stays whole rather than being cut to
  // the year.
  ExpectImport({"Discogs' words for no catalogue number and an unknown year left out", {}, 0,
                "3 CD ajoutés ; le catalogue en compte 7\n", "",
                "A – B;;;L;CD;;;;;;oui\r\n"
                "A – C;CDR-001;;L;CD;;;;;;oui\r\n"
                "A – D;1999-07-26;;L;CD;;;;;;oui\r\n"},
               "Catalog#,Artist,Title,Label,Format,Released,CollectionFolder,Collection Notes\n"
               "none,A,B,L,CD,0,Rock,\n"
               "CDR-001,A,C,L,CD,0,Rock,\n"
               "NONE,A,D,L,CD,1999-07-26,Rock,\n");
  ExpectImport({"a column missing", {}, 1, "",
                "korvalith-cdd : collection.csv, ligne 1 : la colonne « Format » manque ; est-ce "
                "bien l'export d'une collection Discogs ? ; rien n'a été importé\n", ""},
               "Catalog#,Artist,Title,Label,Released,CollectionFolder,Collection Notes\n"
               "X,A,B,C,1990,Rock,\n");
  // The last row lacks only its final comma, which makes 7 fields instead of 8. The good row
  // before it is not imported either.
  ExpectImport({"a row shorter than the header", {}, 1, "",
                "korvalith-cdd : collection.csv, ligne 3 : 7 colonnes au lieu de 8 comme l'en-tête "
                "; rien n'a été importé\n", ""},
               "Catalog#,Artist,Title,Label,Format,Released,CollectionFolder,Collection Notes\n"
               "X,A,B,C,CD,1990,Rock,\n"
               "X,A,B,C,CD,1990,Rock\n");
  // Column 8 is the note, where the quote opens.
  ExpectImport({"a quote left open", {}, 1, "",
                "korvalith-cdd : collection.csv, ligne 2, colonne 8 : ce n'est pas un CSV bien formé "
                "(un guillemet mal placé ou non fermé) ; rien n'a été importé\n", ""},
               "Catalog#,Artist,Title,Label,Format,Released,CollectionFolder,Collection Notes\n"
               "X,A,B,C,CD,1990,Rock,\"open\n");
  // The blank line is neither a short row nor one left out: the summary counts a single row left
  // out. The faulty byte shows as '?' in the name.
  ExpectImport({"bytes that are no UTF-8, left out with --skip", {"--skip"}, 0,
                "1 CD ajouté ; le catalogue en compte 5\n"
                "1 ligne laissée de côté : 1 que le catalogue ne peut pas garder (ci-dessous)\n"
                "  collection.csv, ligne 2 (A – B?) : nom (Artist – Title) : ce n'est pas du texte "
                "UTF-8\n", "",
                "A – C;X, 1990;;L;CD;;;;;;oui\r\n"},
               "Catalog#,Artist,Title,Label,Format,Released,CollectionFolder,Collection Notes\n"
               "X,A,B\xff,L,CD,1990,Rock,\n"
               "\n"
               "X,A,C,L,CD,1990,Rock,\n");
  // clang-format on
}

// Changes every '\n', including those inside a quoted note, so that the whole file has the same
// kind of line end.
std::string WithLineEnds(const std::string &text, const std::string &end) {
  std::string ended;
  for (char c : text) ended += c == '\n' ? end : std::string(1, c);
  return ended;
}

// A note may hold line breaks: every message names the line of the file where its row begins,
// as the plain import does, not the row's number.
TEST(CddDiscogs, LinesAreTheFilesOwnAfterANoteOfSeveralLines) {
  const std::string header =
      "Catalog#,Artist,Title,Label,Format,Released,CollectionFolder,Collection Notes\n"
      "X,A,B,L,CD,1990,Rock,\"une note\nsur trois\nlignes\"\n";
  // clang-format off
  // Each line end as some program writes it: LF, CR LF, and CR alone as old Mac programs do.
  for (const char *end : {"\n", "\r\n", "\r"}) {
    ExpectImport({"a short row on line 5", {}, 1, "",
                  "korvalith-cdd : collection.csv, ligne 5 : 7 colonnes au lieu de 8 comme "
                  "l'en-tête ; rien n'a été importé\n", ""},
                 WithLineEnds(header + "X,A,C,L,CD,1990,Rock\n", end));
  }
  ExpectImport({"a row that cannot be stored on line 6, left out", {"--skip"}, 0,
                "2 CD ajoutés ; le catalogue en compte 6\n"
                "1 ligne laissée de côté : 1 que le catalogue ne peut pas garder (ci-dessous)\n"
                "  collection.csv, ligne 6 (A – D?) : nom (Artist – Title) : ce n'est pas du texte "
                "UTF-8\n", "",
                "A – B;X, 1990;;L;CD;une note sur trois lignes;;;;;oui\r\n"
                "A – C;X, 1990;;L;CD;;;;;;oui\r\n"},
               header + "X,A,C,L,CD,1990,Rock,\nX,A,D\xff,L,CD,1990,Rock,\n");
  ExpectImport({"a quote left open on line 5", {}, 1, "",
                "korvalith-cdd : collection.csv, ligne 5, colonne 8 : ce n'est pas un CSV bien formé "
                "(un guillemet mal placé ou non fermé) ; rien n'a été importé\n", ""},
               header + "X,A,C,L,CD,1990,Rock,\"open\n");
  // clang-format on
}

// A folder is found whatever its case and accents; one that no row is in is refused, and no
// catalogue is made for it.
TEST(CddDiscogs, AFolderIsFoundByItsNameAsAReaderReadsIt) {
  // Two spellings of one folder, the second without accents and with a space at its end, and
  // another folder that must stay out.
  const std::string collection =
      "Catalog#,Artist,Title,Label,Format,Released,CollectionFolder,Collection Notes\n"
      "X,A,B,L,CD,1990,Musique d'été,\n"
      "X,A,C,L,CD,1990,Musique d'ETE ,\n"
      "X,A,D,L,CD,1990,Hiver,\n";
  // clang-format off
  ExpectImport({"accents and case aside", {"--folder", "MUSIQUE D'ÉTÉ"}, 0,
                "2 CD ajoutés ; le catalogue en compte 6\n"
                "1 ligne laissée de côté : 1 d'un autre dossier que « MUSIQUE D'ÉTÉ »\n", "",
                "A – B;X, 1990;;L;CD;;;;;;oui\r\nA – C;X, 1990;;L;CD;;;;;;oui\r\n"},
               collection);
  // clang-format on
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes(kCollection, collection));
  // "Été" is only a part of "Musique d'été", so it finds nothing: the whole name has to match. The
  // message lists that folder once, in the spelling met first.
  CddResult result = RunCdd({"import", "--discogs", "--folder", "Été", kCollection, "new.cdd"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(AsUtf8Text(result.err),
            "korvalith-cdd : collection.csv, aucune ligne n'est du dossier « Été » : les dossiers "
            "de la collection sont « Musique d'été » et « Hiver » ; rien n'a été importé\n");
  // Neither new.cdd nor any other file may appear.
  EXPECT_EQ(ListCurrentFolder(), "collection.csv");
}

// A second import of the same collection with --new-only adds nothing and leaves the loans
// typed since; a CD is there when its name is "Artist – Title" as the import makes it, whatever
// the case, accents and dashes.
TEST(CddDiscogs, NewOnlyAddsOnlyTheReleasesThatTheCatalogueLacks) {
  ScratchFolder folder;
  // The first CD differs from the import's name in case and in its dash, and has a loan; the
  // second has the very name. Neither has a catalogue number, so the name alone must match them.
  const std::string catalogue =
      DataFileBytes({SoundRecord(0, Texts("miles davis - kind of blue", "Paul", "", "", "1/2/24")),
                     SoundRecord(0, Texts("Nirvana – Bleach"))});
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", catalogue));
  ASSERT_TRUE(WriteFileBytes(kCollection, Fixture()));
  const char kLeftOut[] =
      "4 lignes laissées de côté : 2 d'un autre format que le CD (--all-formats les prend), 2 "
      "que le catalogue ne peut pas garder (ci-dessous)\n";
  // Kept in one place so that both runs are the same command.
  const std::vector<std::string> arguments = {"import",     "--discogs", "--skip",
                                              "--new-only", kCollection, "QZT.cdd"};
  CddResult first = RunCdd(arguments);
  EXPECT_EQ(first.exitCode, 0) << first.err;
  // Of the 7 CDs that can be stored, 2 are there already, so 5 are added to 2 and make 7.
  EXPECT_EQ(AsUtf8Text(first.out),
            AsShown("5 CD ajoutés, 2 déjà au catalogue ; le catalogue en compte 7\n" +
                    std::string(kLeftOut) + Prefixed("  ", kUnstorable)));
  // The two CDs already there keep their name, their loan and their empty columns: a match fills
  // in nothing from the collection.
  EXPECT_EQ(
      ExportedRows("QZT.cdd"),
      "miles davis - kind of blue;;;;;;Paul;;;1/2/24;oui\r\nNirvana – Bleach;;;;;;;;;;oui\r\n" +
          std::string(kAbbeyRoadCd) + kBlueTrain + kWaltz + kDemos + kBoxSet);
  const std::string once = ReadFileBytes("QZT.cdd");
  CddResult second = RunCdd(arguments);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(AsUtf8Text(second.out),
            AsShown("0 CD ajouté, 7 déjà au catalogue ; le catalogue en compte 7\n" +
                    std::string(kLeftOut) + Prefixed("  ", kUnstorable)));
  // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == once);
  // Without the option, the second import would double them: it says so.
  CddResult plain = RunCdd({"import", "--discogs", "--skip", kCollection, "QZT.cdd"});
  // All 7 are found this time, since the first run added the 5 that were lacking.
  EXPECT_EQ(AsUtf8Text(plain.err),
            "korvalith-cdd : 7 de ces CD sont déjà au catalogue ; --new-only n'ajoute que les "
            "nouveaux\n");
}

// What is no UTF-8 reaches no message: an overlong form, a surrogate and a code point past
// U+10FFFF each show as one '?' a byte, as a byte that begins no character does.
TEST(CddDiscogs, BytesThatAreNoUtf8ShowAsQuestionMarks) {
  const std::string header =
      "Catalog#,Artist,Title,Label,Format,Released,CollectionFolder,Collection Notes\n";
  // Starts with the parenthesis that closes the row's name, so each expected line ends its title
  // with the exact number of question marks: 3, 3, 4 and 1.
  const char kNoUtf8[] = ") : nom (Artist – Title) : ce n'est pas du texte UTF-8\n";
  // clang-format off
  ExpectImport({"three titles, three refusals", {}, 1, "",
                std::string("korvalith-cdd : collection.csv, ligne 2 (A – D???") + kNoUtf8 +
                "korvalith-cdd : collection.csv, ligne 3 (A – E???" + kNoUtf8 +
                "korvalith-cdd : collection.csv, ligne 4 (A – F????" + kNoUtf8 +
                "korvalith-cdd : collection.csv, ligne 5 (A – G?" + kNoUtf8 +
                "korvalith-cdd : 4 lignes ne peuvent pas être gardées dans le catalogue ; rien n'a "
                "été importé (--skip ajoute les autres)\n", ""},
               header + "X,A,D\xe0\x80\x80,L,CD,1990,Rock,\n"
                        "X,A,E\xed\xa0\x80,L,CD,1990,Rock,\n"
                        "X,A,F\xf4\x90\x80\x80,L,CD,1990,Rock,\n"
                        "X,A,G\xc0,L,CD,1990,Rock,\n");
  // clang-format on
}

// 295 and 7 make 302, over the limit of 300. The import does not fill the 5 places left, and
// --skip does not change that: it leaves out rows that cannot be stored, not those in excess.
TEST(CddDiscogs, MoreThan300CdsInAllIsRefusedWhole) {
  ScratchFolder folder;
  std::vector<CdRecord> records(295, SoundRecord(0, Texts("Déjà là")));
  const std::string full = DataFileBytes(records);
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", full));
  ASSERT_TRUE(WriteFileBytes(kCollection, Fixture()));
  CddResult result = RunCdd({"import", "--discogs", "--skip", kCollection, "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(AsUtf8Text(result.out), "");
  EXPECT_EQ(AsUtf8Text(result.err),
            "korvalith-cdd : la collection apporte 7 CD et le catalogue en a 295 : seuls 5 y "
            "tiennent (300 au plus) ; rien n'a été importé\n");
  EXPECT_EQ(ReadFileBytes("QZT.cdd"), full);
  // No backup either, as nothing was replaced.
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd collection.csv");
}

// The options that go with Discogs' export only, and that export given without them.
TEST(CddDiscogs, OptionsThatDoNotGoTogether) {
  // One folder serves all the refusals, since none of them may write anything; the checks after
  // the loop cover them together.
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  ASSERT_TRUE(WriteFileBytes(kCollection, Fixture()));
  // err is only a part of the message, looked for anywhere in standard error. Exit code 2 goes
  // with options that are wrong in themselves, 1 with the last case, where the command is valid
  // but the content of the file is not what it expects.
  struct Refusal {
    std::vector<std::string> arguments;
    int exitCode;
    const char *err;
  } refusals[] = {
      {{"import", "--skip", kCollection, "QZT.cdd"},
       2,
       "les options --all-formats, --folder et --skip vont avec --discogs"},
      {{"import", "--folder", "Jazz", kCollection, "QZT.cdd"},
       2,
       "les options --all-formats, --folder et --skip vont avec --discogs"},
      {{"import", "--discogs", "--separator", ",", kCollection, "QZT.cdd"},
       2,
       "--separator et --encoding ne vont pas avec --discogs"},
      {{"import", "--discogs", "--folder=", kCollection, "QZT.cdd"},
       2,
       "valeur inconnue pour --folder"},
      {{"export", "--discogs", "QZT.cdd", "out.csv"},
       2,
       "l'option --discogs ne va pas avec la commande export"},
      {{"import", kCollection, "QZT.cdd"},
       1,
       "collection.csv est l'export d'une collection Discogs, pas le tableau de l'export : "
       "ajoutez --discogs pour l'importer ; rien n'a été importé"},
  };
  for (const Refusal &r : refusals) {
    SCOPED_TRACE(r.err);
    CddResult result = RunCdd(r.arguments);
    EXPECT_EQ(result.exitCode, r.exitCode);
    EXPECT_NE(AsUtf8Text(result.err).find(r.err), std::string::npos) << result.err;
  }
  EXPECT_EQ(ReadFileBytes("QZT.cdd"), SmallCatalogue());
  // No out.csv from the refused export, and no backup of the catalogue.
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd collection.csv");
}

}  // namespace
