// The studio's unsaved changes kept on disk while it runs, so that a kill (SIGKILL, the
// out-of-memory killer, a power cut after the write) loses nothing: after each change of the
// working table, what differs from the file as a kit pack, each word with its base (table/pack.h),
// in a running pack beside FILE (pack_places.h). A thread of its own writes it a short while after
// a change, so that a slider's drag is not a write a step: one write at a time, the latest state
// winning; and a write can be asked for at once, when the words must be on disk before something
// else goes (a last run's pack brought back). Once nothing is unsaved (a save, or undoing every
// change) the file is removed. However the run ends, by a stop or a kill, the pack stays: the next
// studio on FILE offers it back (last_run.h).
//
// The pack goes only into a regular file of the user's own, made anew at each write and never
// through a link; what else takes the name meanwhile (another user's FIFO in a shared folder, say)
// is never opened. When the name cannot be had, the pack goes to the user's private folder for
// the rest of the run, and that is said.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "kit/file_io.h"
#include "studio/pack_places.h"
#include "studio/session.h"

namespace studio {

// How long after a change its pack is on disk at the latest (and the write's own time).
inline constexpr std::chrono::milliseconds kRecoveryDelay{200};

class RecoveryFile {
 public:
  // Keeps `session`'s unsaved changes in `name`, a running pack's name beside FILE, with FILE's
  // permissions (it holds what FILE will); once a write there fails, in `kept` (a name in the
  // private folder, "" for none) for the rest of the run. `files` is for this alone, since a file
  // system is used by one thread at a time. `warn` hears of a write that failed, once until one
  // succeeds again, and of the move to the private folder. Starts its thread: call it after
  // hold_stop_requests().
  RecoveryFile(kit::FileSystem& files, Session& session, std::string name, std::string kept,
               std::function<void(const std::string&)> warn,
               std::chrono::milliseconds delay = kRecoveryDelay);
  ~RecoveryFile();
  RecoveryFile(const RecoveryFile&) = delete;
  RecoveryFile& operator=(const RecoveryFile&) = delete;

  // The working table or the file's base changed: the pack is written within the delay.
  void changed();
  // Writes the latest state now, waiting for a write under way; whether the pack on disk holds it
  // (none, when nothing is unsaved).
  bool write_now();
  // Waits for a write under way, ends the thread and writes the latest state at once if it is
  // not written yet, so that what is on disk is the state the studio stops with.
  void finish();
  // After finish(): whether the pack on disk is the latest state (none, when nothing is unsaved).
  bool holds_latest() const { return !failing_; }

  // Where the pack is kept now.
  std::string name() const;

 private:
  void keep_writing();
  // Under `writing_`:
  void write_latest();
  bool write_pack(const std::string& pack);

  kit::FileSystem& files_;
  Session& session_;
  std::function<void(const std::string&)> warn_;
  const std::chrono::milliseconds delay_;

  std::mutex mutex_;  // the two flags below
  std::condition_variable wake_;
  bool dirty_ = false;
  bool stopping_ = false;

  mutable std::mutex writing_;  // one write at a time, and what follows
  std::string name_;
  std::string kept_;      // "" once the pack is there, or when there is no such place
  bool written_ = false;  // the file holds a pack of this run
  bool failing_ = false;  // the last write failed, and said so
  std::thread thread_;
};

// Writes `pack` as a pack of its own, FILE.unsaved.json, or FILE.unsaved.2.json, ... when that is
// taken, with the game file's permissions (it holds what the game file will), else as one of the
// same names in the private folder: an earlier run's changes, or whatever else has the name, are
// never replaced. Returns the name written; throws table::Failure when it cannot be written.
std::string write_recovery_pack(kit::FileSystem& files, const std::string& path,
                                const PackPlaces& places, const std::string& pack);

}  // namespace studio
