// restore: a version of the data file becomes the catalogue again, or with --cd only some of
// its CDs are added to the catalogue; either way the catalogue in place is kept as a version
// first, as by every command that changes the file.
#include <algorithm>

#include "commands/command.h"
#include "files/data_file_access.h"
#include "files/input_files.h"
#include "files/version_files.h"
#include "program_arguments.h"
#include "record_texts.h"
#include "text/listing_rows.h"
#include "text/messages.h"
#include "text/standard_streams.h"
#include "text/text_codec.h"
#include "text/text_fold.h"

namespace {

const char kNothingRestored[] = " ; rien n'a été remis";

std::string VersionSaid(int number, const Version &version) {
  return "la version " + std::to_string(number) + " du " + VersionTime(version);
}

// Where the catalogue that the restore replaced went: the newest version, when one was kept.
// None was when the file in place did not change, or when it could not be kept.
std::string WhereTheFormerWent(const DataFile &file, const std::string &kept) {
  if (!kept.empty()) return " ; le catalogue d'avant est gardé comme version 1";
  std::string written;
  bool tooLong = false;
  if (file.exists && (ReadInput(file.path, kInputLimit, &written, &tooLong) != INPUT_READ ||
                      written != file.bytes)) {
    return " ; le catalogue d'avant n'a pas pu être gardé comme version";
  }
  return "";
}

// The version's CDs as the program's load takes them; a damaged version gives what the load
// takes, and stays whole among the versions.
int ReadVersionCds(const std::string &path, int number, const Version &version,
                   std::vector<CdRecord> *records) {
  DataFile file;
  if (int failed = ReadDataFile(version.path, false, &file)) return failed;
  std::string said = VersionSaid(number, version) + " de " + SaidName(path);
  if (file.judgement.kind == DATA_FILE_FOREIGN) {
    return Fail(CDD_EXIT_DATA,
                said + " n'est pas un fichier de catalogue de Korvalith" + kNothingRestored);
  }
  if (file.judgement.kind == DATA_FILE_DAMAGED) {
    WriteError(said +
               " est endommagée : seul ce que le programme en lit est repris ; elle reste "
               "entière parmi les versions");
  }
  *records = file.judgement.taken;
  return 0;
}

// The CDs of the version that the words name, each once, in the order named: a number from 1
// is the CD at that place, anything else the CD of that name, blind to case and accents. Every
// word that names none, or several, is said.
int SelectCds(const std::vector<CdRecord> &cds, const std::vector<std::string> &words,
              const std::string &said, std::vector<size_t> *chosen) {
  std::vector<std::string> problems;
  for (const std::string &word : words) {
    std::vector<size_t> matches;
    int number = VersionNumber(word);
    if (number > 0) {
      if (static_cast<size_t>(number) <= cds.size()) matches.push_back(number - 1);
      if (matches.empty()) {
        problems.push_back("pas de CD numéro " + word + " (elle en compte " +
                           std::to_string(cds.size()) + ")");
        continue;
      }
    } else {
      std::string cp1252;
      bool hasForm = Utf8ToCp1252(Utf8OfArgument(word), &cp1252) == CONVERSION_DONE;
      for (size_t i = 0; i < cds.size() && hasForm; i++) {
        if (FoldText(RecordString(cds[i], RECORD_TEXT_NAME)) == FoldText(cp1252)) {
          matches.push_back(i);
        }
      }
    }
    if (matches.empty()) {
      problems.push_back("aucun CD ne s'appelle « " + SaidName(word) + " »");
    } else if (matches.size() > 1) {
      std::string numbers;
      for (size_t i : matches) numbers += (numbers.empty() ? "" : ", ") + std::to_string(i + 1);
      problems.push_back(std::to_string(matches.size()) + " CD s'appellent « " + SaidName(word) +
                         " » (numéros " + numbers + ") : donnez le numéro du bon");
    } else if (std::find(chosen->begin(), chosen->end(), matches[0]) == chosen->end()) {
      chosen->push_back(matches[0]);
    }
  }
  if (problems.empty()) return 0;
  std::string message = said + " : ";
  for (size_t i = 0; i < problems.size(); i++) message += (i == 0 ? "" : " ; ") + problems[i];
  return Fail(CDD_EXIT_DATA, message + kNothingRestored);
}

// Only a catalogue that the load takes whole is added to, as by import.
int RefuseToAddTo(const DataFile &file) {
  if (file.judgement.kind == DATA_FILE_FOREIGN) {
    return Fail(CDD_EXIT_DATA, NotACatalogue(file) + kNothingRestored);
  }
  if (file.judgement.kind == DATA_FILE_DAMAGED) {
    return Fail(CDD_EXIT_DATA, SaidName(file.path) + " est endommagé (" +
                                   file.judgement.findings[0] +
                                   ") ; réparez-le d'abord avec « korvalith-cdd check --repair », "
                                   "ou remettez une version entière" +
                                   kNothingRestored);
  }
  return 0;
}

int RestoreCds(const DataFile &file, int number, const Version &version,
               const std::vector<CdRecord> &cds, const std::vector<std::string> &words) {
  if (int failed = RefuseToAddTo(file)) return failed;
  std::vector<size_t> chosen;
  if (int failed = SelectCds(cds, words, VersionSaid(number, version), &chosen)) return failed;
  std::vector<CdRecord> records = file.judgement.taken;
  if (records.size() + chosen.size() > MAX_CDS) {
    return Fail(CDD_EXIT_DATA, CatalogueOverfull() + kNothingRestored);
  }
  std::vector<std::string> names;
  for (size_t i : chosen) {
    records.push_back(cds[i]);
    names.push_back(SaidData(RecordString(cds[i], RECORD_TEXT_NAME)));
  }
  std::string kept;
  if (int failed = SaveRecords(file, records, "", &kept)) return failed;
  std::string listed;
  for (const std::string &name : names) listed += (listed.empty() ? "" : ", ") + name;
  WriteOut(CountOf(chosen.size(), "CD repris", "CD repris") + " de " +
           VersionSaid(number, version) + " : " + listed + " ; le catalogue en compte " +
           std::to_string(records.size()) + WhereTheFormerWent(file, kept) + "\n");
  return CDD_EXIT_DONE;
}

int RestoreWhole(const DataFile &file, int number, const Version &version,
                 const std::vector<CdRecord> &cds) {
  std::string kept;
  if (int failed = SaveRecords(file, cds, "", &kept)) return failed;
  std::string said = VersionSaid(number, version) + " (" + CountOf(cds.size(), "CD", "CD") + ")";
  std::string where = WhereTheFormerWent(file, kept);
  if (file.exists && where.empty()) {
    WriteOut(SaidName(file.path) + " : " + said + " était déjà le catalogue\n");
  } else {
    WriteOut(SaidName(file.path) + " : " + said + " est de nouveau le catalogue" + where + "\n");
  }
  return CDD_EXIT_DONE;
}

// A damaged original becomes the data file again byte for byte, as it was before a smaller
// table took its place: all that the repair can take back from it is there again.
int RestoreOriginal(const DataFile &file, int number, const Version &version) {
  DataFile original;
  if (int failed = ReadDataFile(version.path, false, &original)) return failed;
  std::string said = VersionSaid(number, version) + " (" + kDamagedOriginalWords + ")";
  if (original.tooLong) {
    return Fail(CDD_EXIT_DATA, said + " de " + SaidName(file.path) +
                                   " ne peut être remise telle quelle (" + OverInputLimit() + ")" +
                                   kNothingRestored);
  }
  std::string kept;
  if (int failed = SaveBytes(file, original.bytes, &kept)) return failed;
  std::string where = WhereTheFormerWent(file, kept);
  std::string name = SaidName(file.path);
  if (file.exists && where.empty()) {
    WriteOut(name + " : " + said + " était déjà le catalogue, tel quel\n");
  } else {
    WriteOut(name + " : " + said + " est de nouveau le catalogue, tel quel" + where +
             " ; « korvalith-cdd check --repair " + name +
             " » en reprend tout ce qui peut l'être\n");
  }
  return CDD_EXIT_DONE;
}

int RunRestore(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  std::vector<std::string> words(invocation.arguments.begin() + 2, invocation.arguments.end());
  if (invocation.cds == words.empty()) {
    return Fail(CDD_EXIT_ACCESS, invocation.cds ? "--cd attend les CD à reprendre, par leur "
                                                  "numéro dans la version ou leur nom"
                                                : "les CD à reprendre vont après --cd");
  }
  int number = VersionNumber(invocation.arguments[1]);
  if (number == 0) {
    return Fail(CDD_EXIT_ACCESS, "numéro de version attendu (1 pour la plus récente) : " +
                                     SaidName(invocation.arguments[1]));
  }
  // Held first, so that no Korvalith saves the file between this read and the write.
  DataFile file;
  if (int failed = ReadDataFileToWrite(path, true, &file)) return failed;
  Version version;
  if (int failed = FindVersion(path, number, &version)) return failed;
  if (!invocation.cds && IsDamagedOriginal(version)) return RestoreOriginal(file, number, version);
  std::vector<CdRecord> cds;
  if (int failed = ReadVersionCds(path, number, version, &cds)) return failed;
  if (invocation.cds) return RestoreCds(file, number, version, cds, words);
  return RestoreWhole(file, number, version, cds);
}

}  // namespace

extern const CommandSpec kRestoreCommand = {
    "restore",
    "FICHIER N [--cd CD...]",
    2,
    kAnyNumber,
    OPTION_CD,
    "la version N redevient le catalogue ; --cd : seulement ces CD (numéro ou nom), ajoutés",
    RunRestore};
