// export: the catalogue as a CSV table, written over a file only as the export guard allows.
#include "commands/command.h"
#include "files/data_file_access.h"
#include "files/export_guard.h"
#include "files/input_files.h"
#include "text/standard_streams.h"

namespace {

int RunExport(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  const std::string &out = invocation.arguments[1];
  OutputPlace place;
  // The guard decides before the catalogue is read; what it fills in `place` is needed again by
  // WriteOutput.
  if (int failed =
          RefuseOverwrite(path, out, invocation.force, ExportOutput(invocation.format), &place)) {
    return failed;
  }
  DataFile file;
  if (int failed = ReadForShowing(path, &file)) return failed;
  std::string csv, problem;
  // The whole table is made in memory first, so a catalogue that cannot be converted ends here
  // with the output not yet written.
  if (!CatalogueToCsv(file.judgement.taken, invocation.format, &csv, &problem)) {
    return Fail(CDD_EXIT_DATA, problem);
  }
  std::string kept;
  if (int failed = WriteOutput(out, csv, place, &kept)) return failed;
  // On standard output the table stands alone, with no report after it.
  if (!IsStandardStream(out)) {
    WriteDone(CountOf(file.judgement.taken.size(), "CD exporté", "CD exportés") + " dans " +
              SaidName(out) + kept + "\n");
  }
  // The exit code is drawn from the catalogue as it was read, since the write has succeeded by
  // now.
  return ShownExit(file);
}

}  // namespace

extern const CommandSpec kExportCommand = {
    "export",
    "FICHIER SORTIE.csv",
    2,
    2,
    OPTION_SEPARATOR | OPTION_ENCODING | OPTION_FORCE,
    "écrit le catalogue en CSV (UTF-8 avec BOM et « ; » par défaut ; - : la sortie)",
    RunExport};
