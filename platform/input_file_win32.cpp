/*
 * Opens a plain file for reading and gives its stream and size, or says what stood in the way.
 * OpenInputFile asks the name's attributes first, then the handle's type and size, and only a disk
 * file reaches StreamOf. Until that call the handle is closed here on each refusal; from then on
 * StreamOf answers for it.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "file_ops.h"
#include "input_file.h"

namespace {

InputFileFound MissingOrUnreadable(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return INPUT_FILE_MISSING;
    case ERROR_CANT_RESOLVE_FILENAME:
      return INPUT_FILE_LINK_LOOP;
    default:
      return INPUT_FILE_UNREADABLE;
  }
}

InputFileFound KindOf(HANDLE file) {
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
      return INPUT_FILE_OPENED;
    case FILE_TYPE_CHAR:
      return INPUT_FILE_DEVICE;
    case FILE_TYPE_PIPE:
      return INPUT_FILE_FIFO;
    default:
      return INPUT_FILE_SPECIAL;
  }
}

// The open file as a C stream, which owns the handle from then on; NULL (the handle closed)
// when it cannot be made.
FILE *StreamOf(HANDLE file) {
  int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(file);
    return NULL;
  }
  FILE *stream = _fdopen(descriptor, "rb");
  // The descriptor owns the handle by now, so _close closes both; a CloseHandle as well would
  // close it twice.
  if (stream == NULL) _close(descriptor);
  return stream;
}

}  // namespace

InputFileFound OpenInputFile(const char *path, FILE **stream, unsigned long long *size) {
  *stream = NULL;
  *size = 0;
  if (FileStepFails(FILE_STEP_OPEN, path)) return INPUT_FILE_UNREADABLE;
  // Opened as below, a folder fails with access denied, which MissingOrUnreadable would report as
  // unreadable, so folders are told apart first.
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return INPUT_FILE_FOLDER;
  }
  // Shared as the C run-time's fopen shares a file it reads.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    // Kept before NoteSystemFailure, since any system call made there could replace the last
    // error.
    DWORD error = GetLastError();
    NoteSystemFailure();
    return MissingOrUnreadable(error);
  }
  InputFileFound kind = KindOf(file);
  LARGE_INTEGER length;
  if (kind == INPUT_FILE_OPENED && !GetFileSizeEx(file, &length)) kind = INPUT_FILE_UNREADABLE;
  if (kind != INPUT_FILE_OPENED) {
    CloseHandle(file);
    return kind;
  }
  *stream = StreamOf(file);
  if (*stream == NULL) return INPUT_FILE_UNREADABLE;
  *size = static_cast<unsigned long long>(length.QuadPart);
  return INPUT_FILE_OPENED;
}
