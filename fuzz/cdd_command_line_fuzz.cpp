// Whole command lines of korvalith-cdd, run in the fuzzer's own process over files that the
// input lays out in a folder of the process's own, under a small fixed set of names: each a
// catalogue of up to 300 CDs, sound or damaged (more than 300 whole records after its count
// among the damages), an export of one, a Discogs collection, any bytes, a file at the 16 MiB
// limit or past it (sparse), a folder or a FIFO, or nothing. Then a command
// line of every command and option, names among those, values and words of the input's own,
// run in that folder, which no word can leave; standard input is one of the files; and one
// file call may be made to fail. After each run:
// - the exit code is one of the documented ones;
// - standard error is lines of "korvalith-cdd : " and a message, at least one for a failure,
//   and what the program writes is strict UTF-8 without control characters;
// - a refused or failed command (exit 2) changes nothing but the versions that a save kept
//   before its replacement failed; no file beside and no lock is left;
// - a file changes only as a command that writes it may change it: an export or a report
//   where no catalogue was (nor, without --force, a file of another kind, which it then keeps
//   as OUT.bak), a data file only by an import, a repair, a restore or an editing command
//   (edit, lend, borrow, return, add, delete), and then one that the
//   judgement calls sound, without a remark, of at most 300 CDs, an import's after the CDs it
//   had; a copy (backup, .bak) and a version are the original byte for byte.
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cdd_fuzz_support.h"
#include "commands/command_line.h"
#include "cp1252_text.h"
#include "data_file_judgement.h"
#include "file_ops.h"
#include "files/input_files.h"
#include "formats/catalogue_csv.h"
#include "formats/report_html.h"
#include "fuzz_support.h"

#ifndef O_BINARY
#define O_BINARY 0
#endif

// The sanitizers' reports go to the real standard error, not to the file that a run's own
// standard error goes to.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define KORVALITH_SANITIZER_REPORTS 1
#endif
#endif

namespace fs = std::filesystem;

