// The report of any catalogue, under any name, on any day: the CDs are those that the judgement
// takes of any bytes, or up to 300 of the input's own making. The page must be UTF-8 without
// control characters but line feeds; hold only the writer's own elements and attributes, each
// value quoted and free of markup, and no markup in any text; have one row a CD in the table of
// CDs and one row a loan in the tables of loans; and name the catalogue in its title and
// heading as ShownText and the escaping make of the name.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "cdd_fuzz_support.h"
#include "data_file_judgement.h"
#include "formats/report_html.h"
#include "text/loan_groups.h"
#include "text/standard_streams.h"

namespace {

const std::set<std::string> kElements = {"html",   "head",   "meta",    "title", "style",    "body",
                                         "header", "h1",     "h2",      "h3",    "p",        "ul",
                                         "li",     "strong", "section", "table", "colgroup", "col",
                                         "thead",  "tbody",  "tr",      "th",    "td"};
const std::set<std::string> kAttributes = {"lang",    "charset", "http-equiv",
                                           "content", "name",    "class"};

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Reads the tag that begins at page[at] ('<'); false when it is none of the writer's own.
bool OwnTag(const std::string &page, size_t *at) {
  size_t i = *at + 1;
  if (page.compare(*at, 15, "<!DOCTYPE html>") == 0) {
    *at += 15;
    return true;
  }
  bool closing = i < page.size() && page[i] == '/';
  i += closing;
  size_t start = i;
  while (i < page.size() && IsNameCharacter(page[i])) i++;
  if (kElements.count(page.substr(start, i - start)) == 0) return false;
  while (!closing && i < page.size() && page[i] == ' ') {
    size_t name = ++i;
    while (i < page.size() && IsNameCharacter(page[i])) i++;
    if (kAttributes.count(page.substr(name, i - name)) == 0) return false;
    if (page.compare(i, 2, "=\"") != 0) return false;
    size_t end = page.find('"', i + 2);
    if (end == std::string::npos || page.find_first_of("<>", i + 2) < end) return false;
    i = end + 1;
  }
  if (i >= page.size() || page[i] != '>') return false;
  *at = i + 1;
  return true;
}

// Every '<' begins one of the writer's tags, and no '>' stands outside one.
void CheckMarkup(const std::string &page) {
  size_t style = page.find("<style>"), styleEnd = page.find("</style>");
  Check(style != std::string::npos && styleEnd > style, "the page has its style sheet");
  for (size_t at = 0; at < page.size();) {
    if (at == style + 7) at = styleEnd;  // the style sheet's own text
    Check(page[at] != '>', "no '>' outside a tag", static_cast<long long>(at));
    if (page[at] != '<') {
      at++;
      continue;
    }
    Check(OwnTag(page, &at), "only the writer's own elements and attributes",
          static_cast<long long>(at));
  }
}

size_t CountOf(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

std::string Between(const std::string &page, const std::string &start, const std::string &end) {
  size_t from = page.find(start);
  if (from == std::string::npos) return "";
  size_t to = page.find(end, from);
  return page.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

void CheckRows(const std::string &page, const std::vector<CdRecord> &records) {
  size_t loans = 0;
  for (const CdRecord &record : records) loans += record.notMine != 0 || IsLentOut(record);
  std::string loansPart = Between(page, "<section class=\"loans\">", "</section>");
  std::string cdsPart = Between(page, "<section class=\"cds\">", "</section>");
  Check(!loansPart.empty() && !cdsPart.empty(), "the page has its two sections");
  Check(CountOf(loansPart, "<tr><td") == loans, "one row a loan");
  Check(CountOf(cdsPart, "<tr><td") == records.size(), "one row a CD");
  Check(records.empty() == (CountOf(cdsPart, "<table") == 0), "a table exactly when there are CDs");
}

std::vector<CdRecord> Records(FuzzInput *in) {
  uint8_t choice = TakeByte(in);
  if (choice % 2 == 0) return FuzzRecords(TakeCount(in, MAX_CDS), TakeByte(in));
  // Any bytes after a header of the program's, as the judgement takes them.
  std::string file = FuzzDataFile({}, static_cast<int32_t>(choice / 2)) + TakeRest(in);
  return JudgeDataFile(file, false).taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzInput in = InputOf(data, size);
  CalendarDate today;
  today.year = 1 + static_cast<int>(TakeNumber(&in, 9999));
  today.month = 1 + TakeByte(&in) % 12;
  today.day = 1 + TakeByte(&in) % 28;
  std::string name = TakeBytes(&in, TakeByte(&in) % 64);
  std::vector<CdRecord> records = Records(&in);
  std::string page = ReportHtml(records, name, today);
  Check(IsStrictUtf8(page, false), "the page is UTF-8 without control characters");
  CheckMarkup(page);
  CheckRows(page, records);
  std::string shownName = EscapedHtml(ShownText(name, SHOWN_ON_ONE_LINE));
  Check(page.find("<title>Catalogue " + shownName + "</title>") != std::string::npos &&
            page.find("<h1>Catalogue " + shownName + "</h1>") != std::string::npos,
        "the catalogue is named in the title and the heading");
  return 0;
}
