// report: the catalogue as one HTML page, written as export writes its table.
#include "commands/command.h"
#include "files/data_file_access.h"
#include "files/export_guard.h"
#include "files/input_files.h"
#include "formats/report_html.h"
#include "platform.h"
#include "text/standard_streams.h"

namespace {

// The name a reader knows the catalogue by: its file's, without the folders.
std::string CatalogueName(const std::string &path) {
  return SaidName(path.substr(PathLeafStart(path.c_str())));
}

// A page that this program wrote may be written again, whatever was done to it.
EarlierOutput JudgeReport(const std::string &bytes) {
  return IsEarlierReport(bytes) ? OUTPUT_AS_WRITTEN : OUTPUT_OTHER;
}

const OutputKind kReportOutput = {JudgeReport, "un rapport", "le rapport", ".html",
                                  "korvalith-cdd report FICHIER SORTIE.html"};

int RunReport(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  const std::string &out = invocation.arguments[1];
  OutputPlace place;
  if (int failed = RefuseOverwrite(path, out, invocation.force, kReportOutput, &place)) {
    return failed;
  }
  DataFile file;
  if (int failed = ReadForShowing(path, &file)) return failed;
  const std::vector<CdRecord> &records = file.judgement.taken;
  std::string page = ReportHtml(records, CatalogueName(path), invocation.today);
  std::string kept;
  if (int failed = WriteOutput(out, page, place, &kept)) return failed;
  if (!IsStandardStream(out)) {
    WriteDone("rapport de " + CountOf(records.size(), "CD", "CD") + " écrit dans " + SaidName(out) +
              kept + "\n");
  }
  return ShownExit(file);
}

}  // namespace

extern const CommandSpec kReportCommand = {
    "report",
    "FICHIER SORTIE.html",
    2,
    2,
    OPTION_TODAY | OPTION_FORCE,
    "écrit le catalogue en une page HTML à lire ou à imprimer",
    RunReport};
