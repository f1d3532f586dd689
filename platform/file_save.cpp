#include "file_save.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "file_identity.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "file_ops.h"
#include "platform.h"
#include "unix_calls.h"
#include "unix_model.h"

namespace {

const char kBesideEnd[] = ".tmp";
// After what is left of a place's name that was cut short to fit in a name beside.
const char kShortenedMark[] = "~";
// How often the name of a leftover, once freed, may be taken by another program first.
const int kLeftoverTries = 3;
const int kReplaceAttempts = 10;
const int kReplacePauseMs = 100;

int CopyName(const char *path, char *name) {
  size_t length = strlen(path);
  if (length == 0 || length >= FILE_SAVE_NAME_MAX) return 0;
  memcpy(name, path, length + 1);
  return 1;
}

// "NAME.tmp", then "NAME.2.tmp", "NAME.3.tmp"...: what follows the place's name in the
// number-th name beside it.
void EndBeside(int number, char *end, size_t size) {
  if (number == 1) {
    snprintf(end, size, "%s", kBesideEnd);
  } else {
    snprintf(end, size, ".%d%s", number, kBesideEnd);
  }
}

// The longest start of `leaf` of at most `most` bytes that ends between two characters, so that
// a shortened name is still text in the system's code page (natively, UTF-8).
size_t WholeCharacters(const char *leaf, size_t most) {
#ifdef _WIN32
  const char *end = leaf;
  for (;;) {
    const char *next = CharNextA(end);
    if (next == end || static_cast<size_t>(next - leaf) > most) break;
    end = next;
  }
  return static_cast<size_t>(end - leaf);
#else
  size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(leaf[cut]) & 0xc0) == 0x80) cut--;
  return cut;
#endif
}

int SameLeaf(const char *one, const char *other) {
#ifdef _WIN32
  return lstrcmpiA(one, other) == 0;
#else
  return strcmp(one, other) == 0;
#endif
}

size_t Smaller(size_t one, size_t other) { return one < other ? one : other; }

// The folder that holds the place, as a name that the system takes: "." for none.
void FolderOf(const char *place, char *folder) {
  size_t leaf = PathLeafStart(place);
  if (leaf == 0) {
    strcpy(folder, ".");
  } else {
    memcpy(folder, place, leaf);
    folder[leaf] = '\0';
  }
}

#ifdef _WIN32

// 255 characters, counted here as bytes, which are never fewer.
size_t LeafMost(const char *) { return 255; }

// Within the name as given, under MAX_PATH, and in the full path that the system makes of it:
// under MAX_PATH too, or, for a place that the system reaches beyond it, as Wine does, within
// the place's own length.
size_t RoomForLeaf(const char *place) {
  size_t room = FILE_SAVE_NAME_MAX - 1 - PathLeafStart(place);
  char full[FILE_SAVE_NAME_MAX * 2];
  DWORD length = GetFullPathNameA(place, sizeof full, full, NULL);
  if (length == 0 || length >= sizeof full) return room;
  size_t most = length > MAX_PATH - 1 ? length : MAX_PATH - 1;
  return Smaller(room, most - PathLeafStart(full));
}

#else

// As many bytes as the place's file system takes (NAME_MAX when it does not say).
size_t LeafMost(const char *place) {
  char folder[FILE_SAVE_NAME_MAX];
  FolderOf(place, folder);
  long most = pathconf(folder, _PC_NAME_MAX);
  return most > 0 ? static_cast<size_t>(most) : NAME_MAX;
}

size_t RoomForLeaf(const char *place) { return FILE_SAVE_NAME_MAX - 1 - PathLeafStart(place); }

#endif