namespace {

const char *const kNames[] = {"QZT.cdd",    "autre.cdd", "in.csv",
                              "sortie.csv", "page.html", "copies"};
const size_t kNameCount = sizeof kNames / sizeof kNames[0];

enum FileKind {
  KIND_NONE,
  KIND_BYTES,
  KIND_CATALOGUE,
  KIND_DAMAGED_CATALOGUE,
  KIND_EXPORT,
  KIND_DISCOGS,
  KIND_AT_THE_LIMIT,
  KIND_FOLDER,
  KIND_FIFO,
  KIND_COUNT
};

fs::path RunFolder(void) { return fs::path(FuzzFolder()) / "run"; }

std::string PathOf(const char *name) { return (RunFolder() / name).string(); }

std::string Catalogue(FuzzInput *in, size_t *count) {
  *count = TakeCount(in, MAX_CDS);
  return FuzzDataFile(FuzzRecords(*count, TakeByte(in)), static_cast<int32_t>(*count));
}

// One of the damages that the judgement tells of, to a catalogue of the input's.
std::string DamagedCatalogue(FuzzInput *in) {
  size_t count = 0;
  std::string bytes = Catalogue(in, &count);
  switch (TakeByte(in) % 6) {
    case 0:
      bytes[12] = static_cast<char>(count + 1);  // more announced than held
      break;
    case 1:
      bytes[12] = 0x2d, bytes[13] = 0x01;  // 301
      break;
    case 2:
      bytes.resize(bytes.size() - TakeNumber(in, bytes.size() - 1));  // cut anywhere
      break;
    case 3:
      bytes += TakeBytes(in, TakeByte(in) % 64);  // bytes after the last record
      break;
    case 4:
      // Whole records after the count, more than the table holds when the input says so.
      bytes += FuzzDataFile(FuzzRecords(TakeCount(in, MAX_CDS), 7), 0).substr(16);
      break;
    default:
      if (count > 0) bytes[16] = 2, bytes[20] = 5;  // values the program never writes
  }
  return bytes;
}

std::string Export(FuzzInput *in) {
  static const CsvFormat kFormats[] = {{';', CSV_ENCODING_UTF8},
                                       {',', CSV_ENCODING_UTF8},
                                       {'\t', CSV_ENCODING_CP1252},
                                       {';', CSV_ENCODING_CP1252}};
  size_t count = TakeCount(in, MAX_CDS);
  std::vector<CdRecord> records = FuzzRecords(count, TakeByte(in));
  uint8_t choice = TakeByte(in);
  std::string csv, problem;
  if (!CatalogueToCsv(records, kFormats[choice % 4], &csv, &problem)) return problem;
  if (choice & 4) {
    // Line ends as old Mac programs write them.
    std::string mac;
    for (size_t i = 0; i < csv.size(); i++) {
      if (csv.compare(i, 2, "\r\n") != 0) mac += csv[i];
    }
    return mac;
  }
  return csv;
}

std::string Discogs(FuzzInput *in) {
  std::string csv =
      "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,"
      "Date Added,Collection Media Condition,Collection Sleeve Condition,Collection Notes\r\n";
  static const char *const kFormats[] = {
      "CD, Album", "2xCD, Comp", "Vinyl, LP", "CDr", "Box Set, Comp + 3xCD, Album", "Cass"};
  static const char *const kFolders[] = {"Jazz", "Rock", "Uncategorized"};
  size_t rows = TakeCount(in, MAX_CDS + 1);
  for (size_t i = 0; i < rows; i++) {
    uint8_t pick = TakeByte(in);
    csv += "CAT " + std::to_string(i) + ",Artiste (" + std::to_string(pick % 3) + "),\"Titre " +
           std::to_string(i) + "\",Label,\"" + kFormats[pick % 6] + "\",,2001,1," +
           kFolders[pick % 3] + ",2024-01-01,,,\"" + (pick & 0x80 ? "note\nsur deux" : "") +
           "\"\r\n";
  }
  return csv + TakeBytes(in, TakeByte(in) % 64);
}

void LayOutFile(const char *name, FuzzInput *in) {
  std::string path = PathOf(name);
  size_t count = 0;
  switch (TakeByte(in) % KIND_COUNT) {
    case KIND_NONE:
      return;
    case KIND_BYTES:
      return WriteBytes(path, TakeBytes(in, TakeNumber(in, 65536)));
    case KIND_CATALOGUE:
      return WriteBytes(path, Catalogue(in, &count));
    case KIND_DAMAGED_CATALOGUE:
      return WriteBytes(path, DamagedCatalogue(in));
    case KIND_EXPORT:
      return WriteBytes(path, Export(in));
    case KIND_DISCOGS:
      return WriteBytes(path, Discogs(in));
    case KIND_AT_THE_LIMIT: {
      // What it begins with must not matter: a catalogue's start, or nothing. At the limit,
      // one byte past it, or far past it, mostly holes.
      static const uintmax_t kSizes[] = {kInputLimit, kInputLimit + 1, uintmax_t(2) << 30};
      WriteBytes(path, TakeByte(in) % 2 ? Catalogue(in, &count) : std::string());
      fs::resize_file(path, kSizes[TakeByte(in) % 3]);
      return;
    }
    case KIND_FOLDER:
      fs::create_directory(path);
      return;
    case KIND_FIFO:
#ifndef _WIN32
      Check(mkfifo(path.c_str(), 0644) == 0, "a FIFO can be made");
#endif
      return;
  }
}

// A word of the input's own, which names no file outside the run's folder, the current folder
// while the command runs: no folder separator, no drive, no "..", no NUL.
std::string OwnWord(std::string word) {
  word.erase(std::remove(word.begin(), word.end(), '\0'), word.end());
  for (char &c : word) {
    if (c == '/' || c == '\\' || c == ':') c = '_';
  }
  return word == ".." ? "_" : word;
}

// The words of the command line: a command, then options, values, names and words.
std::vector<std::string> CommandLine(FuzzInput *in) {
  static const char *const kCommands[] = {"list",    "find",   "loans",  "export",   "report",
                                          "import",  "check",  "backup", "versions", "diff",
                                          "restore", "edit",   "lend",   "borrow",   "return",
                                          "add",     "delete", "--help", "-h",       "lister"};
  static const char *const kOptions[] = {"--separator",
                                         "--encoding",
                                         "--repair",
                                         "--replace",
                                         "--force",
                                         "--today",
                                         "--older-than",
                                         "--discogs",
                                         "--all-formats",
                                         "--folder",
                                         "--skip",
                                         "--new-only",
                                         "--cd",
                                         "--nom",
                                         "--description",
                                         "--capacité",
                                         "--emprunteur",
                                         "--preteur",
                                         "--prêté-le",
                                         "--a-moi",
                                         "--to",
                                         "--from",
                                         "--date",
                                         "--remove",
                                         "--help",
                                         "-h",
                                         "--",
                                         "-x",
                                         "--separator=tab",
                                         "--encoding=cp1252",
                                         "--today=2026-12-21",
                                         "--bogus",
                                         "--repair=oui"};
  static const char *const kValues[] = {
      "tab", ";",    ",",       "utf-8", "cp1252",     "latin9", "2026-12-21", "2024-02-30",
      "30",  "0",    "9999999", "Jazz",  "Rock",       "blue",   "Études",     "Noe\u0308l",
      "'",   "-12-", "",        "-",     "absent.cdd", "1",      "2",          "QZT.cdd@1"};
  std::vector<std::string> words = {"korvalith-cdd"};
  size_t count = TakeByte(in) % 8;
  if (count > 0) words.push_back(kCommands[TakeByte(in) % (sizeof kCommands / sizeof *kCommands)]);
  for (size_t i = 1; i < count; i++) {
    uint8_t pick = TakeByte(in);
    switch (pick % 4) {
      case 0:
        words.push_back(PathOf(kNames[(pick / 4) % kNameCount]));
        break;
      case 1:
        words.push_back(kOptions[(pick / 4) % (sizeof kOptions / sizeof *kOptions)]);
        break;
      case 2:
        words.push_back(kValues[(pick / 4) % (sizeof kValues / sizeof *kValues)]);
        break;
      default:
        words.push_back(OwnWord(TakeBytes(in, TakeByte(in) % 32)));
    }
  }
  return words;
}

// More than any file that a command writes: a catalogue of 300 CDs, its export or its report.
const uintmax_t kLargestWritten = 4 * 1024 * 1024;

// What the folder holds: each name with its bytes ("<folder>" for a folder, "<other>" for a
// FIFO). A file larger than any that a command writes, which only the input lays out or a copy
// makes of one: up to the input limit by its size and a hash of its bytes, which a copy has
// too; past the limit, where nothing reads it, by its size and its time.
typedef std::map<std::string, std::string> FolderState;

// A hash of the file's bytes, a piece at a time, by the standard library's own hash, which is
// not instrumented: a file at the limit is 16 MiB.
std::string HashOf(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  static char piece[1 << 16];
  size_t hash = 0;
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    std::string_view read(piece, static_cast<size_t>(in.gcount()));
    hash = hash * 1099511628211ull ^ std::hash<std::string_view>()(read);
  }
  return std::to_string(hash);
}

