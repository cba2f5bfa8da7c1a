#include "studio/session.h"

#include <algorithm>

#include "table/clash.h"
#include "table/failure.h"
#include "table/game_io.h"
#include "table/pack.h"

namespace studio {
namespace {

// A refused save, thrown out of the locked update so that nothing is written.
struct Conflict {
  std::vector<int> teams;
};

std::vector<int> teams_of(const std::vector<table::Change>& changes) {
  std::vector<int> teams;
  for (const table::Change& c : changes)
    if (teams.empty() || teams.back() != c.team) teams.push_back(c.team);
  teams.erase(std::unique(teams.begin(), teams.end()), teams.end());
  return teams;
}

}  // namespace

Session::Session(kit::FileSystem& files, std::string path, bool backup)
    : files_(files), path_(std::move(path)), backup_(backup) {
  base_ = table::load_game(files_, path_).table;
  working_ = base_;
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

SaveOutcome Session::save(bool overwrite) {
  SaveOutcome outcome;
  try {
    table::update_game(files_, path_,
                       [&](kit::TeamTable& on_disk) {
                         if (!overwrite && on_disk != base_)
                           throw Conflict{teams_of(table::changes_between(base_, on_disk))};
                         on_disk = working_;
                       },
                       {false, backup_, table::kLockSeconds});
  } catch (const Conflict& conflict) {
    outcome.conflicts = conflict.teams;
    return outcome;
  }
  // One copy of the file as it was: the first save makes it, the later ones need none.
  backup_ = false;
  base_ = working_;
  outcome.saved = true;
  return outcome;
}

std::vector<table::Change> Session::reload() {
  const kit::TeamTable on_disk = table::load_game(files_, path_).table;
  std::vector<table::Change> changes = record(table::changes_between(working_, on_disk), "");
  working_ = on_disk;
  base_ = on_disk;
  ++version_;
  return changes;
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
