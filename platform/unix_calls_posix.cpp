// The Unix calls of unix_calls.h, natively: the C library's.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "unix_calls.h"

namespace {

// The call's result, or minus errno when it failed.
long Result(long result) { return result < 0 ? -errno : result; }

int InfoOf(int failed, const struct stat &status, UnixFileInfo *info) {
  if (failed) return -errno;
  info->device = status.st_dev;
  info->inode = status.st_ino;
  info->mode = status.st_mode;
  info->owner = status.st_uid;
  info->group = status.st_gid;
  return 0;
}

}  // namespace

int UnixCallsAvailable(void) { return 1; }

int UnixCreateExclusive(const char *name) {
  return static_cast<int>(
      Result(open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)));
}

int UnixOpenToHold(const char *name) {
  return static_cast<int>(Result(open(name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC)));
}

void UnixClose(int descriptor) { close(descriptor); }

int UnixInfoOfName(const char *name, int followLinks, UnixFileInfo *info) {
  struct stat status;
  return InfoOf((followLinks ? stat(name, &status) : lstat(name, &status)) != 0, status, info);
}

int UnixInfoOfDescriptor(int descriptor, UnixFileInfo *info) {
  struct stat status;
  return InfoOf(fstat(descriptor, &status) != 0, status, info);
}

long UnixReadLink(const char *name, char *target, size_t size) {
  return Result(readlink(name, target, size));
}

int UnixRenameWithoutReplacing(const char *from, const char *to) {
  return static_cast<int>(Result(renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE)));
}

int UnixLink(const char *from, const char *to) { return static_cast<int>(Result(link(from, to))); }

int UnixRemoveName(const char *name) { return static_cast<int>(Result(unlink(name))); }

int UnixChangeOwner(int descriptor, unsigned owner, unsigned group) {
  return static_cast<int>(Result(fchown(descriptor, owner, group)));
}

int UnixChangeMode(int descriptor, unsigned mode) {
  return static_cast<int>(Result(fchmod(descriptor, mode)));
}

long UnixListAttributes(const char *name, char *names, size_t size) {
  return Result(listxattr(name, names, size));
}

long UnixGetAttribute(const char *name, const char *attribute, void *value, size_t size) {
  return Result(getxattr(name, attribute, value, size));
}

int UnixSetAttribute(int descriptor, const char *attribute, const void *value, size_t size) {
  return static_cast<int>(Result(fsetxattr(descriptor, attribute, value, size, 0)));
}

int UnixRemoveAttribute(int descriptor, const char *attribute) {
  return static_cast<int>(Result(fremovexattr(descriptor, attribute)));
}
