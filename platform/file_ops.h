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
  FILE_STEP_FOLDER_FLUSH,  // natively, the folder of a saved file is pushed to the disk
  FILE_STEP_COUNT
};

// Makes the call of `step` that follows `successes` successful ones fail, once.
// A failing write stores only part of its bytes, as on a disk that fills up.
void FailFileStepAfter(enum FileStep step, int successes);
void ClearFileFaults(void);

// Called before each step is tried, with the file's name where the step has one (NULL for the
// steps on a stream), so that a test can see the steps in order or act between two of them.
// NULL stops the watching; ClearFileFaults stops it too.
typedef void (*FileStepWatcher)(enum FileStep step, const char *path);
void WatchFileSteps(FileStepWatcher watcher);

// For the platform layer's own calls: tells the watcher, then 1 when the armed fault of `step`
// strikes this call.
int FileStepFails(enum FileStep step, const char *path);

// fopen; NULL on failure.
FILE *FileOpen(const char *path, const char *mode);
// fwrite of size bytes; returns the number of bytes written.
size_t FileWrite(const void *data, size_t size, FILE *stream);
// Pushes the stream's bytes to the disk itself, not only to the system; 1 on success.
int FileFlushToDisk(FILE *stream);
// fclose; 1 on success. The stream is closed in every case.
int FileClose(FILE *stream);
// Removes a file; 1 on success.
int FileRemove(const char *path);
// 1 when something (a file or a folder) exists under that name.
int FileExists(const char *path);

#endif
