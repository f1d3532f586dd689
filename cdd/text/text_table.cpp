#include "text/text_table.h"

#include <algorithm>

#include "text/standard_streams.h"

namespace {

const char kColumnGap[] = "  ";
// Wider columns would push a listing past a terminal's line for one long name.
const size_t kWidestColumn = 40;

// Where the character after the one at `at` begins.
size_t NextCharacter(const std::string &utf8, size_t at) {
  do {
    at++;
  } while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xc0) == 0x80);
  return at;
}

// The first `count` characters of the text, or all of it.
std::string Leading(const std::string &utf8, size_t count) {
  size_t at = 0;
  for (size_t i = 0; i < count && at < utf8.size(); i++) at = NextCharacter(utf8, at);
  return utf8.substr(0, at);
}

// The words of the text, those longer than `width` cut into pieces of `width` characters.
std::vector<std::string> Words(const std::string &utf8, size_t width) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = std::min(utf8.find(' ', start), utf8.size());
    std::string word = utf8.substr(start, end - start);
    while (CharacterCount(word) > width) {
      std::string piece = Leading(word, width);
      words.push_back(piece);
      word.erase(0, piece.size());
    }
    if (!word.empty()) words.push_back(word);
    start = end + 1;
  }
  return words;
}

// The cell in lines of at most `width` characters.
std::vector<std::string> Wrapped(const std::string &utf8, size_t width) {
  if (CharacterCount(utf8) <= width) return {utf8};
  std::vector<std::string> lines;
  for (const std::string &word : Words(utf8, width)) {
    if (!lines.empty() && CharacterCount(lines.back()) + 1 + CharacterCount(word) <= width) {
      lines.back() += " " + word;
    } else {
      lines.push_back(word);
    }
  }
  return lines;
}

std::string Padded(const std::string &utf8, size_t width) {
  size_t length = CharacterCount(utf8);
  return length < width ? utf8 + std::string(width - length, ' ') : utf8;
}

std::string Trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

std::vector<std::string> AlignedLines(const std::vector<Utf8Row> &rows) {
  std::vector<size_t> widths;
  for (const Utf8Row &row : rows) {
    for (size_t i = 0; i < row.size(); i++) {
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], std::min(CharacterCount(row[i]), kWidestColumn));
    }
  }
  std::vector<std::string> texts;
  for (const Utf8Row &row : rows) {
    std::vector<std::vector<std::string>> cells;
    size_t height = 1;
    for (size_t i = 0; i < row.size(); i++) {
      bool last = i + 1 == row.size();
      cells.push_back(last ? std::vector<std::string>{row[i]} : Wrapped(row[i], widths[i]));
      height = std::max(height, cells.back().size());
    }
    std::string text;
    for (size_t line = 0; line < height; line++) {
      std::string shown;
      for (size_t i = 0; i < cells.size(); i++) {
        std::string piece = line < cells[i].size() ? cells[i][line] : "";
        shown +=
            (i > 0 ? kColumnGap : "") + (i + 1 < cells.size() ? Padded(piece, widths[i]) : piece);
      }
      text += (line > 0 ? "\n" : "") + Trimmed(shown);
    }
    texts.push_back(text);
  }
  return texts;
}