FolderState StateOf(void) {
  FolderState state;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(RunFolder())) {
    std::string name = fs::relative(entry.path(), RunFolder()).generic_string();
    if (entry.is_directory()) {
      state[name] = "<folder>";
    } else if (!entry.is_regular_file()) {
      state[name] = "<other>";
    } else if (entry.file_size() > kInputLimit) {
      state[name] = "<past the limit " + std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count()) + ">";
    } else if (entry.file_size() > kLargestWritten) {
      state[name] =
          "<large " + std::to_string(entry.file_size()) + " " + HashOf(entry.path().string()) + ">";
    } else {
      state[name] = ReadWhole(entry.path().string());
    }
  }
  return state;
}

// The bytes of a file of the folder, as its state holds them or, for a large one, as it is
// now: a backup's copy of an input at the limit, to judge.
std::string BytesOf(const std::string &name, const std::string &state) {
  if (state.compare(0, 7, "<large ") != 0) return state;
  return ReadWhole((RunFolder() / name).string());
}

struct Captured {
  int exitCode;
  std::string out, err;
};

// Points the standard stream at the file, or back where it was; the descriptor it had.
int Redirect(int descriptor, const std::string &path, int flags) {
  int saved = dup(descriptor);
  int file = open(path.c_str(), flags | O_BINARY, 0644);
  Check(saved >= 0 && file >= 0, "a standard stream can be redirected");
  dup2(file, descriptor);
  close(file);
  return saved;
}

