// check, check --repair and backup: the data file's soundness, its repair and its copies.

#include "commands.h"
#include "data_file_access.h"
#include "file_names.h"
#include "file_ops.h"
#include "screen_text.h"

namespace {

int Report(const std::string &path, const std::vector<std::string> &findings) {
  if (findings.empty()) {
    WriteOut(SaidName(path) + " : fichier sain\n");
    return CDD_EXIT_DONE;
  }
  std::string out = SaidName(path) + " : fichier endommagé\n";
  for (const std::string &finding : findings) out += "  - " + finding + "\n";
  WriteOut(out);
  return CDD_EXIT_DATA;
}

// What the program makes of a record when it shows it: any ownership other than 0 is someone
// else's CD. The load has already cleared every byte after a text's terminator.
void MakeSound(CdRecord *record) { record->notMine = record->notMine != 0; }

int Repair(const std::string &path) {
  std::vector<CdRecord> records;
  if (int failed = LoadTakenRecords(path, &records)) return failed;
  for (CdRecord &record : records) MakeSound(&record);
  // Before the copy, so that a refusal leaves nothing behind.
  if (int failed = RefuseHeldFile(path)) return failed;
  std::string copy;
  if (!CopyUnderFreeName(
          path, [&](int number) { return RepairCopyName(path, number); }, &copy)) {
    return Fail(CDD_EXIT_ACCESS,
                "impossible de garder une copie de " + SaidName(path) + " ; rien n'a été réparé");
  }
  if (int failed = SaveRecords(path, records)) {
    // The original is still there as it was: a copy of it would only be one more file to
    // explain at each new try.
    FileRemove(copy.c_str());
    return failed;
  }
  WriteOut(SaidName(path) + " : réparé, " + CountOf(records.size(), "CD gardé", "CD gardés") +
           " ; l'original est dans " + SaidName(copy) + "\n");
  return CDD_EXIT_DONE;
}

}  // namespace

int RunCheck(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  std::vector<std::string> findings;
  if (int failed = DiagnosePath(path, &findings)) return failed;
  int verdict = Report(path, findings);
  if (!invocation.repair || verdict == CDD_EXIT_DONE) return verdict;
  return Repair(path);
}

int RunBackup(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  std::string folder = invocation.arguments.size() > 1 ? invocation.arguments[1] : "";
  if (!FileExists(path.c_str())) {
    return Fail(CDD_EXIT_ACCESS, "fichier introuvable : " + SaidName(path));
  }
  if (!folder.empty() && !FileExists(folder.c_str())) {
    return Fail(CDD_EXIT_ACCESS, "dossier introuvable : " + SaidName(folder));
  }
  LocalTime now = CurrentLocalTime();
  std::string copy;
  auto nameFor = [&](int number) { return DatedCopyName(path, folder, now, number); };
  if (!CopyUnderFreeName(path, nameFor, &copy)) {
    return Fail(CDD_EXIT_ACCESS,
                "impossible de copier " + SaidName(path) + " dans " + SaidName(copy));
  }
  WriteOut("copie vérifiée : " + SaidName(copy) + "\n");
  return CDD_EXIT_DONE;
}
