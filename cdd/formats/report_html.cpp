#include "formats/report_html.h"

#include <string.h>

#include <algorithm>

#include "field_labels.h"
#include "formats/sha256.h"
#include "record_texts.h"
#include "text/listing_rows.h"
#include "text/loan_groups.h"
#include "text/messages.h"
#include "text/standard_streams.h"
#include "text/text_fold.h"

namespace {

// One style sheet for the screen and the printer; the CSP allows exactly its bytes. Every
// table is laid out by fixed widths: a short field gets the room that its heading and its
// usual texts need, the free texts share the rest, and a word longer than its column breaks
// anywhere, so that no text can push a column off the page or the screen.
const char kStyleSheet[] =
    "\n"
    "body{font:14px/1.4 system-ui,sans-serif;color:#111;background:#fff;margin:1.5em}\n"
    "h1{font-size:1.6em;margin:0}\n"
    "h2{font-size:1.25em;margin:1.4em 0 .4em}\n"
    "h3{font-size:1em;margin:1em 0 .3em}\n"
    ".made{margin:.2em 0 1em;color:#333}\n"
    ".counts{display:flex;flex-wrap:wrap;gap:.5em 2em;padding:0;margin:0;list-style:none}\n"
    ".counts strong{font-size:1.3em}\n"
    "table{border-collapse:collapse;width:100%;table-layout:fixed}\n"
    "th,td{border:1px solid #888;padding:.2em .4em;text-align:left;vertical-align:top;"
    "overflow-wrap:anywhere}\n"
    "thead th{background:#e4e4e4;border-bottom:2px solid #111}\n"
    "tbody tr:nth-child(even){background:#f4f4f4}\n"
    "td.number{text-align:right}\n"
    "td.name{font-weight:bold}\n"
    "p.none{font-style:italic}\n"
    "@page{size:A4 landscape;margin:10mm}\n"
    "@media print{\n"
    "body{font-size:7.5pt;line-height:1.3;margin:0;color:#000;background:#fff}\n"
    ".made{color:#000}\n"
    "thead{display:table-header-group}\n"
    "tr,th,td{break-inside:avoid;page-break-inside:avoid}\n"
    "th,td{border-color:#000}\n"
    "thead th{background:none;border-bottom:1.5pt solid #000}\n"
    "tbody tr:nth-child(even){background:none}\n"
    "h2,h3{break-after:avoid;page-break-after:avoid}\n"
    "section.cds{break-before:page;page-break-before:always}\n"
    // Rows of one line all take the same height, so that a page holds a known number of them.
    "section.cds h2{margin:0;height:10mm;line-height:10mm}\n"
    "section.cds thead tr{height:10mm}\n"
    "section.cds tbody tr{height:6.5mm}\n"
    "}\n";

// Widths are counted in integers, so that every build writes the same bytes: the short
// fields' in tenths of an em, the free texts' printed shares in tenths of a percent.
//
// The width of the printed table in tenths of the print style sheet's em: A4 in landscape,
// 277 mm between its margins, at 7.5 points of 0.3528 mm.
const long kPrintedTableTenths = 1047;
// The share of the room that the free texts share which none is printed narrower than, and
// what is left of it for the borders, in tenths of a percent.
const long kLeastShare = 120;
const long kRoomForTexts = 990;
// How much wider a bold text is than the same text in the body's weight, in hundredths.
const long kBoldWidth = 112;

// The columns of a short field: the room that its heading's longest word and its usual words
// take ("Emprunteur" in bold, a date of "1 février 2025", "Grammophon", "Album,", "depuis 2
// ans et 10 mois"), with the cell's padding, in the widest common font, in tenths of an em.
const struct {
  const char *widthClass;
  long tenths;
} kColumnWidths[] = {
    {"number", 30},   {"capacity", 63},  {"brand", 70},    {"type", 65},
    {"borrower", 82}, {"lender", 65},    {"borrowed", 82}, {"lent", 82},
    {"mine", 42},     {"direction", 60}, {"date", 100},    {"since", 135},
};

// The width of a column's class; 0 for a free text, which shares the room left.
long WidthTenths(const char *widthClass) {
  for (const auto &width : kColumnWidths) {
    if (strcmp(width.widthClass, widthClass) == 0) return width.tenths;
  }
  return 0;
}

// "12.5": tenths as a decimal number.
std::string Tenths(long tenths) {
  return std::to_string(tenths / 10) + (tenths % 10 == 0 ? "" : "." + std::to_string(tenths % 10));
}

// A column of a table: its heading, and the class of its width; on paper, a free text's
// width is the share of the room left that its `weight` gives it (on screen the free texts
// share it alike), or the room left itself when it has no class.
struct Column {
  std::string label;  // UTF-8
  const char *widthClass;
  long weight;
};

// The class of each text of a record as a column of the CD table, in record order.
const char *const kFieldClasses[CD_TEXT_COUNT] = {
    "name",     "description", "capacity", "brand",    "type",
    "contents", "borrower",    "lender",   "borrowed", "lent",
};
const Column kNumberColumn = {"N°", "number", 0};
const Column kMineColumn = {OwnershipLabel(), "mine", 0};

// The style sheet's rules for the widths of the short fields.
std::string WidthRules(void) {
  std::string rules;
  for (const auto &width : kColumnWidths) {
    rules += std::string("col.") + width.widthClass + "{width:" + Tenths(width.tenths) + "em}\n";
  }
  return rules;
}

std::string Element(const char *tag, const std::string &escapedContent,
                    const char *attributes = "") {
  return std::string("<") + tag + attributes + ">" + escapedContent + "</" + tag + ">";
}

std::string Cell(const std::string &utf8, const char *attributes = "") {
  return Element("td", EscapedHtml(utf8), attributes);
}

// The table's opening: its columns with their widths, and its heading.
std::string TableStart(const char *tableClass, const std::vector<Column> &columns) {
  std::string widths, heading;
  for (const Column &column : columns) {
    widths += column.widthClass[0] == '\0'
                  ? std::string("<col>")
                  : std::string("<col class=\"") + column.widthClass + "\">";
    heading += Element("th", EscapedHtml(column.label));
  }
  return std::string("<table class=\"") + tableClass + "\">\n<colgroup>" + widths +
         "</colgroup>\n<thead><tr>" + heading + "</tr></thead>\n<tbody>\n";
}

// The printed widths of the free texts: each its share of what the other columns leave, by
// its weight but never below kLeastShare, a little short of the whole for the borders.
std::string PrintedWidths(const std::vector<Column> &columns) {
  long fixed = 0, weights = 0, free = 0;
  for (const Column &column : columns) {
    long tenths = WidthTenths(column.widthClass);
    fixed += tenths;
    weights += tenths == 0 ? column.weight : 0;
    free += tenths == 0;
  }
  if (free == 0) return "";
  long room = kRoomForTexts * (kPrintedTableTenths - fixed) / kPrintedTableTenths;
  long spread = 1000 - kLeastShare * free;
  std::string rules;
  for (const Column &column : columns) {
    if (WidthTenths(column.widthClass) != 0) continue;
    long share = weights > 0 ? 1000 * column.weight / weights : 1000 / free;
    long width = room * (kLeastShare + spread * share / 1000) / 1000;
    rules += std::string("col.") + column.widthClass + "{width:" + Tenths(width) + "%}";
  }
  return "@media print{" + rules + "}\n";
}

const char kDoctype[] = "<!DOCTYPE html>\n";
const char kGenerator[] = "<meta name=\"generator\" content=\"korvalith-cdd\">";

std::string Head(const std::string &escapedCatalogueName, const std::string &styleSheet) {
  std::string policy = "default-src 'none'; style-src 'sha256-" + Base64(Sha256(styleSheet)) +
                       "'; base-uri 'none'; form-action 'none'";
  return std::string(kDoctype) +
         "<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
         policy +
         "\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
         kGenerator + "\n" + Element("title", "Catalogue " + escapedCatalogueName) + "\n<style>" +
         styleSheet + "</style>\n</head>\n";
}

std::string CountItem(size_t count, const char *singular, const char *plural) {
  return "<li><strong>" + std::to_string(count) + "</strong> " + (count > 1 ? plural : singular) +
         "</li>";
}

std::string Counts(const std::vector<CdRecord> &records) {
  size_t own = 0, out = 0, borrowed = 0;
  for (const CdRecord &record : records) {
    own += record.notMine == 0;
    out += IsLentOut(record);
    borrowed += record.notMine != 0;
  }
  return "<ul class=\"counts\">" + CountItem(records.size(), "CD", "CD") +
         CountItem(own, OwnershipPhrase(true), OwnershipPhrase(true)) +
         CountItem(out, "prêté", "prêtés") + CountItem(borrowed, "emprunté", "empruntés") +
         "</ul>\n";
}

std::string PersonTable(const std::vector<CdRecord> &records, const PersonLoans &person,
                        const CalendarDate &today) {
  static const std::vector<Column> columns = {kNumberColumn,
                                              {FieldLabel(RECORD_TEXT_NAME), "", 0},
                                              {"Sens", "direction", 0},
                                              {"Date", "date", 0},
                                              {"Depuis", "since", 0}};
  std::string table =
      Element("h3", EscapedHtml(PersonShown(person))) + "\n" + TableStart("loans", columns);
  for (const Loan &loan : person.loans) {
    table +=
        "<tr>" + Cell(std::to_string(loan.index + 1), " class=\"number\"") +
        Cell(SaidData(RecordString(records[loan.index], RECORD_TEXT_NAME)), " class=\"name\"") +
        Cell(LoanDirection(loan)) + Cell(SaidData(loan.date)) + Cell(LoanAge(loan, today)) +
        "</tr>\n";
  }
  return table + "</tbody>\n</table>\n";
}

std::string Loans(const std::vector<CdRecord> &records, const CalendarDate &today) {
  std::string section = "<section class=\"loans\">\n<h2>Prêts et emprunts</h2>\n";
  std::vector<PersonLoans> persons = GroupLoans(records, today, -1).persons;
  if (persons.empty()) section += "<p class=\"none\">Aucun CD prêté ni emprunté.</p>\n";
  for (const PersonLoans &person : persons) section += PersonTable(records, person, today);
  return section + "</section>\n";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the run of digits at `at` ends.
size_t DigitsEnd(const std::string &text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) at++;
  return at;
}

// Two texts compared as people read them: a run of digits by the number it writes, so that
// "album 2" comes before "album 10" and "album 02" goes with "album 2". Below 0 when `a` comes
// first, 0 when they read alike.
int CompareAsRead(const std::string &a, const std::string &b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (!IsDigit(a[i]) || !IsDigit(b[j])) {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[j]);
      i++;
      j++;
      continue;
    }
    size_t iEnd = DigitsEnd(a, i), jEnd = DigitsEnd(b, j);
    while (i + 1 < iEnd && a[i] == '0') i++;
    while (j + 1 < jEnd && b[j] == '0') j++;
    if (iEnd - i != jEnd - j) return iEnd - i < jEnd - j ? -1 : 1;
    if (int digits = a.compare(i, iEnd - i, b, j, jEnd - j)) return digits;
    i = iEnd;
    j = jEnd;
  }
  return (i < a.size()) - (j < b.size());
}

