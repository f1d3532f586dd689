// list: one aligned line a CD.
#include "commands/command.h"
#include "files/data_file_access.h"
#include "text/listing_rows.h"
#include "text/standard_streams.h"
#include "text/text_table.h"

namespace {

int RunList(const Invocation &invocation) {
  DataFile file;
  if (int failed = ReadForShowing(invocation.arguments[0], &file)) return failed;
  const std::vector<CdRecord> &records = file.judgement.taken;
  std::vector<Utf8Row> rows;
  // ListRow takes the index from 0, the CD's place in the records as loaded.
  for (size_t i = 0; i < records.size(); i++) rows.push_back(ListRow(records[i], i));
  std::string out;
  // Every row is gathered before alignment, since a column's width depends on all its cells; an
  // empty catalogue adds no line here.
  for (const std::string &line : AlignedLines(rows)) out += line + "\n";
  WriteOut(out);
  return ShownExit(file);
}

}  // namespace

extern const CommandSpec kListCommand = {
    "list", "FICHIER", 1, 1, 0, "liste les CD : numéro, nom, à moi ou pas, prêt ou emprunt",
    RunList};
