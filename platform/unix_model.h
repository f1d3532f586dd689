// The Unix side of a save, natively and in the Windows build under Wine on Linux
// (unix_calls.h): what the new file takes from the file that it replaces or from the original
// of a copy (its owner and group, permission bits, ACL and extended attributes), the file that
// a link leads to, which is the one replaced, and a name taken only where nothing is.
//
// The new file keeps every attribute of the user's (user.*, Wine's hidden and system flags in
// user.DOSATTRIB among them) and of the system's (system.*, the ACL among them), or the save
// fails: one that dropped the ACL would change who may read the file (the permission bits of
// the group then show the ACL's mask, which may be wider than the rights of the file's group),
// and one that dropped an attribute would undo what the user or another program set. The sole
// exception is a file system that takes no extended attribute at all, for the attributes but
// the ACL: a copy there keeps its permission bits alone. The security modules' and root's
// attributes (security.*, trusted.*) are copied where the process may set them; otherwise the
// system gives the new file its own, as it gives any new file.
#ifndef KORVALITH_UNIX_MODEL_H
#define KORVALITH_UNIX_MODEL_H

#include "unix_calls.h"

// The end of the chain of links that starts at the Unix name `name`, which need not exist: the
// name itself when it is no link. 0 when the chain is too long or a name does not fit in
// UNIX_NAME_MAX bytes.
int FollowUnixLinks(const char *name, char *end);

// Gives `from` the Unix name `to` unless something, a link that leads nowhere too, holds it:
// 0, or -UNIX_EEXIST when something does; minus the error of the call that failed otherwise.
int TakeFreeUnixName(const char *from, const char *to);

struct UnixModel {
  int exists;  // the name leads to a plain file
  struct UnixFileInfo info;
  char name[UNIX_NAME_MAX];
};

// The model that a Unix name gives, links followed: none unless it leads to a plain file.
void ReadUnixModel(const char *name, struct UnixModel *model);

// Gives the new file open on `descriptor`, created 0600 by this process, what it takes from an
// existing model: the owner and group where the process may set them, the attributes, the
// permission bits, then the ACL. A group that could not be kept gets none of the old group's
// rights, neither in the permission bits nor in the ACL. 0 on success; minus the error of the
// call that failed when something that must be kept could not be.
int TakeUnixModel(int descriptor, const struct UnixModel *model);

#endif
