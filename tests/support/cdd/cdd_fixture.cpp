/*
 * Turns readable UTF-8 literals into catalogue bytes: SoundRecord converts the texts with Cp1252,
 * and DataFileBytes puts the header before the records.
 */
#include "cdd_fixture.h"

#include "cdd_run.h"

CdRecord SoundRecord(int notMine, const RecordTextValues &utf8Texts) {
  RecordTextValues texts;
  for (size_t i = 0; i < texts.size(); i++) texts[i] = Cp1252(utf8Texts[i]);
  return MakeRecord(1, notMine, texts);
}

RecordTextValues Texts(const std::string &name, const std::string &borrower,
                       const std::string &lender, const std::string &dateBorrowed,
                       const std::string &dateLent) {
  // Indexes 1 to 5, description to contents, stay empty.
  RecordTextValues texts;
  texts[0] = name;
  texts[6] = borrower;
  texts[7] = lender;
  texts[8] = dateBorrowed;
  texts[9] = dateLent;
  return texts;
}

std::string SmallCatalogue(void) {
  return DataFileBytes({
      SoundRecord(0, Texts("Abbey Road", "Paul", "", "", "12/03/2024")),
      SoundRecord(1, Texts("Kind of Blue", "", "Marie", "01/02/2024", "")),
      SoundRecord(0, Texts("Études")),
      SoundRecord(1, Texts("Blue Train")),
  });
}

std::string CutCatalogue(void) {
  std::string cut = SmallCatalogue().substr(0, 16 + 2 * 2568);
  // Byte 12 is the low byte of the count, 4 until now; its other three bytes are already zero.
  cut[12] = 3;
  return cut;
}

std::string CsvHeader(char separator) {
  std::string header =
      "Nom du CD;Description;Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;"
      "Emprunté le;Prêté le;À moi\r\n";
  // Replacing single bytes is harmless to the accented letters, since UTF-8 multi-byte sequences
  // never contain an ASCII byte.
  for (char &c : header) {
    if (c == ';') c = separator;
  }
  return header;
}
