// What the tests of the command-line tool share: running it in a folder of its own, as a user
// does, on fixture files made here.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/team_file.h"
#include "kit/game_file.h"
#include "platform/files.h"
#include "test_files.h"

namespace cli_fixture {

// Whether strace may trace here (it needs ptrace), for the tests that fault or kill real calls.
inline bool strace_works() {
  return std::system("strace -f -o /dev/null true >/dev/null 2>&1") == 0;
}

// The lock file that the tool keeps beside the game file `path` for good, once a program that may
// write it has read or saved it: ".paletas-N.lock", N the file's inode in hexadecimal, in the
// folder of the file itself.
inline std::string lock_file_of(const std::string& path) {
  const std::filesystem::path real = std::filesystem::canonical(path);
  struct stat st {};
  ::stat(real.c_str(), &st);
  char stem[40];
  std::snprintf(stem, sizeof stem, ".paletas-%016llx.lock",
                static_cast<unsigned long long>(st.st_ino));
  return (real.parent_path() / stem).string();
}

inline bool is_lock_file(const std::filesystem::path& name) {
  const std::string text = name.string();
  return text.rfind(".paletas-", 0) == 0 && text.size() > 5 &&
         text.compare(text.size() - 5, 5, ".lock") == 0;
}

// Takes the tool's lock of the game file `path` as another program of the tool's would, with
// flock's `operation` (LOCK_SH, LOCK_EX) and a record lock of the same kind, making the lock file
// when there is none; the descriptor, close-on-exec (a program started meanwhile must not inherit
// the lock), whose closing lets go. -1 when it cannot be had.
inline int hold_lock(const std::string& path, int operation) {
  const int fd = ::open(lock_file_of(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct flock whole = {};
  whole.l_type = operation == LOCK_SH ? F_RDLCK : F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::flock(fd, operation) != 0 || ::fcntl(fd, F_OFD_SETLKW, &whole) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether a program waits in the kernel for a lock of `path` that another holds: /proc/locks
// lists each waiting request, after "->", with the inode it waits for.
inline bool lock_awaited(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  FILE* locks = std::fopen("/proc/locks", "r");
  if (!locks) return false;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  char line[512];
  bool awaited = false;
  while (!awaited && std::fgets(line, sizeof line, locks)) {
    const std::string text = line;
    awaited = text.find("->") != std::string::npos && text.find(inode) != std::string::npos;
  }
  std::fclose(locks);
  return awaited;
}

using test_files::Bytes;
using test_files::read_file;
using test_files::write_file;

struct Outcome {
  int exit;
  std::string out;
  std::string err;
};

// The tool started in the background, for a test that holds the file meanwhile.
class Background {
 public:
  Background(const std::string& folder, const std::string& args) {
    const std::string command = "cd '" + folder + "' && " PALETAS_EXE " " + args + " 2>&1";
    pipe_ = popen(command.c_str(), "r");
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  // Waits for it to end; returns its exit code and puts what it said in `said`.
  int finish(std::string& said) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe_)) > 0) said.append(buffer, n);
    const int status = pclose(pipe_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  FILE* pipe_;
};

class Cli : public testing::Test {
 protected:
  // Runs paletas with `args` (already quoted where needed) in the test's folder.
  Outcome paletas(const std::string& args) { return shell(PALETAS_EXE " " + args); }

  // Runs `command` with sh in the test's folder; "$P" there is the tool.
  Outcome shell(const std::string& command_text) {
    const std::string err = dir.file("stderr.txt");
    const std::string command = "cd '" + dir.path().string() + "' && P=" PALETAS_EXE " && { " +
                                command_text + "\n} 2>'" + err + "'";
    Outcome run{-1, "", ""};
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes e = read_file(err);
    run.err.assign(e.begin(), e.end());
    return run;
  }

  // A game file of random bytes whose colour words have bit 15 clear but in a few places.
  Bytes game_file(unsigned seed, size_t size = kit::kMinimumGameFileLength) {
    Bytes bytes = test_files::random_bytes(size, seed);
    for (const kit::Block& b : kit::kBlocks)
      for (uint32_t i = 1; i < b.length && b.file_offset + i < bytes.size(); i += 2)
        if (bytes[b.file_offset + i] % 16) bytes[b.file_offset + i] &= 0x7F;
    return bytes;
  }

  void put(const char* name, const Bytes& bytes) { write_file(dir.file(name), bytes); }
  void put_text(const char* name, const std::string& text) {
    put(name, Bytes(text.begin(), text.end()));
  }
  Bytes get(const char* name) { return read_file(dir.file(name)); }

  kit::TeamTable table_of(const char* name) {
    platform::Files files;
    kit::TeamTable table{};
    EXPECT_EQ(1, editor::LoadFile2(files, dir.file(name).c_str(), table));
    return table;
  }

  // File offset of team `team`'s record.
  static size_t record_at(int team) {
    for (const kit::Block& b : kit::kBlocks) {
      const int first = int(b.table_offset) / kit::kRecordSize + 1;
      const int count = int(b.length) / kit::kRecordSize;
      if (team >= first && team < first + count)
        return b.file_offset + (team - first) * kit::kRecordSize;
    }
    return 0;
  }

  // Offsets of the bytes that differ between two files of one size.
  static std::vector<size_t> differing(const Bytes& a, const Bytes& b) {
    std::vector<size_t> at;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i]) at.push_back(i);
    return at;
  }

  // The colour word of `team`'s `slot` in the bytes of a game file.
  static uint16_t word_at(const Bytes& file, int team, int slot) {
    const size_t at = record_at(team) + 2 * slot;
    return uint16_t(file[at] | file[at + 1] << 8);
  }

  // The names in the test's folder, for seeing that no temporary file was left behind.
  std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename() != "stderr.txt" && !is_lock_file(entry.path().filename()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test_files::TempDir dir;
};

}  // namespace cli_fixture
