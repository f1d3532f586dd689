// A small memory file system of the test's own, to fill a disk for real (Linux, root only).
#ifndef KORVALITH_SMALL_DISK_H
#define KORVALITH_SMALL_DISK_H

#include <string>

// Mounts a tmpfs of `bytes` on `place` (made if absent) for the life of the object; the
// mount is detached before the scratch folder around it goes. Without the right to mount,
// mounted() is false and why() says what the system answered, so the test can skip. Another
// type may be asked for: "ramfs", of no size, keeps no extended attribute at all.
class SmallDisk {
 public:
  SmallDisk(const char *place, long bytes, const char *type = "tmpfs");
  ~SmallDisk();
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;
  bool mounted() const { return mounted_; }
  const char *why() const;

 private:
  std::string place_;
  bool mounted_;
  int error_;
};

#endif
