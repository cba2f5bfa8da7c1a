// File system over the Win32 file API (CreateFileA and friends, ANSI names).
#pragma once

#include "kit/file_io.h"

namespace win32 {

class Win32FileSystem : public kit::FileSystem {
 public:
  std::unique_ptr<kit::File> open_existing(const char* name, kit::Access access) override;
};

}  // namespace win32
