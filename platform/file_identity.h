// Which file a path names in the end. Two programs that must agree on one data file (a running
// Korvalith and korvalith-cdd, natively or under Wine) meet at the file itself, not at the
// spelling of its path: a symbolic link, a relative path, a folder reached through a link, or
// another case on Windows all lead to one name.
#ifndef KORVALITH_FILE_IDENTITY_H
#define KORVALITH_FILE_IDENTITY_H

#include <stddef.h>

// The full path of the existing file at `path`, every link on the way followed (natively the
// real path; on Windows the final path of an open handle, which under Wine also follows the
// host's links). 0 when no file is there or the path does not fit in `size` bytes.
int FinalFilePath(const char *path, char *finalPath, size_t size);

// How many names (hard links) the plain file at path has; 0 when no plain file is there (a
// folder's names are of another kind).
int FileNameCount(const char *path);

#endif
