// diff: what changed between two catalogues, each a data file or a version of one: the CDs
// removed, added, and changed with each changed field, old and new. As diff, 0 when they hold
// the same CDs in the same order, 1 when they differ, 2 on an error.
#include "commands/command.h"
#include "field_labels.h"
#include "files/version_files.h"
#include "formats/catalogue_changes.h"
#include "formats/field_changes.h"
#include "record_texts.h"
#include "text/listing_rows.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

const int kDiffDifferent = 1;

// "QZT.cdd@1 (version du 02/01/2027 14:30:15, 3 CD)", "..., original endommagé, 3 CD)".
std::string Described(const CatalogueRead &read) {
  std::string count = CountOf(read.file.judgement.taken.size(), "CD", "CD");
  if (!read.isVersion) return SaidName(read.label) + " (" + count + ")";
  std::string kind =
      IsDamagedOriginal(read.version) ? std::string(kDamagedOriginalWords) + ", " : "";
  return SaidName(read.label) + " (version du " + VersionTime(read.version) + ", " + kind + count +
         ")";
}

std::string Number(size_t index) { return std::to_string(index + 1); }

std::string NameOf(const CdRecord &record) {
  return SaidData(RecordString(record, RECORD_TEXT_NAME));
}

// "1 CD supprimé, 2 ajoutés, 1 modifié": the first count says what it counts.
std::string Summary(const CatalogueChanges &changes) {
  struct Count {
    size_t count;
    const char *singular, *plural;
  } counts[] = {{changes.removed.size(), "supprimé", "supprimés"},
                {changes.added.size(), "ajouté", "ajoutés"},
                {changes.changed.size(), "modifié", "modifiés"},
                {changes.moved.size(), "déplacé", "déplacés"}};
  std::string summary;
  for (const Count &c : counts) {
    if (c.count == 0) continue;
    std::string what = summary.empty() ? "CD " : "";
    summary += (summary.empty() ? "" : ", ") + CountOf(c.count, what + c.singular, what + c.plural);
  }
  return summary.empty() ? "aucune différence" : summary;
}

std::string Listed(const CatalogueChanges &changes, const std::vector<CdRecord> &old,
                   const std::vector<CdRecord> &now) {
  std::string text;
  for (size_t i : changes.removed) text += "- " + Number(i) + "  " + NameOf(old[i]) + "\n";
  for (size_t i : changes.added) text += "+ " + Number(i) + "  " + NameOf(now[i]) + "\n";
  for (const ChangedCd &cd : changes.changed) {
    text += "~ " + Number(cd.newIndex) + "  " + NameOf(now[cd.newIndex]) + "\n";
    for (int field : cd.fields) text += FieldChange(old[cd.oldIndex], now[cd.newIndex], field);
  }
  for (const ChangedCd &cd : changes.moved) {
    text += "~ " + Number(cd.newIndex) + "  " + NameOf(now[cd.newIndex]) +
            " (déplacé, autrefois n° " + Number(cd.oldIndex) + ")\n";
  }
  return text;
}

int RunDiff(const Invocation &invocation) {
  CatalogueRead old, now;
  // Whatever keeps a catalogue from being read is an error here: 1 says that they differ.
  if (ReadCatalogueNamed(invocation.arguments[0], &old) != 0) return CDD_EXIT_ACCESS;
  if (ReadCatalogueNamed(invocation.arguments[1], &now) != 0) return CDD_EXIT_ACCESS;
  const std::vector<CdRecord> &oldCds = old.file.judgement.taken;
  const std::vector<CdRecord> &newCds = now.file.judgement.taken;
  CatalogueChanges changes = CompareCatalogues(oldCds, newCds);
  WriteOut(Described(old) + " -> " + Described(now) + " : " + Summary(changes) + "\n" +
           Listed(changes, oldCds, newCds));
  return NoChange(changes) ? CDD_EXIT_DONE : kDiffDifferent;
}

}  // namespace

extern const CommandSpec kDiffCommand = {
    "diff", "ANCIEN NOUVEAU",
    2,      2,
    0,      "ce qui a changé entre deux catalogues, chacun un FICHIER ou FICHIER@N (sa version N)",
    RunDiff};
