/*
 * Lays out rows of UTF-8 cells as lines, measuring each column's widest cell first, then padding
 * shorter cells to it.
 */
#include "text_table.h"

namespace {

const char kColumnGap[] = "  ";

// Bytes of the form 10xxxxxx continue a character, so "é" (0xc3 0xa9) counts once.
bool ContinuesACharacter(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

}  // namespace

size_t CharacterCount(const std::string &utf8) {
  size_t count = 0;
  for (char c : utf8) count += ContinuesACharacter(c) ? 0 : 1;
  return count;
}

std::vector<std::string> AlignedLines(const std::vector<Utf8Row> &rows) {
  std::vector<size_t> widths;
  for (const Utf8Row &row : rows) {
    for (size_t i = 0; i < row.size(); i++) {
      // Rows may differ in length; a longer one adds columns here.
      if (widths.size() <= i) widths.push_back(0);
      if (CharacterCount(row[i]) > widths[i]) widths[i] = CharacterCount(row[i]);
    }
  }
  std::vector<std::string> lines;
  for (const Utf8Row &row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); i++) {
      if (i > 0) line += kColumnGap;
      line += row[i];
      // widths[i] is the column's maximum, so this unsigned subtraction cannot wrap.
      if (i + 1 < row.size()) line.append(widths[i] - CharacterCount(row[i]), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}
