// The studio's working state: the team table as the page edits it, the table as it stands on
// disk since the last load or save, and the history of every change, for undo and redo. It does
// no locking of its own: the request handler calls it under one lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/file_io.h"
#include "kit/kit_record.h"
#include "table/edits.h"

namespace studio {

struct SaveOutcome {
  bool saved = false;
  // The teams whose records changed on disk since the last load or save, when the save was
  // refused for them.
  std::vector<int> conflicts;
};

class Session {
 public:
  // Loads FILE; throws table::Failure when it cannot be read.
  Session(kit::FileSystem& files, std::string path, bool backup);

  const std::string& path() const { return path_; }
  const kit::TeamTable& working() const { return working_; }
  // Goes up by one with every change of the working table, so that a page can tell it is behind.
  uint64_t version() const { return version_; }

  // Sets the words as one step of the history; when `coalesce` is not empty and names the last
  // step, the words join that step instead (a slider's drag is one step). Returns the changes.
  std::vector<table::Change> edit(const std::vector<table::SlotWord>& words,
                                  const std::string& coalesce);
  // Undoes or redoes one step; returns its changes, none when there was no step.
  std::vector<table::Change> undo();
  std::vector<table::Change> redo();
  bool can_undo() const { return done_ > 0; }
  bool can_redo() const { return done_ < history_.size(); }

  // Teams that differ from the file as last loaded or saved.
  std::vector<int> unsaved_teams() const;
  // Teams in a finding of the clash rule (paletas check, default threshold).
  std::vector<int> clash_teams() const;

  // Writes the working table through the tool's verified save, under the file's lock. Refused,
  // with the teams that differ, when the file changed since the last load or save, unless
  // `overwrite`. Throws table::Failure when the file cannot be written; the changes stay.
  SaveOutcome save(bool overwrite);
  // Takes the file as it stands now as the working table: one step of the history, which undo
  // takes back. Throws table::Failure when it cannot be read.
  std::vector<table::Change> reload();

  // A kit pack of what differs from the file as last loaded or saved; "" when nothing does.
  std::string unsaved_pack() const;

 private:
  struct Step {
    std::vector<table::Change> changes;
    std::string coalesce;
  };
  std::vector<table::Change> record(std::vector<table::Change> changes,
                                    const std::string& coalesce);

  kit::FileSystem& files_;
  std::string path_;
  bool backup_;
  kit::TeamTable base_{};     // the file as last loaded or saved
  kit::TeamTable working_{};  // what the page shows and a save writes
  std::vector<Step> history_;
  size_t done_ = 0;  // steps of history_ in effect; the others can be redone
  uint64_t version_ = 1;
};

// Writes `pack` beside the game file as PATH.unsaved.json, or PATH.unsaved.2.json, ... when that
// is taken: an earlier run's changes are never replaced. Returns the name written; throws
// table::Failure when it cannot be written.
std::string write_recovery_pack(kit::FileSystem& files, const std::string& path,
                                const std::string& pack);

}  // namespace studio
