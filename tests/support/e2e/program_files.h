// The two files of Korvalith as the driver expects them: the catalogue data file (a 16-byte
// header and 2568-byte record images) and the eleven-line settings file.
#ifndef KORVALITH_E2E_PROGRAM_FILES_H
#define KORVALITH_E2E_PROGRAM_FILES_H

#include <array>
#include <string>
#include <vector>

enum {
  TEXT_FIELD_COUNT = 10,
  TEXT_FIELD_SIZE = 256,
  RECORD_IMAGE_SIZE = 2568,
  FILE_HEADER_SIZE = 16
};

// One CD: notMine, then the ten texts in record order (name, description, capacity, brand,
// type, contents, borrowerName, lenderName, dateBorrowed, dateLent).
struct Cd {
  int notMine;
  std::array<std::string, TEXT_FIELD_COUNT> texts;
};

enum RecordField {
  FIELD_NAME,
  FIELD_DESCRIPTION,
  FIELD_CAPACITY,
  FIELD_BRAND,
  FIELD_TYPE,
  FIELD_CONTENTS,
  FIELD_BORROWER,
  FIELD_LENDER,
  FIELD_DATE_BORROWED,
  FIELD_DATE_LENT
};

// The record field that edit field i shows and stores (the screen order differs for 2, 3, 4).
RecordField RecordFieldOfEdit(int edit);
const char *RecordFieldName(int field);
// The text that edit field i shows for this CD.
const std::string &TextShownInEdit(const Cd &cd, int edit);

// The data file holding these CDs, every text cut to 255 characters, zero bytes after each
// terminator.
std::string CatalogueFileBytes(const std::vector<Cd> &cds);

// Empty when the file holds exactly these CDs, byte for byte (zeros after each text's
// terminator); otherwise what differs first.
std::string CatalogueFileMismatch(const std::string &actual, const std::vector<Cd> &expected);

// A settings file in the program's format, with a credit line of our own, to prepare a run.
std::string PreparedSettingsFile(int posX, int posY, const std::string &dataCd);
// Settings file text from whole lines, each ended with CR LF.
std::string SettingsLines(const std::vector<std::string> &lines);

// Empty when the file is the eleven lines the program writes at exit for this position and
// data file name; the credit line is the program's own wording and is checked for its form.
std::string SettingsFileMismatch(const std::string &actual, int posX, int posY,
                                 const std::string &dataCd);

// Empty when the two are the same bytes; otherwise their sizes and the first difference.
std::string BytesMismatch(const std::string &actual, const std::string &expected);

// Readable form of bytes for failure messages: printable ASCII as is, the rest as \xNN.
std::string Printable(const std::string &bytes);

#endif