// The number-th name beside the place: "NAME.tmp", "NAME.2.tmp"...; where that is longer than
// the folder takes, the place's name cut short and marked: "NA~.tmp", "NA~.2.tmp"..., never the
// place's own name. 0 when the place's name is itself too long, or not one character of it
// would be left.
int NameBeside(const char *place, int number, char *beside) {
  char end[32];
  EndBeside(number, end, sizeof end);
  size_t leafStart = PathLeafStart(place);
  const char *leaf = place + leafStart;
  size_t leafLength = strlen(leaf), endLength = strlen(end), markLength = strlen(kShortenedMark);
  size_t leafMost = LeafMost(place);
  if (leafLength > leafMost) return 0;
  size_t room = Smaller(leafMost, RoomForLeaf(place));
  memcpy(beside, place, leafStart);
  char *besideLeaf = beside + leafStart;
  if (leafLength + endLength <= room) {
    snprintf(besideLeaf, FILE_SAVE_NAME_MAX - leafStart, "%s%s", leaf, end);
    return 1;
  }
  if (room <= markLength + endLength) return 0;
  for (size_t kept = WholeCharacters(leaf, room - markLength - endLength); kept > 0;
       kept = WholeCharacters(leaf, kept - 1)) {
    snprintf(besideLeaf, FILE_SAVE_NAME_MAX - leafStart, "%.*s%s%s", static_cast<int>(kept), leaf,
             kShortenedMark, end);
    if (!SameLeaf(besideLeaf, leaf)) return 1;
  }
  return 0;
}

#ifdef _WIN32

// The user that this process runs as, or the owner that it gives the files it makes (for a
// member of the administrators, their group).
int IsOwnSid(PSID sid) {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 0;
  union {
    TOKEN_USER user;
    TOKEN_OWNER owner;
    BYTE bytes[256];
  } answer;
  DWORD size;
  int own = (GetTokenInformation(token, TokenUser, &answer, sizeof answer, &size) &&
             EqualSid(sid, answer.user.User.Sid)) ||
            (GetTokenInformation(token, TokenOwner, &answer, sizeof answer, &size) &&
             EqualSid(sid, answer.owner.Owner));
  CloseHandle(token);
  return own;
}

// The owner is read from the file's security alone: the file itself is never opened.
int OwnedByUs(const char *name) {
  DWORD size = 0;
  GetFileSecurityA(name, OWNER_SECURITY_INFORMATION, NULL, 0, &size);
  if (size == 0 || size > 64 * 1024) return 0;
  BYTE *descriptor = new BYTE[size];
  PSID owner = NULL;
  BOOL defaulted;
  int own = GetFileSecurityA(name, OWNER_SECURITY_INFORMATION, descriptor, size, &size) &&
            GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) && owner != NULL &&
            IsOwnSid(owner);
  delete[] descriptor;
  return own;
}

// Whether the file at `name` is certainly a leftover of an earlier save of ours: a plain file,
// no folder and no link, that this user owns. *written is when it was last written.
int IsOurLeftover(const char *name, unsigned long long *written) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(name, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  const DWORD notPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
  if ((found.dwFileAttributes & notPlain) != 0 || !OwnedByUs(name)) return 0;
  *written = static_cast<unsigned long long>(found.ftLastWriteTime.dwHighDateTime) << 32 |
             found.ftLastWriteTime.dwLowDateTime;
  return 1;
}

