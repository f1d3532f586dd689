// report: the catalogue as one HTML page, written as export writes its table.
#include "commands.h"
#include "csv_files.h"
#include "data_file_access.h"
#include "file_writes.h"
#include "report_html.h"
#include "screen_text.h"

namespace {

// The name a reader knows the catalogue by: its file's, without the folders.
std::string CatalogueName(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  return SaidName(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

int RunReport(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  const std::string &out = invocation.arguments[1];
  std::vector<CdRecord> records;
  if (int failed = LoadRecords(path, &records)) return failed;
  if (HoldsADataFile(out)) {
    return Fail(CDD_EXIT_ACCESS,
                SaidName(out) + " est un fichier de catalogue ; le rapport ne l'écrase pas");
  }
  if (!WriteFileReplacing(out, ReportHtml(records, CatalogueName(path), invocation.today))) {
    return Fail(CDD_EXIT_ACCESS, "impossible d'écrire " + SaidName(out));
  }
  WriteOut("rapport de " + CountOf(records.size(), "CD", "CD") + " écrit dans " + SaidName(out) +
           "\n");
  return CDD_EXIT_DONE;
}
