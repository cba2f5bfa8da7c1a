#include "studio/recovery.h"

#include "table/failure.h"
#include "table/files.h"
#include "table/pack.h"

namespace studio {

RecoveryFile::RecoveryFile(kit::FileSystem& files, Session& session, std::string name,
                           std::string kept, std::function<void(const std::string&)> warn,
                           std::chrono::milliseconds delay)
    : files_(files),
      session_(session),
      warn_(std::move(warn)),
      delay_(delay),
      name_(std::move(name)),
      kept_(std::move(kept)) {
  // Beside FILE there may be no free name at all: then the private folder from the start.
  if (name_.empty()) name_.swap(kept_);
  thread_ = std::thread([this] { keep_writing(); });
}

RecoveryFile::~RecoveryFile() { finish(); }

std::string RecoveryFile::name() const {
  std::lock_guard<std::mutex> writing(writing_);
  return name_;
}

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
    {
      std::lock_guard<std::mutex> writing(writing_);
      write_latest();
    }
    lock.lock();
  }
}

bool RecoveryFile::write_now() {
  std::lock_guard<std::mutex> writing(writing_);
  write_latest();
  return !failing_;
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
  std::lock_guard<std::mutex> writing(writing_);
  if (dirty) write_latest();
}

bool RecoveryFile::write_pack(const std::string& pack) {
  const bool beside = !kept_.empty();
  // Beside FILE with its permissions; in the private folder as a new file there, which no one
  // else may enter.
  const char* like = beside ? session_.path().c_str() : nullptr;
  if (!name_.empty() && files_.write_file(name_.c_str(), pack, kit::Replace::kFile, like) ==
                            kit::WriteResult::kWritten) {
    written_ = true;
    return true;
  }
  if (!beside) return false;
  // The name beside FILE cannot be had: the private folder for the rest of the run. What this run
  // wrote beside FILE goes once the pack is there, unless it is no longer a file of the user's.
  const std::string there = name_, reason = files_.error();
  const bool had = written_;
  name_.swap(kept_);
  kept_.clear();
  written_ = false;
  if (files_.write_file(name_.c_str(), pack, kit::Replace::kFile, nullptr) !=
      kit::WriteResult::kWritten) {
    name_ = there;  // said as the place that failed first
    written_ = had;
    return false;
  }
  written_ = true;
  warn_(there + ": the unsaved changes cannot be kept there (" + reason + "); they are kept in " +
        name_ + " instead");
  kit::Kind kind = kit::Kind::kMissing;
  std::unique_ptr<kit::File> left = files_.open_unfollowed(there.c_str(), kind);
  kit::Keepers keepers;
  const bool own = left && left->keepers(keepers) && keepers.owner_is_user;
  left.reset();
  if (had && own) files_.remove(there.c_str());
  return true;
}

void RecoveryFile::write_latest() {
  // Taken now, not when the change was told: the latest state wins.
  const std::string pack = session_.unsaved_pack();
  bool ok = true;
  if (!pack.empty()) {
    ok = write_pack(pack);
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
                                const PackPlaces& places, const std::string& pack) {
  std::string place, reason;
  for (const std::string& stem : {places.beside, places.kept}) {
    if (stem.empty()) continue;
    const bool beside = stem == places.beside;
    const table::NewFile recovery = table::write_new_file(
        files, [&](int n) { return stopped_pack_name(stem, n); }, pack,
        beside ? path.c_str() : nullptr);
    if (recovery.result == kit::WriteResult::kWritten) return recovery.name;
    if (place.empty()) {
      place = recovery.result == kit::WriteResult::kFailed ? recovery.name : path;
      reason = recovery.result == kit::WriteResult::kFailed
                   ? "the unsaved changes cannot be written: " + files.error()
                   : "no free name for the unsaved changes";
    }
  }
  throw table::Failure(place, reason);
}

}  // namespace studio
