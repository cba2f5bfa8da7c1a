// The file system of the platform the tool runs on.
#pragma once

#ifdef _WIN32
#include "win32/file_win32.h"
namespace cli {
using PlatformFileSystem = win32::Win32FileSystem;
}
#else
#include "kit/file_posix.h"
namespace cli {
using PlatformFileSystem = kit::PosixFileSystem;
}
#endif
