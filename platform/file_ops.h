// The file calls of the program's two files, the catalogue's data file and the settings file,
// and of korvalith-cdd, gathered in one place so that a test can make any one of them fail on
// demand (a full disk, a file that cannot be created or replaced) or watch them go by.
// Outside tests no fault is ever armed, nothing watches, and each call is the plain platform
// call.
#ifndef KORVALITH_FILE_OPS_H
#define KORVALITH_FILE_OPS_H

#include <stddef.h>
#include <stdio.h>

enum FileStep {
  FILE_STEP_OPEN,
  FILE_STEP_WRITE,
  FILE_STEP_FLUSH,
  FILE_STEP_CLOSE,
  FILE_STEP_REPLACE,       // a saved file takes its name (file_save.h)
  FILE_STEP_FOLDER_FLUSH,  // the folder of a saved file is pushed to the disk
  FILE_STEP_COUNT
};

// Why a call failed, as the system said: what the user can do about it depends on it.
enum FileFailure {
  FILE_FAILURE_NONE,
  FILE_FAILURE_DISK_FULL,      // no room left on the disk
  FILE_FAILURE_READ_ONLY,      // the file is marked read-only
  FILE_FAILURE_ACCESS_DENIED,  // the system refuses the file or its folder to this user
  FILE_FAILURE_IN_USE,         // another program holds the file
  FILE_FAILURE_NO_FOLDER,      // the file's folder (or its disk) is not there
  FILE_FAILURE_NAME_TOO_LONG,  // the name is longer than the system takes: no new try can help
  FILE_FAILURE_NOT_A_FILE,     // a folder, or anything but a plain file, holds the name
  FILE_FAILURE_NO_FREE_NAME,   // every name beside the file (file_save.h) is held by another's
  FILE_FAILURE_SEVERAL_NAMES,  // the file has other names (hard links), which a save would leave
                               // with the old bytes
  FILE_FAILURE_OTHER
};

// Makes the call of `step` that follows `successes` successful ones fail, once, for `cause`.
// A failing write stores only part of its bytes, as on a disk that fills up.
void FailFileStepBecause(enum FileStep step, int successes, enum FileFailure cause);
// The same for the step's usual cause: a full disk for a write, a flush or a close, access
// denied for an open, another program holding the file for a replacement.
void FailFileStepAfter(enum FileStep step, int successes);
// Makes every call of `step` fail, for `cause`, until the faults are cleared.
void FailFileStepFromNowOn(enum FileStep step, enum FileFailure cause);
void ClearFileFaults(void);

// The cause of the last failure of one of the calls below (FileRemove and FileExists aside,
// which a failed save makes to clean up after itself) since the last save began
// (BeginFileSave, file_save.h); FILE_FAILURE_NONE when none failed since.
enum FileFailure LastFileFailure(void);

// Called before each step is tried, with the file's name where the step has one (NULL for the
// steps on a stream), so that a test can see the steps in order or act between two of them.
// NULL stops the watching; ClearFileFaults stops it too.
typedef void (*FileStepWatcher)(enum FileStep step, const char *path);
void WatchFileSteps(FileStepWatcher watcher);

// For the platform layer's own calls: tells the watcher, then 1 when the armed fault of `step`
// strikes this call.
int FileStepFails(enum FileStep step, const char *path);
// Tells the watcher that a step is tried again after the system refused it for a moment (a
// replacement of a file that another program holds), so that a test can end the hold between
// two tries; no fault strikes a try again.
void WatchFileStepAgain(enum FileStep step, const char *path);
// For the platform layer's own calls too: the cause of their failure, given, or that of the
// system call that has just failed (GetLastError on Windows, errno elsewhere).
void NoteFileFailure(enum FileFailure cause);
void NoteSystemFailure(void);
// Forgets the last cause, so that a failure that follows is never told by an earlier one's.
void ForgetFileFailure(void);

// fopen; NULL on failure.
FILE *FileOpen(const char *path, const char *mode);
// OpenStream (a "t" in the mode has its Windows meaning everywhere); NULL on failure. Counts as
// an open for the faults armed above.
FILE *FileOpenStream(const char *path, const char *mode);
// fwrite of size bytes; returns the number of bytes written.
size_t FileWrite(const void *data, size_t size, FILE *stream);
// Pushes the stream's bytes to the disk itself, not only to the system; 1 on success.
int FileFlushToDisk(FILE *stream);
// Natively, hands the stream's bytes to the system and has it start writing them to the disk
// without waiting, so that the writing of another file meanwhile overlaps theirs; on Windows it
// does nothing. FileFlushToDisk must follow for the bytes to be on the disk. 0, the cause noted,
// when the bytes could not all be handed over: the stream's writing has then failed, whatever
// a later call says. It is no step of the seam.
int FileStartWriteOut(FILE *stream);
// fclose; 1 on success. The stream is closed in every case.
int FileClose(FILE *stream);
// Removes a file; 1 on success.
int FileRemove(const char *path);
// 1 when something (a file or a folder) exists under that name.
int FileExists(const char *path);

#endif
