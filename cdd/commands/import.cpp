// import: the rows of a CSV table, as the export writes it, added to the catalogue or put in
// its place; all or nothing. import --discogs is import_discogs.cpp.
#include "commands/command.h"
#include "commands/import_discogs.h"
#include "commands/import_steps.h"
#include "files/input_files.h"
#include "formats/discogs_csv.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

// "in.csv lu en UTF-8, séparateur « ; », 1 ligne vide passée".
std::string HowRead(const std::string &in, const CsvTable &table) {
  std::string how = (IsStandardStream(in) ? std::string("entrée lue") : SaidName(in) + " lu") +
                    " en " + EncodingName(table.encoding) + ", séparateur " +
                    SeparatorName(table.separator);
  if (table.blankRows > 0) {
    how += ", " + CountOf(table.blankRows, "ligne vide passée", "lignes vides passées");
  }
  if (table.joinedTexts > 0) {
    how +=
        ", sauts de ligne changés en espaces dans " + CountOf(table.joinedTexts, "texte", "textes");
  }
  return how;
}

int RunImport(const Invocation &invocation) {
  if (invocation.discogs) return RunDiscogsImport(invocation);
  const std::string &in = invocation.arguments[0];
  const std::string &path = invocation.arguments[1];
  std::string csv;
  if (int failed = ReadCsvFile(in, &csv)) return failed;
  DataFile file;
  std::vector<CdRecord> records;
  if (int failed = ReadImportTarget(path, invocation.replace, &file, &records)) return failed;
  if (LooksLikeDiscogsCollection(csv)) {
    return Fail(CDD_EXIT_DATA, SaidName(in) +
                                   " est l'export d'une collection Discogs, pas le tableau de "
                                   "l'export : ajoutez --discogs pour l'importer" +
                                   kNothingImported);
  }
  CsvTable table;
  std::string problem;
  const CsvEncoding *encoding = invocation.encodingGiven ? &invocation.format.encoding : NULL;
  const char *separator = invocation.separatorGiven ? &invocation.format.separator : NULL;
  // The rows already there take no room when they are left out: the table alone may not pass
  // the catalogue's size, and the rest is counted once they are known.
  int present = invocation.newOnly ? 0 : static_cast<int>(records.size());
  if (!CsvToTable(csv, separator, encoding, MAX_CDS - present, &table, &problem)) {
    return Fail(CDD_EXIT_DATA, SaidName(in) + ", " + problem + kNothingImported);
  }
  ImportedCds cds = SortOutKnownCds(records, table.records, invocation.newOnly);
  if (records.size() + cds.added.size() > MAX_CDS) {
    return RefuseOverfull("le tableau", records.size(), cds.added.size());
  }
  std::string said;
  if (int failed = StoreImport(file, invocation.replace, &records, cds, &said)) return failed;
  WriteDone(said + " (" + HowRead(in, table) + ")\n");
  return CDD_EXIT_DONE;
}

}  // namespace

extern const CommandSpec kImportCommand = {
    "import",
    "ENTRÉE.csv FICHIER",
    2,
    2,
    OPTION_SEPARATOR | OPTION_ENCODING | OPTION_REPLACE | OPTION_NEW_ONLY | OPTION_DISCOGS |
        OPTION_ALL_FORMATS | OPTION_FOLDER | OPTION_SKIP,
    "ajoute les CD d'un CSV de l'export ou d'une collection Discogs (tout ou rien ; - : l'entrée)",
    RunImport};
