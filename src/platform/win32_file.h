// What the Windows file system's parts share: the kit's file over an open handle, file names
// between the program's encoding and the system's, a file's identity and who may change it, and
// the system's words for an error.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "kit/file_io.h"
#include "platform/files.h"

namespace platform {

// The kit's file over the open `handle`, which it closes; `lock_file` for a lock file's handle,
// which is only ever locked, its lock waited for in one call that blocks.
std::unique_ptr<kit::File> win32_file(HANDLE handle, bool lock_file = false);

std::wstring wide_of(const char* text, Names names);
std::string narrow_of(const std::wstring& text, Names names);

kit::FileId id_of(const BY_HANDLE_FILE_INFORMATION& info);

// The system's words for an error code, without the closing full stop and line break.
std::string system_error(DWORD code);

// Who may change what `handle` holds: its owner (whether the user, an account the system knows,
// the system's own) and whom its access control list lets write it. The handle needs READ_CONTROL.
bool keepers_of(HANDLE handle, kit::Keepers& keepers);

}  // namespace platform
