/*
 * Carries an edit from the catalogue read to the catalogue written back. A command first fills a
 * DataFile and a list of its CDs, changes that list in memory, then hands both to the save, so the
 * DataFile must be kept between the two. A step that can fail gives its message itself and returns
 * a nonzero exit code, which the caller passes straight on.
 */
#include "commands/edit_steps.h"

#include <string.h>

#include "commands/cd_choice.h"
#include "program_arguments.h"
#include "record_texts.h"
#include "text/listing_rows.h"
#include "text/messages.h"
#include "text/standard_streams.h"
#include "text/text_codec.h"
#include "text/text_table.h"

int ReadCatalogueToEdit(const std::string &path, bool mayBeMissing, DataFile *file,
                        std::vector<CdRecord> *records) {
  if (int failed = ReadDataFileToWrite(path, mayBeMissing, file)) return failed;
  if (file->judgement.kind == DATA_FILE_FOREIGN) {
    return Fail(CDD_EXIT_DATA, NotACatalogue(*file) + kNothingChanged);
  }
  // The message quotes the first finding, so a damaged judgement must carry at least one. Both
  // refusals come before *records is filled, and leave it as it was.
  if (file->judgement.kind == DATA_FILE_DAMAGED) {
    return Fail(CDD_EXIT_DATA, SaidName(file->path) + " est endommagé (" +
                                   file->judgement.findings[0] +
                                   ") ; réparez-le d'abord avec « korvalith-cdd check --repair »" +
                                   kNothingChanged);
  }
  *records = file->judgement.taken;
  return 0;
}

int ReadCdToEdit(const Invocation &invocation, DataFile *file, std::vector<CdRecord> *records,
                 size_t *index) {
  if (int failed = ReadCatalogueToEdit(invocation.arguments[0], false, file, records)) {
    return failed;
  }
  return ChooseCd(*records, invocation.arguments[1], kNothingChanged, index);
}

int LoanDay(const Invocation &invocation, std::string *day) {
  CalendarDate date = invocation.today;
  std::string cp1252;
  // Without --date the day stays today's. The conversion must come first: ReadLoanDate reads the
  // text it fills, and the || skips that reading when the conversion fails.
  if (!invocation.date.empty() &&
      (Utf8ToCp1252(Utf8OfArgument(invocation.date), &cp1252) != CONVERSION_DONE ||
       !ReadLoanDate(cp1252, invocation.today, &date))) {
    return Fail(CDD_EXIT_ACCESS, "--date : « " + SaidName(invocation.date) +
                                     " » n'est pas une date (JJ/MM/AAAA, 12 mars 2024...)" +
                                     kNothingChanged);
  }
  *day = ShortDate(date);
  return 0;
}

int AppendCd(const std::vector<FieldSetting> &settings, int notMine,
             std::vector<CdRecord> *records) {
  // At MAX_CDS - 1 records one more still fits; at MAX_CDS the new one is refused.
  if (records->size() >= MAX_CDS) {
    return Fail(CDD_EXIT_DATA, CatalogueOverfull() + kNothingChanged);
  }
  CdRecord record;
  memset(&record, 0, sizeof record);
  record.used = 1;
  record.notMine = notMine;
  // The record is filled apart and appended only once its settings are accepted, so a failure
  // leaves no half-made CD in the list.
  if (int failed = SetFields(settings, kNothingChanged, &record)) return failed;
  records->push_back(record);
  return 0;
}

int RequireName(const std::vector<FieldSetting> &settings, const char *command) {
  if (SetsField(settings, RECORD_TEXT_NAME)) return 0;
  return Fail(CDD_EXIT_ACCESS, std::string(command) + " attend le nom du CD : --nom NOM");
}

int StoreEdit(const DataFile &file, const std::vector<CdRecord> &records, const std::string &shown,
              const std::string &done) {
  // Saved before anything is shown, so that a failed write reports no change.
  if (int failed = SaveRecords(file, records)) return failed;
  WriteOut(shown);
  WriteDone(done + "\n");
  return CDD_EXIT_DONE;
}

std::string CdLines(const std::vector<CdLine> &lines) {
  std::vector<Utf8Row> rows;
  for (const CdLine &line : lines) {
    // The word becomes a first column ahead of the list's own cells, and is aligned with them.
    Utf8Row row = ListRow(line.record, line.index);
    row.insert(row.begin(), line.word);
    rows.push_back(row);
  }
  std::string text;
  for (const std::string &line : AlignedLines(rows)) text += line + "\n";
  return text;
}

std::string CatalogueCount(const std::vector<CdRecord> &records) {
  return " ; le catalogue en compte " + std::to_string(records.size());
}
