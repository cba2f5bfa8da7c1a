// The studio's unsaved changes kept on disk while it runs, so that a kill (SIGKILL, the
// out-of-memory killer, a power cut after the write) loses nothing: after each change of the
// working table, what differs from the file as a kit pack in FILE.studio-unsaved.json beside it.
// A thread of its own writes it a short while after a change, so that a slider's drag is not a
// write a step: one write at a time, the latest state winning. Once nothing is unsaved (a save, or
// undoing every change) the file is removed.
//
// The next studio on FILE finds the pack a killed one left, moves it out of the way to a name
// that nothing replaces (FILE.unsaved.json, as a stopped studio writes) and offers it back.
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
  // Removes the pack, once the changes are kept elsewhere. After finish() only.
  void remove();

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

// What a studio that was killed left, once moved out of the way: `file` is "" when there was
// nothing. `words` are its pack's; when the pack cannot be read, none, and `fault` says why.
struct LastRun {
  std::string file;
  std::vector<table::SlotWord> words;
  std::string fault;
};

// Writes `pack` beside the game file as PATH.unsaved.json, or PATH.unsaved.2.json, ... when that
// is taken: an earlier run's changes are never replaced. Returns the name written; throws
// table::Failure when it cannot be written.
std::string write_recovery_pack(kit::FileSystem& files, const std::string& path,
                                const std::string& pack);

// Moves the pack running_pack_name(path) left behind to FILE.unsaved.json (or .2, ... when taken)
// and reads it. Throws table::Failure, leaving it where it is, when it cannot be moved: a studio
// must not start then, since its own pack would replace it.
LastRun take_last_run(kit::FileSystem& files, const std::string& path);

}  // namespace studio