void Restore(int descriptor, int saved) {
  dup2(saved, descriptor);
  close(saved);
}

// A standard stream's text as UTF-8 with LF line ends: what the program wrote natively; on
// Windows, where a file receives Windows-1252 with CR LF, that text converted.
std::string AsWritten(const std::string &bytes) {
#ifdef _WIN32
  std::string lines, utf8;
  for (size_t i = 0; i < bytes.size(); i++) {
    if (bytes.compare(i, 2, "\r\n") != 0) lines += bytes[i];
  }
  Cp1252ToUtf8(lines, &utf8);
  return utf8;
#else
  return bytes;
#endif
}

Captured Run(std::vector<std::string> words, const std::string &input) {
  std::string out = FuzzFile("stdout"), err = FuzzFile("stderr");
  fflush(stdout);
  fflush(stderr);
  int savedIn = Redirect(0, input, O_RDONLY);
  int savedOut = Redirect(1, out, O_WRONLY | O_CREAT | O_TRUNC);
  int savedErr = Redirect(2, err, O_WRONLY | O_CREAT | O_TRUNC);
  clearerr(stdin);
  std::vector<char *> argv;
  for (std::string &word : words) argv.push_back(&word[0]);
  argv.push_back(NULL);
  fs::path saved = fs::current_path();
  fs::current_path(RunFolder());
  int exitCode = RunCommandLine(static_cast<int>(words.size()), argv.data());
  fs::current_path(saved);
  fflush(stdout);
  fflush(stderr);
  Restore(0, savedIn);
  Restore(1, savedOut);
  Restore(2, savedErr);
  clearerr(stdin);
  clearerr(stdout);
  clearerr(stderr);
  ClearFileFaults();
  return Captured{exitCode, AsWritten(ReadWhole(out)), AsWritten(ReadWhole(err))};
}

