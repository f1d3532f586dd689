// Writing a whole file without ever destroying one: the new bytes go to a file beside the
// place, created for this save alone, pushed to the disk, and only then given the place's name
// in one step, after which the folder is pushed to the disk too.
//
// The file beside is ours alone: created exclusively (never a link followed, never another's
// file opened, truncated, written through or removed), under the first free name of
// "NAME.tmp", "NAME.2.tmp", "NAME.3.tmp"... After a crash at most that one file remains, and
// it holds the save that was being written; it may be deleted.
//
// A name beside always fits where the place does: where "NAME.tmp" would be longer than a
// leaf may be (natively as many bytes as the folder's file system takes, 255 on most; on
// Windows 255 characters, in a full path under MAX_PATH), the place's name is cut short and
// marked, "NA~.tmp", "NA~.2.tmp"..., never the place's own name. Leftovers of earlier saves
// never stop a save: once FILE_SAVE_MOST_NAMES names are taken, or the next does not fit, the
// oldest that is certainly ours (a plain file, no link, owned by this user, under one of these
// names; natively with no other name) is removed, and its name created anew, exclusively.
//
// Two forms:
// - SAVE_REPLACING takes the place of the file there, if any. When the name is a link, the
//   file that it leads to is the one replaced and the link stays a link (on Windows, a
//   symbolic link that leads to no file refuses the save). Natively and under Wine on Linux,
//   the new file keeps the old one's permission bits, ACL and extended attributes (Wine's
//   hidden and system flags among them) and, where the process may set them, its owner and
//   group: a group that could not be kept gets none of the old group's rights. What must be
//   kept and cannot be fails the save (unix_model.h). On Windows the new file keeps the old
//   one's hidden, system and archive attributes, its ACL and its owner (ReplaceFileA). A file
//   that did not exist gets the usual mode under the umask. A read-only file refuses the save,
//   and so does a file of several names (hard links), of which only one would get the bytes.
// - SAVE_NEW_NAME takes the name only if nothing holds it, a link or a dangling link included.
//
// Every step goes through the file seam of file_ops.h: FILE_STEP_OPEN creates the file beside,
// FILE_STEP_REPLACE gives it its name, FILE_STEP_FOLDER_FLUSH pushes the folder to the disk.
#ifndef KORVALITH_FILE_SAVE_H
#define KORVALITH_FILE_SAVE_H

#include <stdio.h>

#ifdef _WIN32
#define FILE_SAVE_NAME_MAX 260
#else
#define FILE_SAVE_NAME_MAX 4096
#endif

// How many names beside one place are tried before the oldest leftover of ours is reused.
#define FILE_SAVE_MOST_NAMES 100

enum SaveForm { SAVE_REPLACING, SAVE_NEW_NAME };

enum SaveStreamMode {
  SAVE_BINARY,  // the bytes pass unchanged
  SAVE_TEXT     // a text stream with the Windows meaning (see OpenStream)
};

enum SaveOutcome {
  SAVE_DONE,
  SAVE_NAME_TAKEN,  // SAVE_NEW_NAME only: something holds the name; nothing was left
  SAVE_FAILED       // a step failed; the place is as it was and nothing was left
};

struct FileSave {
  FILE *stream;                     // open for writing and reading back; the caller closes it
  char place[FILE_SAVE_NAME_MAX];   // the file that gets the new bytes, links followed
  char beside[FILE_SAVE_NAME_MAX];  // the file of ours written beside it
  enum SaveForm form;
  unsigned long long besideDevice;  // natively and under Wine, what tells our file beside
                                    // from any other
  unsigned long long besideInode;
  // A second hold on our file beside until the save ends, asking nothing of it: while it is
  // open the file stays ours under its name, or its number cannot come to another file.
  long long besideHold;
};

// Creates the file beside `path` and opens save->stream on it. `model` names the file whose
// permissions, ACL, attributes, owner and group (natively and under Wine) or attributes (on
// Windows) the new file takes, such as the original of a copy; NULL means the file in the
// place for SAVE_REPLACING, whose ACL and owner ReplaceFileA also keeps on Windows. A model
// that does not exist (natively and under Wine, one that is no plain file too), or NULL for
// SAVE_NEW_NAME, gives the usual mode under the umask and the usual attributes.
// 1 on success; 0 when a name is too long, something other than a plain file holds the place,
// every name beside it is held by something not ours, the creation failed or the model's could
// not be given: nothing was created then, and LastFileFailure (file_ops.h) says why.
int BeginFileSave(struct FileSave *save, const char *path, enum SaveForm form,
                  enum SaveStreamMode mode, const char *model);

// Gives the file beside the place's name, then pushes the folder to the disk. The caller has
// written the bytes, pushed them to the disk (FileFlushToDisk) and closed the stream, all with
// success. On any outcome but SAVE_DONE the file beside has been removed.
enum SaveOutcome FinishFileSave(struct FileSave *save);

// Removes the file beside after a failure of the caller's; the caller has closed the stream.
void AbandonFileSave(struct FileSave *save);

#endif
