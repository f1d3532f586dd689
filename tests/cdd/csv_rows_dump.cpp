// Reads each file named after the separator as korvalith-cdd's CSV reader does and prints one
// line for it: "rows" and the rows as JSON (each cell's bytes as Latin-1 characters), or
// "refused" and the fault; for the check against Python's csv module (check_csv_reading.py).
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/csv.h"

namespace {

std::string Json(const std::string &bytes) {
  std::string json = "\"";
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    char escaped[8];
    snprintf(escaped, sizeof escaped, "\\u%04x", byte);
    json += byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\' ? std::string(1, c) : escaped;
  }
  return json + "\"";
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  char separator = argv[1][0] == 't' ? '\t' : argv[1][0];
  for (int i = 2; i < argc; i++) {
    std::ifstream in(argv[i], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::vector<CsvRow> rows;
    CsvError error;
    if (!ReadCsv(bytes.str(), separator, &rows, &error)) {
      printf("refused %d\n", static_cast<int>(error.fault));
      continue;
    }
    std::string json = "[";
    for (size_t r = 0; r < rows.size(); r++) {
      json += r > 0 ? ",[" : "[";
      for (size_t c = 0; c < rows[r].size(); c++) json += (c > 0 ? "," : "") + Json(rows[r][c]);
      json += "]";
    }
    printf("rows %s]\n", json.c_str());
  }
  return 0;
}
