// What the POSIX file system's parts share: the kit's file over an open descriptor, the system's
// words for an error, the kind of what a name stands for, and a name's folder.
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

// Who may change the file of `st`: its owner (and the groups its owner is in, for another user's),
// and whether its group and others may write it.
kit::Keepers keepers_of(const struct stat& st);

// The folder part of `name`, with its last slash ("" for a name in the working folder).
std::string folder_of(const std::string& name);

}  // namespace platform
