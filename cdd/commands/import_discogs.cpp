// import --discogs: the CDs of a Discogs collection export added to the catalogue (or put in
// its place), all or nothing unless --skip leaves out what cannot be stored.
#include "commands/import_discogs.h"

#include "commands/command.h"
#include "commands/import_steps.h"
#include "files/data_file_access.h"
#include "formats/discogs_csv.h"
#include "program_arguments.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

std::string RowPlace(const std::string &in, const UnstorableRow &row) {
  return SaidName(in) + ", ligne " + std::to_string(row.line) + " (" + row.release + ")";
}

// Gives each row its own line and reason, then the total: three such rows make three lines and a
// last one that counts 3 and carries the exit code.
int RefuseUnstorable(const std::string &in, const std::vector<UnstorableRow> &rows) {
  for (const UnstorableRow &row : rows) WriteError(RowPlace(in, row) + " : " + row.reason);
  return Fail(
      CDD_EXIT_DATA,
      CountOf(rows.size(), "ligne ne peut pas être gardée", "lignes ne peuvent pas être gardées") +
          " dans le catalogue" + kNothingImported + " (--skip ajoute les autres)");
}

// "2 d'un autre format que le CD (--all-formats les prend), 1 d'un autre dossier"...
std::string LeftOut(const DiscogsRows &rows, const std::string &folder) {
  // Only the causes that occurred are named, after their sum: 2 of another format and 1 of another
  // folder give "3 lignes laissées de côté : " and then the two reasons. With no cause the text is
  // empty, without even a line end.
  std::vector<std::string> reasons;
  if (rows.otherFormats > 0) {
    reasons.push_back(std::to_string(rows.otherFormats) +
                      " d'un autre format que le CD (--all-formats les prend)");
  }
  if (rows.otherFolders > 0) {
    reasons.push_back(std::to_string(rows.otherFolders) + " d'un autre dossier que « " + folder +
                      " »");
  }
  if (!rows.unstorable.empty()) {
    // "ci-dessous" holds because RunDiscogsImport lists these rows right after this text.
    reasons.push_back(std::to_string(rows.unstorable.size()) +
                      " que le catalogue ne peut pas garder (ci-dessous)");
  }
  if (reasons.empty()) return "";
  size_t count = rows.otherFormats + rows.otherFolders + rows.unstorable.size();
  std::string text = CountOf(count, "ligne laissée", "lignes laissées") + " de côté : ";
  for (size_t i = 0; i < reasons.size(); i++) text += (i > 0 ? ", " : "") + reasons[i];
  return text + "\n";
}

}  // namespace

int RunDiscogsImport(const Invocation &invocation) {
  const std::string &in = invocation.arguments[0];
  const std::string &path = invocation.arguments[1];
  std::string csv, problem;
  if (int failed = ReadCsvFile(in, &csv)) return failed;
  DataFile file;
  std::vector<CdRecord> records;
  // With --replace the records stay empty, so below no CD counts as known and the whole of MAX_CDS
  // is free.
  if (int failed = ReadImportTarget(path, invocation.replace, &file, &records)) return failed;
  DiscogsChoice choice = {invocation.allFormats, Utf8OfArgument(invocation.folder)};
  DiscogsRows rows;
  if (!ReadDiscogsCollection(csv, choice, &rows, &problem)) {
    return Fail(CDD_EXIT_DATA, SaidName(in) + ", " + problem + kNothingImported);
  }
  // Comes before StoreImport, so that one row that cannot be stored stops the import with nothing
  // written. Past this point, unstorable rows exist only under --skip.
  if (!rows.unstorable.empty() && !invocation.skip) return RefuseUnstorable(in, rows.unstorable);
  // Rows are compared with the CDs already present, not with each other: two rows of one name are
  // both added when the catalogue lacks it.
  ImportedCds cds = SortOutKnownCds(records, rows.records, invocation.newOnly);
  // Counted after the known CDs are sorted out: with room for 5, an export of 8 rows of which 4
  // are known fits under --new-only, and is refused without it.
  if (records.size() + cds.added.size() > MAX_CDS) {
    return RefuseOverfull("la collection", records.size(), cds.added.size());
  }
  std::string out;
  if (int failed = StoreImport(file, invocation.replace, &records, cds, &out)) return failed;
  // StoreImport's text has no line end, so it is added here; what was left aside follows on lines
  // of its own.
  out += "\n" + LeftOut(rows, choice.folder);
  for (const UnstorableRow &row : rows.unstorable) {
    out += "  " + RowPlace(in, row) + " : " + row.reason + "\n";
  }
  WriteDone(out);
  return CDD_EXIT_DONE;
}
