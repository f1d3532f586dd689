// find: the CDs whose texts hold every word, blind to case and accents, to the kind of
// apostrophe and to the dashes between words (SearchForm), as `list` shows them, each followed
// by the fields where a word was found.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/command.h"
#include "field_labels.h"
#include "files/data_file_access.h"
#include "program_arguments.h"
#include "record_texts.h"
#include "text/composed_form.h"
#include "text/listing_rows.h"
#include "text/messages.h"
#include "text/standard_streams.h"
#include "text/text_codec.h"
#include "text/text_fold.h"
#include "text/text_table.h"

namespace {

struct Found {
  size_t index;
  std::vector<int> fields;  // in record order
};

// The words, composed as the catalogue's letters are, then folded as the texts are; 0, or the
// failure's exit (after its message) for a word that is empty or no text.
// A word with a character that Windows-1252 lacks can be in no CD: *impossible tells it.
int FoldWords(const std::vector<std::string> &arguments, std::vector<std::string> *words,
              bool *impossible) {
  *impossible = false;
  for (size_t i = 1; i < arguments.size(); i++) {
    std::string cp1252;
    TextConversion conversion = Utf8ToCp1252(ComposedForm(Utf8OfArgument(arguments[i])), &cp1252);
    if (conversion == CONVERSION_NO_CONVERTER) {
      return Fail(CDD_EXIT_ACCESS, NoTextConverter("recherche"));
    }
    if (conversion == CONVERSION_INVALID_INPUT) {
      return Fail(CDD_EXIT_ACCESS, "ce mot n'est pas du texte : " + SaidName(arguments[i]));
    }
    if (conversion == CONVERSION_NO_FORM) {
      *impossible = true;
      continue;
    }
    std::string folded = SearchForm(cp1252);
    if (folded.empty()) return Fail(CDD_EXIT_ACCESS, "un mot cherché est vide");
    words->push_back(folded);
  }
  return 0;
}

// True when every word is in one of the record's texts; the texts that hold one in *fields.
bool HoldsEveryWord(const CdRecord &record, const std::vector<std::string> &words,
                    std::vector<int> *fields) {
  std::vector<std::string> texts;
  for (int i = 0; i < CD_TEXT_COUNT; i++) texts.push_back(SearchForm(RecordString(record, i)));
  std::vector<bool> holds(CD_TEXT_COUNT, false);
  for (const std::string &word : words) {
    bool found = false;
    for (int i = 0; i < CD_TEXT_COUNT; i++) {
      if (texts[i].find(word) == std::string::npos) continue;
      holds[i] = true;
      found = true;
    }
    if (!found) return false;
  }
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    if (holds[i]) fields->push_back(i);
  }
  return true;
}

std::string FoundText(const std::vector<CdRecord> &records, const std::vector<Found> &found) {
  std::vector<Utf8Row> rows;
  for (const Found &cd : found) rows.push_back(ListRow(records[cd.index], cd.index));
  std::vector<std::string> lines = AlignedLines(rows);
  // The fields start under the names.
  size_t numberWidth = 0;
  for (const Utf8Row &row : rows) numberWidth = std::max(numberWidth, CharacterCount(row[0]));
  std::string indent(numberWidth + 2, ' ');
  std::string text;
  for (size_t i = 0; i < found.size(); i++) {
    text += lines[i] + "\n";
    for (int field : found[i].fields) {
      text += indent + FieldLabel(field) + " : " +
              SaidData(RecordString(records[found[i].index], field)) + "\n";
    }
  }
  return text;
}

int RunFind(const Invocation &invocation) {
  std::vector<std::string> words;
  bool impossible = false;
  if (int failed = FoldWords(invocation.arguments, &words, &impossible)) return failed;
  DataFile file;
  if (int failed = ReadForShowing(invocation.arguments[0], &file)) return failed;
  const std::vector<CdRecord> &records = file.judgement.taken;
  // As grep: the exit tells whether a CD was found; a damaged file has had its warning.
  std::vector<Found> found;
  for (size_t i = 0; i < records.size() && !impossible; i++) {
    Found cd = {i, {}};
    if (HoldsEveryWord(records[i], words, &cd.fields)) found.push_back(cd);
  }
  if (found.empty()) return CDD_EXIT_NONE_FOUND;
  WriteOut(FoundText(records, found));
  return CDD_EXIT_DONE;
}

}  // namespace

extern const CommandSpec kFindCommand = {
    "find", "FICHIER MOT...",
    2,      kAnyNumber,
    0,      "les CD dont les textes contiennent tous les mots (sans casse ni accents)",
    RunFind};
