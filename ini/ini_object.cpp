// The document object: its accessors and IniClose.
#include "ini.h"
#include "platform.h"

namespace {

// Accessors answer only while a loaded file is open: an object opened for writing never
// does, although its writers have filled the tables.
bool IsReading(const IniFile *ini) { return ini->writeMode != 1 && ini->isOpen != 0; }

}  // namespace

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
int IniClose(IniFile *ini) {
  if (ini->isOpen == 0) return 0;
  if (ini->file == NULL) return 0;
  fclose(ini->file);
  ini->isOpen = 0;
  return 1;
}
