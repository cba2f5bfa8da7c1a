#include "studio/session.h"

#include <algorithm>
#include <chrono>

#include "table/clash.h"
#include "table/failure.h"
#include "table/game_io.h"
#include "table/pack.h"

namespace studio {
namespace {

// A save that found undecided conflicts, thrown out of the locked update so that nothing is
// written.
struct Undecided {
  std::vector<Conflict> conflicts;
};

std::vector<int> teams_of(const std::vector<table::Change>& changes) {
  std::vector<int> teams;
  for (const table::Change& c : changes)
    if (teams.empty() || teams.back() != c.team) teams.push_back(c.team);
  return teams;
}

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The file is read for news at least this often, even when its size and time say nothing changed
// (a time of coarse resolution, or a writer that keeps it).
constexpr int64_t kNewsMaxAgeMs = 2000;
// How long a look for news waits for another program's lock: it is tried again on the next poll.
constexpr double kNewsLockSeconds = 0.2;

}  // namespace

Session::Session(kit::FileSystem& files, std::string path, bool backup)
    : files_(files), path_(std::move(path)), backup_(backup) {
  const table::Game game = table::load_game(files_, path_);
  load_note_ = game.note;
  take_base(game);
  working_ = base_;
}

void Session::take_base(const table::Game& disk) {
  base_ = disk.table;
  id_ = disk.id;
  news_ = {};
  seen_ = {};
  seen_at_ = 0;
}

std::vector<table::Change> Session::record(std::vector<table::Change> changes,
                                           const std::string& coalesce) {
  if (changes.empty()) return changes;
  ++version_;
  const bool joins = !coalesce.empty() && done_ > 0 && done_ == history_.size() &&
                     history_[done_ - 1].coalesce == coalesce;
  history_.resize(done_);  // a new change drops what could be redone
  if (joins) {
    // The step keeps each word's first value and takes its newest.
    std::vector<table::Change>& step = history_.back().changes;
    for (const table::Change& change : changes) {
      auto same = std::find_if(step.begin(), step.end(), [&](const table::Change& c) {
        return c.team == change.team && c.slot == change.slot;
      });
      if (same == step.end())
        step.push_back(change);
      else
        same->after = change.after;
    }
  } else {
    history_.push_back({changes, coalesce});
    ++done_;
  }
  return changes;
}

std::vector<table::Change> Session::edit(const std::vector<table::SlotWord>& words,
                                         const std::string& coalesce) {
  return record(table::apply(working_, words), coalesce);
}

std::vector<table::Change> Session::undo() {
  if (done_ == 0) return {};
  const Step& step = history_[--done_];
  for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change)
    kit::set_slot_word(working_, change->team, change->slot, change->before);
  ++version_;
  std::vector<table::Change> undone;
  for (const table::Change& c : step.changes) undone.push_back({c.team, c.slot, c.after, c.before});
  return undone;
}

std::vector<table::Change> Session::redo() {
  if (done_ == history_.size()) return {};
  const Step& step = history_[done_++];
  for (const table::Change& change : step.changes)
    kit::set_slot_word(working_, change.team, change.slot, change.after);
  ++version_;
  return step.changes;
}

std::vector<int> Session::unsaved_teams() const {
  return teams_of(table::changes_between(base_, working_));
}

std::vector<int> Session::clash_teams() const {
  std::vector<bool> marked(kit::kTeamCount + 1, false);
  for (const table::Finding& f : table::check_table(working_, table::kDefaultClashThreshold)) {
    marked[f.team] = true;
    if (f.other_team) marked[f.other_team] = true;
  }
  std::vector<int> teams;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    if (marked[team]) teams.push_back(team);
  return teams;
}

SaveOutcome Session::save(bool overwrite, const std::vector<Choice>& choices) {
  SaveOutcome outcome;
  kit::TeamTable merged{};
  try {
    const table::UpdateOptions options{false, backup_, table::kLockSeconds, &id_};
    const table::Update update = table::update_game(
        files_, path_,
        [&](kit::TeamTable& disk) {
          std::vector<Conflict> undecided;
          merged = disk;
          for (int team = 1; team <= kit::kTeamCount; ++team)
            for (int slot = 0; slot < kit::kSlotCount; ++slot) {
              const uint16_t base = kit::slot_word(base_, team, slot);
              const uint16_t mine = kit::slot_word(working_, team, slot);
              const uint16_t file = kit::slot_word(disk, team, slot);
              if (mine == base) continue;  // the file's word stands
              Keep keep = Keep::kStudio;
              if (file != base && file != mine && !overwrite) {
                auto chosen = std::find_if(choices.begin(), choices.end(), [&](const Choice& c) {
                  return c.team == team && c.slot == slot;
                });
                if (chosen == choices.end()) {
                  undecided.push_back({team, slot, file, mine});
                  continue;
                }
                keep = chosen->keep;
              }
              if (keep == Keep::kStudio) kit::set_slot_word(merged, team, slot, mine);
            }
          if (!undecided.empty()) throw Undecided{undecided};
          disk = merged;
        },
        options);
    outcome.note = update.note;
  } catch (const Undecided& undecided) {
    outcome.conflicts = undecided.conflicts;
    return outcome;
  } catch (const table::FileReplaced&) {
    outcome.replaced = true;
    return outcome;
  }
  // One copy of the file as it was: the first save makes it, the later ones need none.
  backup_ = false;
  outcome.brought_in = record(table::changes_between(working_, merged), "");
  working_ = merged;
  base_ = merged;
  news_ = {};
  outcome.saved = true;
  return outcome;
}

std::vector<table::Change> Session::reload() {
  const table::Game disk = table::load_game(files_, path_);
  const kit::TeamTable merged = kit::merge_words(base_, working_, disk.table);
  std::vector<table::Change> changes = record(table::changes_between(working_, merged), "");
  working_ = merged;
  take_base(disk);
  ++version_;
  return changes;
}

const DiskNews& Session::look_at_disk() {
  kit::FileStatus now{};
  if (!files_.status(path_.c_str(), now)) {
    news_.fault = files_.error();
    return news_;
  }
  if (now.id != id_) {
    news_.replaced = true;
    return news_;
  }
  const int64_t at = now_ms();
  if (now.size == seen_.size && now.modified == seen_.modified && at - seen_at_ < kNewsMaxAgeMs)
    return news_;
  try {
    const table::Game disk = table::load_game(files_, path_, kNewsLockSeconds);
    news_.replaced = disk.id != id_;
    news_.fault.clear();
    news_.changes = table::changes_between(base_, disk.table);
    seen_ = now;
    seen_at_ = at;
  } catch (const table::Failure& failure) {
    news_.fault = failure.what();  // a save of another program under way: the next poll sees it
  }
  return news_;
}

std::string Session::unsaved_pack() const {
  const std::vector<table::Change> changes = table::changes_between(base_, working_);
  return changes.empty() ? "" : table::write_pack(table::new_words(changes));
}

std::string write_recovery_pack(kit::FileSystem& files, const std::string& path,
                                const std::string& pack) {
  const table::NewFile recovery = table::write_new_file(
      files,
      [&](int n) { return path + ".unsaved" + (n == 1 ? "" : "." + std::to_string(n)) + ".json"; },
      pack);
  if (recovery.result == kit::WriteResult::kFailed)
    throw table::Failure(recovery.name, "the unsaved changes cannot be written: " + files.error());
  if (recovery.result == kit::WriteResult::kNameTaken)
    throw table::Failure(path, "no free name for the unsaved changes");
  return recovery.name;
}

}  // namespace studio
