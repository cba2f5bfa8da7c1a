// The studio's unsaved changes kept on disk while it runs, so that a kill (SIGKILL, the
// out-of-memory killer, a power cut after the write) loses nothing: after each change of the
// working table, what differs from the file as a kit pack in FILE.studio-unsaved.json beside it,
// each word with its base (table/pack.h). A thread of its own writes it a short while after a
// change, so that a slider's drag is not a write a step: one write at a time, the latest state
// winning. Once nothing is unsaved (a save, or undoing every change) the file is removed. However
// the run ends, by a stop or a kill, the pack stays: the next studio on FILE takes it as what the
// last run left (last_run.h).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/file_io.h"
#include "studio/session.h"
#include "table/edits.h"

namespace studio {

// How long after a change its pack is on disk at the latest (and the write's own time).
inline constexpr std::chrono::milliseconds kRecoveryDelay{200};

// The name of the pack a running studio on FILE keeps.
std::string running_pack_name(const std::string& path);

class RecoveryFile {
 public:
  // Keeps `session`'s unsaved changes in running_pack_name(path). `files` is for this alone,
  // since a file system is used by one thread at a time. `warn` hears of a write that failed,
  // once until one succeeds again. Starts its thread: call it after hold_stop_requests().
  RecoveryFile(kit::FileSystem& files, Session& session, const std::string& path,
               std::function<void(const std::string&)> warn,
               std::chrono::milliseconds delay = kRecoveryDelay);
  ~RecoveryFile();
  RecoveryFile(const RecoveryFile&) = delete;
  RecoveryFile& operator=(const RecoveryFile&) = delete;

  // The working table or the file's base changed: the pack is written within the delay.
  void changed();
  // Waits for a write under way, ends the thread and writes the latest state at once if it is
  // not written yet, so that what is on disk is the state the studio stops with.
  void finish();
  // After finish(): whether the pack on disk is the latest state (none, when nothing is unsaved).
  bool holds_latest() const { return !failing_; }

  const std::string& name() const { return name_; }

 private:
  void keep_writing();
  void write_latest();

  kit::FileSystem& files_;
  Session& session_;
  const std::string name_;
  std::function<void(const std::string&)> warn_;
  const std::chrono::milliseconds delay_;

  std::mutex mutex_;  // the two flags below
  std::condition_variable wake_;
  bool dirty_ = false;
  bool stopping_ = false;
  // The writing thread's, and finish()'s once it has ended:
  bool written_ = false;  // the file holds a pack of this run
  bool failing_ = false;  // the last write failed, and said so
  std::thread thread_;
};

// Writes `pack` beside the game file as PATH.unsaved.json, or PATH.unsaved.2.json, ... when that
// is taken, with the game file's permissions (it holds what the game file will): an earlier run's
// changes, or whatever else has the name, are never replaced. Returns the name written; throws
// table::Failure when it cannot be written.
std::string write_recovery_pack(kit::FileSystem& files, const std::string& path,
                                const std::string& pack);

}  // namespace studio
