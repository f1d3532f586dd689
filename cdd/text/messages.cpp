/*
 * Builds French message fragments for callers to join to their own text. The limits come from the
 * constants that set them, so a changed constant changes the message too. WithoutCp1252Form relies
 * on the text codec to find and name the character at fault.
 */
#include "text/messages.h"

#include "catalogue.h"
#include "files/input_files.h"
#include "text/text_codec.h"

namespace {

const char kNoCp1252Form[] = " n'a pas d'équivalent en Windows-1252";

}  // namespace

const char kMineWord[] = "oui";
const char kNotMineWord[] = "non";
const char kNothingImported[] = " ; rien n'a été importé";
const char kNothingChanged[] = " ; rien n'a été changé";
const char *OwnershipPhrase(bool mine) { return mine ? "à moi" : "pas à moi"; }

std::string TextTooLong(size_t bytes) {
  return std::to_string(bytes) + " octets en Windows-1252, " + std::to_string(CD_TEXT_MAX - 1) +
         " au plus";
}

std::string CatalogueOverfull(void) {
  return "le catalogue dépasserait " + std::to_string(MAX_CDS) + " CD";
}

std::string OverInputLimit(void) {
  // Whole-number division: a limit that is no exact multiple of 1024 * 1024 would be stated
  // rounded down.
  return "plus de " + std::to_string(kInputLimit / (1024 * 1024)) + " Mo";
}

std::string NoTextConverter(const char *work) {
  return std::string(work) +
         " impossible : le module de conversion de texte du système (iconv) "
         "ne s'ouvre pas";
}

std::string WithoutCp1252Form(const std::string &utf8) {
  unsigned long codePoint = 0;
  size_t position = 0;
  // With no such character found, the message names neither place nor character.
  if (!FirstCharacterWithoutForm(utf8, &codePoint, &position)) {
    return std::string(" : un caractère") + kNoCp1252Form;
  }
  return ", caractère " + std::to_string(position) + " : " + CharacterName(codePoint) +
         kNoCp1252Form;
}
