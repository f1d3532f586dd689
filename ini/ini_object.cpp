// The document object: its accessors, IniClose, and what loading and creating share.
#include "file_ops.h"
#include "ini.h"
#include "ini_internal.h"
#include "platform.h"

namespace ini_internal {

bool IsReading(const IniFile *ini) { return ini->writeMode != 1 && ini->isOpen != 0; }

bool IsEmptyText(const char *text) { return text == NULL || text[0] == '\0'; }

bool IsPathTooLong(const char *path) {
  for (int length = 0; length < INI_TEXT_MAX; length++) {
    if (path[length] == '\0') return false;
  }
  return true;
}

void AttachFile(IniFile *ini, FILE *file, const char *path, int writeMode) {
  ini->file = file;
  lstrcpyA(ini->path, path);
  ini->title[0] = '\0';  // no title left over from an earlier file if this one has none
  GetFileTitleA(path, ini->title, INI_TEXT_MAX);
  ini->writeMode = writeMode;
  ini->isOpen = 1;
  ini->sectionCount = 0;
  ini->keyCount = 0;
  ini->commentCount = 0;
}

}  // namespace ini_internal

using namespace ini_internal;

int IniGetFileTitle(IniFile *ini, char *title) {
  if (!IsReading(ini)) return 0;
  lstrcpyA(title, ini->title);
  return 1;
}

int IniGetComment(IniFile *ini, unsigned number, char *text) {
  if (!IsReading(ini)) return 0;
  if (number == 0 || number > ini->commentCount) return 0;
  lstrcpyA(text, ini->comments[number - 1].text);
  return 1;
}

// Its result is 0 even when the path was copied: callers judge by the state they call in.
int IniGetFilePath(IniFile *ini, char *path) {
  if (!IsReading(ini)) return 0;
  lstrcpyA(path, ini->path);
  return 0;
}

int IniGetFileSize(IniFile *ini) { return IsReading(ini) ? ini->size : 0; }

unsigned IniGetSectionCount(IniFile *ini) { return IsReading(ini) ? ini->sectionCount : 0; }

unsigned IniGetKeyCount(IniFile *ini) { return IsReading(ini) ? ini->keyCount : 0; }

unsigned IniGetCommentCount(IniFile *ini) { return IsReading(ini) ? ini->commentCount : 0; }

FILE *IniGetFileHandle(IniFile *ini) { return IsReading(ini) ? ini->file : NULL; }

// writeMode stays as it is, so that a written object refuses to be loaded or created again.
// The close goes through the file seam, as the component's opens and flushes do. A stream open
// for reading loses nothing at its close, even when the bare writers gave it bytes that the
// file refuses, and that close fails.
int IniClose(IniFile *ini) {
  if (ini->isOpen == 0) return 0;
  if (ini->file == NULL) return 0;
  int closed = FileClose(ini->file);
  ini->isOpen = 0;
  return closed || ini->writeMode != 1;
}
