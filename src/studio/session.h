// The studio's working state: the team table as the page edits it, the table as it stood on disk
// at the last load, reload or save (the base), and the history of every change, for undo and redo.
//
// Safe to call from several threads at once. The state has a lock of its own, held only while the
// state is read or changed: the file is read and written outside it, so that a save waiting for
// another program's lock holds up no other request. Saves go one at a time.
//
// A save is a merge at the colour word: under the file's lock, each word the studio changed since
// the base takes the studio's value and every other word keeps what another program saved. A word
// that both changed is a conflict, written only once the user has said which to keep.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/file_io.h"
#include "kit/kit_record.h"
#include "studio/conflicts.h"
#include "studio/history.h"
#include "studio/last_run.h"
#include "table/clash.h"
#include "table/edits.h"
#include "table/fixtures.h"
#include "table/game_io.h"
#include "table/saves.h"

namespace studio {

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
struct DiskChanges {
  bool replaced = false;               // the name stands for another file now
  std::string fault;                   // why the file could not be looked at, if it could not
  std::vector<table::Change> changes;  // base -> file, word by word
};

// What a reload did.
struct ReloadOutcome {
  std::vector<Conflict> conflicts;  // words both changed, still to decide: then nothing changed
  std::vector<table::Change> changes;
};

// What bringing back an earlier run's unsaved changes did.
struct BringBackOutcome {
  bool offered = false;             // there was such an offer to bring back
  std::vector<Conflict> conflicts;  // words still to decide: then nothing was brought back
  std::vector<table::Change> changes;
  std::string note;  // why the pack stays, when it does
};

// What dropping an offer did.
struct DropOutcome {
  bool offered = false;  // there was such an offer to drop
  std::string note;      // why the pack could not be removed, when it could not
};

// An earlier run's pack still offered: as people are told it, when it was written, and the
// teams bringing it back would change now, or ask about.
struct OfferShown {
  std::string file;
  int64_t time = 0;
  std::vector<int> teams;
};

// The state a page is shown, taken at one moment.
struct Snapshot {
  uint64_t version = 0;
  kit::TeamTable working{};
  std::vector<int> unsaved;  // teams that differ from the base
  // The clash rule's findings (paletas check) by the rule asked for, in the order of
  // table::check_table, and the teams in any of them.
  table::Rule rule = table::default_rule();
  std::vector<table::Finding> findings;
  std::vector<int> clashes;
  bool can_undo = false;
  bool can_redo = false;
  std::vector<OfferShown> last_runs;  // the offers still standing, newest first
};

class Session {
 public:
  // Loads FILE; throws table::Failure when it cannot be read.
  Session(kit::FileSystem& files, std::string path, bool backup);

  const std::string& path() const { return path_; }
  // The file's saves as its history keeps them, and the file as it stands, read under its lock
  // (table/saves.h).
  table::Saves saves() const;
  // What was done about an interrupted save when the file was loaded ("" when nothing).
  const std::string& load_note() const { return load_note_; }
  // What was left alone at a journal's place when the file was loaded, if anything.
  const std::string& load_warning() const { return load_warning_; }

  // The state, with the clash rule measured by `rule`. The findings of the default rule (normal
  // vision) are kept as the table changes; those of another are worked out over the whole table
  // when asked.
  Snapshot snapshot(const table::Rule& rule = table::default_rule()) const;
  kit::TeamTable working() const;
  // The table as the file held it at the last load, reload or save: what "back to the file's
  // colour" goes back to.
  kit::TeamTable base() const;
  // Goes up by one with every change of the working table, so that a page can tell it is behind.
  uint64_t version() const;

  // Sets the words as one step of the history; when `coalesce` is not empty and names the last
  // step, the words join that step instead (a slider's drag is one step). Returns the changes.
  std::vector<table::Change> edit(const std::vector<table::SlotWord>& words,
                                  const std::string& coalesce);
  // The words of a copy of `slots` of team `from` onto `to`, or of a swap of two teams, taken from
  // the working table and set as one step.
  std::vector<table::Change> copy(int from, int to, table::SlotRange slots);
  std::vector<table::Change> swap(int a, int b, table::SlotRange slots);
  // The fix of what the clash rule finds now of `asked` (table::current_finding), measured in
  // `rule` as the table stands, set as one step. kGone when the rule no longer finds it,
  // kNoFix when no colour clears it: then nothing changes.
  enum class Fixed { kDone, kGone, kNoFix };
  Fixed fix(const table::Finding& asked, const table::Rule& rule,
            std::vector<table::Change>& changes);
  // Every fix of the table (table::fix_table), as one step.
  std::vector<table::Change> fix_all(const table::Rule& rule);
  // Every fix of a group's fixtures (table::fix_group), as one step; `left` takes the fixtures
  // that no changes clear.
  std::vector<table::Change> fix_group(const std::vector<int>& sides, const table::Rule& rule,
                                       std::vector<table::Fixture>& left);
  // Every slot of `teams` whose word is one of `from` made `to` (table::replace_words): one step,
  // however many teams and slots it changes.
  std::vector<table::Change> replace(const std::vector<uint16_t>& from, uint16_t to,
                                     const std::vector<int>& teams);
  // What a pack would change, without changing anything.
  std::vector<table::Change> preview(const std::vector<table::SlotWord>& words) const;
  // Undoes or redoes one step; returns its changes, none when there was no step.
  std::vector<table::Change> undo();
  std::vector<table::Change> redo();
  bool can_undo() const;
  bool can_redo() const;

