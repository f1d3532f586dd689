/*
 * Compares the bytes of a data file with what the program writes and puts each departure into
 * words. DiagnoseDataFile stops at once on an incomplete header; otherwise it checks tag and
 * version, then count against length, then the images that the load would take and `start` holds
 * in full. The checks add to one list and none stops the next, so a wrong tag still leaves the
 * images examined. ImagesTaken serves both the length check and the loop, which keeps the two in
 * agreement.
 */
#include "file_check.h"

#include <stdint.h>
#include <string.h>

#include "catalogue.h"
#include "field_labels.h"

namespace {

const size_t kHeaderSize = 16;
const size_t kImageSize = sizeof(CdRecord);
const char kTag[8] = {'[', 'Q', 'Z', 'T', ']', 0, 0, 0};
const char kVersion[4] = {0x00, 0x00, static_cast<char>(0x80), 0x3f};
// An image opens with two 32-bit numbers, `used` and the ownership, so its texts start at byte 8.
const size_t kTextsOffset = 8;

// Builds the number from its highest byte down, as the file stores the lowest first: 2C 01 00 00
// gives 300. The unsigned cast keeps a byte from 80 up from spreading its sign over the others.
// The caller makes sure that four bytes are there.
int32_t Int32At(const std::string &bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; i--) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return static_cast<int32_t>(value);
}

std::string Number(unsigned long long value) { return std::to_string(value); }

std::string CdName(size_t index) { return "CD n°" + Number(index + 1); }

// "1 octet", "3 octets".
std::string Bytes(unsigned long long count) {
  return Number(count) + (count > 1 ? " octets" : " octet");
}

void CheckHeader(const std::string &start, std::vector<std::string> *findings) {
  if (memcmp(start.data(), kTag, sizeof kTag) != 0) {
    findings->push_back("en-tête : la marque n'est pas « [QZT] » suivi de trois zéros");
  }
  if (memcmp(start.data() + 8, kVersion, sizeof kVersion) != 0) {
    findings->push_back("en-tête : la version n'est pas 1.0 (octets 00 00 80 3F)");
  }
}

// The number of images that the program's load takes: the count, within the table's size,
// of those that the file holds whole.
size_t ImagesTaken(int32_t count, unsigned long long length) {
  if (count <= 0) return 0;
  // Needs a length of at least the header, or the subtraction would wrap round.
  unsigned long long whole = (length - kHeaderSize) / kImageSize;
  unsigned long long taken = static_cast<unsigned long long>(count);
  // A count of 400 over 350 whole images gives 300; a count of 5 over 3 whole ones gives 3.
  if (taken > MAX_CDS) taken = MAX_CDS;
  return static_cast<size_t>(taken < whole ? taken : whole);
}

void CheckCountAndLength(int32_t count, unsigned long long length,
                         std::vector<std::string> *findings) {
  size_t taken = ImagesTaken(count, length);
  unsigned long long after = length - kHeaderSize - taken * kImageSize;
  if (count < 0 || count > MAX_CDS) {
    // std::to_string and not Number, whose unsigned parameter would turn -1 into a huge value.
    findings->push_back("nombre de CD hors limites : " + std::to_string(count) + " (de 0 à 300)");
  } else if (taken < static_cast<size_t>(count)) {
    findings->push_back("l'en-tête annonce " + Number(count) +
                        " CD, le fichier n'en contient que " + Number(taken) + " en entier (" +
                        Bytes(length) + " au lieu de " + Number(kHeaderSize + count * kImageSize) +
                        ")");
    // Any bytes left here belong to the image cut short, so they are not reported again as
    // trailing ones.
    return;
  }
  if (after == 0) return;
  std::string place = taken == 0 ? "l'en-tête" : "le " + CdName(taken - 1);
  findings->push_back(Bytes(after) + " après " + place + ", que le programme ne lit pas");
}

// The texts of one image that `fault` finds, by their labels.
std::string TextsWhere(const char *image, bool (*fault)(const char *text)) {
  std::string labels;
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    if (!fault(image + kTextsOffset + i * CD_TEXT_MAX)) continue;
    labels += (labels.empty() ? "" : ", ") + std::string(FieldLabel(i));
  }
  return labels;
}

// The search stops at the field's size, since the text may have no end of its own.
bool HasNoTerminator(const char *text) { return memchr(text, '\0', CD_TEXT_MAX) == NULL; }

bool HasLeftovers(const char *text) {
  const char *end = static_cast<const char *>(memchr(text, '\0', CD_TEXT_MAX));
  // HasNoTerminator reports this case.
  if (end == NULL) return false;
  for (const char *c = end; c < text + CD_TEXT_MAX; c++) {
    if (*c != '\0') return true;
  }
  return false;
}

void CheckImage(const std::string &start, size_t index, std::vector<std::string> *findings) {
  size_t offset = kHeaderSize + index * kImageSize;
  const std::string cd = CdName(index) + " : ";
  int32_t used = Int32At(start, offset);
  int32_t notMine = Int32At(start, offset + 4);
  if (used != 1) {
    findings->push_back(cd + "« used » vaut " + std::to_string(used) +
                        " ; le programme n'écrit que 1");
  }
  if (notMine != 0 && notMine != 1) {
    findings->push_back(cd + "la propriété vaut " + std::to_string(notMine) +
                        " ; le programme n'écrit que 0 (à moi) ou 1 (pas à moi)");
  }
  const char *image = start.data() + offset;
  std::string unterminated = TextsWhere(image, HasNoTerminator);
  if (!unterminated.empty()) findings->push_back(cd + "texte sans terminateur : " + unterminated);
  std::string leftovers = TextsWhere(image, HasLeftovers);
  if (!leftovers.empty()) {
    findings->push_back(cd + "octets non nuls après le terminateur : " + leftovers);
  }
}

}  // namespace

const size_t kDataFileLimit = kHeaderSize + MAX_CDS * kImageSize;

std::vector<std::string> DiagnoseDataFile(const std::string &start, unsigned long long length) {
  std::vector<std::string> findings;
  if (length < kHeaderSize || start.size() < kHeaderSize) {
    findings.push_back("en-tête incomplet : " + Bytes(length) + " sur 16");
    return findings;
  }
  CheckHeader(start, &findings);
  int32_t count = Int32At(start, 12);
  CheckCountAndLength(count, length, &findings);
  size_t taken = ImagesTaken(count, length);
  // An image that `start` holds only in part is not checked, so no read goes past its end.
  for (size_t i = 0; i < taken && kHeaderSize + (i + 1) * kImageSize <= start.size(); i++) {
    CheckImage(start, i, &findings);
  }
  return findings;
}
