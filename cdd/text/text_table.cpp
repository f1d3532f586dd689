#include "text/text_table.h"

#include "text/standard_streams.h"

namespace {

const char kColumnGap[] = "  ";
// A longer cell only makes its own line longer: one long name does not push every line out.
const size_t kWidestAligned = 40;

}  // namespace

std::vector<std::string> AlignedLines(const std::vector<Utf8Row> &rows) {
  std::vector<size_t> widths;
  for (const Utf8Row &row : rows) {
    for (size_t i = 0; i < row.size(); i++) {
      if (widths.size() <= i) widths.push_back(0);
      size_t width = CharacterCount(row[i]);
      if (width > widths[i] && width <= kWidestAligned) widths[i] = width;
    }
  }
  std::vector<std::string> lines;
  for (const Utf8Row &row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); i++) {
      if (i > 0) line += kColumnGap;
      line += row[i];
      size_t width = CharacterCount(row[i]);
      if (i + 1 < row.size() && width < widths[i]) line.append(widths[i] - width, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}
