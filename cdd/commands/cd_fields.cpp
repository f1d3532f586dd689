/*
 * Carries field options from the command line to a CD record in two stages. Parsing keeps each
 * setting as typed, checking only the yes-or-no word of the ownership option. Later the settings
 * are applied in order, and it is then that texts are converted to Windows-1252 and checked
 * against what a record can hold. Two states of a record can also be compared, to report what an
 * edit changed.
 */
#include "commands/cd_fields.h"

#include <string.h>

#include "failure.h"
#include "formats/field_changes.h"
#include "program_arguments.h"
#include "record_texts.h"
#include "text/ascii_word.h"
#include "text/listing_rows.h"
#include "text/messages.h"
#include "text/standard_streams.h"
#include "text/text_codec.h"

namespace {

struct FieldOption {
  const char *option;  // as the option table names it, without accents (they are optional)
  int field;
};

// clang-format off
const FieldOption kFieldOptions[] = {
  {"nom",         RECORD_TEXT_NAME},
  {"description", RECORD_TEXT_DESCRIPTION},
  {"capacite",    RECORD_TEXT_CAPACITY},
  {"marque",      RECORD_TEXT_BRAND},
  {"type",        RECORD_TEXT_TYPE},
  {"contenu",     RECORD_TEXT_CONTENTS},
  {"emprunteur",  RECORD_TEXT_BORROWER_NAME},
  {"preteur",     RECORD_TEXT_LENDER_NAME},
  {"emprunte-le", RECORD_TEXT_DATE_BORROWED},
  {"prete-le",    RECORD_TEXT_DATE_LENT},
  {"a-moi",       kOwnershipField},
};
// clang-format on

bool HasControlCharacter(const std::string &cp1252) {
  // The bytes are read as unsigned because accented Windows-1252 letters lie above 0x7F: as a
  // signed char they would be negative and pass for control characters.
  for (unsigned char byte : cp1252) {
    if (byte < 0x20) return true;
  }
  return false;
}

// The text of a setting as a record holds it; 0, else the exit code after the message.
int RecordForm(const FieldSetting &setting, const std::string &tail, std::string *cp1252) {
  const std::string &option = setting.option;
  std::string utf8 = Utf8OfArgument(setting.value);
  switch (Utf8ToCp1252(utf8, cp1252)) {
    case CONVERSION_DONE:
      break;
    case CONVERSION_INVALID_INPUT:
      return Fail(CDD_EXIT_ACCESS, option + " : ce n'est pas du texte" + tail);
    case CONVERSION_NO_CONVERTER:
      return Fail(CDD_EXIT_ACCESS, NoTextConverter("lecture") + tail);
    case CONVERSION_NO_FORM:
      return Fail(CDD_EXIT_DATA, option + WithoutCp1252Form(utf8) + tail);
  }
  // One byte of the field is kept for the terminating zero, so the longest text accepted is
  // CD_TEXT_MAX - 1 bytes, counted after conversion.
  if (cp1252->size() > CD_TEXT_MAX - 1) {
    return Fail(CDD_EXIT_DATA, option + " : " + TextTooLong(cp1252->size()) + tail);
  }
  // The window's fields are one line each.
  if (HasControlCharacter(*cp1252)) {
    return Fail(
        CDD_EXIT_DATA,
        option + " : saut de ligne ou caractère de contrôle, qu'un champ ne prend pas" + tail);
  }
  return 0;
}

}  // namespace

int FieldOfOption(const std::string &option) {
  for (const FieldOption &row : kFieldOptions) {
    // The comparison is exact; FindOption has already resolved accented spellings to the table's
    // name before TakeFieldSetting passes it here.
    if (option == row.option) return row.field;
  }
  return -1;
}

bool TakeFieldSetting(const std::string &option, const std::string &value,
                      std::vector<FieldSetting> *settings) {
  int field = FieldOfOption(option);
  if (field < 0) return false;
  if (field == kOwnershipField && !IsWordInAnyCase(value, kMineWord) &&
      !IsWordInAnyCase(value, kNotMineWord)) {
    return false;
  }
  // Texts are stored unchecked; one that does not fit is refused by SetFields, with the option's
  // name kept here for the message.
  settings->push_back(FieldSetting{field, value, "--" + option});
  return true;
}

bool SetsField(const std::vector<FieldSetting> &settings, int field) {
  for (const FieldSetting &setting : settings) {
    if (setting.field == field) return true;
  }
  return false;
}

int SetFields(const std::vector<FieldSetting> &settings, const std::string &tail,
              CdRecord *record) {
  // Settings go onto a copy, so a refusal at the third one does not leave the first two on the
  // caller's record.
  CdRecord changed = *record;
  for (const FieldSetting &setting : settings) {
    if (setting.field == kOwnershipField) {
      // The flag is the reverse of the option: the word for "mine" gives 0. Anything else gives 1,
      // which relies on TakeFieldSetting having let through only the two known words.
      changed.notMine = IsWordInAnyCase(setting.value, kMineWord) ? 0 : 1;
      continue;
    }
    std::string cp1252;
    if (int failed = RecordForm(setting, tail, &cp1252)) return failed;
    char *text = RecordText(&changed, setting.field);
    // Clearing the whole field first removes the tail of a longer old text and supplies the
    // terminator: "Jazz" over "Jazz live" leaves four letters, then zeros. RecordForm's length
    // limit guarantees that at least one zero remains.
    memset(text, 0, CD_TEXT_MAX);
    memcpy(text, cp1252.data(), cp1252.size());
  }
  *record = changed;
  return 0;
}

std::string FieldChanges(const CdRecord &before, const CdRecord &after) {
  std::string lines;
  for (int field : ChangedFields(before, after)) lines += FieldChange(before, after, field);
  return lines;
}

std::string ChangedLabels(const CdRecord &before, const CdRecord &after) {
  std::string labels;
  for (int field : ChangedFields(before, after)) {
    labels += (labels.empty() ? "" : ", ") + std::string(ChangeLabel(field));
  }
  return labels;
}
