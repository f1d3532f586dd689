// Opening a file that a program is given to read, so that what is no file never holds it up:
// a FIFO without a writer, a terminal or a device that never ends. The name is opened without
// waiting for anything, then asked what it is, and only a plain file is handed over. Natively
// the open does not block and fstat says what was opened; on Windows the handle's type and the
// name's attributes say it. The open counts as one for the faults of file_ops.h.
#ifndef KORVALITH_INPUT_FILE_H
#define KORVALITH_INPUT_FILE_H

#include <stdio.h>

enum InputFileFound {
  INPUT_FILE_OPENED,     // a plain file, open for reading
  INPUT_FILE_MISSING,    // nothing of that name
  INPUT_FILE_LINK_LOOP,  // symbolic links that lead back to themselves
  INPUT_FILE_FOLDER,
  INPUT_FILE_FIFO,    // a named pipe
  INPUT_FILE_DEVICE,  // a character or block device (a terminal, NUL, /dev/zero)
  INPUT_FILE_SOCKET,
  INPUT_FILE_SPECIAL,     // something else that is no plain file
  INPUT_FILE_UNREADABLE,  // a plain file that could not be opened (permissions, a lock)
};

// For INPUT_FILE_OPENED, *stream is the file open in binary mode and *size its size when
// opened; otherwise *stream is NULL.
enum InputFileFound OpenInputFile(const char *path, FILE **stream, unsigned long long *size);

#endif
