// add: a new CD at the end of the catalogue, the user's own unless --a-moi non.
#include "commands/cd_choice.h"
#include "commands/command.h"
#include "commands/edit_steps.h"

namespace {

int RunAdd(const Invocation &invocation) {
  if (int failed = RequireName(invocation.fields, "add")) return failed;
  DataFile file;
  std::vector<CdRecord> records;
  if (int failed = ReadCatalogueToEdit(invocation.arguments[0], true, &file, &records)) {
    return failed;
  }
  if (int failed = AppendCd(invocation.fields, 0, &records)) return failed;
  size_t index = records.size() - 1;
  return StoreEdit(file, records, CdLines({{"ajouté", records[index], index}}),
                   "CD " + NumberAndName(records, index) + " ajouté" + CatalogueCount(records));
}

}  // namespace

extern const CommandSpec kAddCommand = {
    "add", "FICHIER --nom NOM", 1, 1, OPTION_FIELDS, "ajoute un CD à la fin du catalogue", RunAdd};