int RemoveLeftover(const char *name) {
  return DeleteFileA(name) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

#else

// Whether the file at `name` is certainly a leftover of an earlier save of ours: a plain file,
// no link, with no other name, that this user owns. *written is when it was last written.
int IsOurLeftover(const char *name, unsigned long long *written) {
  struct stat info;
  if (lstat(name, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
      info.st_uid != geteuid()) {
    return 0;
  }
  *written = static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000u +
             static_cast<unsigned long long>(info.st_mtim.tv_nsec);
  return 1;
}

// The name alone goes: nothing is opened, and a file put there meanwhile in its place would lose
// a name in a folder where its owner lets this user remove names, never a byte.
int RemoveLeftover(const char *name) { return unlink(name) == 0 || errno == ENOENT; }

#endif

// Once every name beside is taken: the oldest leftover of ours among them goes, and its name is
// the one to create, exclusively as ever. 0, with the cause, when none is certainly ours or it
// could not go.
int FreeOldestLeftover(FileSave *save) {
  char name[FILE_SAVE_NAME_MAX];
  int oldest = 0;
  unsigned long long oldestWritten = 0;
  for (int number = 1; number <= FILE_SAVE_MOST_NAMES; number++) {
    if (!NameBeside(save->place, number, name)) break;
    unsigned long long written;
    if (!IsOurLeftover(name, &written) || (oldest != 0 && written >= oldestWritten)) continue;
    oldest = number;
    oldestWritten = written;
  }
  if (oldest == 0) {
    NoteFileFailure(FILE_FAILURE_NO_FREE_NAME);
    return 0;
  }
  NameBeside(save->place, oldest, save->beside);
  if (!RemoveLeftover(save->beside)) {
    NoteSystemFailure();
    return 0;
  }
  return 1;
}

// The name that the number-th try creates, in save->beside: the names beside in turn, then, when
// they are all taken or the next one does not fit, that of the oldest leftover of ours, a few
// times over should another program take it again first. 0 with the cause when there is none.
int NextNameBeside(FileSave *save, int number) {
  if (number <= FILE_SAVE_MOST_NAMES && NameBeside(save->place, number, save->beside)) return 1;
  if (number == 1) {
    NoteFileFailure(FILE_FAILURE_NAME_TOO_LONG);
    return 0;
  }
  if (number > FILE_SAVE_MOST_NAMES + kLeftoverTries) {
    NoteFileFailure(FILE_FAILURE_NO_FREE_NAME);
    return 0;
  }
  return FreeOldestLeftover(save);
}

// Whether a failed replacement may succeed if tried again a moment later.
int ReplaceMayClear(void) {
#ifdef _WIN32
  DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
#else
  return errno == EBUSY;
#endif
}

// Windows refuses to put a file in the place of a read-only one; Wine and a POSIX rename do
// not look. A file that the user made read-only must stay as it is whatever runs the program:
// natively a file with no write bit for anyone is one, refused to root as well, as Windows
// refuses its read-only attribute to an administrator; so is one that this user may not write.
int IsReadOnlyFile(const char *path) {
#ifdef _WIN32
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
  struct stat info;
  if (stat(path, &info) != 0) return 0;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path, W_OK) != 0;
#endif
}

#ifdef _WIN32
// Whether MoveFileEx is right after ReplaceFileA failed: no file is at the place (none was, or
// ReplaceFileA removed it and could not put the new one there), or the file system has no
// ReplaceFile.
int MoveIsRight(DWORD error, const char *to) {
  if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED) return 1;
  return GetFileAttributesA(to) == INVALID_FILE_ATTRIBUTES &&
         GetLastError() == ERROR_FILE_NOT_FOUND;
}
#endif

// On Windows, ReplaceFileA gives the new file the old one's attributes, ACL and owner, which a
// move would not. Wine's is no such thing: it renames the old file away and deletes it before
// the new one takes the name, leaving for a moment no file there; it replaces a link, deleting
// the file that the link leads to; and it keeps neither the hidden attribute nor the Unix mode,
// owner and group. Under Wine the file beside has the model's already (CreateBeside), and the
// move, one rename, puts it in place.
int ReplaceOnce(const char *from, const char *to) {
#ifdef _WIN32
  if (!RunningUnderWine()) {
    if (ReplaceFileA(to, from, NULL, 0, NULL, NULL)) return 1;
    DWORD error = GetLastError();
    if (!MoveIsRight(error, to)) {
      // The old file is still in its place: one that could not be removed is held by another
      // program, as a move would have been told.
      SetLastError(error == ERROR_UNABLE_TO_REMOVE_REPLACED ? ERROR_SHARING_VIOLATION : error);
      return 0;
    }
  }
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return rename(from, to) == 0;
#endif
}

// The file beside was made in the place's folder, and the place is not read-only: Windows
// refuses access to a file that it cannot replace because another program has it open.
void NoteReplaceFailure(void) {
#ifdef _WIN32
  if (GetLastError() == ERROR_ACCESS_DENIED) {
    NoteFileFailure(FILE_FAILURE_IN_USE);
    return;
  }
#endif
  NoteSystemFailure();
}

SaveOutcome Replace(const char *from, const char *to) {
  if (IsReadOnlyFile(to)) {
    NoteFileFailure(FILE_FAILURE_READ_ONLY);
    return SAVE_FAILED;
  }
  for (int attempt = 1;; attempt++) {
    if (ReplaceOnce(from, to)) return SAVE_DONE;
    if (attempt == kReplaceAttempts || !ReplaceMayClear()) {
      NoteReplaceFailure();
      return SAVE_FAILED;
    }
    Sleep(kReplacePauseMs);
    WatchFileStepAgain(FILE_STEP_REPLACE, to);
  }
}

// The outcome of TakeFreeUnixName, its failure noted.
SaveOutcome FreeNameOutcome(int taken) {
  if (taken == 0) return SAVE_DONE;
  if (taken == -UNIX_EEXIST) return SAVE_NAME_TAKEN;
#ifdef _WIN32
  SetLastError(WindowsErrorOfUnixError(-taken));
#else
  errno = -taken;
#endif
  NoteSystemFailure();
  return SAVE_FAILED;
}

