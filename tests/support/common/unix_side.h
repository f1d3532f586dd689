// A file's Unix side, which the tests of both builds set and look at: natively through the C
// library; in the Windows build, under Wine on Linux, through the host's own system calls (the
// platform layer's gate of unix_calls.h, with calls and a reading of their answers that are the
// tests' own, not the save's). Names are the build's own; a link's target is a Unix name.
#ifndef KORVALITH_TESTS_UNIX_SIDE_H
#define KORVALITH_TESTS_UNIX_SIDE_H

#include <string>
#include <vector>

// The type bits of a named pipe's mode.
const unsigned kUnixFifo = 0010000;

struct UnixSide {
  bool exists;
  unsigned type;  // the type bits of the mode
  unsigned mode;  // the permission bits
  unsigned owner;
  unsigned group;
};

// Whether this build reaches the Unix side: natively always, in the Windows build under Wine
// on Linux.
bool UnixSideReachable();
// The user that the process runs as on the Unix side.
unsigned UnixUser();
// The Unix name of a name of the build's, which need not exist in a folder that does.
std::string UnixNameOfPath(const std::string &name);

// What the name leads to, links followed.
UnixSide UnixSideOf(const std::string &name);
bool SetUnixMode(const std::string &name, unsigned mode);
bool SetUnixOwner(const std::string &name, unsigned owner, unsigned group);
bool MakeUnixLink(const std::string &target, const std::string &name);
bool MakeUnixFifo(const std::string &name);
// Empty when the name is no link.
std::string UnixLinkTarget(const std::string &name);
// The names in a folder as the Unix side has them, sorted: under Wine, links that lead nowhere
// too, which Wine does not show; empty when it cannot be read.
std::vector<std::string> FolderNamesUnixSide(const std::string &folder);
// Those of the current folder, joined by blanks.
std::string ListCurrentFolderUnixSide();
// Removes from a folder, and from the folders within it, what is neither a file nor a folder
// (a link, a named pipe), which the C++ library of MinGW never ends removing under Wine.
void RemoveUnixOdditiesIn(const std::string &folder);
// Of what the name leads to; "(none)" when it has no such attribute.
bool SetUnixAttribute(const std::string &name, const std::string &attribute,
                      const std::string &value);
std::string UnixAttribute(const std::string &name, const std::string &attribute);

// The name of the ACL's attribute, and an access ACL as Linux stores it: rights for the owner,
// read and write for another user (one that the tests name, not one that they run as),
// `groupRights` for the file's group, a mask of read and write, nothing for others; the mode
// that it gives a file is 0660.
extern const char kAclAttribute[];
std::string AclGivingAnotherUser(unsigned groupRights = 4);

#endif
