// delete: CDs named by their numbers or names leave the catalogue; the version kept before the
// write holds them, and the message says how restore brings them back.
#include <algorithm>

#include "commands/cd_choice.h"
#include "commands/command.h"
#include "commands/edit_steps.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

// Where the CDs went: the version kept, and the restore that gives them back, by their numbers
// in it, which are those they had.
std::string WayBack(const std::string &path, const std::vector<size_t> &chosen,
                    const std::string &kept) {
  if (kept.empty()) return " ; aucune version n'a pu être gardée avant l'écriture";
  std::string numbers;
  for (size_t i : chosen) numbers += " " + std::to_string(i + 1);
  return " ; l'ancien catalogue est gardé comme version 1 (" + SaidName(kept) +
         ") : « korvalith-cdd restore " + SaidName(path) + " 1 --cd" + numbers + " » " +
         (chosen.size() == 1 ? "le remet" : "les remet");
}

int RunDelete(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  DataFile file;
  std::vector<CdRecord> records;
  if (int failed = ReadCatalogueToEdit(path, false, &file, &records)) return failed;
  std::vector<size_t> chosen;
  for (size_t i = 1; i < invocation.arguments.size(); i++) {
    size_t index = 0;
    if (int failed = ChooseCd(records, invocation.arguments[i], kNothingChanged, &index)) {
      return failed;
    }
    if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) chosen.push_back(index);
  }
  std::sort(chosen.begin(), chosen.end());
  std::vector<CdLine> lines;
  std::vector<CdRecord> kept;
  for (size_t i = 0; i < records.size(); i++) {
    if (std::binary_search(chosen.begin(), chosen.end(), i)) {
      lines.push_back({"supprimé", records[i], i});
    } else {
      kept.push_back(records[i]);
    }
  }
  std::string version;
  if (int failed = SaveRecords(file, kept, "", &version)) return failed;
  WriteOut(CdLines(lines));
  WriteDone(CountOf(chosen.size(), "CD supprimé", "CD supprimés") + CatalogueCount(kept) +
            WayBack(path, chosen, version) + "\n");
  return CDD_EXIT_DONE;
}

}  // namespace

extern const CommandSpec kDeleteCommand = {
    "delete", "FICHIER CD...",
    2,        kAnyNumber,
    0,        "supprime les CD nommés (numéro ou nom), gardés dans une version que restore remet",
    RunDelete};