// Gives `from` the name `to` unless something holds it.
SaveOutcome TakeFreeName(const char *from, const char *to) {
#ifdef _WIN32
  // Wine's move takes the place of a link that leads nowhere: there the Unix side's rename.
  char unixFrom[UNIX_NAME_MAX];
  char unixTo[UNIX_NAME_MAX];
  if (UnixCallsAvailable() && UnixNameOf(from, unixFrom) && UnixNameOf(to, unixTo)) {
    return FreeNameOutcome(TakeFreeUnixName(unixFrom, unixTo));
  }
  // Without MOVEFILE_REPLACE_EXISTING the system refuses to take an existing file's place.
  if (MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH)) return SAVE_DONE;
  DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return SAVE_NAME_TAKEN;
  NoteSystemFailure();
  return SAVE_FAILED;
#else
  return FreeNameOutcome(TakeFreeUnixName(from, to));
#endif
}

#ifdef _WIN32

const DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
const char kLongNamePrefix[] = "\\\\?\\";
const char kLongNetworkPrefix[] = "\\\\?\\UNC\\";

// A name of GetFinalPathNameByHandleA's without its prefix of long names.
int WithoutLongNamePrefix(const char *found, char *place) {
  if (strncmp(found, kLongNetworkPrefix, strlen(kLongNetworkPrefix)) == 0) {
    char network[FILE_SAVE_NAME_MAX];
    int length = snprintf(network, sizeof network, "\\\\%s", found + strlen(kLongNetworkPrefix));
    return length > 0 && length < FILE_SAVE_NAME_MAX && CopyName(network, place);
  }
  if (strncmp(found, kLongNamePrefix, strlen(kLongNamePrefix)) == 0) {
    found += strlen(kLongNamePrefix);
  }
  return CopyName(found, place);
}

// On Windows a symbolic link at the name is followed to the file that it leads to, which the
// system names; a link that leads nowhere is neither followed nor replaced.
int FollowWindowsLink(const char *path, char *place) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return 1;
  }
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (file == INVALID_HANDLE_VALUE) return 0;
  char found[FILE_SAVE_NAME_MAX + 8];
  DWORD length =
      GetFinalPathNameByHandleA(file, found, sizeof found, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(file);
  return length > 0 && length < sizeof found && WithoutLongNamePrefix(found, place);
}

int IsPlainFileOrNothing(const char *unixName) {
  UnixFileInfo info;
  int found = UnixInfoOfName(unixName, 0, &info);
  if (found == -UNIX_ENOENT) return 1;
  return found == 0 && (info.mode & UNIX_TYPE_MASK) == UNIX_TYPE_FILE;
}

// Under Wine on Linux, links are followed on the Unix side as natively (Wine shows no link as
// one, and GetFinalPathNameByHandleA finds no end to a link that leads nowhere), and nothing
// but a plain file is replaced.
int FollowUnixSideLinks(const char *path, char *place) {
  char unixName[UNIX_NAME_MAX];
  if (!UnixNameOf(path, unixName)) return 1;  // no folder: the save fails at its creation
  char end[UNIX_NAME_MAX];
  if (!FollowUnixLinks(unixName, end) || !IsPlainFileOrNothing(end)) return 0;
  return strcmp(end, unixName) == 0 || WindowsNameOf(end, place, FILE_SAVE_NAME_MAX);
}

int FindPlace(const char *path, SaveForm form, char *place) {
  if (!CopyName(path, place)) return 0;
  if (form == SAVE_REPLACING) {
    int followed =
        UnixCallsAvailable() ? FollowUnixSideLinks(path, place) : FollowWindowsLink(path, place);
    if (!followed) return 0;
  }
  DWORD attributes = GetFileAttributesA(place);
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

DWORD AttributesOf(const char *model) {
  DWORD attributes = model == NULL ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(model);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kKeptAttributes) == 0) {
    return FILE_ATTRIBUTE_NORMAL;
  }
  return attributes & kKeptAttributes;
}

// Under Wine on Linux, the model's Unix side; none elsewhere.
void ReadUnixSideModel(const char *model, UnixModel *found) {
  char unixName[UNIX_NAME_MAX];
  if (model == NULL || !UnixCallsAvailable() || !UnixNameOf(model, unixName)) {
    found->exists = 0;
    return;
  }
  ReadUnixModel(unixName, found);
}

