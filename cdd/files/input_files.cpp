/*
 * Reads a named file or standard input whole, up to a limit, and words the reason when it cannot.
 * OpenInputFile's finding is turned into an InputRead through kFound, and the same table later
 * gives IsNoFile, WhatIsThere and InputFailure their words. A new kind of finding therefore needs
 * a row there.
 */
#include "files/input_files.h"

#include <stdio.h>

#include <algorithm>

#include "console_streams.h"
#include "failure.h"
#include "input_file.h"
#include "text/standard_streams.h"

namespace {

const size_t kChunkSize = 64 * 1024;

struct Found {
  InputFileFound found;
  InputRead read;
  const char *what;     // for what is no file: "un dossier"...
  const char *refused;  // else, for a file that was not read: "fichier introuvable : "...
};

// clang-format off
const Found kFound[] = {
  {INPUT_FILE_OPENED,     INPUT_READ,       NULL,                              NULL},
  {INPUT_FILE_MISSING,    INPUT_MISSING,    NULL,                              "fichier introuvable : "},
  {INPUT_FILE_UNREADABLE, INPUT_UNREADABLE, NULL,                              "impossible de lire le fichier "},
  {INPUT_FILE_LINK_LOOP,  INPUT_LINK_LOOP,  "une boucle de liens symboliques", NULL},
  {INPUT_FILE_FOLDER,     INPUT_FOLDER,     "un dossier",                      NULL},
  {INPUT_FILE_FIFO,       INPUT_FIFO,       "un tube nommé (FIFO)",            NULL},
  {INPUT_FILE_DEVICE,     INPUT_DEVICE,     "un périphérique",                 NULL},
  {INPUT_FILE_SOCKET,     INPUT_SOCKET,     "une socket",                      NULL},
  {INPUT_FILE_SPECIAL,    INPUT_SPECIAL,    "un fichier spécial",              NULL},
};
// clang-format on

const Found &Row(InputRead read) {
  for (const Found &row : kFound) {
    if (row.read == read) return row;
  }
  // A value with no row gets the first one, whose `what` is NULL, so IsNoFile answers false for
  // it.
  return kFound[0];
}

InputRead ReadOf(InputFileFound found) {
  for (const Found &row : kFound) {
    if (row.found == found) return row.read;
  }
  return INPUT_UNREADABLE;
}

// Reads until the limit is passed by one byte, the end, or an error.
bool ReadUpTo(FILE *stream, size_t limit, std::string *bytes, bool *tooLong) {
  static char chunk[kChunkSize];
  // The extra byte tells a full input from one too long. With a limit of 100000, wanted is 100001:
  // full reads take 65536 bytes, then 34465, and a size of 100001 means too long.
  size_t wanted = limit + 1;
  while (bytes->size() < wanted) {
    size_t size = fread(chunk, 1, std::min(sizeof chunk, wanted - bytes->size()), stream);
    if (size == 0) break;
    bytes->append(chunk, size);
  }
  if (ferror(stream)) return false;
  *tooLong = bytes->size() > limit;
  if (*tooLong) bytes->resize(limit);
  return true;
}

}  // namespace

bool IsStandardStream(const std::string &name) { return name == "-"; }

InputRead ReadInput(const std::string &name, size_t limit, std::string *bytes, bool *tooLong) {
  bytes->clear();
  *tooLong = false;
  bool read = false;
  if (IsStandardStream(name)) {
    // In text mode Windows would change line ends and stop at a Ctrl-Z, so the bytes would not be
    // those sent.
    SetBinaryMode(stdin);
    read = ReadUpTo(stdin, limit, bytes, tooLong);
  } else {
    FILE *stream = NULL;
    unsigned long long size = 0;
    InputRead found = ReadOf(OpenInputFile(name.c_str(), &stream, &size));
    // Only an opened file maps to INPUT_READ, so past this line the stream is open and has to be
    // closed below.
    if (found != INPUT_READ) return found;
    *tooLong = size > limit;
    // A file may still grow while it is read: the read stops one byte past the limit.
    read = *tooLong || ReadUpTo(stream, limit, bytes, tooLong);
    fclose(stream);
  }
  // Too long still returns INPUT_READ, so a caller must look at *tooLong before it takes empty
  // bytes for an empty file.
  if (*tooLong) bytes->clear();
  return read ? INPUT_READ : INPUT_UNREADABLE;
}

bool IsNoFile(InputRead read) { return Row(read).what != NULL; }

std::string WhatIsThere(InputRead read, const std::string &name) {
  return SaidName(name) + " est " + Row(read).what + ", pas un fichier";
}

int InputFailure(InputRead read, const std::string &name) {
  if (read == INPUT_READ) return 0;
  // This test has to precede the last line: rows for what is no file have a NULL `refused`, which
  // cannot be joined to a string.
  if (IsNoFile(read)) return Fail(CDD_EXIT_ACCESS, WhatIsThere(read, name));
  return Fail(CDD_EXIT_ACCESS, Row(read).refused + SaidName(name));
}
