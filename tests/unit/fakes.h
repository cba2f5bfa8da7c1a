// Test doubles for the editor's interfaces: files in memory, controls as a record of what was done.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/controls.h"
#include "kit/file_io.h"
#include "kit/team_names.h"

namespace fakes {

using Bytes = std::vector<uint8_t>;

class MemoryFile : public kit::File {
 public:
  MemoryFile(Bytes& bytes, int* writes_left) : bytes_(bytes), writes_left_(writes_left) {}
  bool seek(uint32_t offset) override {
    at_ = offset;
    return true;
  }
  bool read(void* buffer, uint32_t size, uint32_t* done) override {
    const uint32_t have = at_ < bytes_.size() ? uint32_t(bytes_.size()) - at_ : 0;
    *done = size < have ? size : have;
    std::memcpy(buffer, bytes_.data() + at_, *done);
    at_ += *done;
    return true;
  }
  bool write(const void* data, uint32_t size, uint32_t* done) override {
    if (writes_left_ && *writes_left_ == 0) {
      // A full disk: half the bytes arrive.
      size /= 2;
      write_bytes(data, size);
      *done = size;
      return false;
    }
    if (writes_left_ && *writes_left_ > 0) --*writes_left_;
    write_bytes(data, size);
    *done = size;
    return true;
  }
  int64_t length() override { return int64_t(bytes_.size()); }
  bool close() override { return true; }

 private:
  void write_bytes(const void* data, uint32_t size) {
    if (at_ + size > bytes_.size()) bytes_.resize(at_ + size);
    std::memcpy(bytes_.data() + at_, data, size);
    at_ += size;
  }
  Bytes& bytes_;
  int* writes_left_;
  uint32_t at_ = 0;
};

class MemoryFileSystem : public kit::FileSystem {
 public:
  std::map<std::string, Bytes> files;
  std::set<std::string> write_locked;  // held open elsewhere without write sharing
  int writes_left = -1;                // writes that succeed before the disk is full; -1 no limit

  std::unique_ptr<kit::File> open_existing(const char* name, kit::Access access) override {
    auto found = files.find(name);
    if (found == files.end()) return nullptr;
    if (access == kit::Access::kWrite && write_locked.count(name)) return nullptr;
    return std::make_unique<MemoryFile>(found->second, &writes_left);
  }
};

class RecordingControls : public editor::Controls {
 public:
  std::map<int, std::string> text;
  std::map<int, bool> checked;
  std::map<int, bool> enabled;
  std::vector<editor::Rect> invalidated;
  std::vector<std::string> errors;

  void set_text(int id, const char* t) override { text[id] = t; }
  void set_check(int id, bool c) override { checked[id] = c; }
  void set_enabled(int id, bool e) override { enabled[id] = e; }
  void invalidate(const editor::Rect& rect, bool erase) override {
    EXPECT_TRUE(erase);
    invalidated.push_back(rect);
  }
  int load_string(int id, char* buffer, int size) override {
    const int team = id - 600;
    if (team < 1 || team > kit::kTeamCount) return 0;
    std::strncpy(buffer, kit::team_name(team), size - 1);
    buffer[size - 1] = 0;
    return int(std::strlen(buffer));
  }
  void show_error(const char* t) override { errors.push_back(t); }
};

class RecordingShell : public editor::Shell {
 public:
  int dialogs = 0;
  int destroyed = 0;
  void open_info_dialog() override { ++dialogs; }
  void destroy_window() override { ++destroyed; }
};

}  // namespace fakes
