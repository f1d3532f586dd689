/*
 * Sets and reads the modes, owners, links, pipes and extended attributes of files, through one set
 * of functions written twice. The Windows half turns a name into its Unix name and hands it to
 * Call as a number, taking a negative answer as failure; the other half uses the C library and
 * std::filesystem. Both halves report failure alike: false, an empty text or list, a UnixSide of
 * zeros, or a fixed text for an attribute.
 */
#include "unix_side.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "unix_calls.h"
#else
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace {

// Differs from the empty text, which is what an attribute that exists with no value gives.
const char kNoAttribute[] = "(none)";
const unsigned kTypeBits = 0170000;
const size_t kMostBytes = 65536;

#ifdef _WIN32

// Linux's i386 calls that the tests make, and where stat64 puts what they look at.
enum TestCall {
  CALL_OPEN = 5,
  CALL_CLOSE = 6,
  CALL_UNLINK = 10,
  CALL_MKNOD = 14,
  CALL_CHMOD = 15,
  CALL_SYMLINK = 83,
  CALL_READLINK = 85,
  CALL_STAT64 = 195,
  CALL_LSTAT64 = 196,
  CALL_GETEUID32 = 201,
  CALL_GETDENTS64 = 220,
  CALL_CHOWN32 = 212,
  CALL_SETXATTR = 226,
  CALL_GETXATTR = 229
};
// stat64 is told no buffer size, so this must have room for the whole structure, not just for the
// fields read.
const size_t kStatusSize = 128;
const size_t kModeAt = 16, kOwnerAt = 24, kGroupAt = 28;
const long kOpenFolder = 0200000 | 02000000;  // O_RDONLY | O_DIRECTORY | O_CLOEXEC
// Where getdents64 puts each entry's size and name.
const size_t kEntrySizeAt = 16, kEntryNameAt = 19;
const unsigned kFolderType = 0040000, kFileType = 0100000;

// The cast compiles only where a long can hold a pointer, as in a 32-bit Windows build. The number
// does not keep the memory alive: a temporary's c_str() is good here because the temporary lasts
// until the end of the full expression, and so through the call.
long Word(const void *pointer) { return reinterpret_cast<long>(pointer); }

long Call(TestCall number, long first, long second = 0, long third = 0, long fourth = 0) {
  return UnixSystemCall(number, first, second, third, fourth);
}

// Copied with memcpy because the buffer is plain bytes, with no promise of alignment for an
// unsigned.
unsigned Field(const unsigned char *status, size_t at) {
  unsigned value;
  memcpy(&value, status + at, sizeof value);
  return value;
}

// CALL_STAT64 follows links and CALL_LSTAT64 looks at the link itself. Any failure gives exists
// false and zeros elsewhere.
UnixSide SideOf(const std::string &unixName, TestCall call = CALL_STAT64) {
  unsigned char status[kStatusSize] = {};
  if (Call(call, Word(unixName.c_str()), Word(status)) != 0) return {};
  unsigned mode = Field(status, kModeAt);
  // For example a mode of 0100640 splits into the type 0100000 and the permissions 0640.
  return {true, mode & kTypeBits, mode & 07777, Field(status, kOwnerAt), Field(status, kGroupAt)};
}

bool Done(long result) { return result == 0; }

// Reads the folder block by block until getdents64 answers 0 (the end) or a negative error; after
// an error the names read so far are still returned.
std::vector<std::string> NamesIn(const std::string &unixFolder) {
  std::vector<std::string> names;
  long folder = Call(CALL_OPEN, Word(unixFolder.c_str()), kOpenFolder);
  if (folder < 0) return names;
  std::vector<unsigned char> entries(32768);
  for (;;) {
    long size =
        Call(CALL_GETDENTS64, folder, Word(entries.data()), static_cast<long>(entries.size()));
    if (size <= 0) break;
    for (long at = 0; at < size;) {
      uint16_t entrySize;
      // Entries differ in length, so the next one is found only by adding this one's own size.
      memcpy(&entrySize, entries.data() + at + kEntrySizeAt, sizeof entrySize);
      // The name ends with a zero byte, so the string stops before the padding that may follow it.
      std::string name = reinterpret_cast<const char *>(entries.data() + at + kEntryNameAt);
      // Without this, RemoveOdditiesIn would walk into the folder itself again and climb to its
      // parent.
      if (name != "." && name != "..") names.push_back(name);
      at += entrySize;
    }
  }
  Call(CALL_CLOSE, folder);
  std::sort(names.begin(), names.end());
  return names;
}

// The list of names is complete before the first unlink, so removing does not disturb a listing
// under way.
void RemoveOdditiesIn(const std::string &unixFolder) {
  for (const std::string &name : NamesIn(unixFolder)) {
    std::string unixName = unixFolder + "/" + name;
    // Must be lstat64: a link to a folder then counts as a link and is unlinked. With stat64 it
    // would count as a folder, and the walk would leave the tree and remove things elsewhere. When
    // the call fails the type is 0, so an unlink is tried and its answer ignored.
    unsigned type = SideOf(unixName, CALL_LSTAT64).type;
    if (type == kFolderType) {
      RemoveOdditiesIn(unixName);
    } else if (type != kFileType) {
      Call(CALL_UNLINK, Word(unixName.c_str()));
    }
  }
}

#endif

}  // namespace

