// Any bytes as a table to import without --encoding, and as text to show. The encoding that
// the import finds must be UTF-8 exactly when the bytes begin with the byte-order mark or are
// UTF-8 throughout, as a reading of UTF-8 written here from its definition says, and reading
// in the encoding found must give what reading in that encoding given says. The platform's
// check of UTF-8 must agree with that reading too; what may be shown of any bytes is UTF-8
// without control characters (a line feed kept where asked), and a text that is already so is
// shown as it is; Windows-1252 goes to UTF-8 and back unchanged.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "cdd_fuzz_support.h"
#include "cp1252_text.h"
#include "formats/catalogue_csv.h"
#include "text/standard_streams.h"

namespace {

const char kSeparators[] = {';', ',', '\t'};

void CheckDetection(const std::string &bytes, char separator, int room) {
  CsvTable found, given;
  std::string foundProblem, givenProblem;
  bool foundRead = CsvToTable(bytes, &separator, NULL, room, &found, &foundProblem);
  bool utf8 = bytes.compare(0, 3, "\xef\xbb\xbf") == 0 || IsStrictUtf8(bytes, true);
  Check(found.encoding == (utf8 ? CSV_ENCODING_UTF8 : CSV_ENCODING_CP1252),
        "a table is UTF-8 exactly when it begins with the mark or is UTF-8 throughout");
  bool givenRead = CsvToTable(bytes, &separator, &found.encoding, room, &given, &givenProblem);
  Check(foundRead == givenRead && foundProblem == givenProblem,
        "the encoding found reads as the same encoding given");
  Check(found.records.size() == given.records.size() && found.blankRows == given.blankRows,
        "the same rows in the encoding found and given");
  for (size_t i = 0; i < found.records.size(); i++) {
    Check(memcmp(&found.records[i], &given.records[i], sizeof(CdRecord)) == 0,
          "the same CDs in the encoding found and given", static_cast<long long>(i));
  }
  Check(foundRead || IsStrictUtf8(foundProblem, true), "a refusal is said in UTF-8");
}

void CheckShown(const std::string &bytes) {
  Check((CheckUtf8(bytes) == CONVERSION_DONE) == IsStrictUtf8(bytes, true),
        "the platform's UTF-8 is Unicode's");
  std::string line = ShownText(bytes, SHOWN_ON_ONE_LINE);
  std::string lines = ShownText(bytes, SHOWN_WITH_LINES);
  Check(IsStrictUtf8(lines, false), "what is shown is UTF-8 without control characters");
  Check(IsStrictUtf8(line, false) && line.find('\n') == std::string::npos,
        "what is shown on one line has no line feed");
  Check(!IsStrictUtf8(bytes, false) || lines == bytes, "a text that may be shown is as it is");
  Check(ShownText(lines, SHOWN_WITH_LINES) == lines && ShownText(line, SHOWN_ON_ONE_LINE) == line,
        "what is shown is shown again as it is");
  std::string utf8, back;
  Check(Cp1252ToUtf8(bytes, &utf8) == CONVERSION_DONE && IsStrictUtf8(utf8, true),
        "every Windows-1252 text has its UTF-8");
  Check(Utf8ToCp1252(utf8, &back) == CONVERSION_DONE && back == bytes,
        "Windows-1252 comes back from its UTF-8 unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzInput in = InputOf(data, size);
  uint8_t choice = TakeByte(&in);
  std::string bytes = TakeRest(&in);
  CheckDetection(bytes, kSeparators[choice % 3], (choice / 3) % 2 ? MAX_CDS : 2);
  CheckShown(bytes);
  return 0;
}
