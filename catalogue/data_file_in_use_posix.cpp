/*
 * The lock file alone answers here, with no named claim consulted.
 */
#include "data_file_lock.h"

int DataFileInUse(const char *path) { return DataFileLocked(path); }
