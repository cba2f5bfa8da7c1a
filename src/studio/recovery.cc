#include "studio/recovery.h"

#include "table/failure.h"
#include "table/files.h"
#include "table/pack.h"

namespace studio {

std::string running_pack_name(const std::string& path) { return path + ".studio-unsaved.json"; }

RecoveryFile::RecoveryFile(kit::FileSystem& files, Session& session, const std::string& path,
                           std::function<void(const std::string&)> warn,
                           std::chrono::milliseconds delay)
    : files_(files),
      session_(session),
      name_(running_pack_name(path)),
      warn_(std::move(warn)),
      delay_(delay),
      thread_([this] { keep_writing(); }) {}

RecoveryFile::~RecoveryFile() { finish(); }

void RecoveryFile::changed() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dirty_ = true;
  }
  wake_.notify_all();
}

void RecoveryFile::keep_writing() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return dirty_ || stopping_; });
    // The changes of the next moments join this write: a drag is a few writes, not one a step.
    wake_.wait_for(lock, delay_, [this] { return stopping_; });
    if (stopping_) return;  // finish() writes what is left
    dirty_ = false;
    lock.unlock();
    write_latest();
    lock.lock();
  }
}

void RecoveryFile::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  bool dirty;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dirty = dirty_;
    dirty_ = false;
  }
  if (dirty) write_latest();
}

void RecoveryFile::write_latest() {
  // Taken now, not when the change was told: the latest state wins.
  const std::string pack = session_.unsaved_pack();
  bool ok = true;
  if (!pack.empty()) {
    // With the game file's permissions: it holds what the game file will.
    ok = files_.write_file(name_.c_str(), pack, kit::Replace::kAlways, session_.path().c_str()) ==
         kit::WriteResult::kWritten;
    written_ = written_ || ok;
  } else if (written_) {
    ok = files_.remove(name_.c_str());
    written_ = !ok;
  }
  if (!ok && !failing_)
    warn_(name_ + ": the unsaved changes cannot be kept there (" + files_.error() +
          "); they are still kept when the studio stops");
  failing_ = !ok;
}

std::string write_recovery_pack(kit::FileSystem& files, const std::string& path,
                                const std::string& pack) {
  const table::NewFile recovery = table::write_new_file(
      files,
      [&](int n) { return path + ".unsaved" + (n == 1 ? "" : "." + std::to_string(n)) + ".json"; },
      pack, path.c_str());
  if (recovery.result == kit::WriteResult::kFailed)
    throw table::Failure(recovery.name, "the unsaved changes cannot be written: " + files.error());
  if (recovery.result == kit::WriteResult::kNameTaken)
    throw table::Failure(path, "no free name for the unsaved changes");
  return recovery.name;
}

}  // namespace studio