// Removes the file that a descriptor of the Unix side's is open on, if the name still holds it.
void RemoveIfStillOurs(const char *unixName, int descriptor) {
  UnixFileInfo ours;
  UnixFileInfo named;
  if (UnixInfoOfDescriptor(descriptor, &ours) == 0 && UnixInfoOfName(unixName, 0, &named) == 0 &&
      ours.device == named.device && ours.inode == named.inode) {
    UnixRemoveName(unixName);
  }
}

// A file of the model's is created on the Unix side under Wine, of mode 0600 as natively, and
// only then opened: Wine would create it with the umask's mode, open to others' reading until
// it took the model's. `descriptor` is then the Unix side's own, -1 otherwise.
HANDLE CreateBesideFile(const char *name, DWORD attributes, const UnixModel &model,
                        int *descriptor) {
  *descriptor = -1;
  if (!model.exists) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_NEW, attributes, NULL);
  }
  char unixName[UNIX_NAME_MAX];
  if (!UnixNameOf(name, unixName)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  int created = UnixCreateExclusive(unixName);
  if (created < 0) {
    SetLastError(WindowsErrorOfUnixError(-created));
    return INVALID_HANDLE_VALUE;
  }
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    RemoveIfStillOurs(unixName, created);
    UnixClose(created);
    // Not a name found taken, which would send the caller to the next one.
    SetLastError(error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? ERROR_GEN_FAILURE
                                                                             : error);
    return INVALID_HANDLE_VALUE;
  }
  *descriptor = created;
  return file;
}

// Under Wine, what tells our file beside from any other, as natively: the Unix side of the
// file opened must be the one under the name.
int NoteBesideIdentity(FileSave *save, HANDLE file) {
  if (!UnixCallsAvailable()) return 1;
  BY_HANDLE_FILE_INFORMATION opened;
  char unixName[UNIX_NAME_MAX];
  UnixFileInfo named;
  if (!GetFileInformationByHandle(file, &opened) || !UnixNameOf(save->beside, unixName) ||
      UnixInfoOfName(unixName, 0, &named) != 0) {
    return 0;
  }
  unsigned long long index =
      static_cast<unsigned long long>(opened.nFileIndexHigh) << 32 | opened.nFileIndexLow;
  save->besideDevice = named.device;
  save->besideInode = named.inode;
  return index == named.inode;
}

// The model's Unix side for the file just made; 0 with the failure noted.
int TakeUnixSide(FileSave *save, HANDLE file, int descriptor, const UnixModel &model) {
  int error = descriptor < 0 ? 0 : TakeUnixModel(descriptor, &model);
  if (descriptor >= 0) UnixClose(descriptor);
  if (error != 0) {
    SetLastError(WindowsErrorOfUnixError(-error));
    NoteSystemFailure();
    return 0;
  }
  if (!NoteBesideIdentity(save, file)) {
    // Another file took the name between its creation and its opening: it is not ours to remove.
    NoteFileFailure(FILE_FAILURE_OTHER);
    save->beside[0] = '\0';
    return 0;
  }
  return 1;
}

// The stream on a new file beside the place, under the first free name; NULL when none could
// be made.
FILE *CreateBeside(FileSave *save, SaveStreamMode mode, const char *modelName) {
  DWORD attributes = AttributesOf(modelName);
  UnixModel model;
  ReadUnixSideModel(modelName, &model);
  HANDLE file = INVALID_HANDLE_VALUE;
  int descriptor = -1;
  for (int number = 1; file == INVALID_HANDLE_VALUE; number++) {
    if (!NextNameBeside(save, number)) return NULL;
    if (FileStepFails(FILE_STEP_OPEN, save->beside)) return NULL;
    file = CreateBesideFile(save->beside, attributes, model, &descriptor);
    DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS &&
        error != ERROR_ALREADY_EXISTS) {
      NoteSystemFailure();
      return NULL;
    }
  }
  if (!TakeUnixSide(save, file, descriptor, model)) {
    CloseHandle(file);
    if (save->beside[0] != '\0') DeleteFileA(save->beside);
    return NULL;
  }
  int text = mode == SAVE_TEXT;
  int opened =
      _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | (text ? _O_TEXT : _O_BINARY));
  if (opened == -1) {
    CloseHandle(file);
  } else {
    FILE *stream = _fdopen(opened, text ? "w+t" : "w+b");
    if (stream != NULL) return stream;
    _close(opened);
  }
  NoteFileFailure(FILE_FAILURE_OTHER);
  DeleteFileA(save->beside);
  return NULL;
}