// A const at this level would be private to its source file; the extern declaration in the header
// makes it visible to the tests.
const char kAclAttribute[] = "system.posix_acl_access";

// Builds 4 bytes of header and five entries of 8 bytes, 44 in all. An entry is a tag and its
// rights, two bytes each, then a four-byte id, all low byte first. With groupRights 4 the third
// entry is 04 00 04 00 ff ff ff ff.
std::string AclGivingAnotherUser(unsigned groupRights) {
  const unsigned undefined = 0xffffffffu;
  // Linux accepts the entries only in this order of tags; those that name no user or group carry
  // the undefined id.
  const unsigned entries[][3] = {{0x01, 6, undefined},
                                 {0x02, 6, 65534},
                                 {0x04, groupRights, undefined},
                                 {0x10, 6, undefined},
                                 {0x20, 0, undefined}};
  std::string acl = {2, 0, 0, 0};
  for (const auto &entry : entries) {
    for (unsigned byte = 0; byte < 2; byte++) acl += static_cast<char>(entry[0] >> (8 * byte));
    for (unsigned byte = 0; byte < 2; byte++) acl += static_cast<char>(entry[1] >> (8 * byte));
    for (unsigned byte = 0; byte < 4; byte++) acl += static_cast<char>(entry[2] >> (8 * byte));
  }
  return acl;
}

std::string ListCurrentFolderUnixSide() {
  std::string listing;
  for (const std::string &name : FolderNamesUnixSide(".")) {
    listing += (listing.empty() ? "" : " ") + name;
  }
  return listing;
}

#ifdef _WIN32

bool UnixSideReachable() { return UnixCallsAvailable() != 0; }

unsigned UnixUser() { return static_cast<unsigned>(Call(CALL_GETEUID32, 0)); }

// A name that cannot be translated becomes empty. Linux refuses an empty path, so the callers then
// report failure, and RemoveUnixOdditiesIn finds no names to remove.
std::string UnixNameOfPath(const std::string &name) {
  std::vector<char> unixName(UNIX_NAME_MAX);
  return UnixNameOf(name.c_str(), unixName.data()) ? unixName.data() : "";
}

UnixSide UnixSideOf(const std::string &name) { return SideOf(UnixNameOfPath(name)); }

bool SetUnixMode(const std::string &name, unsigned mode) {
  return Done(Call(CALL_CHMOD, Word(UnixNameOfPath(name).c_str()), static_cast<long>(mode)));
}

bool SetUnixOwner(const std::string &name, unsigned owner, unsigned group) {
  return Done(Call(CALL_CHOWN32, Word(UnixNameOfPath(name).c_str()), static_cast<long>(owner),
                   static_cast<long>(group)));
}

