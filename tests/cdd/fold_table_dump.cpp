// Prints the folding of every Windows-1252 byte, one line each: the byte and its folded bytes
// in hexadecimal; then the composed form of every printable ASCII character followed by each
// combining mark of U+0300 to U+036F: "c", the character and the mark in hexadecimal, and the
// composed form's UTF-8 bytes. For the check against Unicode's data (check_fold_table.py).
#include <stdio.h>

#include <string>

#include "text/composed_form.h"
#include "text/text_fold.h"

namespace {

void PrintHex(const std::string &bytes) {
  for (char c : bytes) printf("%02x", static_cast<unsigned char>(c));
  printf("\n");
}

}  // namespace

int main(void) {
  for (int byte = 0; byte < 256; byte++) {
    printf("%02x ", byte);
    PrintHex(FoldedByte(static_cast<unsigned char>(byte)));
  }
  for (int base = 0x21; base < 0x7f; base++) {
    for (unsigned mark = 0x300; mark < 0x370; mark++) {
      std::string text(1, static_cast<char>(base));
      text += static_cast<char>(0xc0 | mark >> 6);
      text += static_cast<char>(0x80 | (mark & 0x3f));
      printf("c %02x %04x ", base, mark);
      PrintHex(ComposedForm(text));
    }
  }
  return 0;
}
