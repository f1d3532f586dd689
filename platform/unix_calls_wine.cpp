// The Unix calls of unix_calls.h in the Windows build: under Wine on a Linux host, Linux's own
// system calls through the i386 gate; anywhere else, none.
#include <stdint.h>
#include <string.h>
#include <windows.h>

#include "unix_calls.h"

namespace {

// Linux's i386 system call numbers and the flags that these calls take.
enum CallNumber {
  CALL_OPEN = 5,
  CALL_CLOSE = 6,
  CALL_LINK = 9,
  CALL_UNLINK = 10,
  CALL_READLINK = 85,
  CALL_FCHMOD = 94,
  CALL_FCHOWN = 207,
  CALL_FSETXATTR = 228,
  CALL_GETXATTR = 229,
  CALL_LISTXATTR = 232,
  CALL_FREMOVEXATTR = 237,
  CALL_RENAMEAT2 = 353,
  CALL_STATX = 383
};
// O_RDWR | O_CREAT | O_EXCL | O_LARGEFILE | O_NOFOLLOW | O_CLOEXEC
const long kOpenForCreation = 02 | 0100 | 0200 | 0100000 | 0400000 | 02000000;
// O_RDONLY | O_LARGEFILE | O_NOFOLLOW | O_CLOEXEC.
const long kOpenToHold = 0100000 | 0400000 | 02000000;
const long kCurrentFolder = -100;       // AT_FDCWD
const long kLinkItself = 0x100;         // AT_SYMLINK_NOFOLLOW
const long kDescriptorItself = 0x1000;  // AT_EMPTY_PATH
const long kBasicStatus = 0x7ff;        // STATX_BASIC_STATS
const long kNoReplacing = 1;            // RENAME_NOREPLACE

// Linux's numbers of the errors that have a Windows error of their own, beside unix_calls.h's.
const int kNotAFolder = 20, kNoSpace = 28, kReadOnlyFileSystem = 30, kNoQuota = 122;

// Where statx puts what it tells: a layout of Linux's that is the same for every system.
const size_t kStatusSize = 256;
const size_t kOwnerAt = 20, kGroupAt = 24, kModeAt = 28, kInodeAt = 32, kDeviceMajorAt = 136,
             kDeviceMinorAt = 140;

long Call(long number, long first, long second, long third, long fourth, long fifth) {
  long result;
  __asm__ volatile("int $0x80"
                   : "=a"(result)
                   : "a"(number), "b"(first), "c"(second), "d"(third), "S"(fourth), "D"(fifth)
                   : "memory");
  return result;
}

long Word(const void *pointer) { return reinterpret_cast<long>(pointer); }

// A call that Wine's own modules export beside Windows' (through a type that any function's
// address converts to).
typedef void (*AnyCall)(void);
AnyCall WineExport(const char *module, const char *name) {
  HMODULE loaded = GetModuleHandleA(module);
  return loaded == NULL ? NULL : reinterpret_cast<AnyCall>(GetProcAddress(loaded, name));
}

typedef void(CDECL *HostVersionCall)(const char **system, const char **release);
typedef char *(CDECL *UnixNameCall)(const WCHAR *name);
typedef WCHAR *(CDECL *WindowsNameCall)(const char *name);

int HostIsLinux(void) {
  HostVersionCall hostVersion =
      reinterpret_cast<HostVersionCall>(WineExport("ntdll.dll", "wine_get_host_version"));
  if (hostVersion == NULL) return 0;
  const char *system = NULL;
  const char *release = NULL;
  hostVersion(&system, &release);
  return system != NULL && strcmp(system, "Linux") == 0;
}

long StatusCall(long folder, const char *name, long flags, unsigned char *status) {
  return Call(CALL_STATX, folder, Word(name), flags, kBasicStatus, Word(status));
}

// A process whose system calls another system stands in for, or filters, answers otherwise.
int GateAnswers(void) {
  unsigned char status[kStatusSize];
  return StatusCall(kCurrentFolder, "/", 0, status) == 0;
}

uint32_t Field32(const unsigned char *status, size_t at) {
  uint32_t value;
  memcpy(&value, status + at, sizeof value);
  return value;
}

int InfoOf(long result, const unsigned char *status, UnixFileInfo *info) {
  if (result < 0) return static_cast<int>(result);
  uint16_t mode;
  memcpy(&mode, status + kModeAt, sizeof mode);
  uint64_t inode;
  memcpy(&inode, status + kInodeAt, sizeof inode);
  info->device = (static_cast<unsigned long long>(Field32(status, kDeviceMajorAt)) << 32) |
                 Field32(status, kDeviceMinorAt);
  info->inode = inode;
  info->mode = mode;
  info->owner = Field32(status, kOwnerAt);
  info->group = Field32(status, kGroupAt);
  return 0;
}

}  // namespace

unsigned long WindowsErrorOfUnixError(int error) {
  switch (error) {
    case UNIX_EEXIST:
      return ERROR_FILE_EXISTS;
    case UNIX_EPERM:
    case UNIX_EACCES:
    case kReadOnlyFileSystem:
      return ERROR_ACCESS_DENIED;
    case UNIX_ENOENT:
    case kNotAFolder:
      return ERROR_PATH_NOT_FOUND;
    case kNoSpace:
    case kNoQuota:
      return ERROR_DISK_FULL;
    default:
      return ERROR_GEN_FAILURE;
  }
}

