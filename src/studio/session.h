// The studio's working state: the team table as the page edits it, the table as it stood on disk
// at the last load, reload or save (the base), and the history of every change, for undo and redo.
// It does no locking of its own: the request handler calls it under one lock.
//
// A save is a merge at the colour word: under the file's lock, each word the studio changed since
// the base takes the studio's value and every other word keeps what another program saved. A word
// that both changed is a conflict, written only once the user has said which to keep.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/file_io.h"
#include "kit/kit_record.h"
#include "table/edits.h"
#include "table/game_io.h"

namespace studio {

// A colour word that another program saved and the studio changed too, each its own way.
struct Conflict {
  int team;
  int slot;
  uint16_t file;    // what the file holds now
  uint16_t studio;  // what the studio would write
};

// What to keep of a conflicting word.
enum class Keep { kFile, kStudio };
struct Choice {
  int team;
  int slot;
  Keep keep;
};

struct SaveOutcome {
  bool saved = false;
  bool replaced = false;            // the name now stands for another file: nothing written
  std::vector<Conflict> conflicts;  // when not saved: the words still to decide
  // Words another program saved that the studio took in (also those the user chose the file's
  // colour for).
  std::vector<table::Change> brought_in;
  std::string note;  // what was done about an interrupted save found first
};

// What changed on disk since the base, as the studio last looked.
struct DiskNews {
  bool replaced = false;               // the name stands for another file now
  std::string fault;                   // why the file could not be looked at, if it could not
  std::vector<table::Change> changes;  // base -> file, word by word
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

  // Saves the working table merged with the file as it stands, under the file's lock. A word
  // changed on both sides is decided by `choices`, or kept as the studio's for all with
  // `overwrite`; while any is undecided nothing is written and the outcome lists them. Refused
  // when the name stands for another file than the one loaded. What the merge brought in joins the
  // working table as one step of the history. Throws table::Failure when the file cannot be
  // written; the changes stay.
  SaveOutcome save(bool overwrite, const std::vector<Choice>& choices = {});
  // Brings in what other programs saved, keeping the studio's own unsaved words: one step of the
  // history, which undo takes back. Also takes on a file that replaced the one loaded. Throws
  // table::Failure when it cannot be read.
  std::vector<table::Change> reload();
  // What other programs saved since the base, looked at cheaply: the file is read again only when
  // its size or time changed, or a while has passed since it was last read.
  const DiskNews& look_at_disk();
  // What was done about an interrupted save when the file was loaded ("" when nothing).
  const std::string& load_note() const { return load_note_; }

  // A kit pack of what differs from the file as last loaded or saved; "" when nothing does.
  std::string unsaved_pack() const;

 private:
  struct Step {
    std::vector<table::Change> changes;
    std::string coalesce;
  };
  std::vector<table::Change> record(std::vector<table::Change> changes,
                                    const std::string& coalesce);

  // Takes `disk` as the base, reading the name's file anew.
  void take_base(const table::Game& disk);

  kit::FileSystem& files_;
  std::string path_;
  bool backup_;
  kit::TeamTable base_{};     // the file as last loaded, reloaded or saved
  kit::TeamTable working_{};  // what the page shows and a save writes
  kit::FileId id_;            // the file loaded: a save never writes another
  std::string load_note_;
  DiskNews news_;
  kit::FileStatus seen_{};  // the file's size and time when it was last read for news
  int64_t seen_at_ = 0;     // and when, in steady-clock milliseconds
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
