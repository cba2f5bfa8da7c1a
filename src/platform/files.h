// The file system of the operating system the program runs on, behind the kit's file interface.
// One implementation a system, side by side: files_posix.cc and files_win32.cc; the build picks
// the one for its target.
#pragma once

#include <memory>

#include "kit/file_io.h"

namespace platform {

class Files : public kit::FileSystem {
 public:
  std::unique_ptr<kit::File> open_existing(const char* name, kit::Access access) override;
};

}  // namespace platform
