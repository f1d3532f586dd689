// A CD named on the command line, as the editing commands take it: by its number as `list`
// shows it, or by its name.
#ifndef KORVALITH_CDD_CD_CHOICE_H
#define KORVALITH_CDD_CD_CHOICE_H

#include <stddef.h>

#include <string>
#include <vector>

#include "catalogue.h"

// The CD that `word` names: a number from 1 to the count is the CD at that place; any other
// word the one CD whose name is the word, blind to case, accents, apostrophes and the dashes
// between words (SearchForm, as `find` and the import compare). A name that several CDs have
// is refused with their numbers; one that none has, with the nearest names (NearestNames).
// 0 with the CD's place from 0 in *index, else the exit code after the message, which ends with
// `tail`.
int ChooseCd(const std::vector<CdRecord> &records, const std::string &word, const std::string &tail,
             size_t *index);

// The places of the CDs whose name comes near the word (both in SearchForm): holds it, or is
// within two changes of a letter of it (one for a word of up to four letters), in catalogue
// order, five at most.
std::vector<size_t> NearestNames(const std::vector<CdRecord> &records, const std::string &word);

// "3  Kind of Blue": a CD by its number and name, as the refusals name it (UTF-8).
std::string NumberAndName(const std::vector<CdRecord> &records, size_t index);

#endif
