#include "platform.h"

// The C run-time of Windows gives text and binary streams their meaning itself.
FILE *OpenStream(const char *path, const char *mode) { return fopen(path, mode); }
