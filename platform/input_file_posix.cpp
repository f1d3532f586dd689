#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_ops.h"
#include "input_file.h"

namespace {

InputFileFound KindOf(mode_t mode) {
  if (S_ISREG(mode)) return INPUT_FILE_OPENED;
  if (S_ISDIR(mode)) return INPUT_FILE_FOLDER;
  if (S_ISFIFO(mode)) return INPUT_FILE_FIFO;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return INPUT_FILE_DEVICE;
  if (S_ISSOCK(mode)) return INPUT_FILE_SOCKET;
  return INPUT_FILE_SPECIAL;
}

// What a name that could not be opened is: a socket cannot be, a FIFO or a file may be closed
// to this user.
InputFileFound UnopenedKind(const char *path, int openError) {
  if (openError == ELOOP) return INPUT_FILE_LINK_LOOP;
  struct stat status;
  if (stat(path, &status) != 0) {
    return errno == ELOOP                        ? INPUT_FILE_LINK_LOOP
           : errno == ENOENT || errno == ENOTDIR ? INPUT_FILE_MISSING
                                                 : INPUT_FILE_UNREADABLE;
  }
  InputFileFound kind = KindOf(status.st_mode);
  return kind == INPUT_FILE_OPENED ? INPUT_FILE_UNREADABLE : kind;
}

}  // namespace

InputFileFound OpenInputFile(const char *path, FILE **stream, unsigned long long *size) {
  *stream = NULL;
  *size = 0;
  if (FileStepFails(FILE_STEP_OPEN, path)) return INPUT_FILE_UNREADABLE;
  // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever if none comes.
  int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    int error = errno;
    NoteSystemFailure();
    return UnopenedKind(path, error);
  }
  struct stat status;
  InputFileFound kind =
      fstat(descriptor, &status) == 0 ? KindOf(status.st_mode) : INPUT_FILE_UNREADABLE;
  int flags = fcntl(descriptor, F_GETFL);
  if (kind == INPUT_FILE_OPENED &&
      (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
    kind = INPUT_FILE_UNREADABLE;
  }
  if (kind == INPUT_FILE_OPENED) *stream = fdopen(descriptor, "rb");
  if (*stream == NULL) {
    close(descriptor);
    return kind == INPUT_FILE_OPENED ? INPUT_FILE_UNREADABLE : kind;
  }
  *size = static_cast<unsigned long long>(status.st_size);
  return INPUT_FILE_OPENED;
}
