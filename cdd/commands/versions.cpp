// versions: the versions kept of a data file, newest first, each with its date and time, its
// number of CDs and what changed from it to the next state (the next version, or the file now).
#include "commands/command.h"
#include "files/data_file_access.h"
#include "files/version_files.h"
#include "formats/catalogue_changes.h"
#include "record_texts.h"
#include "text/listing_rows.h"
#include "text/standard_streams.h"
#include "text/text_table.h"

namespace {

// Names listed in a change before the rest is only counted.
const size_t kNamesShown = 3;

// A state of the catalogue as read: its CDs, unless it is no catalogue.
struct State {
  bool readable;
  bool catalogue;
  bool damaged;
  std::vector<CdRecord> records;
};

State StateOf(const DataFile &file) {
  const DataFileJudgement &judgement = file.judgement;
  return {true, judgement.kind != DATA_FILE_FOREIGN, judgement.kind == DATA_FILE_DAMAGED,
          judgement.taken};
}

// "Abbey Road, Kind of Blue, Photos et 2 autres".
std::string NamesOf(const std::vector<CdRecord> &records, const std::vector<size_t> &indexes) {
  std::string names;
  for (size_t i = 0; i < indexes.size() && i < kNamesShown; i++) {
    names += (i == 0 ? "" : ", ") + SaidData(RecordString(records[indexes[i]], RECORD_TEXT_NAME));
  }
  if (indexes.size() > kNamesShown) {
    size_t others = indexes.size() - kNamesShown;
    names += " et " + CountOf(others, "autre", "autres");
  }
  return names;
}

std::vector<size_t> NewIndexes(const std::vector<ChangedCd> &cds) {
  std::vector<size_t> indexes;
  for (const ChangedCd &cd : cds) indexes.push_back(cd.newIndex);
  return indexes;
}

// "+2 CD : A, B ; -1 CD : Kind of Blue ; 3 CD modifiés : C, D, E".
std::string ChangesText(const State &from, const State &to) {
  if (!from.readable || !from.catalogue || !to.readable) return "";
  if (!to.catalogue) return "remplacé par un fichier qui n'est pas un catalogue";
  CatalogueChanges changes = CompareCatalogues(from.records, to.records);
  if (NoChange(changes)) return "mêmes CD";
  std::vector<std::string> parts;
  if (!changes.added.empty()) {
    parts.push_back("+" + std::to_string(changes.added.size()) +
                    " CD : " + NamesOf(to.records, changes.added));
  }
  if (!changes.removed.empty()) {
    parts.push_back("-" + std::to_string(changes.removed.size()) +
                    " CD : " + NamesOf(from.records, changes.removed));
  }
  if (!changes.changed.empty()) {
    parts.push_back(CountOf(changes.changed.size(), "CD modifié", "CD modifiés") + " : " +
                    NamesOf(to.records, NewIndexes(changes.changed)));
  }
  if (!changes.moved.empty()) {
    parts.push_back(CountOf(changes.moved.size(), "CD déplacé", "CD déplacés") + " : " +
                    NamesOf(to.records, NewIndexes(changes.moved)));
  }
  std::string text;
  for (const std::string &part : parts) text += (text.empty() ? "" : " ; ") + part;
  return text;
}

// A damaged original says so whatever its bytes hold now: it is what the file was.
std::string CountText(const State &state, const Version &version) {
  std::string kind = IsDamagedOriginal(version) ? std::string(", ") + kDamagedOriginalWords : "";
  if (!state.readable) return "illisible" + kind;
  if (!state.catalogue) return "pas un catalogue" + kind;
  if (kind.empty() && state.damaged) kind = ", endommagé";
  return CountOf(state.records.size(), "CD", "CD") + kind;
}

bool AnyDamagedOriginal(const std::vector<Version> &versions) {
  for (const Version &version : versions) {
    if (IsDamagedOriginal(version)) return true;
  }
  return false;
}

std::string Heading(const std::string &path, size_t count, bool fileThere) {
  std::string heading = CountOf(count, "version", "versions") + " de " + SaidName(path) + " dans " +
                        SaidVersionFolder(path) +
                        (count > 1 ? ", la plus récente d'abord, avec ce qui a changé après chacune"
                                   : ", avec ce qui a changé après elle");
  if (!fileThere) heading += " (" + SaidName(path) + " n'existe plus)";
  return heading + " :\n";
}

// A damaged original comes back as it was, which only the repair then takes further.
std::string Hint(const std::string &path, bool damagedOriginal) {
  std::string name = SaidName(path);
  std::string hint = "« korvalith-cdd diff " + name + "@N " + name +
                     " » montre le détail ; « korvalith-cdd restore " + name +
                     " N » remet la version N.\n";
  if (!damagedOriginal) return hint;
  return hint + "Un original endommagé revient tel quel, octet pour octet ; « korvalith-cdd " +
         "check --repair " + name + " » en reprend ensuite tout ce qui peut l'être.\n";
}

int RunVersions(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  DataFile now;
  if (int failed = ReadDataFile(path, true, &now)) return failed;
  std::vector<Version> versions = VersionsOf(path);
  if (versions.empty()) {
    if (!now.exists) return Fail(CDD_EXIT_ACCESS, "fichier introuvable : " + SaidName(path));
    WriteOut("aucune version de " + SaidName(path) + " : elles sont gardées dans " +
             SaidVersionFolder(path) + " à chaque enregistrement qui change le fichier\n");
    return CDD_EXIT_DONE;
  }
  int exitCode = CDD_EXIT_DONE;
  State next = StateOf(now);
  std::vector<Utf8Row> rows;
  for (size_t i = 0; i < versions.size(); i++) {
    DataFile file;
    State state = {false, false, false, {}};
    if (ReadDataFile(versions[i].path, false, &file) == 0) {
      state = StateOf(file);
    } else {
      exitCode = CDD_EXIT_ACCESS;
    }
    rows.push_back({std::to_string(i + 1), VersionTime(versions[i]), CountText(state, versions[i]),
                    ChangesText(state, next)});
    next = state;
  }
  std::string out = Heading(path, versions.size(), now.exists);
  for (const std::string &line : AlignedLines(rows)) out += line + "\n";
  WriteOut(out + Hint(path, AnyDamagedOriginal(versions)));
  return exitCode;
}

}  // namespace

extern const CommandSpec kVersionsCommand = {
    "versions",
    "FICHIER",
    1,
    1,
    0,
    "les versions gardées du fichier, la plus récente d'abord, et ce qui a changé après",
    RunVersions};
