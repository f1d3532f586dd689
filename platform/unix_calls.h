// The calls of the Unix system under the program that a save needs to keep what the user set
// on a file (its owner, group, permission bits, ACL and extended attributes), to follow its
// links and to take a name only where nothing is; see unix_model.h.
//
// Natively they are the C library's. In the Windows build they are reached only under Wine on
// a Linux host, where no Win32 call does what they do: Wine gives a file that a Windows
// program creates no narrower mode than the umask's, whatever security it is created with,
// and the process's own owner and group; it replaces a link rather than the file that the link
// leads to, even where told not to replace. There they are Linux's own system calls, made
// directly through the i386 system call gate (int 0x80), which Wine leaves to the process, on
// the Unix names that Wine gives the program's files.
//
// Each returns 0, or a size or a descriptor, on success, and minus the system's error number on
// failure; UNIX_E... name the numbers that the callers look at.
#ifndef KORVALITH_UNIX_CALLS_H
#define KORVALITH_UNIX_CALLS_H

#include <stddef.h>

#define UNIX_NAME_MAX 4096

// The type bits of a mode.
#define UNIX_TYPE_MASK 0170000u
#define UNIX_TYPE_FILE 0100000u
#define UNIX_TYPE_LINK 0120000u

#ifdef _WIN32
// Linux's numbers, which are not the C run-time's.
enum UnixError {
  UNIX_EPERM = 1,
  UNIX_ENOENT = 2,
  UNIX_ENOMEM = 12,
  UNIX_EACCES = 13,
  UNIX_EEXIST = 17,
  UNIX_EINVAL = 22,
  UNIX_ERANGE = 34,
  UNIX_ENOSYS = 38,
  UNIX_ENODATA = 61,
  UNIX_EOPNOTSUPP = 95
};
#else
#include <errno.h>
enum UnixError {
  UNIX_EPERM = EPERM,
  UNIX_ENOENT = ENOENT,
  UNIX_ENOMEM = ENOMEM,
  UNIX_EACCES = EACCES,
  UNIX_EEXIST = EEXIST,
  UNIX_EINVAL = EINVAL,
  UNIX_ERANGE = ERANGE,
  UNIX_ENOSYS = ENOSYS,
  UNIX_ENODATA = ENODATA,
  UNIX_EOPNOTSUPP = EOPNOTSUPP
};
#endif

struct UnixFileInfo {
  unsigned long long device;
  unsigned long long inode;
  unsigned mode;  // the type and permission bits
  unsigned owner;
  unsigned group;
};

// 1 where the calls below reach the system: always natively; in the Windows build, under Wine
// on Linux.
int UnixCallsAvailable(void);

#ifdef _WIN32
// 1 when the program runs under Wine, whatever the host.
int RunningUnderWine(void);
// The Unix name that Wine gives a Windows name, whose folder must exist; 1 on success.
int UnixNameOf(const char *name, char *unixName);
// The Windows name of a Unix one, under Wine; 1 when it fits in `size` bytes.
int WindowsNameOf(const char *unixName, char *name, size_t size);
// The Windows error that stands for a Unix one, which the file seam's causes take (file_ops.h).
unsigned long WindowsErrorOfUnixError(int error);
// The call numbered `number` of the i386 gate with its arguments, for the tests' own look at
// a file's Unix side.
long UnixSystemCall(long number, long first, long second, long third, long fourth);
#endif

// A new file under that name, opened for reading and writing, mode 0600, never through a link;
// its descriptor.
int UnixCreateExclusive(const char *name);
// The file under that name opened for reading alone, never through a link; its descriptor.
int UnixOpenToHold(const char *name);
void UnixClose(int descriptor);

// What the name holds, the link itself or, with followLinks, what it leads to.
int UnixInfoOfName(const char *name, int followLinks, struct UnixFileInfo *info);
int UnixInfoOfDescriptor(int descriptor, struct UnixFileInfo *info);
// The target of a link, not terminated; its length.
long UnixReadLink(const char *name, char *target, size_t size);

// Gives `from` the name `to` unless something, a link too, holds it (UNIX_EEXIST); UNIX_EINVAL
// or UNIX_ENOSYS where the file system has no such rename.
int UnixRenameWithoutReplacing(const char *from, const char *to);
// A second name, which never replaces one.
int UnixLink(const char *from, const char *to);
int UnixRemoveName(const char *name);

// (unsigned)-1 leaves the owner or the group as it is.
int UnixChangeOwner(int descriptor, unsigned owner, unsigned group);
int UnixChangeMode(int descriptor, unsigned mode);

// The extended attributes of what a name leads to, links followed: their names, each
// terminated, one after the other; with size 0, the size that they need.
long UnixListAttributes(const char *name, char *names, size_t size);
// An attribute's value; with size 0, its size.
long UnixGetAttribute(const char *name, const char *attribute, void *value, size_t size);
int UnixSetAttribute(int descriptor, const char *attribute, const void *value, size_t size);
int UnixRemoveAttribute(int descriptor, const char *attribute);

#endif