// Under Wine, the file under the name beside must still be the one that this save created.
int StillOurs(const FileSave *save) {
  if (!UnixCallsAvailable()) return 1;
  char unixName[UNIX_NAME_MAX];
  UnixFileInfo info;
  return UnixNameOf(save->beside, unixName) && UnixInfoOfName(unixName, 0, &info) == 0 &&
         info.device == save->besideDevice && info.inode == save->besideInode;
}

// MOVEFILE_WRITE_THROUGH makes a move durable on Windows, but ReplaceFileA takes no such flag
// (REPLACEFILE_WRITE_THROUGH is documented as unsupported), and Wine ignores it: its move is a
// rename, and nothing pushes the folder to the disk. The folder is flushed itself, which Wine
// makes an fsync of the folder. A file system that cannot flush a folder changes nothing in
// the outcome: the file is in place.
void FlushOpenFolder(const char *folder) {
  HANDLE opened =
      CreateFileA(folder, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (opened == INVALID_HANDLE_VALUE) return;
  FlushFileBuffers(opened);
  CloseHandle(opened);
}

#else

// Links are followed for the replacing form alone: a new name is taken only where nothing,
// not even a link, is. Nothing but a plain file may be replaced.
int FindPlace(const char *path, SaveForm form, char *place) {
  if (form == SAVE_NEW_NAME) return CopyName(path, place);
  if (!FollowUnixLinks(path, place)) return 0;
  struct stat info;
  if (lstat(place, &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

// A descriptor on a new file beside the place, under the first free name; -1 when none could
// be made. Until it has the model's mode the file is the process's alone.
int CreateBesideDescriptor(FileSave *save, const UnixModel &model) {
  for (int number = 1; NextNameBeside(save, number); number++) {
    if (FileStepFails(FILE_STEP_OPEN, save->beside)) return -1;
    int descriptor = open(save->beside, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          model.exists ? 0600 : 0666);
    if (descriptor >= 0) return descriptor;
    if (errno != EEXIST) {
      NoteSystemFailure();
      return -1;
    }
  }
  return -1;
}

// The model's owner, group, attributes and permissions (unix_model.h), for a model that exists.
int TakeModel(int descriptor, const UnixModel &model) {
  int error = model.exists ? TakeUnixModel(descriptor, &model) : 0;
  if (error != 0) errno = -error;
  return error == 0;
}

FILE *CreateBeside(FileSave *save, SaveStreamMode mode, const char *modelName) {
  UnixModel model;
  ReadUnixModel(modelName, &model);
  int descriptor = CreateBesideDescriptor(save, model);
  if (descriptor < 0) return NULL;
  struct stat info;
  if (fstat(descriptor, &info) != 0 || !TakeModel(descriptor, model)) {
    NoteSystemFailure();
    close(descriptor);
    unlink(save->beside);
    return NULL;
  }
  save->besideDevice = info.st_dev;
  save->besideInode = info.st_ino;
  FILE *stream = OpenStreamOnDescriptor(descriptor, mode == SAVE_TEXT ? "w+t" : "w+b");
  if (stream == NULL) {
    NoteSystemFailure();
    unlink(save->beside);
  }
  return stream;
}

// Whether the name beside still holds the file that this save created.
int StillOurs(const FileSave *save) {
  struct stat info;
  return lstat(save->beside, &info) == 0 && info.st_dev == save->besideDevice &&
         info.st_ino == save->besideInode;
}

// A file system that cannot flush a folder changes nothing in the outcome: the file is in
// place.
void FlushOpenFolder(const char *folder) {
  int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

#endif

// A rename is durable only once the folder that holds the names has reached the disk.
void FlushFolder(const char *place) {
  char folder[FILE_SAVE_NAME_MAX];
  FolderOf(place, folder);
  if (FileStepFails(FILE_STEP_FOLDER_FLUSH, folder)) return;
  FlushOpenFolder(folder);
}

// Why FindPlace found no place: the name too long, something other than a plain file there, or
// what the system said of the name.
void NoteNoPlace(const char *path, const char *place) {
  if (path != NULL && strlen(path) >= FILE_SAVE_NAME_MAX) {
    NoteFileFailure(FILE_FAILURE_NAME_TOO_LONG);
    return;
  }
  if (path == NULL || place[0] == '\0') {
    NoteFileFailure(FILE_FAILURE_OTHER);
    return;
  }
#ifdef _WIN32
  DWORD attributes = GetFileAttributesA(place);
  int otherThanAFile =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
  struct stat info;
  if (lstat(place, &info) != 0) {
    NoteSystemFailure();
    return;
  }
  // A link still there is the end of a chain too long to follow.
  int otherThanAFile = !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode);
#endif
  NoteFileFailure(otherThanAFile ? FILE_FAILURE_NOT_A_FILE : FILE_FAILURE_OTHER);
}

void RemoveBeside(const FileSave *save) {
  if (save->beside[0] == '\0' || !StillOurs(save)) return;
#ifdef _WIN32
  // Under Wine the copy of a read-only original is read-only, which Windows does not remove.
  DWORD attributes = GetFileAttributesA(save->beside);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesA(save->beside, attributes & ~FILE_ATTRIBUTE_READONLY);
  }
#endif
  FileRemove(save->beside);
}

// A file that another program removed, to put its own under the name, could otherwise get the
// same number (natively its inode, which StillOurs compares), once ours had none left open.
const long long kNoHold = -1;

#ifdef _WIN32
// Under Wine, on the Unix side, where StillOurs looks; checked to be the file noted, which the
// stream, sharing nothing, still holds. Windows itself keeps no such number to compare.
void HoldBeside(FileSave *save) {
  char unixName[UNIX_NAME_MAX];
  if (!UnixCallsAvailable() || !UnixNameOf(save->beside, unixName)) return;
  int held = UnixOpenToHold(unixName);
  UnixFileInfo info;
  if (held < 0) return;
  if (UnixInfoOfDescriptor(held, &info) == 0 && info.inode == save->besideInode) {
    save->besideHold = held;
  } else {
    UnixClose(held);
  }
}

void ReleaseBeside(FileSave *save) {
  if (save->besideHold != kNoHold) UnixClose(static_cast<int>(save->besideHold));
  save->besideHold = kNoHold;
}
#else

void HoldBeside(FileSave *save) { save->besideHold = dup(StreamDescriptor(save->stream)); }

void ReleaseBeside(FileSave *save) {
  if (save->besideHold != kNoHold) close(static_cast<int>(save->besideHold));
  save->besideHold = kNoHold;
}
#endif

SaveOutcome PutInPlace(const FileSave *save) {
  if (FileStepFails(FILE_STEP_REPLACE, save->place)) return SAVE_FAILED;
  if (!StillOurs(save)) {
    NoteFileFailure(FILE_FAILURE_OTHER);
    return SAVE_FAILED;
  }
  if (save->form == SAVE_NEW_NAME) return TakeFreeName(save->beside, save->place);
  return Replace(save->beside, save->place);
}

}  // namespace

int BeginFileSave(FileSave *save, const char *path, SaveForm form, SaveStreamMode mode,
                  const char *model) {
  memset(save, 0, sizeof *save);
  save->form = form;
  ForgetFileFailure();
  if (path == NULL || !FindPlace(path, form, save->place)) {
    NoteNoPlace(path, save->place);
    return 0;
  }
  // A replacement gives the new bytes one name; every other name of the old file would go on
  // showing the old ones, unseen. Writing in place under all of them would give up the
  // whole-or-nothing replacement, so such a file is refused.
  if (form == SAVE_REPLACING && FileNameCount(save->place) > 1) {
    NoteFileFailure(FILE_FAILURE_SEVERAL_NAMES);
    return 0;
  }
  if (model == NULL && form == SAVE_REPLACING) model = save->place;
  save->besideHold = kNoHold;
  save->stream = CreateBeside(save, mode, model);
  if (save->stream == NULL) save->beside[0] = '\0';
  if (save->stream != NULL) HoldBeside(save);
  return save->stream != NULL;
}

SaveOutcome FinishFileSave(FileSave *save) {
  SaveOutcome outcome = PutInPlace(save);
  if (outcome != SAVE_DONE) RemoveBeside(save);
  ReleaseBeside(save);
  if (outcome == SAVE_DONE) FlushFolder(save->place);
  return outcome;
}

void AbandonFileSave(FileSave *save) {
  RemoveBeside(save);
  ReleaseBeside(save);
}
