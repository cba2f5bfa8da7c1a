// What the POSIX file system's parts share: the kit's file over an open descriptor, the system's
// words for an error, and the kind of what a name stands for.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "kit/file_io.h"

namespace platform {

// The kit's file over the open descriptor `fd`, which it closes.
std::unique_ptr<kit::File> posix_file(int fd);

std::string system_error(int code);

kit::Kind kind_of(const struct stat& st);

}  // namespace platform
