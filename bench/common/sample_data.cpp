/*
 * Builds the benchmark inputs in memory as strings, with no clock or random source, so equal
 * arguments give equal bytes. The INI texts grow line by line through two helpers that end each
 * line with CR LF. The data file is a header followed by raw record structs, each derived from its
 * index alone. One last function puts such a string on disk.
 */
#include "sample_data.h"

#include <stdio.h>
#include <string.h>

#include "data_file.h"

namespace {

const char kLineEnd[] = "\r\n";
const char kRule[] = "====================================";

void AddLine(std::string *text, const char *line) {
  text->append(line);
  text->append(kLineEnd);
}

void AddFormattedLine(std::string *text, const char *format, int number) {
  char line[128];
  snprintf(line, sizeof line, format, number);
  AddLine(text, line);
}

// The field must have room for CD_TEXT_MAX bytes. Longer text is cut to fit its terminator, and
// bytes after the terminator stay as they were.
void SetText(char *field, const char *format, int number) {
  snprintf(field, CD_TEXT_MAX, format, number);
}

}  // namespace

std::string SettingsFileText() {
  std::string text;
  text.append(";").append(kRule).append(kLineEnd);
  AddLine(&text, ";                QZT.INI pour QZT v1.00");
  AddLine(&text, ";               Korvalith, catalogue de CD");
  text.append(";").append(kRule).append(kLineEnd);
  AddLine(&text, "");
  AddLine(&text, "[POSITION]");
  AddFormattedLine(&text, "PosX=%d", SAMPLE_POS_X);
  AddFormattedLine(&text, "PosY=%d", SAMPLE_POS_Y);
  AddLine(&text, "");
  AddLine(&text, "[CONFIG]");
  AddLine(&text, "DataCD=" SAMPLE_DATA_FILE);
  return text;
}

std::string ManyEntriesIniText() {
  const int kEntries = 200;
  std::string text;
  for (int i = 0; i < kEntries; i++) {
    AddFormattedLine(&text, "; reglages du module %03d, lus au demarrage", i);
    AddFormattedLine(&text, "[MODULE%03d]", i);
    // With 200 entries, modules 197, 198 and 199 carry PosX, PosY and DataCD.
    if (i == kEntries - 3) {
      AddFormattedLine(&text, "PosX=%d", SAMPLE_POS_X);
    } else if (i == kEntries - 2) {
      AddFormattedLine(&text, "PosY=%d", SAMPLE_POS_Y);
    } else if (i == kEntries - 1) {
      AddLine(&text, "DataCD=" SAMPLE_DATA_FILE);
    } else {
      AddFormattedLine(&text, "Option%03d=valeur ordinaire", i);
    }
  }
  return text;
}

std::string MostlyCommentsIniText(size_t size) {
  const int kCommentsPerBlock = 30;
  std::string text = SettingsFileText();
  // A size below that of the settings text adds no block. The section and its two keys go in
  // unchecked, so the result can pass size by more than one line.
  for (int block = 0; text.size() < size; block++) {
    AddFormattedLine(&text, "[BLOC%05d]", block);
    AddFormattedLine(&text, "Largeur%05d=640", block);
    AddFormattedLine(&text, "Hauteur%05d=480", block);
    for (int i = 0; i < kCommentsPerBlock && text.size() < size; i++) {
      AddFormattedLine(&text,
                       "; ligne de commentaire %02d: texte libre, sans effet sur les reglages", i);
    }
  }
  return text;
}

void FillSampleRecord(int index, CdRecord *record) {
  static const char *const kBrands[] = {"Verbatim", "TDK", "Maxell", "Sony", "Imation"};
  static const char *const kTypes[] = {"CD-R", "CD-RW", "CD audio", "CD-ROM"};
  // The whole struct goes into the file, so stale bytes would show there. Clearing also empties
  // the loan pair that the branch below leaves unset.
  memset(record, 0, sizeof *record);
  record->used = 1;
  record->notMine = index % 3 == 2 ? 1 : 0;
  SetText(record->name, "Sauvegarde %03d", index);
  SetText(record->description, "Archives du poste de travail, lot %d", index);
  SetText(record->capacity, "%d", index % 2 == 0 ? 700 : 650);
  // The index must not be negative, or the remainders would reach before the tables. Index 7 gives
  // Maxell, CD-ROM, 650 and a loan dated 08/03/2001.
  snprintf(record->brand, CD_TEXT_MAX, "%s", kBrands[index % 5]);
  snprintf(record->type, CD_TEXT_MAX, "%s", kTypes[index % 4]);
  SetText(record->contents, "Documents, photos et courrier de l'annee %d", 1990 + index % 30);
  if (record->notMine == 0) {
    SetText(record->borrowerName, "Ami numero %d", index % 17);
    SetText(record->dateLent, "%02d/03/2001", 1 + index % 28);
  } else {
    SetText(record->lenderName, "Voisin numero %d", index % 11);
    SetText(record->dateBorrowed, "%02d/04/2001", 1 + index % 28);
  }
}

std::string CatalogueFileBytes(int count) {
  CatalogueFileHeader header;
  memset(&header, 0, sizeof header);
  memcpy(header.tag, kDataFileTag, sizeof header.tag);
  memcpy(&header.version, kDataFileVersionBytes, sizeof header.version);
  header.count = count;
  std::string bytes(reinterpret_cast<const char *>(&header), sizeof header);
  CdRecord record;
  for (int i = 0; i < count; i++) {
    FillSampleRecord(i, &record);
    bytes.append(reinterpret_cast<const char *>(&record), sizeof record);
  }
  return bytes;
}

bool WriteWholeFile(const std::string &path, const std::string &bytes) {
  FILE *file = fopen(path.c_str(), "wb");
  if (file == NULL) return false;
  bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing comes first so that it happens even after a short write; it can also report a failure
  // to flush buffered bytes.
  return fclose(file) == 0 && written;
}
