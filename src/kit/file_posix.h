// File system of a POSIX host, for the native tests and the command-line tool.
#pragma once

#include "kit/file_io.h"

namespace kit {

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> open_existing(const char* name, Access access) override;
};

}  // namespace kit
