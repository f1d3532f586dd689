// Prints the folding of every Windows-1252 byte, one line each: the byte and its folded bytes
// in hexadecimal, for the check against Unicode's decompositions (check_fold_table.py).
#include <stdio.h>

#include "text/text_fold.h"

int main(void) {
  for (int byte = 0; byte < 256; byte++) {
    printf("%02x ", byte);
    for (char c : FoldedByte(static_cast<unsigned char>(byte))) {
      printf("%02x", static_cast<unsigned char>(c));
    }
    printf("\n");
  }
  return 0;
}
