/*
 * Checks the global catalogue and a parsed IniFile against the rules a load must keep, and words
 * what breaks them as a message. Both checkers test a count before using it to tell which entries
 * are filled, and look for terminators with a bounded search, since a damaged text may have no
 * end. They only read the data, and an empty string passed up from the helpers means success.
 */
#include "invariants.h"

#include <string.h>

#include <sstream>
#include <vector>

#include "catalogue.h"

namespace {

// Same order as the pointers in TextAt, since one index picks both the name and the text.
const char *const kTextNames[10] = {"name",         "description", "capacity",     "brand",
                                    "type",         "contents",    "borrowerName", "lenderName",
                                    "dateBorrowed", "dateLent"};

const char *TextAt(const CdRecord &record, int index) {
  const char *texts[10] = {record.name,         record.description, record.capacity,
                           record.brand,        record.type,        record.contents,
                           record.borrowerName, record.lenderName,  record.dateBorrowed,
                           record.dateLent};
  return texts[index];
}

// strlen would run on past a text without a NUL; memchr stops after size bytes.
bool Terminated(const char *text, size_t size) { return memchr(text, '\0', size) != NULL; }

std::string SlotProblem(int index, bool inUse) {
  const CdRecord &slot = catalogue.slots[index];
  std::ostringstream problem;
  if (inUse && slot.used != 1) problem << "slot " << index << " in use with used " << slot.used;
  if (!inUse && slot.used != 0) problem << "free slot " << index << " has used " << slot.used;
  if (!inUse && slot.notMine != 0) problem << "free slot " << index << " has a notMine";
  // A wrong used or notMine has already filled the message, so the texts are then skipped;
  // otherwise the loop ends at the first bad text.
  for (int t = 0; t < 10 && problem.str().empty(); t++) {
    const char *text = TextAt(slot, t);
    if (!Terminated(text, CD_TEXT_MAX)) {
      problem << "slot " << index << ": " << kTextNames[t] << " has no terminator";
    } else if (!inUse && text[0] != '\0') {
      problem << "free slot " << index << ": " << kTextNames[t] << " not empty";
    }
  }
  return problem.str();
}

template <typename Entry, typename TextOf>
std::string TableProblem(const char *table, unsigned count, const Entry *entries, TextOf textOf) {
  std::ostringstream problem;
  // Must come before the loop, which would index past the entries with a larger count; a count
  // equal to INI_MAX_ENTRIES is a full table and passes.
  if (count > INI_MAX_ENTRIES) {
    problem << table << " count " << count << " beyond the table";
    return problem.str();
  }
  for (unsigned i = 0; i < count; i++) {
    if (entries[i].used != 1) problem << table << " entry " << i << " not marked used";
    for (const char *text : textOf(entries[i])) {
      if (!Terminated(text, INI_TEXT_MAX)) problem << table << " entry " << i << " unterminated";
    }
    if (!problem.str().empty()) break;
  }
  return problem.str();
}

}  // namespace

std::string CatalogueProblem(void) {
  if (recordCount < 0 || recordCount > MAX_CDS) {
    return "recordCount " + std::to_string(recordCount) + " outside 0.." + std::to_string(MAX_CDS);
  }
  for (int i = 0; i < MAX_CDS; i++) {
    // With recordCount 2, slots 0 and 1 must be in use and the slots from 2 up must be free.
    std::string problem = SlotProblem(i, i < recordCount);
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string IniTablesProblem(const IniFile &ini) {
  if (!Terminated(ini.title, INI_TEXT_MAX)) return "title unterminated";
  if (!Terminated(ini.path, INI_TEXT_MAX)) return "path unterminated";
  std::string problem =
      TableProblem("comment", ini.commentCount, ini.comments,
                   [](const IniCommentEntry &e) { return std::vector<const char *>{e.text}; });
  if (problem.empty()) {
    problem = TableProblem("section", ini.sectionCount, ini.sections, [](const IniSectionEntry &e) {
      return std::vector<const char *>{e.name};
    });
  }
  if (problem.empty()) {
    problem = TableProblem("key", ini.keyCount, ini.keys, [](const IniKeyEntry &e) {
      return std::vector<const char *>{e.name, e.value};
    });
  }
  return problem;
}
