// Texts compared as a reader compares them: blind to case and to accents. Each letter of
// Windows-1252 folds to its lower-case base letters without marks (é, è, ê to e; ç to c), a
// ligature to its letters (œ to oe, æ to ae, ß to ss), the few letters that Unicode does not
// decompose to the Latin letters a French reader takes them for (ø to o, ð to d, þ to th,
// ƒ to f). Every other byte stays as it is.
#ifndef KORVALITH_CDD_TEXT_FOLD_H
#define KORVALITH_CDD_TEXT_FOLD_H

#include <string>

// The folded form of one Windows-1252 byte: one to three bytes, most often one ASCII letter.
std::string FoldedByte(unsigned char byte);

// The text (Windows-1252) with every byte folded.
std::string FoldText(const std::string &cp1252);

// The text (Windows-1252) as a search meets it, and as two names are the same CD's: folded,
// each typographic apostrophe (’ ‘) a straight one, and each run of blanks, dashes and the
// punctuation between words (" – ", ", ", " : ") that holds a blank made one space, none at
// either end; a run without a blank stays ("20-12-2026", "l'été"). "Nirvana – Nevermind" is
// "nirvana nevermind".
std::string SearchForm(const std::string &cp1252);

// The UTF-8 text with each character of Windows-1252 beyond ASCII folded (FoldedByte) and
// ASCII as it is, case included: "à-moi" is "a-moi", as an option may be typed. A text without
// a Windows-1252 form stays whole.
std::string WithoutAccents(const std::string &utf8);

#endif
