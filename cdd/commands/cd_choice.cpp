/*
 * Turns a word of the command line into the place of one CD, or into a refusal that helps the user
 * to name it better. The word is tried as a place number first, then as a name, both sides folded
 * to the same search form. When nothing matches, the refusal falls back on names that contain the
 * word or lie a few letters away. Places count from 0 inside and from 1 in messages.
 */
#include "commands/cd_choice.h"

#include <algorithm>

#include "failure.h"
#include "program_arguments.h"
#include "record_texts.h"
#include "text/listing_rows.h"
#include "text/standard_streams.h"
#include "text/text_codec.h"
#include "text/text_fold.h"

namespace {

const size_t kMostNearNames = 5;

// The number that the word is, from 1; 0 for a word that is not only digits, or is too long
// to be a CD's.
size_t NumberOf(const std::string &word) {
  // Six digits at most keep std::stoul within range, so it cannot throw. "007" gives 7, while
  // "000" gives 0 and so reads as a name.
  if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != word.npos) {
    return 0;
  }
  return std::stoul(word);
}

// The word in the form that names are compared in; empty when it has no Windows-1252 form, so
// that it names no CD.
std::string NameForm(const std::string &word) {
  std::string cp1252;
  if (Utf8ToCp1252(Utf8OfArgument(word), &cp1252) != CONVERSION_DONE) return "";
  return SearchForm(cp1252);
}

std::string NameFormOf(const CdRecord &record) {
  return SearchForm(RecordString(record, RECORD_TEXT_NAME));
}

// Levenshtein's distance: the fewest letters put in, taken out or changed from one to the other.
size_t EditDistance(const std::string &a, const std::string &b) {
  // One row of the distance table is kept and rewritten in place: after pass i, row[j] is the
  // distance from the first i letters of a to the first j of b.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); j++) row[j] = j;
  for (size_t i = 1; i <= a.size(); i++) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); j++) {
      size_t above = row[j];
      // Here row[j] is still the previous pass's value, row[j - 1] is already this pass's, and
      // diagonal is the previous pass's value one column back, saved before it was overwritten.
      // For "abc" and "abd" the row ends as 3, 2, 1, 1: a distance of 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Listed(const std::vector<CdRecord> &records, const std::vector<size_t> &places) {
  std::string listed;
  for (size_t i : places) listed += (listed.empty() ? "" : ", ") + NumberAndName(records, i);
  return listed;
}

int RefuseUnknown(const std::vector<CdRecord> &records, const std::string &word,
                  const std::string &tail) {
  std::string message = NumberOf(word) > 0
                            ? "pas de CD numéro " + word + " (le catalogue en compte " +
                                  std::to_string(records.size()) + ")"
                            : "aucun CD ne s'appelle « " + SaidName(word) + " »";
  std::vector<size_t> near = NearestNames(records, NameForm(word));
  if (!near.empty()) message += " ; noms proches : " + Listed(records, near);
  return Fail(CDD_EXIT_DATA, message + tail);
}

}  // namespace

std::string NumberAndName(const std::vector<CdRecord> &records, size_t index) {
  return std::to_string(index + 1) + " « " +
         SaidData(RecordString(records[index], RECORD_TEXT_NAME)) + " »";
}

std::vector<size_t> NearestNames(const std::vector<CdRecord> &records, const std::string &word) {
  std::vector<size_t> near;
  // An empty word is found inside any name, so without this return the first CDs would be listed
  // as near.
  if (word.empty()) return near;
  size_t allowed = word.size() <= 4 ? 1 : 2;
  // The search stops once the list is full, so the names kept are the first near ones in catalogue
  // order, not the closest.
  for (size_t i = 0; i < records.size() && near.size() < kMostNearNames; i++) {
    std::string name = NameFormOf(records[i]);
    if (name.find(word) != name.npos || EditDistance(name, word) <= allowed) near.push_back(i);
  }
  return near;
}

int ChooseCd(const std::vector<CdRecord> &records, const std::string &word, const std::string &tail,
             size_t *index) {
  size_t number = NumberOf(word);
  // A number past the count falls through to the names: with 50 CDs, "1984" can still choose the
  // CD called 1984.
  if (number >= 1 && number <= records.size()) {
    *index = number - 1;
    return 0;
  }
  std::string form = NameForm(word);
  std::vector<size_t> matches;
  // An empty form means that the word could not be converted or folds to nothing; it must not
  // match a CD whose own name folds to nothing.
  for (size_t i = 0; i < records.size() && !form.empty(); i++) {
    if (NameFormOf(records[i]) == form) matches.push_back(i);
  }
  if (matches.empty()) return RefuseUnknown(records, word, tail);
  if (matches.size() > 1) {
    return Fail(CDD_EXIT_DATA, std::to_string(matches.size()) + " CD s'appellent « " +
                                   SaidName(word) + " » : " + Listed(records, matches) +
                                   " ; donnez le numéro du bon" + tail);
  }
  *index = matches[0];
  return 0;
}
