// check and check --repair: the data file's soundness and its repair.
#include "commands/command.h"
#include "file_ops.h"
#include "files/data_file_access.h"
#include "files/file_names.h"
#include "files/input_files.h"
#include "text/standard_streams.h"

namespace {

std::string Listed(const char *mark, const std::vector<std::string> &lines) {
  std::string listed;
  for (const std::string &line : lines) listed += mark + line + "\n";
  return listed;
}

int Report(const DataFile &file) {
  const DataFileJudgement &judgement = file.judgement;
  std::string name = SaidName(file.path);
  switch (judgement.kind) {
    case DATA_FILE_SOUND:
      WriteOut(name + " : fichier sain\n" + Listed("  remarque : ", judgement.notes));
      return CDD_EXIT_DONE;
    case DATA_FILE_DAMAGED:
      WriteOut(name + " : fichier endommagé\n" + Listed("  - ", judgement.findings) +
               Listed("  remarque : ", judgement.notes));
      return CDD_EXIT_DATA;
    case DATA_FILE_FOREIGN:
      break;
  }
  WriteOut(name + " : ce n'est pas un fichier de catalogue de Korvalith\n" +
           Listed("  - ", judgement.findings));
  return CDD_EXIT_DATA;
}

// What the program makes of a record when it shows it: any ownership other than 0 is someone
// else's CD. The load has already ended every text within its field, and the save writes
// zeros after every terminator.
void MakeSound(CdRecord *record) { record->notMine = record->notMine != 0; }

std::string RepairDone(const DataFile &file, size_t kept, const std::string &copy) {
  const DataFileJudgement &judgement = file.judgement;
  std::string done = file.judgement.kind == DATA_FILE_SOUND ? " : nettoyé, " : " : réparé, ";
  std::string rescued;
  if (!judgement.rescued.empty()) {
    rescued = ", dont " + std::to_string(judgement.rescued.size()) + " repris après le compte";
  }
  return SaidName(file.path) + done + CountOf(kept, "CD gardé", "CD gardés") + rescued +
         " ; l'original est dans " + SaidName(copy) + "\n";
}

int Repair(const DataFile &file) {
  std::vector<CdRecord> records = file.judgement.taken;
  records.insert(records.end(), file.judgement.rescued.begin(), file.judgement.rescued.end());
  for (CdRecord &record : records) MakeSound(&record);
  std::string copy;
  if (int failed = KeepOldDataFile(file, " ; rien n'a été réparé", &copy)) return failed;
  if (int failed = SaveRecords(file, records)) {
    // The original is still there as it was: a copy of it would only be one more file to
    // explain at each new try.
    FileRemove(copy.c_str());
    return failed;
  }
  WriteOut(Listed("  laissé de côté : ", file.judgement.dropped) +
           RepairDone(file, records.size(), copy));
  return CDD_EXIT_DONE;
}

bool NeedsRepair(const DataFileJudgement &judgement) {
  return judgement.kind != DATA_FILE_SOUND || !judgement.notes.empty();
}

int RunCheck(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  if (invocation.repair && IsStandardStream(path)) return RefuseStandardInputAsFile();
  // A repair holds the file before reading it, so that what it judged is what it replaces; a
  // file that Korvalith holds is still judged, and refused only if it needs the repair.
  bool held = invocation.repair && HoldDataFile(path);
  DataFile file;
  if (int failed = ReadDataFile(path, false, &file)) return failed;
  int verdict = Report(file);
  if (!invocation.repair || !NeedsRepair(file.judgement)) return verdict;
  if (file.judgement.kind == DATA_FILE_FOREIGN && !invocation.force) {
    return Fail(CDD_EXIT_DATA, SaidName(file.path) +
                                   " n'est pas un catalogue : la réparation ne le remplace "
                                   "qu'avec --force");
  }
  if (!held) return RefuseHeldFile(path);
  return Repair(file);
}

}  // namespace

extern const CommandSpec kCheckCommand = {
    "check",
    "[--repair [--force]] FICHIER",
    1,
    1,
    OPTION_REPAIR | OPTION_FORCE,
    "dit si le fichier est sain ; --repair en garde la partie saine",
    RunCheck};
