// The file system of the operating system the program runs on, behind the kit's file interface.
// One implementation a system, side by side: files_posix.cc and files_win32.cc; the build picks
// the one for its target.
#pragma once

#include <memory>
#include <string>

#include "kit/file_io.h"

namespace platform {

// How the program writes file names.
enum class Names {
  kUtf8,  // the tool: UTF-8, as its command line and its messages are
  kAnsi,  // the window editor: the Windows ANSI code page, as all its texts are
};

class Files : public kit::FileSystem {
 public:
  explicit Files(Names names = Names::kUtf8) : names_(names) {}
  std::unique_ptr<kit::File> open_existing(const char* name, kit::Access access) override;
  kit::WriteResult write_file(const char* name, const std::string& bytes, kit::Replace replace,
                              const char* like) override;
  bool remove(const char* name) override;
  bool status(const char* name, kit::FileStatus& status) override;
  bool make_folders(const char* name) override;
  std::string real_name(const char* name) override;
  std::string folder_of(const char* name) override;
  bool list_folder(const char* folder, const char* ending,
                   std::vector<std::string>& names) override;
  int64_t names_in_folder(const char* folder, const kit::FileId& id) override;
  bool keepers_at(const char* name, kit::Keepers& keepers) override;
  kit::WriteResult make_lock_file(const char* name, const char* like) override;
  std::unique_ptr<kit::File> open_lock_file(const char* name, kit::Kind& kind) override;
  std::unique_ptr<kit::File> open_unfollowed(const char* name, kit::Kind& kind,
                                             kit::Access access = kit::Access::kRead) override;
  bool busy() const override { return busy_; }
  bool marked_read_only() const override { return read_only_; }
  std::string error() const override;

 private:
  [[maybe_unused]] Names names_;  // the POSIX calls take bytes either way
  // What the last call that failed on this thread says: the studio's threads share one Files.
  static thread_local std::string error_;
  static thread_local bool busy_;       // the last open met a sharing violation (Windows only)
  static thread_local bool read_only_;  // the last open for writing met a file marked read-only
  // Windows: keeps the system's error `code`, taken before this thread's error is reached; its
  // words are looked up only when error() is asked (a missing journal is looked for at every
  // read, and the lookup costs more than the open).
  static void note_failure(unsigned long code);
  static thread_local unsigned long error_code_;
  // Windows: opens the regular file that is `name` itself (open_unfollowed), for a lock file's
  // locks alone when `lock_file`.
  std::unique_ptr<kit::File> open_itself(const char* name, kit::Kind& kind, kit::Access access,
                                         bool lock_file);
};

}  // namespace platform
