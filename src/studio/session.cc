/*
 * Keeps a game file's table in two copies, the base as last read from or written to disk and the
 * working table that edits change; what is unsaved is the difference between them. Edits, copies,
 * swaps and merges pass through record(), which refreshes the marks per team, raises the version,
 * tells the listener and adds an undo step. Saving and reloading merge base, working table and
 * file, then move the base. Two locks order this: `saving_` lets one save, reload or bring-back
 * run at a time and is taken first, `mutex_` guards the state and is held briefly. Private helpers
 * take no lock and count on the caller holding `mutex_`.
 */
#include "studio/session.h"

#include <algorithm>
#include <chrono>

#include "table/clash.h"
#include "table/failure.h"
#include "table/pack.h"

namespace studio {
namespace {

using Lock = std::lock_guard<std::mutex>;

// Drops only neighbouring repeats, so each team comes once only when the changes are grouped by
// team: teams 3, 3, 5 give 3, 5, but 3, 5, 3 stays as it is. last_run_teams() sorts and removes
// repeats afterwards.
std::vector<int> teams_of(const std::vector<table::Change>& changes) {
  std::vector<int> teams;
  for (const table::Change& c : changes)
    if (teams.empty() || teams.back() != c.team) teams.push_back(c.team);
  return teams;
}

// The pairs of table::kit_pairs(), and for each team the pair it is in (-1 for none).
const std::vector<std::pair<int, int>>& pairs() {
  // Built once and kept in one order for the whole run, because pair_of() and `pair_clash_` refer
  // to a pair by its place in it.
  static const std::vector<std::pair<int, int>> all = table::kit_pairs();
  return all;
}

int pair_of(int team) {
  // Indexed by the team number itself, with place 0 unused, so a team must lie within 0 to
  // kTeamCount. Were the pair at index 4 (7, 12), both pair_of(7) and pair_of(12) would give 4.
  static const std::vector<int> index = [] {
    std::vector<int> of(kit::kTeamCount + 1, -1);
    for (size_t i = 0; i < pairs().size(); ++i)
      of[pairs()[i].first] = of[pairs()[i].second] = int(i);
    return of;
  }();
  return index[team];
}

// From the steady clock, so that setting the system's time cannot stretch or cut an interval. Only
// differences between two such values mean anything; they do not compare with a file's time.
int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The file is read for its changes at least this often, even when its size and time say nothing
// changed (a time of coarse resolution, or a writer that keeps it).
constexpr int64_t kDiskLookMaxAgeMs = 2000;
// How long a look at the disk waits for another program's lock: it is tried again on the next poll.
constexpr double kDiskLookLockSeconds = 0.2;

}  // namespace

// Takes no lock, as no other thread can have the session yet. mark_all() comes last because it
// compares both tables; a load that throws leaves no session at all.
Session::Session(kit::FileSystem& files, std::string path, bool backup)
    : files_(files), path_(std::move(path)), backup_(backup) {
  const table::Game game = table::load_game(files_, path_);
  load_note_ = game.note;
  load_warning_ = game.warning;
  take_base(game);
  working_ = base_;
  mark_all();
}

// Its callers hold `mutex_` while the listener runs, so a listener that calls a locking method of
// the session, snapshot() for one, would wait for itself forever.
void Session::changed() {
  if (listener_) listener_();
}

// Set without a lock, so it belongs before other threads use the session.
void Session::on_change(std::function<void()> listener) { listener_ = std::move(listener); }

// What earlier looks at the disk found was measured against the old base, so it is cleared along
// with the base, and the next look starts afresh. The caller redoes the marks, which this leaves
// stale.
void Session::take_base(const table::Game& disk) {
  base_ = disk.table;
  id_ = disk.id;
  disk_changes_ = {};
  seen_ = {};
  seen_at_ = 0;
}

// One lock covers the whole, so the version, table, findings and undo state belong to the same
// moment.
Snapshot Session::snapshot(const table::Rule& rule) const {
  Lock lock(mutex_);
  Snapshot snapshot;
  snapshot.version = version_;
  snapshot.working = working_;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    if (unsaved_[team]) snapshot.unsaved.push_back(team);
  snapshot.rule = rule;
  const table::Rule kept = table::default_rule();
  // The findings kept by mark_team() hold for the default rule only. With that rule they are just
  // gathered, teams alone first and then pairs; with another the whole table is checked anew,
  // under the lock.
  if (rule.measure == kept.measure && rule.threshold == kept.threshold &&
      rule.visions == kept.visions) {
    for (const std::vector<table::Finding>& own : alone_)
      snapshot.findings.insert(snapshot.findings.end(), own.begin(), own.end());
    for (const std::vector<table::Finding>& pair : pair_clash_)
      snapshot.findings.insert(snapshot.findings.end(), pair.begin(), pair.end());
  } else {
    snapshot.findings = table::check_table(working_, rule);
  }
  std::vector<bool> clashing(kit::kTeamCount + 1, false);
  for (const table::Finding& f : snapshot.findings) {
    clashing[f.team] = true;
    // Only this kind of finding involves a second team; for others `other_team` is not looked at.
    if (f.kind == table::Finding::Kind::kShirtsOfTwoKits) clashing[f.other_team] = true;
  }
  for (int team = 1; team <= kit::kTeamCount; ++team)
    if (clashing[team]) snapshot.clashes.push_back(team);
  snapshot.can_undo = history_.can_undo();
  snapshot.can_redo = history_.can_redo();
  for (const LastRunOffer& offer : last_runs_)
    snapshot.last_runs.push_back({offer.shown, offer.time, last_run_teams(offer)});
  return snapshot;
}

kit::TeamTable Session::working() const {
  Lock lock(mutex_);
  return working_;
}

kit::TeamTable Session::base() const {
  Lock lock(mutex_);
  return base_;
}

uint64_t Session::version() const {
  Lock lock(mutex_);
  return version_;
}

bool Session::can_undo() const {
  Lock lock(mutex_);
  return history_.can_undo();
}

bool Session::can_redo() const {
  Lock lock(mutex_);
  return history_.can_redo();
}

// The changes are in the working table already, except when save() or reload() calls, which assign
// the table and mark everything afterwards. An empty list leaves version, history and listener
// alone, so an edit that alters nothing makes no undo step.
std::vector<table::Change> Session::record(std::vector<table::Change> changes,
                                           const std::string& coalesce) {
  if (changes.empty()) return changes;
  mark(changes);
  ++version_;
  changed();
  history_.record(changes, coalesce);
  return changes;
}

std::vector<table::Change> Session::apply_step(const std::vector<table::SlotWord>& words) {
  return record(table::apply(working_, words), "");
}

std::vector<table::Change> Session::edit(const std::vector<table::SlotWord>& words,
                                         const std::string& coalesce) {
  Lock lock(mutex_);
  return record(table::apply(working_, words), coalesce);
}

std::vector<table::Change> Session::copy(int from, int to, table::SlotRange slots) {
  Lock lock(mutex_);
  // The words are worked out and applied under the same lock, so no other edit comes between
  // reading the source and writing the copy.
  return apply_step(table::copy_words(working_, from, {to}, slots));
}

std::vector<table::Change> Session::swap(int a, int b, table::SlotRange slots) {
  Lock lock(mutex_);
  return apply_step(table::swap_words(working_, a, b, slots));
}

// Works on a copy and holds no lock itself, since working() takes it; locking here as well would
// deadlock.
std::vector<table::Change> Session::preview(const std::vector<table::SlotWord>& words) const {
  kit::TeamTable after = working();
  return table::apply(after, words);
}

std::vector<table::Change> Session::undo() {
  Lock lock(mutex_);
  const std::vector<table::Change>* step = history_.undo();
  if (!step) return {};
  // Backwards, so that a slot listed twice in a step ends at its oldest word: for 5 to 7 and then
  // 7 to 9, going back gives 7 and then 5, where forwards would end at 7.
  for (auto change = step->rbegin(); change != step->rend(); ++change)
    kit::set_slot_word(working_, change->team, change->slot, change->before);
  mark(*step);
  ++version_;
  changed();
  std::vector<table::Change> undone;
  // Before and after change places, so that the caller sees the change as it just happened to the
  // table.
  for (const table::Change& c : *step) undone.push_back({c.team, c.slot, c.after, c.before});
  return undone;
}

std::vector<table::Change> Session::redo() {
  Lock lock(mutex_);
  const std::vector<table::Change>* step = history_.redo();
  if (!step) return {};
  for (const table::Change& change : *step)
    kit::set_slot_word(working_, change.team, change.slot, change.after);
  mark(*step);
  ++version_;
  changed();
  return *step;
}

std::vector<int> Session::unsaved_teams() const {
  Lock lock(mutex_);
  std::vector<int> teams;
  for (int team = 1; team <= kit::kTeamCount; ++team)
    if (unsaved_[team]) teams.push_back(team);
  return teams;
}

// Compares the team's record in both tables, two bytes for each slot, so a word edited back to its
// base value is no longer unsaved. The pair's findings are redone whichever of its two teams
// changed. mark_all() must have sized the lists before.
void Session::mark_team(int team) {
  const int at = kit::record_offset(team);
  unsaved_[team] = !std::equal(base_.begin() + at, base_.begin() + at + 2 * kit::kSlotCount,
                               working_.begin() + at);
  alone_[team] = table::team_findings(working_, team, table::default_rule());
  const int pair = pair_of(team);
  if (pair >= 0)
    pair_clash_[pair] = table::pair_findings(working_, pairs()[pair], table::default_rule());
}

void Session::mark(const std::vector<table::Change>& changes) {
  int last = 0;
  // Changes grouped by team cost one marking for each team. Starting from 0 works because teams
  // count from 1.
  for (const table::Change& c : changes)
    if (c.team != last) mark_team(last = c.team);
}

void Session::mark_all() {
  unsaved_.assign(kit::kTeamCount + 1, false);
  alone_.assign(kit::kTeamCount + 1, {});
  pair_clash_.assign(pairs().size(), {});
  for (int team = 1; team <= kit::kTeamCount; ++team) mark_team(team);
}

SaveOutcome Session::save(bool overwrite, const std::vector<ConflictChoice>& choices) {
  Lock one_at_a_time(saving_);
  kit::TeamTable base{}, mine{};
  kit::FileId id;
  bool backup;
  {
    Lock lock(mutex_);
    base = base_;
    mine = working_;
    id = id_;
    backup = backup_;
  }
  // The file is read, merged and written without the state's lock: a lock of another program
  // waited for here holds up no other request.
  SaveOutcome outcome;
  kit::TeamTable merged{};
  try {
    const table::Update update =
        table::update_game(files_, path_,
                           [&](kit::TeamTable& disk) {
                             // The merge runs on the table as the file holds it now. When it
                             // throws Undecided, `disk` is not assigned and the session's state is
                             // still untouched; `merged` is kept outside because it becomes the
                             // new base.
                             merged = merged_for_save(base, mine, disk, overwrite, choices);
                             disk = merged;
                           },
                           {false, backup, table::kLockSeconds, &id, "paletas studio"});
    outcome.note = update.note;
    // Joins only the texts that say something: "a", "" and "b" become "a; b".
    for (const std::string* more : {&update.warning, &update.elsewhere})
      if (!more->empty()) outcome.note += (outcome.note.empty() ? "" : "; ") + *more;
  } catch (const Undecided& undecided) {
    outcome.conflicts = undecided.conflicts;
    return outcome;
  } catch (const table::FileReplaced&) {
    outcome.replaced = true;
    return outcome;
  }
  Lock lock(mutex_);
  // One copy of the file as it was: the first save makes it, the later ones need none.
  backup_ = false;
  // What the merge brought in joins the working table, but for a word edited while the save ran:
  // that newer edit stays, unsaved.
  kit::TeamTable next = working_;
  // If a word was 5 when the save began and the merge made it 8, it becomes 8 here; if it was
  // edited to 6 meanwhile, it stays 6 and counts as unsaved against the new base of 8.
  for (int team = 1; team <= kit::kTeamCount; ++team)
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      if (kit::slot_word(working_, team, slot) == kit::slot_word(mine, team, slot))
        kit::set_slot_word(next, team, slot, kit::slot_word(merged, team, slot));
  outcome.brought_in = record(table::changes_between(working_, next), "");
  working_ = next;
  base_ = merged;
  // Needed for all teams, not only the changed ones: moving the base alone turns saved teams from
  // unsaved to saved.
  mark_all();
  disk_changes_ = {};
  changed();
  outcome.saved = true;
  return outcome;
}

ReloadOutcome Session::reload(bool overwrite, const std::vector<ConflictChoice>& choices) {
  Lock one_at_a_time(saving_);
  // Read before `mutex_` is taken, so edits go on during the load; they are in the working table
  // by the time it is merged. A load that throws, or an undecided conflict, changes nothing.
  const table::Game disk = table::load_game(files_, path_);
  Lock lock(mutex_);
  ReloadOutcome outcome;
  kit::TeamTable merged{};
  try {
    merged = merged_for_reload(base_, working_, disk.table, overwrite, choices);
  } catch (const Undecided& undecided) {
    outcome.conflicts = undecided.conflicts;
    return outcome;
  }
  // The reload is an undo step of its own. Undoing it brings back the former words, which then
  // count as unsaved against the new base.
  outcome.changes = record(table::changes_between(working_, merged), "");
  working_ = merged;
  take_base(disk);
  mark_all();
  // Raised even when record() had nothing to record, since the new base can change which teams are
  // unsaved.
  ++version_;
  changed();
  return outcome;
}

DiskChanges Session::look_at_disk() {
  // While a save or a reload runs, the base is about to change: its changes can wait for the next
  // look.
  std::unique_lock<std::mutex> one_at_a_time(saving_, std::try_to_lock);
  kit::FileId id;
  kit::FileStatus seen{};
  int64_t seen_at;
  {
    Lock lock(mutex_);
    if (!one_at_a_time) return disk_changes_;
    id = id_;
    seen = seen_;
    seen_at = seen_at_;
  }
  kit::FileStatus now{};
  if (!files_.status(path_.c_str(), now)) {
    Lock lock(mutex_);
    disk_changes_.fault = files_.error();
    return disk_changes_;
  }
  const int64_t at = now_ms();
  // A replaced file is only reported, not read. Otherwise an unchanged size and time spare the
  // read while the last one is young: after one at 10000 ms, a look at 11500 returns the kept
  // result and one at 12000 reads again.
  if (now.id != id || (now.size == seen.size && now.modified == seen.modified &&
                       at - seen_at < kDiskLookMaxAgeMs)) {
    Lock lock(mutex_);
    disk_changes_.replaced = now.id != id;
    return disk_changes_;
  }
  try {
    const table::Game disk = table::load_game(files_, path_, kDiskLookLockSeconds);
    Lock lock(mutex_);
    // Compared again with the file actually loaded, which may have taken the path's place after
    // the status was read.
    disk_changes_.replaced = disk.id != id_;
    disk_changes_.fault.clear();
    disk_changes_.changes = table::changes_between(base_, disk.table);
    // The status is from before the load, so a write between the two shows as a difference at the
    // next look. A failed load leaves it unset, and that look does not take the file as seen.
    seen_ = now;
    seen_at_ = at;
    return disk_changes_;
  } catch (const table::Failure& failure) {
    Lock lock(mutex_);
    disk_changes_.fault =
        failure.what();  // a save of another program under way: the next look sees it
    return disk_changes_;
  }
}

std::string Session::unsaved_pack() const {
  Lock lock(mutex_);
  const std::vector<table::Change> changes = table::changes_between(base_, working_);
  std::vector<table::SlotWord> bases;
  // For each unsaved word the pack also carries the base's word it was changed from.
  for (const table::Change& c : changes) bases.push_back({c.team, c.slot, c.before});
  return changes.empty() ? "" : table::write_pack(table::new_words(changes), bases);
}

// Plans against the base without any choices, then tries the words on a copy of the working table.
// Teams whose words are there already drop out, while those in conflict count, as they still need
// an answer.
std::vector<int> Session::last_run_teams(const LastRunOffer& offer) const {
  const BringBackPlan plan = plan_bring_back(offer, base_, false, {});
  kit::TeamTable after = working_;
  std::vector<int> teams = teams_of(table::apply(after, plan.words));
  for (const Conflict& c : plan.conflicts) teams.push_back(c.team);
  std::sort(teams.begin(), teams.end());
  teams.erase(std::unique(teams.begin(), teams.end()), teams.end());
  return teams;
}

// An empty name means the first offer. The iterator holds only under `mutex_` and is end() when
// nothing matches.
std::vector<LastRunOffer>::iterator Session::offer_of(const std::string& file) {
  if (file.empty()) return last_runs_.begin();
  return std::find_if(last_runs_.begin(), last_runs_.end(), [&](const LastRunOffer& offer) {
    return offer.shown == file || offer.file == file;
  });
}

size_t Session::offer_last_run(LastRunOffer offer) {
  Lock lock(mutex_);
  const size_t teams = last_run_teams(offer).size();
  if (teams > 0) last_runs_.push_back(std::move(offer));
  return teams;
}

// The callback runs with `saving_` held and `mutex_` free: it may call unsaved_pack(), but save()
// or reload() from it would deadlock.
void Session::keep_unsaved_with(std::function<bool()> keep) { keep_unsaved_ = std::move(keep); }

BringBackOutcome Session::bring_back(const std::string& file, bool overwrite,
                                     const std::vector<ConflictChoice>& choices) {
  // The pack is removed as the file system is used, one at a time with saves and looks.
  Lock one_at_a_time(saving_);
  BringBackOutcome outcome;
  LastRunOffer taken;
  {
    Lock lock(mutex_);
    const auto offer = offer_of(file);
    if (offer == last_runs_.end()) return outcome;
    outcome.offered = true;
    const BringBackPlan plan = plan_bring_back(*offer, base_, overwrite, choices);
    // Undecided conflicts leave the table and the offer as they were, so the call can be repeated
    // with choices.
    if (!plan.conflicts.empty()) {
      outcome.conflicts = plan.conflicts;
      return outcome;
    }
    outcome.changes = apply_step(plan.words);
    taken = std::move(*offer);
    last_runs_.erase(offer);
    // The offer is gone even when it changes nothing now: every page is to hear of it.
    ++version_;
  }
  // The pack goes only once its words are on disk elsewhere: those the plan left out are the
  // file's (it holds them, or the user chose its colour), the others are now unsaved changes of
  // this run, kept at once in its own pack. A kill at any moment leaves them somewhere.
  if (!keep_unsaved_ || !keep_unsaved_()) {
    outcome.note = taken.shown +
                   " stays: the changes brought back could not be kept anywhere else yet, so it "
                   "is offered again by the next run unless they are saved";
    return outcome;
  }
  if (!files_.remove(taken.file.c_str()))
    outcome.note = taken.shown + " could not be removed (" + files_.error() +
                   "): it is a pack of the changes just brought back, not to be imported again";
  return outcome;
}

DropOutcome Session::drop_last_run(const std::string& file) {
  Lock one_at_a_time(saving_);
  DropOutcome outcome;
  LastRunOffer dropped;
  {
    Lock lock(mutex_);
    const auto offer = offer_of(file);
    // An empty name, which offer_of() answers with the first offer, drops nothing here: a pack to
    // be deleted has to be named.
    if (file.empty() || offer == last_runs_.end()) return outcome;
    outcome.offered = true;
    dropped = std::move(*offer);
    last_runs_.erase(offer);
    ++version_;
  }
  if (!files_.remove(dropped.file.c_str()))
    outcome.note = dropped.shown + " could not be removed (" + files_.error() +
                   "): it is offered no more in this run, but the next one offers it again";
  return outcome;
}

table::Saves Session::saves() const { return table::load_saves(files_, path_); }

}  // namespace studio
