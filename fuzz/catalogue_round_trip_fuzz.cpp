// Any bytes as the data file, loaded then saved: the saved file must be, byte for byte, the
// header of the format and the images that the input held whole (used set to 1, each text
// ended within its 256 bytes and nothing but zeros after it), and saving what it loads back gives
// the same bytes again. The input's last byte also arms one failing call in a later save over that
// file, which must then leave it as it was or replace it whole.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

#include "catalogue.h"
#include "data_file.h"
#include "file_ops.h"
#include "private_folder.h"

namespace {

const size_t kHeaderSize = 16;
const size_t kImageSize = 2568;
const size_t kTextOffsets[10] = {8, 264, 520, 776, 1032, 1288, 1544, 1800, 2056, 2312};

void Check(bool condition, const char *rule) {
  if (condition) return;
  fprintf(stderr, "broken: %s\n", rule);
  abort();
}

std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string &path, const uint8_t *data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), (std::streamsize)size);
  Check((bool)out, "the input file can be written");
}

int32_t LittleEndian32(const uint8_t *bytes) {
  return (int32_t)((uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                   (uint32_t)bytes[3] << 24);
}

std::string LittleEndianBytes(int32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; i++) bytes += (char)(((uint32_t)value >> (8 * i)) & 0xff);
  return bytes;
}

// The file a save of this input's records must produce, worked out from the bytes alone.
std::string ExpectedSave(const uint8_t *data, size_t size, int *records) {
  int32_t count = size >= kHeaderSize ? LittleEndian32(data + 12) : 0;
  size_t whole = size >= kHeaderSize ? (size - kHeaderSize) / kImageSize : 0;
  size_t taken = count < 0 ? 0 : (size_t)count;
  if (taken > MAX_CDS) taken = MAX_CDS;
  if (taken > whole) taken = whole;
  *records = (int)taken;
  std::string file = std::string("[QZT]\0\0\0", 8) + std::string("\x00\x00\x80\x3f", 4) +
                     LittleEndianBytes((int32_t)taken);
  for (size_t i = 0; i < taken; i++) {
    std::string image(reinterpret_cast<const char *>(data) + kHeaderSize + i * kImageSize,
                      kImageSize);
    image.replace(0, 4, LittleEndianBytes(1));
    for (size_t offset : kTextOffsets) {
      size_t length = 0;
      while (length < 255 && image[offset + length] != '\0') length++;
      image.replace(offset + length, 256 - length, 256 - length, '\0');
    }
    file += image;
  }
  return file;
}

void LoadFrom(const std::string &path) {
  strcpy(dataFileName, path.c_str());
  ClearCatalogue(&catalogue);
  recordCount = 0;
  Check(LoadCatalogue() == 1, "a readable file is read");
}

void SaveTo(const std::string &path) {
  strcpy(dataFileName, path.c_str());
  Check(SaveCatalogue() == 1, "a save with room and no fault succeeds");
}

// The table changed by one record, as a run changes it, so that old and new files differ.
std::string ChangeTableByOneRecord(void) {
  if (recordCount > 0) {
    catalogue.slots[recordCount - 1].used = 0;
    recordCount--;
  } else {
    catalogue.slots[0].used = 1;
    strcpy(catalogue.slots[0].name, "nouveau");
    recordCount = 1;
  }
  std::string file = std::string("[QZT]\0\0\0", 8) + std::string("\x00\x00\x80\x3f", 4) +
                     LittleEndianBytes(recordCount);
  file.append(reinterpret_cast<const char *>(catalogue.slots), kImageSize * recordCount);
  return file;
}

// One call of the next save fails: the file is then the one before, or the new one whole.
void CheckInterruptedSave(const std::string &path, const std::string &before, uint8_t fault) {
  const std::string changed = ChangeTableByOneRecord();
  FileStep step = (FileStep)(fault % FILE_STEP_COUNT);
  int successes = step == FILE_STEP_WRITE ? fault / FILE_STEP_COUNT : 0;
  FailFileStepAfter(step, successes);
  strcpy(dataFileName, path.c_str());
  int saved = SaveCatalogue();
  ClearFileFaults();
  std::string after = ReadBytes(path);
  Check(saved == 0 || saved == 1, "a save answers 0 or 1");
  Check(after == (saved == 1 ? changed : before), "the file is the old one or the new one whole");
  Check(!std::filesystem::exists(path + ".tmp"), "no temporary file is left");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string input = FuzzFile("input.cdd");
  const std::string saved = FuzzFile("saved.cdd");
  Check(input.size() < DATA_FILE_NAME_MAX, "the fuzzing folder's name fits a data file name");
  WriteBytes(input, data, size);
  int records = 0;
  const std::string expected = ExpectedSave(data, size, &records);

  LoadFrom(input);
  Check(recordCount == records, "the records held whole are taken, at most 300");
  SaveTo(saved);
  const std::string first = ReadBytes(saved);
  Check(first == expected, "the save holds the header and the images loaded, byte for byte");

  LoadFrom(saved);
  Check(recordCount == records, "the saved file loads back with as many records");
  SaveTo(saved);
  Check(ReadBytes(saved) == first, "saving what was loaded back gives the same bytes");

  CheckInterruptedSave(saved, first, size > 0 ? data[size - 1] : 0);
  return 0;
}
