#include "data_file_judgement.h"

#include <stdint.h>
#include <string.h>

#include "data_file.h"
#include "field_labels.h"
#include "record_texts.h"

namespace {

const size_t kHeaderSize = DATA_FILE_HEADER_SIZE;
const size_t kImageSize = CD_RECORD_SIZE;
// "[QZT]", what a cut header still shows.
const size_t kTagSize = DATA_FILE_TAG_TEXT_LENGTH;

// Little-endian, as the file holds its integers, whatever the machine.
int32_t Int32At(const char *bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; i--) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return static_cast<int32_t>(value);
}

std::string Number(unsigned long long value) { return std::to_string(value); }

std::string CdName(size_t index) { return "CD n°" + Number(index + 1); }

// "1 octet", "3 octets".
std::string Bytes(unsigned long long count) {
  return Number(count) + (count > 1 ? " octets" : " octet");
}

std::string Label(int index) { return FieldLabel(index); }

// Where the bytes after the taken records begin, as a place in the file.
std::string PlaceAfter(size_t taken) {
  return taken == 0 ? "l'en-tête" : "le " + CdName(taken - 1);
}

const char *ImageAt(const std::string &bytes, size_t index) {
  return bytes.data() + kHeaderSize + index * kImageSize;
}

size_t WholeImages(const std::string &bytes) {
  return bytes.size() < kHeaderSize ? 0 : (bytes.size() - kHeaderSize) / kImageSize;
}

// The labels of the texts of one image that `fault` finds.
std::string TextsWhere(const char *image, bool (*fault)(const char *text)) {
  std::string labels;
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    if (!fault(image + CD_RECORD_TEXTS_OFFSET + i * CD_TEXT_MAX)) continue;
    labels += (labels.empty() ? "" : ", ") + Label(i);
  }
  return labels;
}

bool HasNoTerminator(const char *text) { return memchr(text, '\0', CD_TEXT_MAX) == NULL; }

bool HasLeftovers(const char *text) {
  const char *end = static_cast<const char *>(memchr(text, '\0', CD_TEXT_MAX));
  if (end == NULL) return false;
  for (const char *c = end; c < text + CD_TEXT_MAX; c++) {
    if (*c != '\0') return true;
  }
  return false;
}

int32_t UsedOf(const char *image) { return Int32At(image + CD_RECORD_USED_OFFSET); }
int32_t NotMineOf(const char *image) { return Int32At(image + CD_RECORD_NOT_MINE_OFFSET); }

// A record as the program writes it, but for bytes after terminators, which mean nothing.
bool IsSoundImage(const char *image) {
  int32_t notMine = NotMineOf(image);
  return UsedOf(image) == 1 && (notMine == 0 || notMine == 1) &&
         TextsWhere(image, HasNoTerminator).empty();
}

// What the program's load makes of an image.
CdRecord Taken(const char *image) {
  CdRecord record;
  memcpy(&record, image, sizeof record);
  EndEveryText(&record);
  record.used = 1;
  return record;
}

// The number of images that the program's load takes: the count, within the table's size,
// of those that the file holds whole.
size_t ImagesTaken(int32_t count, const std::string &bytes) {
  if (count <= 0) return 0;
  size_t taken = static_cast<size_t>(count) > MAX_CDS ? MAX_CDS : static_cast<size_t>(count);
  size_t whole = WholeImages(bytes);
  return taken < whole ? taken : whole;
}

struct Judging {
  const std::string &bytes;
  DataFileJudgement *judgement;
  bool anySoundImage;
};

void Finding(Judging *j, const std::string &text) { j->judgement->findings.push_back(text); }
void Note(Judging *j, const std::string &text) { j->judgement->notes.push_back(text); }

void JudgeHeader(Judging *j) {
  if (memcmp(j->bytes.data() + DATA_FILE_TAG_OFFSET, kDataFileTag, sizeof kDataFileTag) != 0) {
    Note(j,
         "en-tête : la marque n'est pas « [QZT] » suivi de trois zéros ; le programme ne "
         "la lit pas");
  }
  if (memcmp(j->bytes.data() + DATA_FILE_VERSION_OFFSET, kDataFileVersionBytes,
             sizeof kDataFileVersionBytes) != 0) {
    Note(j,
         "en-tête : la version n'est pas 1.0 (octets 00 00 80 3F) ; le programme ne la lit "
         "pas");
  }
}

void JudgeCount(Judging *j, int32_t count, size_t taken) {
  if (count < 0 || count > MAX_CDS) {
    Finding(j, "nombre de CD hors limites : " + std::to_string(count) + " (de 0 à " +
                   std::to_string(MAX_CDS) + ")");
  } else if (taken < static_cast<size_t>(count)) {
    Finding(j, "l'en-tête annonce " + Number(count) + " CD, le fichier n'en contient que " +
                   Number(taken) + " en entier (" + Bytes(j->bytes.size()) + " au lieu de " +
                   Number(kHeaderSize + count * kImageSize) + ")");
  }
}

void JudgeTakenImage(Judging *j, size_t index) {
  const char *image = ImageAt(j->bytes, index);
  const std::string cd = CdName(index) + " : ";
  int32_t used = UsedOf(image);
  int32_t notMine = NotMineOf(image);
  if (IsSoundImage(image)) j->anySoundImage = true;
  if (used != 1) {
    Finding(j, cd + "l'indicateur de fiche occupée vaut " + std::to_string(used) +
                   " ; le programme n'écrit que 1");
  }
  if (notMine != 0 && notMine != 1) {
    Finding(j, cd + "la propriété vaut " + std::to_string(notMine) +
                   " ; le programme n'écrit que 0 (à moi) ou 1 (pas à moi)");
  }
  std::string unterminated = TextsWhere(image, HasNoTerminator);
  if (!unterminated.empty()) Finding(j, cd + "texte sans terminateur : " + unterminated);
  std::string leftovers = TextsWhere(image, HasLeftovers);
  if (!leftovers.empty()) {
    Note(j, cd + "après le terminateur, des restes de textes effacés restent lisibles (" +
                leftovers + ") ; « check --repair » les efface");
  }
  j->judgement->taken.push_back(Taken(image));
}