bool EndsWith(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Has(const std::vector<std::string> &words, const char *word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

void CheckStreams(const std::vector<std::string> &words, const Captured &run) {
  Check(run.exitCode >= 0 && run.exitCode <= 3, "the exit code is 0, 1, 2 or 3");
  Check(run.exitCode != 3 || run.err.find("mais c'est fait") != std::string::npos,
        "exit 3 says that the change was made");
  Check(run.exitCode != 2 || !run.err.empty(), "a failure says why on standard error");
  Check(run.err.empty() || EndsWith(run.err, "\n"), "standard error ends its last line");
  for (size_t at = 0; at < run.err.size();) {
    size_t end = run.err.find('\n', at);
    std::string line = run.err.substr(at, end - at);
    Check(line.compare(0, 16, "korvalith-cdd : ") == 0 && line.size() > 16,
          "each line of standard error is the program's name and a message");
    Check(IsStrictUtf8(line, false), "standard error is UTF-8 without control characters");
    at = end + 1;
  }
  // An export or a report to "-" writes its file's own bytes there.
  bool rawOut =
      (words.size() > 1 && (words[1] == "export" || words[1] == "report")) && Has(words, "-");
  Check(rawOut || IsStrictUtf8(run.out, false),
        "standard output is UTF-8 without control characters");
}

// "QZT-20261221-143000.cdd", "copies/QZT-20261221-143000-2.cdd": a name that backup gives.
bool IsDatedCopyName(const std::string &name) {
  static const char kStamp[] = "-########-######";
  for (size_t at = 0; at + sizeof kStamp - 1 <= name.size(); at++) {
    size_t i = 0;
    while (kStamp[i] != '\0' && (kStamp[i] == '#' ? name[at + i] >= '0' && name[at + i] <= '9'
                                                  : name[at + i] == kStamp[i])) {
      i++;
    }
    if (kStamp[i] == '\0') return true;
  }
  return false;
}

// "QZT.cdd.bak", "QZT.cdd.2.bak": the copy that a repair or a replacement keeps of QZT.cdd; *of
// its original's name, or the name with its number.
bool IsRepairCopyName(const std::string &name, std::string *of, std::string *numbered) {
  if (!EndsWith(name, ".bak")) return false;
  *numbered = name.substr(0, name.size() - 4);
  size_t dot = numbered->rfind('.');
  bool number = dot != std::string::npos && dot + 1 < numbered->size() &&
                numbered->find_first_not_of("0123456789", dot + 1) == std::string::npos;
  *of = number ? numbered->substr(0, dot) : *numbered;
  return true;
}

// The bytes that a name had before the run; NULL when it had none.
const std::string *Before(const FolderState &before, const std::string &name) {
  auto was = before.find(name);
  return was == before.end() ? NULL : &was->second;
}

// The command made its change: it says so on standard output, or, when that failed, on standard
// error (exit 3).
bool Done(const Captured &run) { return run.exitCode == 0 || run.exitCode == 3; }

bool IsCatalogueWrittenWell(const std::string &bytes) {
  DataFileJudgement judged = JudgeDataFile(bytes, false);
  return judged.kind == DATA_FILE_SOUND && judged.notes.empty() && judged.taken.size() <= MAX_CDS;
}

// The CDs that an import had come first, as they were.
bool KeepsTheCdsItHad(const std::string &before, const std::string &after) {
  std::vector<CdRecord> had = JudgeDataFile(before, false).taken;
  std::vector<CdRecord> has = JudgeDataFile(after, false).taken;
  if (has.size() < had.size()) return false;
  for (size_t i = 0; i < had.size(); i++) {
    if (had[i].notMine != has[i].notMine) return false;
    for (int field = 0; field < CD_TEXT_COUNT; field++) {
      if (strncmp(RecordText(&had[i], field), RecordText(&has[i], field), CD_TEXT_MAX) != 0) {
        return false;
      }
    }
  }
  return true;
}

// Exactly what an export writes, in one of the formats that it writes.
bool IsExactExportInAnyFormat(const std::string &bytes) {
  for (char separator : {';', ',', '\t'}) {
    for (CsvEncoding encoding : {CSV_ENCODING_UTF8, CSV_ENCODING_CP1252}) {
      if (IsExactExport(bytes, CsvFormat{separator, encoding})) return true;
    }
  }
  return false;
}

// "QZT.cdd versions/QZT-20270102-184207.cdd": a version kept beside a catalogue.
bool IsVersionName(const std::string &name) {
  size_t slash = name.find(" versions/");
  return slash != std::string::npos && IsDatedCopyName(name.substr(slash));
}

bool IsOneOf(const FolderState &before, const std::string &bytes) {
  for (const auto &file : before) {
    if (file.second == bytes) return true;
  }
  return false;
}

void CheckChange(const std::string &command, const std::vector<std::string> &words,
                 const Captured &run, const FolderState &before, const std::string &name,
                 const std::string &bytes) {
  auto was = before.find(name);
  bool existed = was != before.end();
  Check(!EndsWith(name, ".tmp") && !EndsWith(name, ".verrou"), "no file beside, no lock left");
  // Without --force only over an earlier one of its kind; never over a catalogue.
  bool force = Has(words, "--force");
  if (BeginsAsExport(bytes) && command == "export") {
    Check(!existed || !LooksLikeDataFile(was->second), "an export never replaces a catalogue");
    Check(!existed || force || IsExactExportInAnyFormat(was->second),
          "an export replaces only an export as it was written");
    return;
  }
  if (IsEarlierReport(bytes) && command == "report") {
    Check(!existed || !LooksLikeDataFile(was->second), "a report never replaces a catalogue");
    Check(!existed || force || IsEarlierReport(was->second), "a report replaces a report");
    Check(IsStrictUtf8(bytes, true), "a report is UTF-8");
    return;
  }
  static const char *const kEditing[] = {"edit", "lend", "borrow", "return", "add", "delete"};
  bool editing = std::find(std::begin(kEditing), std::end(kEditing), command) != std::end(kEditing);
  bool writer = command == "import" || command == "restore" || editing ||
                (command == "check" && Has(words, "--repair"));
  if (IsVersionName(name)) {
    Check(writer && !existed, "a version is kept only by a command that writes the catalogue");
    Check(IsOneOf(before, bytes), "a version is the catalogue that was there, byte for byte");
    return;
  }
  if (bytes == "<folder>") {
    Check(writer && !existed && EndsWith(name, " versions"),
          "the only folder made is the versions folder of a catalogue written");
    return;
  }
  std::string of, numbered;
  if (!existed && command == "backup" && IsDatedCopyName(name)) {
    Check(IsOneOf(before, bytes), "a backup is the original byte for byte");
    Check(JudgeDataFile(BytesOf(name, bytes), false).kind != DATA_FILE_FOREIGN,
          "a backup is of a catalogue");
    return;
  }
  if (!existed && command != "backup" && IsRepairCopyName(name, &of, &numbered)) {
    const std::string *original = Before(before, of);
    if (original == NULL) original = Before(before, numbered);
    Check(original != NULL && *original == bytes, "a .bak is the original byte for byte");
    // An export or a report of a damaged catalogue is written, and exits 1 for the damage.
    bool output = command == "export" || command == "report";
    Check(Done(run) || (output && run.exitCode == 1),
          "a .bak is kept only for a change that was made");
    return;
  }
  Check(writer, "a data file is written only by an import, a repair, a restore or an edit");
  Check(Done(run), "a data file is written only when the command succeeds");
  Check(IsCatalogueWrittenWell(bytes), "the catalogue written is sound, without a remark");
  if (command == "import" && existed && !Has(words, "--replace")) {
    Check(KeepsTheCdsItHad(was->second, bytes), "an import adds after the CDs it had");
  }
}

void CheckFiles(const std::vector<std::string> &words, const Captured &run,
                const FolderState &before, const FolderState &after) {
  std::string command = words.size() > 1 ? words[1] : "";
  for (const auto &file : before) {
    Check(after.count(file.first) == 1, "no command removes a file");
  }
  size_t changed = 0;
  for (const auto &file : after) {
    auto was = before.find(file.first);
    if (was != before.end() && was->second == file.second) continue;
    if (file.second != "<folder>" && !IsVersionName(file.first)) changed++;
    // A save keeps the catalogue in place as a version before it replaces it: when the replacement
    // then fails, that version stays, as the versions of a failed save always do.
    bool version = IsVersionName(file.first) || file.second == "<folder>";
    Check(run.exitCode != 2 || version, "a command that fails changes nothing but its versions");
    Check(Done(run) || version || command == "backup" || command == "export" || command == "report",
          "a refused command changes nothing");
    CheckChange(command, words, run, before, file.first, file.second);
  }
  Check(changed <= 2, "a command changes at most its file and a copy, its versions aside");
}

// Once for the process: standard input without a buffer, so that no run reads what another
// left in it.
void SetUpOnce(void) {
  static bool done = false;
  if (done) return;
  done = true;
  setvbuf(stdin, NULL, _IONBF, 0);
#ifdef KORVALITH_SANITIZER_REPORTS
  __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<intptr_t>(dup(2))));
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  SetUpOnce();
  FuzzInput in = InputOf(data, size);
  std::error_code ignored;
  fs::remove_all(RunFolder(), ignored);
  fs::create_directories(RunFolder());
  for (const char *name : kNames) LayOutFile(name, &in);
  std::vector<std::string> words = CommandLine(&in);
  // Standard input is one of the files when it is one; else nothing.
  std::string input = PathOf(kNames[TakeByte(&in) % kNameCount]);
  std::error_code error;
  if (!fs::is_regular_file(input, error)) input = FuzzFile("empty");
  WriteBytes(FuzzFile("empty"), NULL, 0);
  uint8_t fault = TakeByte(&in);
  if (fault & 0x80) {
    FailFileStepAfter(static_cast<FileStep>(fault % FILE_STEP_FOLDER_FLUSH), TakeByte(&in) % 16);
  }
  const FolderState before = StateOf();
  Captured run = Run(words, input);
  CheckStreams(words, run);
  CheckFiles(words, run, before, StateOf());
  return 0;
}
