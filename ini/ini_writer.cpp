// The writer: IniCreate, the line writers that enter what they write, and the bare writers.
//
// The stream is a text stream, so every '\n' handed over, also one inside a text, reaches
// the file as CR LF. Results of putc, fputs and fprintf are not looked at: an output error
// such as a full disk goes unnoticed.
#include "file_ops.h"
#include "ini.h"
#include "ini_internal.h"
#include "platform.h"

using namespace ini_internal;

namespace {

bool IsWriting(const IniFile *ini) { return ini->writeMode != 0 && ini->isOpen != 0; }

// A text too long for its field is entered cut to 259 characters; the file gets it whole.
void EnterText(char *field, const char *text) {
  int length = 0;
  while (length < INI_TEXT_MAX && text[length] != '\0') length++;
  if (length < INI_TEXT_MAX) {
    lstrcpyA(field, text);
    return;
  }
  for (length = 0; length < INI_TEXT_MAX - 1; length++) field[length] = text[length];
  field[INI_TEXT_MAX - 1] = '\0';
}

// A full table keeps its 200 entries; the line is written all the same.
void EnterComment(IniFile *ini, const char *text) {
  if (ini->commentCount >= INI_MAX_ENTRIES) return;
  IniCommentEntry *entry = &ini->comments[ini->commentCount];
  EnterText(entry->text, text);
  entry->used = 1;
  ini->commentCount++;
}

void EnterSection(IniFile *ini, const char *name) {
  if (ini->sectionCount >= INI_MAX_ENTRIES) return;
  IniSectionEntry *entry = &ini->sections[ini->sectionCount];
  EnterText(entry->name, name);
  entry->used = 1;
  ini->sectionCount++;
}

// Only the name is entered: a written key's value field is left as it was.
void EnterKey(IniFile *ini, const char *name) {
  if (ini->keyCount >= INI_MAX_ENTRIES) return;
  IniKeyEntry *entry = &ini->keys[ini->keyCount];
  EnterText(entry->name, name);
  entry->used = 1;
  ini->keyCount++;
}

bool HasStream(const IniFile *ini) { return ini->isOpen != 0 && ini->file != NULL; }

}  // namespace

namespace {

bool MayCreate(const IniFile *ini, const char *path) {
  return ini->writeMode != 1 && ini->isOpen != 1 && path != NULL && !IsPathTooLong(path);
}

}  // namespace

int IniCreate(IniFile *ini, const char *path) {
  if (!MayCreate(ini, path)) return 0;  // before anything is deleted
  DeleteFileA(path);
  FILE *file = OpenStream(path, "wt+");
  if (file == NULL) return 0;
  AttachFile(ini, file, path, 1);
  fseek(file, 0, SEEK_SET);
  return 1;
}

int IniCreateOnStream(IniFile *ini, FILE *file, const char *path) {
  if (!MayCreate(ini, path) || file == NULL) return 0;
  AttachFile(ini, file, path, 1);
  return 1;
}

int IniWriteComment(IniFile *ini, const char *text) {
  if (!IsWriting(ini) || IsEmptyText(text)) return 0;
  EnterComment(ini, text);
  putc(';', ini->file);
  fputs(text, ini->file);
  putc('\n', ini->file);
  return 1;
}

int IniWriteSection(IniFile *ini, const char *name) {
  if (!IsWriting(ini) || IsEmptyText(name)) return 0;
  EnterSection(ini, name);
  putc('[', ini->file);
  fputs(name, ini->file);
  fputs("]\n", ini->file);
  return 1;
}

int IniWriteKey(IniFile *ini, const char *name, const char *value) {
  if (!IsWriting(ini) || IsEmptyText(name) || IsEmptyText(value)) return 0;
  EnterKey(ini, name);
  fputs(name, ini->file);
  putc('=', ini->file);
  fputs(value, ini->file);
  putc('\n', ini->file);
  return 1;
}

// The bare writers look only for an open stream, so on a loaded file they pass too; that
// stream is open for reading only, and nothing they write reaches the file.
int IniWriteInt(IniFile *ini, int value) {
  if (!HasStream(ini)) return 0;
  fprintf(ini->file, "%d", value);
  return 1;
}

int IniWriteFloat(IniFile *ini, float value) {
  if (!HasStream(ini)) return 0;
  fprintf(ini->file, "%f", static_cast<double>(value));
  return 1;
}

int IniWriteRaw(IniFile *ini, const char *text) {
  if (!HasStream(ini) || text == NULL) return 0;
  fputs(text, ini->file);
  return 1;
}

// The writers notice no output error; the C run-time may already have tried to write, and
// failed, before this flush: its error flag says.
int IniFlush(IniFile *ini) {
  if (!IsWriting(ini) || ini->file == NULL) return 0;
  return !ferror(ini->file) && FileFlushToDisk(ini->file) && !ferror(ini->file);
}