bool MakeUnixLink(const std::string &target, const std::string &name) {
  // The target is neither translated nor looked up, so a link that leads nowhere can be made.
  return Done(Call(CALL_SYMLINK, Word(target.c_str()), Word(UnixNameOfPath(name).c_str())));
}

bool MakeUnixFifo(const std::string &name) {
  return Done(Call(CALL_MKNOD, Word(UnixNameOfPath(name).c_str()), kUnixFifo | 0600, 0));
}

std::string UnixLinkTarget(const std::string &name) {
  std::vector<char> target(UNIX_NAME_MAX);
  long length = Call(CALL_READLINK, Word(UnixNameOfPath(name).c_str()), Word(target.data()),
                     static_cast<long>(target.size()));
  // readlink writes no terminator, so only the returned length tells where the target ends.
  return length > 0 ? std::string(target.data(), static_cast<size_t>(length)) : "";
}

std::vector<std::string> FolderNamesUnixSide(const std::string &folder) {
  return NamesIn(UnixNameOfPath(folder));
}

void RemoveUnixOdditiesIn(const std::string &folder) { RemoveOdditiesIn(UnixNameOfPath(folder)); }

bool SetUnixAttribute(const std::string &name, const std::string &attribute,
                      const std::string &value) {
  return Done(Call(CALL_SETXATTR, Word(UnixNameOfPath(name).c_str()), Word(attribute.c_str()),
                   Word(value.data()), static_cast<long>(value.size())));
}

std::string UnixAttribute(const std::string &name, const std::string &attribute) {
  std::vector<char> value(kMostBytes);
  long size = Call(CALL_GETXATTR, Word(UnixNameOfPath(name).c_str()), Word(attribute.c_str()),
                   Word(value.data()), static_cast<long>(value.size()));
  return size >= 0 ? std::string(value.data(), static_cast<size_t>(size)) : kNoAttribute;
}

#else

bool UnixSideReachable() { return true; }

unsigned UnixUser() { return geteuid(); }

std::string UnixNameOfPath(const std::string &name) { return name; }

UnixSide UnixSideOf(const std::string &name) {
  struct stat info;
  if (stat(name.c_str(), &info) != 0) return {};
  unsigned mode = info.st_mode;
  return {true, mode & kTypeBits, mode & 07777, info.st_uid, info.st_gid};
}

bool SetUnixMode(const std::string &name, unsigned mode) { return chmod(name.c_str(), mode) == 0; }

bool SetUnixOwner(const std::string &name, unsigned owner, unsigned group) {
  return chown(name.c_str(), owner, group) == 0;
}

bool MakeUnixLink(const std::string &target, const std::string &name) {
  return symlink(target.c_str(), name.c_str()) == 0;
}

bool MakeUnixFifo(const std::string &name) { return mkfifo(name.c_str(), 0600) == 0; }

std::string UnixLinkTarget(const std::string &name) {
  std::vector<char> target(4096);
  ssize_t length = readlink(name.c_str(), target.data(), target.size());
  return length > 0 ? std::string(target.data(), static_cast<size_t>(length)) : "";
}

std::vector<std::string> FolderNamesUnixSide(const std::string &folder) {
  std::vector<std::string> names;
  std::error_code unreadable;
  // On an error the iterator equals the end, so the loop does not run and the list stays empty.
  for (const auto &entry : std::filesystem::directory_iterator(folder, unreadable)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Nothing to do here: on Linux remove_all takes away links and pipes by itself.
void RemoveUnixOdditiesIn(const std::string &) {}

bool SetUnixAttribute(const std::string &name, const std::string &attribute,
                      const std::string &value) {
  // Flags of 0 create the attribute or replace its value.
  return setxattr(name.c_str(), attribute.c_str(), value.data(), value.size(), 0) == 0;
}

std::string UnixAttribute(const std::string &name, const std::string &attribute) {
  std::vector<char> value(kMostBytes);
  ssize_t size = getxattr(name.c_str(), attribute.c_str(), value.data(), value.size());
  return size >= 0 ? std::string(value.data(), static_cast<size_t>(size)) : kNoAttribute;
}

#endif