// The texts that some CD has: a column that every CD leaves empty would only take room.
std::vector<int> FilledFields(const std::vector<CdRecord> &records) {
  std::vector<int> fields = {RECORD_TEXT_NAME};
  for (int field = RECORD_TEXT_NAME + 1; field < CD_TEXT_COUNT; field++) {
    for (const CdRecord &record : records) {
      if (RecordText(&record, field)[0] == '\0') continue;
      fields.push_back(field);
      break;
    }
  }
  return fields;
}

// The columns of the CD table; a free text weighs as much as its texts hold, so that on paper
// the longest get the most room and a row takes as few lines as it can.
std::vector<Column> CdColumns(const std::vector<CdRecord> &records,
                              const std::vector<int> &fields) {
  std::vector<Column> columns = {kNumberColumn};
  for (int field : fields) {
    long weight = 0;
    for (const CdRecord &record : records) {
      weight += strnlen(RecordText(&record, field), CD_TEXT_MAX);
    }
    // The name is in bold, which takes more room.
    if (field == RECORD_TEXT_NAME) weight = weight * kBoldWidth / 100;
    columns.push_back({FieldLabel(field), kFieldClasses[field], weight});
  }
  columns.push_back(kMineColumn);
  return columns;
}

std::string CdRow(const CdRecord &record, size_t index, const std::vector<int> &fields) {
  std::string row = "<tr>" + Cell(std::to_string(index + 1), " class=\"number\"");
  for (int field : fields) {
    row += Cell(SaidData(RecordString(record, field)),
                field == RECORD_TEXT_NAME ? " class=\"name\"" : "");
  }
  return row + Cell(record.notMine == 0 ? kMineWord : kNotMineWord) + "</tr>\n";
}

