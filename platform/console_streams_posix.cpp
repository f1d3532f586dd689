/*
 * Text passes through unchanged here; the one real task is to fill whichever of descriptors 0 to 2
 * is closed.
 */
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "console_streams.h"

bool WriteToConsole(FILE *, const std::string &, bool *) { return false; }

std::string FileTextOf(const std::string &utf8) { return utf8; }

void SetBinaryMode(FILE *) {}

void KeepStandardStreamsApart(void) {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; descriptor++) {
    // Only EBADF means closed; after any other result the descriptor is left as it is.
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower numbers are open by now: open gives this one.
    int null = open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (null >= 0 && null != descriptor) {
      dup2(null, descriptor);
      close(null);
    }
  }
}