// What lies after the records the load takes.
struct Tail {
  size_t sound;             // whole records the program could have written
  size_t beyondRoom;        // of those, the ones the table has no room for
  unsigned long long idle;  // the other bytes: unsound images and a last part of one
};

// Whole records after the count are CDs the load leaves out: a repair takes back the sound
// ones while the table has room. Bytes that make no whole sound record mean nothing.
Tail RescueTail(Judging *j, size_t taken) {
  DataFileJudgement *judgement = j->judgement;
  size_t whole = WholeImages(j->bytes);
  Tail tail = {0, 0, j->bytes.size() - kHeaderSize - whole * kImageSize};
  for (size_t i = taken; i < whole; i++) {
    const char *image = ImageAt(j->bytes, i);
    if (!IsSoundImage(image)) {
      tail.idle += kImageSize;
      continue;
    }
    j->anySoundImage = true;
    tail.sound++;
    if (judgement->taken.size() + judgement->rescued.size() < MAX_CDS) {
      judgement->rescued.push_back(Taken(image));
    } else {
      tail.beyondRoom++;
    }
  }
  return tail;
}

void JudgeTail(Judging *j, size_t taken) {
  Tail tail = RescueTail(j, taken);
  std::string place = PlaceAfter(taken);
  if (tail.sound > 0) {
    Finding(j, Number(tail.sound) + (tail.sound > 1 ? " CD entiers après " : " CD entier après ") +
                   place + ", que le programme ne lit pas");
  }
  if (tail.beyondRoom > 0) {
    j->judgement->dropped.push_back(Number(tail.beyondRoom) + " CD entier" +
                                    (tail.beyondRoom > 1 ? "s" : "") + " au-delà des " +
                                    std::to_string(MAX_CDS) + " places du catalogue");
  }
  if (tail.idle > 0) {
    std::string what = Bytes(tail.idle) + " après " + place;
    Note(j, what + ", que le programme ne lit pas" +
                (tail.sound > 0 ? " et qui ne forment aucun CD" : ""));
    j->judgement->dropped.push_back(what + ", qui ne forment aucun CD");
  }
}

// A short file: what is left of a cut header, or anything else.
void JudgeShort(Judging *j) {
  size_t compared = j->bytes.size() < kTagSize ? j->bytes.size() : kTagSize;
  bool cutHeader = memcmp(j->bytes.data(), kDataFileTag, compared) == 0;
  if (!cutHeader) {
    j->judgement->kind = DATA_FILE_FOREIGN;
    Finding(j, Bytes(j->bytes.size()) + ", moins que les " + Number(kHeaderSize) +
                   " de l'en-tête, qui ne commencent pas "
                   "par « " DATA_FILE_TAG_TEXT " »");
    return;
  }
  j->judgement->kind = DATA_FILE_DAMAGED;
  Finding(j, "en-tête incomplet : " + Bytes(j->bytes.size()) + " sur " + Number(kHeaderSize));
}

bool HeaderIsForeign(const std::string &bytes) {
  return memcmp(bytes.data() + DATA_FILE_TAG_OFFSET, kDataFileTag, sizeof kDataFileTag) != 0 &&
         memcmp(bytes.data() + DATA_FILE_VERSION_OFFSET, kDataFileVersionBytes,
                sizeof kDataFileVersionBytes) != 0;
}

}  // namespace

DataFileJudgement JudgeDataFile(const std::string &bytes, bool tooLong) {
  DataFileJudgement judgement;
  judgement.kind = DATA_FILE_SOUND;
  Judging j = {bytes, &judgement, false};
  if (tooLong) {
    judgement.kind = DATA_FILE_FOREIGN;
    Finding(&j, "plus de " + Number(kDataFileReadLimit / (1024 * 1024)) +
                    " Mo ; aucun catalogue n'est si grand");
    return judgement;
  }
  if (bytes.size() < kHeaderSize) {
    JudgeShort(&j);
    return judgement;
  }
  JudgeHeader(&j);
  int32_t count = Int32At(bytes.data() + DATA_FILE_COUNT_OFFSET);
  size_t taken = ImagesTaken(count, bytes);
  JudgeCount(&j, count, taken);
  for (size_t i = 0; i < taken; i++) JudgeTakenImage(&j, i);
  JudgeTail(&j, taken);
  if (HeaderIsForeign(bytes) && !j.anySoundImage) {
    DataFileJudgement foreign;
    foreign.kind = DATA_FILE_FOREIGN;
    foreign.findings.push_back(
        "ni la marque « [QZT] », ni la version 1.0, ni aucun CD que le programme puisse lire");
    // The load would still take what the count says: a forced repair writes that. Nothing
    // was rescued, as only a sound image is.
    foreign.taken.swap(judgement.taken);
    return foreign;
  }
  if (!judgement.findings.empty()) judgement.kind = DATA_FILE_DAMAGED;
  return judgement;
}

bool LooksLikeDataFile(const std::string &bytes) {
  if (bytes.compare(0, kTagSize, kDataFileTag, kTagSize) == 0) return true;
  return bytes.size() >= kHeaderSize && JudgeDataFile(bytes, false).kind != DATA_FILE_FOREIGN;
}