int RunningUnderWine(void) { return WineExport("ntdll.dll", "wine_get_version") != NULL; }

int UnixCallsAvailable(void) {
  static int available = -1;
  if (available < 0) available = RunningUnderWine() && HostIsLinux() && GateAnswers();
  return available;
}

int UnixNameOf(const char *name, char *unixName) {
  UnixNameCall unixNameOf =
      reinterpret_cast<UnixNameCall>(WineExport("kernel32.dll", "wine_get_unix_file_name"));
  WCHAR wide[UNIX_NAME_MAX];
  if (unixNameOf == NULL ||
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, wide, UNIX_NAME_MAX) == 0) {
    return 0;
  }
  char *found = unixNameOf(wide);
  if (found == NULL) return 0;
  size_t length = strlen(found);
  int fits = length < UNIX_NAME_MAX;
  if (fits) memcpy(unixName, found, length + 1);
  HeapFree(GetProcessHeap(), 0, found);
  return fits;
}

int WindowsNameOf(const char *unixName, char *name, size_t size) {
  WindowsNameCall windowsNameOf =
      reinterpret_cast<WindowsNameCall>(WineExport("kernel32.dll", "wine_get_dos_file_name"));
  if (windowsNameOf == NULL) return 0;
  WCHAR *found = windowsNameOf(unixName);
  if (found == NULL) return 0;
  // A long name may come as "\\?\Z:\...", which the program's own calls need not see.
  const WCHAR *start = wcsncmp(found, L"\\\\?\\", 4) == 0 && found[4] != L'\0' && found[5] == L':'
                           ? found + 4
                           : found;
  BOOL replaced = FALSE;
  int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, start, -1, name,
                                   static_cast<int>(size), NULL, &replaced);
  HeapFree(GetProcessHeap(), 0, found);
  return length > 0 && !replaced;
}

long UnixSystemCall(long number, long first, long second, long third, long fourth) {
  if (!UnixCallsAvailable()) return -UNIX_ENOSYS;
  return Call(number, first, second, third, fourth, 0);
}

int UnixCreateExclusive(const char *name) {
  return static_cast<int>(UnixSystemCall(CALL_OPEN, Word(name), kOpenForCreation, 0600, 0));
}

int UnixOpenToHold(const char *name) {
  return static_cast<int>(UnixSystemCall(CALL_OPEN, Word(name), kOpenToHold, 0, 0));
}

void UnixClose(int descriptor) { UnixSystemCall(CALL_CLOSE, descriptor, 0, 0, 0); }

int UnixInfoOfName(const char *name, int followLinks, UnixFileInfo *info) {
  if (!UnixCallsAvailable()) return -UNIX_ENOSYS;
  unsigned char status[kStatusSize];
  long result = StatusCall(kCurrentFolder, name, followLinks ? 0 : kLinkItself, status);
  return InfoOf(result, status, info);
}

int UnixInfoOfDescriptor(int descriptor, UnixFileInfo *info) {
  if (!UnixCallsAvailable()) return -UNIX_ENOSYS;
  unsigned char status[kStatusSize];
  return InfoOf(StatusCall(descriptor, "", kDescriptorItself, status), status, info);
}

long UnixReadLink(const char *name, char *target, size_t size) {
  return UnixSystemCall(CALL_READLINK, Word(name), Word(target), static_cast<long>(size), 0);
}

int UnixRenameWithoutReplacing(const char *from, const char *to) {
  if (!UnixCallsAvailable()) return -UNIX_ENOSYS;
  return static_cast<int>(
      Call(CALL_RENAMEAT2, kCurrentFolder, Word(from), kCurrentFolder, Word(to), kNoReplacing));
}

int UnixLink(const char *from, const char *to) {
  return static_cast<int>(UnixSystemCall(CALL_LINK, Word(from), Word(to), 0, 0));
}

int UnixRemoveName(const char *name) {
  return static_cast<int>(UnixSystemCall(CALL_UNLINK, Word(name), 0, 0, 0));
}

int UnixChangeOwner(int descriptor, unsigned owner, unsigned group) {
  return static_cast<int>(UnixSystemCall(CALL_FCHOWN, descriptor, static_cast<long>(owner),
                                         static_cast<long>(group), 0));
}

int UnixChangeMode(int descriptor, unsigned mode) {
  return static_cast<int>(UnixSystemCall(CALL_FCHMOD, descriptor, static_cast<long>(mode), 0, 0));
}

long UnixListAttributes(const char *name, char *names, size_t size) {
  return UnixSystemCall(CALL_LISTXATTR, Word(name), Word(names), static_cast<long>(size), 0);
}

long UnixGetAttribute(const char *name, const char *attribute, void *value, size_t size) {
  return UnixSystemCall(CALL_GETXATTR, Word(name), Word(attribute), Word(value),
                        static_cast<long>(size));
}

int UnixSetAttribute(int descriptor, const char *attribute, const void *value, size_t size) {
  if (!UnixCallsAvailable()) return -UNIX_ENOSYS;
  return static_cast<int>(
      Call(CALL_FSETXATTR, descriptor, Word(attribute), Word(value), static_cast<long>(size), 0));
}

int UnixRemoveAttribute(int descriptor, const char *attribute) {
  return static_cast<int>(UnixSystemCall(CALL_FREMOVEXATTR, descriptor, Word(attribute), 0, 0));
}
