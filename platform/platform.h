// The few platform services that the INI component, the catalogue and korvalith-cdd need.
//
// On Windows these are the real Win32 calls and the C run-time's own streams. On other
// systems (the native build, where the sanitizers and fuzzers run) this layer stands in for
// them so that both builds read and write the same bytes.
#ifndef KORVALITH_PLATFORM_H
#define KORVALITH_PLATFORM_H

#include <stdio.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it needs.
#include <commdlg.h>
#else
// Copies src, terminator included, into dst; returns dst.
char *lstrcpyA(char *dst, const char *src);
// Removes the file; non-zero on success, 0 when it is missing, a folder or cannot be removed.
int DeleteFileA(const char *path);
// Puts the last component of path, from where PathLeafStart says it begins, into title.
// Returns 0 on success, the size needed when size is too small, -1 for an empty name.
short GetFileTitleA(const char *path, char *title, unsigned short size);
// Suspends the calling thread for that many milliseconds.
void Sleep(unsigned long milliseconds);
#endif

// Where the last component of path begins: after its last '\\', '/' or ':' on Windows, after
// its last '/' elsewhere; 0 when it has none.
size_t PathLeafStart(const char *path);

// fopen with the meaning that the modes have on Windows: with "t" in the mode the stream is
// a text stream, on which a CR LF pair reads as one LF and every LF written becomes CR LF.
// Without "t" (or with "b") the bytes pass unchanged.
FILE *OpenStream(const char *path, const char *mode);

#ifndef _WIN32
// OpenStream's stream over a descriptor that is open already; the stream owns it from then on.
// NULL on failure, the descriptor then closed.
FILE *OpenStreamOnDescriptor(int descriptor, const char *mode);
// The descriptor of the file under a stream, a text stream of OpenStream's included; -1 when
// there is none.
int StreamDescriptor(FILE *stream);
#endif

// True when a folder exists under that name.
bool IsFolder(const char *path);
// Makes a folder of that name, with the usual permissions (natively those the umask leaves);
// true when it was made, or when a folder is there already. Something else of that name (a
// file, a dangling link) is left as it is, and false returned.
bool MakeFolder(const char *path);
// Removes the folder of that name if it is empty; true when it was removed.
bool RemoveEmptyFolder(const char *path);
// Calls `visit` with the name of each entry of the folder (never "." or ".."), whether it is a
// folder (a link to one counts as one), and `context`, in no particular order. False when the
// folder could not be read.
bool VisitFolder(const char *path, void (*visit)(const char *name, bool isFolder, void *context),
                 void *context);
// The separator put between a folder and a name in a path made here: '\\' on Windows, '/'
// elsewhere. PathLeafStart splits at it too.
char FolderSeparator(void);

#endif
