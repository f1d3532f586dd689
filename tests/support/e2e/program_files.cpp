/*
 * Builds the bytes of the catalogue and settings files from test values, and compares real files
 * with them, returning an empty text or a description of the difference. The catalogue check goes
 * from coarse to fine: header, record count, file size, then each record; the earlier checks make
 * sure that the bytes read by the later ones exist. The settings check lifts the credit line out
 * of the actual file, checks its form and puts it into the expected text, so its wording cannot
 * cause a mismatch. RecordImage and SettingsFileWithCredit serve both building and comparing, so a
 * change of layout there changes both.
 */
#include "program_files.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <sstream>

namespace {

// Two four-byte numbers come first; 8 + 10 * 256 gives the 2568 of RECORD_IMAGE_SIZE.
const int kFirstTextOffset = 8;
const size_t kTextMax = TEXT_FIELD_SIZE - 1;
// The first 12 of the header's 16 bytes; the record count fills the other four, at offset 12.
const char kHeaderStart[12] = {'[', 'Q', 'Z', 'T', ']', 0, 0, 0, 0x00, 0x00, '\x80', 0x3f};

// Indexed by edit field. Edit 2 shows the brand, which is record field 3, and edit 4 shows the
// capacity, which is record field 2.
const RecordField kFieldOfEdit[TEXT_FIELD_COUNT] = {
    FIELD_NAME,     FIELD_DESCRIPTION, FIELD_BRAND,  FIELD_TYPE,          FIELD_CAPACITY,
    FIELD_CONTENTS, FIELD_BORROWER,    FIELD_LENDER, FIELD_DATE_BORROWED, FIELD_DATE_LENT};

// In the order of RecordField, not of the edit fields; the two lists must change together.
const char *const kFieldNames[TEXT_FIELD_COUNT] = {
    "name",     "description",  "capacity",   "brand",        "type",
    "contents", "borrowerName", "lenderName", "dateBorrowed", "dateLent"};

const char kCreditPrefix[] = ";               ";  // a semicolon, then 15 blanks

// Writes the low byte first on any machine: 2568 (0x0a08) becomes 08 0a 00 00. It overwrites in
// place, so the four bytes must already exist.
void PutInt32(std::string &bytes, size_t offset, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; i++) bytes[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

// The step through unsigned char matters: a byte such as 0x80 would otherwise be extended with its
// sign and set all the higher bits.
int32_t GetInt32(const std::string &bytes, size_t offset) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; i++)
    bits |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  return static_cast<int32_t>(bits);
}

std::string RecordImage(const Cd &cd) {
  std::string image(RECORD_IMAGE_SIZE, '\0');
  PutInt32(image, 0, 1);
  PutInt32(image, 4, cd.notMine);
  for (int field = 0; field < TEXT_FIELD_COUNT; field++) {
    // At most 255 characters, so the last byte of each 256-byte field stays zero as the
    // terminator.
    std::string text = cd.texts[field].substr(0, kTextMax);
    image.replace(kFirstTextOffset + TEXT_FIELD_SIZE * field, text.size(), text);
  }
  return image;
}

// Every byte counts: after each terminator the file holds zeros, nothing of an earlier text.
std::string RecordMismatch(const std::string &image, const Cd &expected) {
  std::ostringstream out;
  if (GetInt32(image, 0) != 1) out << "used is " << GetInt32(image, 0) << ", not 1";
  if (GetInt32(image, 4) != expected.notMine) {
    out << "notMine is " << GetInt32(image, 4) << ", expected " << expected.notMine;
  }
  // Wrong numbers are reported together, and the texts are compared only when both numbers are
  // right.
  if (!out.str().empty()) return out.str();
  for (int field = 0; field < TEXT_FIELD_COUNT; field++) {
    std::string stored = image.substr(kFirstTextOffset + TEXT_FIELD_SIZE * field, TEXT_FIELD_SIZE);
    size_t end = stored.find('\0');
    if (end == std::string::npos) return std::string(kFieldNames[field]) + " has no terminator";
    std::string wanted = expected.texts[field].substr(0, kTextMax);
    if (stored.substr(0, end) != wanted) {
      out << kFieldNames[field] << " is \"" << Printable(stored.substr(0, end)) << "\", expected \""
          << Printable(wanted) << "\"";
      return out.str();
    }
  }
  // The numbers and texts agree by now, so a difference found here lies in the bytes after a
  // terminator.
  std::string wantedImage = RecordImage(expected);
  for (size_t i = 0; i < wantedImage.size(); i++) {
    if (image[i] != wantedImage[i]) {
      out << "byte " << i << " of the image is "
          << static_cast<int>(static_cast<unsigned char>(image[i])) << ", expected "
          << static_cast<int>(static_cast<unsigned char>(wantedImage[i]));
      return out.str();
    }
  }
  return "";
}

// Splits at CR LF pairs only; a lone CR or LF stays within its line. A final CR LF adds no empty
// line: "a", CR LF, "b" gives two lines and false, and the same text with a closing CR LF gives
// two lines and true. An empty text gives no lines and true.
std::vector<std::string> SplitCrLfLines(const std::string &text, bool *endsWithLineEnd) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      *endsWithLineEnd = false;
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  *endsWithLineEnd = true;
  return lines;
}