std::string Cds(const std::vector<CdRecord> &records, const std::vector<int> &fields,
                const std::vector<Column> &columns) {
  std::vector<size_t> order;
  for (size_t i = 0; i < records.size(); i++) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return ComesBefore(RecordString(records[a], RECORD_TEXT_NAME),
                       RecordString(records[b], RECORD_TEXT_NAME));
  });
  std::string section = "<section class=\"cds\">\n<h2>Les CD par ordre alphabétique</h2>\n";
  if (records.empty())
    return section + "<p class=\"none\">Le catalogue est vide.</p>\n</section>\n";
  section += TableStart("cds", columns);
  for (size_t index : order) section += CdRow(records[index], index, fields);
  return section + "</tbody>\n</table>\n</section>\n";
}

}  // namespace

std::string EscapedHtml(const std::string &utf8) {
  std::string escaped;
  for (char c : ShownText(utf8, SHOWN_ON_ONE_LINE)) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

bool IsEarlierReport(const std::string &start) {
  size_t headEnd = start.find("</head>");
  return start.compare(0, strlen(kDoctype), kDoctype) == 0 && headEnd != std::string::npos &&
         start.find(kGenerator) < headEnd;
}

bool ComesBefore(const std::string &cp1252Name, const std::string &otherCp1252Name) {
  std::string folded = FoldText(cp1252Name), otherFolded = FoldText(otherCp1252Name);
  int read = CompareAsRead(folded, otherFolded);
  if (read != 0) return read < 0;
  if (folded != otherFolded) return folded < otherFolded;
  return cp1252Name < otherCp1252Name;
}

std::string ReportHtml(const std::vector<CdRecord> &records, const std::string &catalogueName,
                       const CalendarDate &today) {
  std::string escapedName = EscapedHtml(catalogueName);
  std::vector<int> fields = FilledFields(records);
  std::vector<Column> columns = CdColumns(records, fields);
  std::string styleSheet = kStyleSheet + WidthRules() + PrintedWidths(columns);
  return Head(escapedName, styleSheet) + "<body>\n<header>\n" +
         Element("h1", "Catalogue " + escapedName) + "\n" +
         Element("p", "Fait le " + EscapedHtml(LongDate(today)) + " par korvalith-cdd",
                 " class=\"made\"") +
         "\n" + Counts(records) + "</header>\n" + Loans(records, today) +
         Cds(records, fields, columns) + "</body>\n</html>\n";
}