  // Teams that differ from the base.
  std::vector<int> unsaved_teams() const;

  // Saves the working table merged with the file as it stands, under the file's lock. A word
  // changed on both sides is decided by `choices`, or kept as the studio's for all with
  // `overwrite`; while any is undecided nothing is written and the outcome lists them. Refused
  // when the name stands for another file than the one loaded. What the merge brought in joins
  // the working table as one step of the history (an edit made while the save ran stays). Throws
  // table::Failure when the file cannot be written; the changes stay.
  SaveOutcome save(bool overwrite, const std::vector<ConflictChoice>& choices = {});
  // Brings in what other programs saved, keeping the studio's own unsaved words: one step of the
  // history, which undo takes back. A word changed on both sides is decided as a save decides it
  // (`choices`, or `overwrite` for the studio's at all); while any is undecided nothing changes
  // and the outcome lists them. Also takes on a file that replaced the one loaded. Throws
  // table::Failure when it cannot be read.
  ReloadOutcome reload(bool overwrite = false, const std::vector<ConflictChoice>& choices = {});
  // What other programs saved since the base, looked at cheaply: the file is read again only when
  // its size or time changed, or a while has passed since it was last read.
  DiskChanges look_at_disk();

  // A kit pack of what differs from the base, each word with its base; "" when nothing does.
  std::string unsaved_pack() const;

  // Called whenever the working table or the base changes, with the state's lock held: it must
  // not call the session. Set before serving.
  void on_change(std::function<void()> listener);

  // Offers an earlier run's unsaved changes, `offer`, to bring back, after those offered before
  // (newest first); set before serving. Returns the teams bringing them back would change or ask
  // about now (last_run.h); with none, nothing is offered.
  size_t offer_last_run(LastRunOffer offer);
  // What makes the unsaved changes safe on disk at once (the running pack written now): whether
  // it did. Set before serving.
  void keep_unsaved_with(std::function<bool()> keep);
  // Brings the words of the offer of pack `file` (as shown; "" for the newest) back as one step of
  // the history; the offer goes, and its pack once the words are on disk elsewhere (kept as the
  // function above keeps them, or the file's own). A word another program changed since the
  // pack's base is decided by `choices`, or kept as the last run's for all with `overwrite`; while
  // any is undecided nothing is done and the outcome lists them.
  BringBackOutcome bring_back(const std::string& file, bool overwrite,
                              const std::vector<ConflictChoice>& choices = {});
  // Drops the offer of pack `file` as the user chose to: it is removed, and offered no more.
  DropOutcome drop_last_run(const std::string& file);

 private:
  // All under `mutex_`.
  std::vector<table::Change> record(std::vector<table::Change> changes,
                                    const std::string& coalesce);
  void take_base(const table::Game& disk);
  void changed();
  std::vector<table::Change> apply_step(const std::vector<table::SlotWord>& words);
  // The marks of the teams that `changes` touch (and of their kit partners), or of all teams:
  // kept as the table changes rather than worked out over all 89 for every answer.
  void mark(const std::vector<table::Change>& changes);
  void mark_all();
  void mark_team(int team);
  // The teams bringing `offer` back would change or ask about now.
  std::vector<int> last_run_teams(const LastRunOffer& offer) const;
  // The offer of pack `file`, as shown ("" for the newest); null when there is none.
  std::vector<LastRunOffer>::iterator offer_of(const std::string& file);

  kit::FileSystem& files_;
  const std::string path_;
  std::string load_note_;
  std::string load_warning_;

  mutable std::mutex mutex_;  // the state below
  std::mutex saving_;         // one save at a time
  bool backup_;
  kit::TeamTable base_{};     // the file as last loaded, reloaded or saved
  kit::TeamTable working_{};  // what the page shows and a save writes
  kit::FileId id_;            // the file loaded: a save never writes another
  History history_;
  uint64_t version_ = 1;
  DiskChanges disk_changes_;
  std::function<void()> listener_;
  std::vector<LastRunOffer> last_runs_;  // newest first
  std::function<bool()> keep_unsaved_;
  std::vector<bool> unsaved_;  // by team: differs from the base
  // By the default rule, by team: its findings of its own (bit 15, shirt and pants); and by pair
  // of table::kit_pairs(): the clash of their shirts, if they clash.
  std::vector<std::vector<table::Finding>> alone_;
  std::vector<std::vector<table::Finding>> pair_clash_;
  kit::FileStatus seen_{};  // the file's size and time when it was last looked at
  int64_t seen_at_ = 0;     // and when, in steady-clock milliseconds
};

}  // namespace studio
