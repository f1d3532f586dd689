// What korvalith-cdd's fuzz targets share: the input read from its start as choices and
// contents, an oracle of strict UTF-8 written apart from the program's own rule, and
// catalogues made of a few bytes: up to 300 CDs whose texts come from a table of the texts
// that matter (accents, quotes, separators, line breaks, bytes without a character, dates,
// texts of 255 bytes), so that a short input reaches a full table.
#ifndef KORVALITH_CDD_FUZZ_SUPPORT_H
#define KORVALITH_CDD_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "catalogue.h"
#include "cp1252_text.h"
#include "fuzz_support.h"
#include "record_texts.h"

inline void WriteBytes(const std::string &path, const std::string &bytes) {
  WriteBytes(path, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

// The whole file, read at once.
inline std::string ReadWhole(const std::string &path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::streamoff size = in.tellg();
  if (size <= 0) return "";
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(&bytes[0], size);
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// The first bytes of a file, at most `most` of them.
inline std::string ReadStart(const std::string &path, size_t most) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(most, '\0');
  in.read(&bytes[0], static_cast<std::streamsize>(most));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// Past its end every choice is 0 and every content empty, so that any input is a whole case.
struct FuzzInput {
  const uint8_t *data;
  size_t size;
  size_t at;
};

inline FuzzInput InputOf(const uint8_t *data, size_t size) { return FuzzInput{data, size, 0}; }

inline uint8_t TakeByte(FuzzInput *in) { return in->at < in->size ? in->data[in->at++] : 0; }

// A number below `bound` (at most 65536), from two bytes.
inline unsigned TakeNumber(FuzzInput *in, unsigned bound) {
  unsigned low = TakeByte(in);
  return (low | static_cast<unsigned>(TakeByte(in)) << 8) % bound;
}

// A count of CDs or rows up to `most`: most often a small one, cheap to run; now and then any,
// or one at the very end of the range.
inline size_t TakeCount(FuzzInput *in, size_t most) {
  uint8_t kind = TakeByte(in);
  if (kind < 0xe0) return kind % 40 < most ? kind % 40 : most;
  if (kind < 0xf0) return TakeNumber(in, static_cast<unsigned>(most + 1));
  return most - (kind & 3);
}

inline std::string TakeBytes(FuzzInput *in, size_t most) {
  size_t left = in->size - in->at;
  size_t size = most < left ? most : left;
  std::string bytes(reinterpret_cast<const char *>(in->data) + in->at, size);
  in->at += size;
  return bytes;
}

inline std::string TakeRest(FuzzInput *in) { return TakeBytes(in, in->size - in->at); }

// Strict UTF-8 as Unicode defines it, decoded character by character: the shortest form of
// each code point, no surrogate, nothing past U+10FFFF. With `controls` false, no C0 control
// but the line feed, no DEL and no C1 control either.
inline bool IsStrictUtf8(const std::string &bytes, bool controls) {
  for (size_t at = 0; at < bytes.size();) {
    unsigned char lead = static_cast<unsigned char>(bytes[at]);
    size_t length = lead < 0x80         ? 1
                    : (lead >> 5) == 6  ? 2
                    : (lead >> 4) == 14 ? 3
                    : (lead >> 3) == 30 ? 4
                                        : 0;
    if (length == 0 || at + length > bytes.size()) return false;
    unsigned long codePoint = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t i = 1; i < length; i++) {
      unsigned char next = static_cast<unsigned char>(bytes[at + i]);
      if ((next & 0xc0) != 0x80) return false;
      codePoint = codePoint << 6 | (next & 0x3f);
    }
    static const unsigned long kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kLeast[length] || codePoint > 0x10ffff) return false;
    if (codePoint >= 0xd800 && codePoint <= 0xdfff) return false;
    bool control =
        (codePoint < 0x20 && codePoint != '\n') || (codePoint >= 0x7f && codePoint < 0xa0);
    if (control && !controls) return false;
    at += length;
  }
  return true;
}

// Texts that a catalogue's texts are made of, written in UTF-8 and given in Windows-1252, which
// has a byte for each of their characters (the bytes that Windows leaves without a letter
// among them).
inline std::string FuzzText(unsigned choice) {
  static const char *const kTexts[] = {
      "",
      "Abbey Road",
      "Kind of Blue",
      "Études",
      "Œuvres complètes",
      "Paul",
      "paul ",
      "Marie",
      "Zoé",
      "12/03/2024",
      "1/2/24",
      "1er février 2025",
      "2026-12-21",
      "31/02/2024",
      "=SOMME(A1)",
      "-5",
      "'déjà marqué",
      "dit \"bonjour\"",
      "a;b,c\td",
      "ligne 1\r\nligne 2",
      "\rseul",
      "\u0081\u008d\u008f\u0090\u009d",
      "\x1b[2J",
      "Jazz",
      "CD, Album",
      "Straße",
      "<script>alert(1)</script>",
      "&amp; \"'<>",
      "Noël",
  };
  const unsigned count = sizeof kTexts / sizeof kTexts[0];
  if (choice % (count + 1) == count) return std::string(CD_TEXT_MAX - 1, 'x');
  return OwnTextToCp1252(kTexts[choice % (count + 1)]);
}

// `count` CDs whose texts and ownership follow from a seed, as the program writes them.
inline std::vector<CdRecord> FuzzRecords(size_t count, unsigned seed) {
  std::vector<CdRecord> records(count);
  unsigned state = seed * 2654435761u + 1;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (CdRecord &record : records) {
    memset(&record, 0, sizeof record);
    record.used = 1;
    record.notMine = next() % 2;
    for (int field = 0; field < CD_TEXT_COUNT; field++) {
      // Most texts empty, as in a real catalogue.
      unsigned pick = next();
      if (pick % 3 != 0 && field != 0) continue;
      std::string text = FuzzText(pick / 3);
      memcpy(RecordText(&record, field), text.data(), text.size());
    }
  }
  return records;
}

// The data file of these records, announcing `count` of them.
inline std::string FuzzDataFile(const std::vector<CdRecord> &records, int32_t count) {
  std::string bytes("[QZT]\0\0\0\x00\x00\x80\x3f", 12);
  uint32_t announced = static_cast<uint32_t>(count);
  for (int i = 0; i < 4; i++) bytes += static_cast<char>(announced >> (8 * i) & 0xff);
  for (const CdRecord &record : records) {
    bytes.append(reinterpret_cast<const char *>(&record), sizeof record);
  }
  return bytes;
}

#endif
