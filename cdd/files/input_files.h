// Reading what a command is given: standard input for the name "-", else a plain file, opened
// without ever waiting (a FIFO without a writer, a device) and refused, unread, when it is
// anything else; read once and never beyond the input limit, which a file's size is held to
// before a byte of it is read (a sparse file of gigabytes).
#ifndef KORVALITH_CDD_INPUT_FILES_H
#define KORVALITH_CDD_INPUT_FILES_H

#include <stddef.h>

#include <string>

#include "data_file_judgement.h"

// Larger inputs are no catalogue and no table the export writes; none is read beyond it.
const size_t kInputLimit = kDataFileReadLimit;

enum InputRead {
  INPUT_READ,
  INPUT_MISSING,     // no file of that name
  INPUT_UNREADABLE,  // a plain file that could not be opened or read
  INPUT_LINK_LOOP,   // symbolic links that lead back to themselves
  // Something that is no file, never read:
  INPUT_FOLDER,
  INPUT_FIFO,
  INPUT_DEVICE,
  INPUT_SOCKET,
  INPUT_SPECIAL,
};

// The name that stands for standard input or standard output.
bool IsStandardStream(const std::string &name);

// The bytes of the file in *bytes, when there are at most `limit` of them; else *tooLong and
// no bytes (a file whose size already says so is not read at all).
InputRead ReadInput(const std::string &name, size_t limit, std::string *bytes, bool *tooLong);

// True for what is there but is no file: a folder, a FIFO, a device, a link loop...
bool IsNoFile(InputRead read);
// "X est un tube nommé (FIFO), pas un fichier": what such a name is, for a message.
std::string WhatIsThere(InputRead read, const std::string &name);

// 0 when the file was read; else the exit code after the message that says why it was not,
// naming what is there when it is no file.
int InputFailure(InputRead read, const std::string &name);

#endif
