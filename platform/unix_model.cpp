#include "unix_model.h"

#include <stdlib.h>
#include <string.h>

namespace {

const int kMostLinks = 40;

const char kAcl[] = "system.posix_acl_access";
const char kFolderAcl[] = "system.posix_acl_default";  // a folder's alone
// Linux's largest attribute value and list of names.
const size_t kMostAttributeBytes = 65536;

// The ACL as Linux stores it: a 4-byte header, then entries of a 2-byte tag, 2 bytes of rights
// and a 4-byte id, little-endian.
const size_t kAclHeaderSize = 4;
const size_t kAclEntrySize = 8;
const unsigned kAclOwningGroup = 0x04;

const unsigned kGroupBits = 070;
const unsigned kPermissionBits = 0777;
const unsigned kKeep = static_cast<unsigned>(-1);

size_t UnixLeafStart(const char *name) {
  const char *slash = strrchr(name, '/');
  return slash == NULL ? 0 : static_cast<size_t>(slash - name) + 1;
}

int StartsWith(const char *text, const char *start) {
  return strncmp(text, start, strlen(start)) == 0;
}

int MustBeKept(const char *attribute) {
  return StartsWith(attribute, "user.") || StartsWith(attribute, "system.");
}

// The owner and group where the process may set them: 1 when the group is the model's.
int TakeOwnerAndGroup(int descriptor, const UnixFileInfo &model) {
  if (UnixChangeOwner(descriptor, model.owner, model.group) != 0 &&
      UnixChangeOwner(descriptor, kKeep, model.group) != 0) {
    // Neither could be set: the file stays the process's own, as any new file would be.
  }
  UnixFileInfo now;
  return UnixInfoOfDescriptor(descriptor, &now) == 0 && now.group == model.group;
}

// One attribute of the model's, in `value` (kMostAttributeBytes); 0 when the model lost it
// meanwhile, which is then not copied.
int CopyAttribute(int descriptor, const char *model, const char *attribute, char *value) {
  long size = UnixGetAttribute(model, attribute, value, kMostAttributeBytes);
  if (size == -UNIX_ENODATA) return 0;
  int error = size < 0 ? static_cast<int>(size)
                       : UnixSetAttribute(descriptor, attribute, value, static_cast<size_t>(size));
  if (error == 0 || !MustBeKept(attribute) || error == -UNIX_EOPNOTSUPP) return 0;
  return error;
}

// Every attribute of the model's but the ACL, which follows the permission bits.
int CopyAttributes(int descriptor, const char *model, char *value) {
  long size = UnixListAttributes(model, NULL, 0);
  if (size == 0 || size == -UNIX_EOPNOTSUPP) return 0;
  if (size < 0) return static_cast<int>(size);
  char *names = static_cast<char *>(malloc(static_cast<size_t>(size)));
  if (names == NULL) return -UNIX_ENOMEM;
  long listed = UnixListAttributes(model, names, static_cast<size_t>(size));
  int error = listed < 0 ? static_cast<int>(listed) : 0;
  for (long at = 0; error == 0 && at < listed; at += static_cast<long>(strlen(names + at)) + 1) {
    const char *attribute = names + at;
    if (strcmp(attribute, kAcl) == 0 || strcmp(attribute, kFolderAcl) == 0) continue;
    error = CopyAttribute(descriptor, model, attribute, value);
  }
  free(names);
  return error;
}

// The model's ACL in `value`: its size, 0 when it has none.
long ReadAcl(const char *model, char *value) {
  long size = UnixGetAttribute(model, kAcl, value, kMostAttributeBytes);
  if (size == -UNIX_ENODATA || size == -UNIX_EOPNOTSUPP) return 0;
  return size;
}

void WithoutOwningGroupRights(char *acl, size_t size) {
  for (size_t at = kAclHeaderSize; at + kAclEntrySize <= size; at += kAclEntrySize) {
    unsigned tag = static_cast<unsigned char>(acl[at]) |
                   static_cast<unsigned>(static_cast<unsigned char>(acl[at + 1])) << 8;
    if (tag != kAclOwningGroup) continue;
    acl[at + 2] = 0;
    acl[at + 3] = 0;
  }
}

// The model's ACL, or none where the model has none: a new file takes one from a folder that
// has an ACL for new files, which the old file may never have had.
int TakePermissions(int descriptor, const UnixModel &model, int groupKept, char *acl) {
  long aclSize = ReadAcl(model.name, acl);
  if (aclSize < 0) return static_cast<int>(aclSize);
  if (aclSize == 0) {
    int removed = UnixRemoveAttribute(descriptor, kAcl);
    if (removed != 0 && removed != -UNIX_ENODATA && removed != -UNIX_EOPNOTSUPP) return removed;
  }
  unsigned mode = model.info.mode & kPermissionBits;
  if (!groupKept && aclSize == 0) mode &= ~kGroupBits;
  int error = UnixChangeMode(descriptor, mode);
  if (error != 0 || aclSize == 0) return error;
  if (!groupKept) WithoutOwningGroupRights(acl, static_cast<size_t>(aclSize));
  return UnixSetAttribute(descriptor, kAcl, acl, static_cast<size_t>(aclSize));
}

}  // namespace

int FollowUnixLinks(const char *name, char *end) {
  size_t length = strlen(name);
  if (length == 0 || length >= UNIX_NAME_MAX) return 0;
  memcpy(end, name, length + 1);
  for (int hop = 0; hop < kMostLinks; hop++) {
    char target[UNIX_NAME_MAX];
    long size = UnixReadLink(end, target, sizeof target);
    if (size < 0) return size == -UNIX_EINVAL || size == -UNIX_ENOENT;
    if (size >= static_cast<long>(sizeof target)) return 0;
    target[size] = '\0';
    size_t folder = target[0] == '/' ? 0 : UnixLeafStart(end);
    if (folder + static_cast<size_t>(size) >= UNIX_NAME_MAX) return 0;
    memcpy(end + folder, target, static_cast<size_t>(size) + 1);
  }
  return 0;
}

int TakeFreeUnixName(const char *from, const char *to) {
  int renamed = UnixRenameWithoutReplacing(from, to);
  if (renamed != -UNIX_EINVAL && renamed != -UNIX_ENOSYS) return renamed;
  // A file system without that kind of rename: a hard link is made only where no name is
  // either, and the name beside then goes.
  int linked = UnixLink(from, to);
  if (linked == 0) UnixRemoveName(from);
  return linked;
}

void ReadUnixModel(const char *name, UnixModel *model) {
  memset(model, 0, sizeof *model);
  size_t length = name == NULL ? 0 : strlen(name);
  if (length == 0 || length >= UNIX_NAME_MAX) return;
  memcpy(model->name, name, length + 1);
  model->exists = UnixInfoOfName(name, 1, &model->info) == 0 &&
                  (model->info.mode & UNIX_TYPE_MASK) == UNIX_TYPE_FILE;
}

int TakeUnixModel(int descriptor, const UnixModel *model) {
  int groupKept = TakeOwnerAndGroup(descriptor, model->info);
  char *value = static_cast<char *>(malloc(kMostAttributeBytes));
  if (value == NULL) return -UNIX_ENOMEM;
  // The attributes before the permission bits, which may take from this process the right to
  // write them.
  int error = CopyAttributes(descriptor, model->name, value);
  if (error == 0) error = TakePermissions(descriptor, *model, groupKept, value);
  free(value);
  return error;
}