std::string SettingsFileWithCredit(const std::string &creditLine, int posX, int posY,
                                   const std::string &dataCd) {
  const std::string rule = ";" + std::string(36, '=');
  // The credit must stay third, since SettingsFileMismatch takes it from lines[2].
  return SettingsLines({rule, ";                QZT.INI pour QZT v1.00", creditLine, rule, "",
                        "[POSITION]", "PosX=" + std::to_string(posX),
                        "PosY=" + std::to_string(posY), "", "[CONFIG]", "DataCD=" + dataCd});
}

}  // namespace

// There is no range check: edit must be from 0 to 9.
RecordField RecordFieldOfEdit(int edit) { return kFieldOfEdit[edit]; }

const char *RecordFieldName(int field) { return kFieldNames[field]; }

// The reference points into cd, so it must not be kept longer than the Cd that was passed.
const std::string &TextShownInEdit(const Cd &cd, int edit) {
  return cd.texts[RecordFieldOfEdit(edit)];
}

std::string CatalogueFileBytes(const std::vector<Cd> &cds) {
  std::string bytes(kHeaderStart, sizeof kHeaderStart);
  // Makes room for the count, since PutInt32 does not lengthen the string.
  bytes.append(4, '\0');
  PutInt32(bytes, 12, static_cast<int32_t>(cds.size()));
  for (const Cd &cd : cds) bytes += RecordImage(cd);
  return bytes;
}

std::string CatalogueFileMismatch(const std::string &actual, const std::vector<Cd> &expected) {
  std::ostringstream out;
  if (actual.size() < FILE_HEADER_SIZE) {
    out << "the file has " << actual.size() << " bytes, fewer than its header";
    return out.str();
  }
  if (actual.compare(0, sizeof kHeaderStart, kHeaderStart, sizeof kHeaderStart) != 0) {
    return "the header starts " + Printable(actual.substr(0, sizeof kHeaderStart)) + ", expected " +
           Printable(std::string(kHeaderStart, sizeof kHeaderStart));
  }
  if (GetInt32(actual, 12) != static_cast<int32_t>(expected.size())) {
    out << "the header counts " << GetInt32(actual, 12) << " records, expected " << expected.size();
    return out.str();
  }
  // An exact match is asked for, so nothing may follow the last record, and each substr below
  // yields a full image. Two records make 16 + 2 * 2568 = 5152 bytes.
  size_t wantedSize = FILE_HEADER_SIZE + RECORD_IMAGE_SIZE * expected.size();
  if (actual.size() != wantedSize) {
    out << "the file has " << actual.size() << " bytes, expected " << wantedSize;
    return out.str();
  }
  for (size_t i = 0; i < expected.size(); i++) {
    std::string image = actual.substr(FILE_HEADER_SIZE + RECORD_IMAGE_SIZE * i, RECORD_IMAGE_SIZE);
    std::string problem = RecordMismatch(image, expected[i]);
    if (!problem.empty()) {
      out << "record " << i << ": " << problem;
      return out.str();
    }
  }
  return "";
}

std::string SettingsLines(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) text += line + "\r\n";
  return text;
}

std::string PreparedSettingsFile(int posX, int posY, const std::string &dataCd) {
  return SettingsFileWithCredit(std::string(kCreditPrefix) + "Prepared by a test", posX, posY,
                                dataCd);
}

std::string SettingsFileMismatch(const std::string &actual, int posX, int posY,
                                 const std::string &dataCd) {
  bool endsWithLineEnd = false;
  std::vector<std::string> lines = SplitCrLfLines(actual, &endsWithLineEnd);
  if (lines.size() < 3) return "the settings file has fewer than 3 lines: " + Printable(actual);
  const std::string &credit = lines[2];
  // sizeof counts the terminator too; without it the prefix is 16 characters.
  size_t prefixLength = sizeof kCreditPrefix - 1;
  // The character after the prefix must not be a blank, which makes it exactly 15 blanks. The size
  // is tested before that character is read.
  bool creditHasItsForm = credit.compare(0, prefixLength, kCreditPrefix) == 0 &&
                          credit.size() > prefixLength && credit[prefixLength] != ' ' &&
                          credit.find_first_of("\r\n") == std::string::npos;
  if (!creditHasItsForm) {
    return "line 3 is not a semicolon, 15 blanks and a credit text: \"" + Printable(credit) + "\"";
  }
  std::string expected = SettingsFileWithCredit(credit, posX, posY, dataCd);
  if (actual == expected) return "";
  std::string expectedShown = Printable(expected);
  return "the settings file is\n  \"" + Printable(actual) + "\"\nexpected\n  \"" + expectedShown +
         "\"" + (endsWithLineEnd ? "" : "\n(its last line has no CR LF)");
}

// A backslash is escaped as well, as \x5c, so that a \x in the result always starts an escape. The
// loop reads unsigned chars because a negative value would be printed with more than two digits.
std::string Printable(const std::string &bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char escape[8];
      snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
    }
  }
  return shown;
}

std::string BytesMismatch(const std::string &actual, const std::string &expected) {
  if (actual == expected) return "";
  size_t first = 0;
  // When one text is the start of the other, the loop stops at the shorter one's end; substr
  // accepts that offset and gives an empty piece.
  while (first < actual.size() && first < expected.size() && actual[first] == expected[first]) {
    first++;
  }
  std::ostringstream out;
  out << actual.size() << " bytes, expected " << expected.size() << "; they differ from offset "
      << first << ": \"" << Printable(actual.substr(first, 24)) << "\" instead of \""
      << Printable(expected.substr(first, 24)) << "\"";
  return out.str();
}
