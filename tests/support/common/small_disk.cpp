/*
 * Mounts a file system for one object's life: the constructor tries once and keeps errno for
 * why(), and the destructor detaches only what was mounted.
 */
#include "small_disk.h"

#include <errno.h>
#include <string.h>

#ifdef __linux__
#include <sys/mount.h>
#endif

#include <filesystem>

SmallDisk::SmallDisk(const char *place, long bytes, const char *type)
    : place_(place), mounted_(false), error_(0) {
  std::filesystem::create_directory(place_);
#ifdef __linux__
  std::string options = "size=" + std::to_string(bytes);
  mounted_ = mount("korvalith-disk", place_.c_str(), type, 0, options.c_str()) == 0;
  error_ = mounted_ ? 0 : errno;
#else
  (void)bytes;
  (void)type;
  error_ = ENOSYS;
#endif
}

SmallDisk::~SmallDisk() {
#ifdef __linux__
  // MNT_DETACH takes the mount out of the tree even while a file on it is still open.
  if (mounted_) umount2(place_.c_str(), MNT_DETACH);
#endif
}

const char *SmallDisk::why() const { return strerror(error_); }
