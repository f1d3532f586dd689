#include "formats/report_html.h"

#include <string.h>

#include <algorithm>

#include "formats/sha256.h"
#include "record_texts.h"
#include "text/field_labels.h"
#include "text/listing_rows.h"
#include "text/loan_groups.h"
#include "text/messages.h"
#include "text/standard_streams.h"
#include "text/text_fold.h"

namespace {

// One style sheet for the screen and the printer; the CSP allows exactly these bytes.
const char kStyleSheet[] =
    "\n"
    "body{font:14px/1.4 system-ui,sans-serif;color:#111;background:#fff;margin:1.5em}\n"
    "h1{font-size:1.6em;margin:0}\n"
    "h2{font-size:1.25em;margin:1.4em 0 .4em}\n"
    "h3{font-size:1em;margin:1em 0 .3em}\n"
    ".made{margin:.2em 0 1em;color:#333}\n"
    ".counts{display:flex;flex-wrap:wrap;gap:.5em 2em;padding:0;margin:0;list-style:none}\n"
    ".counts strong{font-size:1.3em}\n"
    "table{border-collapse:collapse;width:100%}\n"
    "th,td{border:1px solid #888;padding:.2em .4em;text-align:left;vertical-align:top;"
    "overflow-wrap:break-word}\n"
    "thead th{background:#e4e4e4;border-bottom:2px solid #111}\n"
    "tbody tr:nth-child(even){background:#f4f4f4}\n"
    "td.number{text-align:right;white-space:nowrap}\n"
    "td.name{font-weight:bold}\n"
    "p.none{font-style:italic}\n"
    "table.loans{table-layout:fixed}\n"
    "table.loans th:nth-child(1){width:4em}\n"
    "table.loans th:nth-child(2){width:45%}\n"
    "@page{size:A4 landscape;margin:10mm}\n"
    "@media print{\n"
    "body{font-size:8pt;margin:0;color:#000;background:#fff}\n"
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

std::string Element(const char *tag, const std::string &escapedContent,
                    const char *attributes = "") {
  return std::string("<") + tag + attributes + ">" + escapedContent + "</" + tag + ">";
}

std::string Cell(const std::string &utf8, const char *attributes = "") {
  return Element("td", EscapedHtml(utf8), attributes);
}

std::string HeadingRow(const std::vector<std::string> &utf8Labels) {
  std::string row;
  for (const std::string &label : utf8Labels) row += Element("th", EscapedHtml(label));
  return "<thead><tr>" + row + "</tr></thead>\n";
}

const char kDoctype[] = "<!DOCTYPE html>\n";
const char kGenerator[] = "<meta name=\"generator\" content=\"korvalith-cdd\">";

std::string Head(const std::string &escapedCatalogueName) {
  std::string policy = "default-src 'none'; style-src 'sha256-" + Base64(Sha256(kStyleSheet)) +
                       "'; base-uri 'none'; form-action 'none'";
  return std::string(kDoctype) +
         "<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
         policy +
         "\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
         kGenerator + "\n" + Element("title", "Catalogue " + escapedCatalogueName) + "\n<style>" +
         kStyleSheet + "</style>\n</head>\n";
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
  std::string table =
      Element("h3", EscapedHtml(PersonShown(person))) + "\n<table class=\"loans\">\n" +
      HeadingRow({"N°", FieldLabel(RECORD_TEXT_NAME), "Sens", "Date", "Depuis"}) + "<tbody>\n";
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
  std::vector<PersonLoans> persons = GroupLoans(records, today, -1);
  if (persons.empty()) section += "<p class=\"none\">Aucun CD prêté ni emprunté.</p>\n";
  for (const PersonLoans &person : persons) section += PersonTable(records, person, today);
  return section + "</section>\n";
}

std::string CdRow(const CdRecord &record, size_t index) {
  std::string row = "<tr>" + Cell(std::to_string(index + 1), " class=\"number\"");
  for (int field = 0; field < CD_TEXT_COUNT; field++) {
    row += Cell(SaidData(RecordString(record, field)), field == 0 ? " class=\"name\"" : "");
  }
  return row + Cell(record.notMine == 0 ? kMineWord : kNotMineWord) + "</tr>\n";
}

std::string Cds(const std::vector<CdRecord> &records) {
  std::vector<size_t> order;
  for (size_t i = 0; i < records.size(); i++) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return ComesBefore(RecordString(records[a], RECORD_TEXT_NAME),
                       RecordString(records[b], RECORD_TEXT_NAME));
  });
  std::vector<std::string> labels = {"N°"};
  for (int field = 0; field < CD_TEXT_COUNT; field++) labels.push_back(FieldLabel(field));
  labels.push_back(OwnershipLabel());
  std::string section = "<section class=\"cds\">\n<h2>Les CD par ordre alphabétique</h2>\n";
  if (records.empty())
    return section + "<p class=\"none\">Le catalogue est vide.</p>\n</section>\n";
  section += "<table>\n" + HeadingRow(labels) + "<tbody>\n";
  for (size_t index : order) section += CdRow(records[index], index);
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
  if (folded != otherFolded) return folded < otherFolded;
  return cp1252Name < otherCp1252Name;
}

std::string ReportHtml(const std::vector<CdRecord> &records, const std::string &catalogueName,
                       const CalendarDate &today) {
  std::string escapedName = EscapedHtml(catalogueName);
  return Head(escapedName) + "<body>\n<header>\n" + Element("h1", "Catalogue " + escapedName) +
         "\n" +
         Element("p", "Fait le " + EscapedHtml(LongDate(today)) + " par korvalith-cdd",
                 " class=\"made\"") +
         "\n" + Counts(records) + "</header>\n" + Loans(records, today) + Cds(records) +
         "</body>\n</html>\n";
}
