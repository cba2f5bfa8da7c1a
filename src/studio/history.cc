/*
 * One deque holds both kinds of step, split at done_: steps before that index are in effect, those
 * from it on can be redone. Undo and redo only move the index and hand out a step; applying it is
 * the caller's work.
 */
#include "studio/history.h"

#include <algorithm>

namespace studio {

void History::record(const std::vector<table::Change>& changes, const std::string& coalesce) {
  if (changes.empty()) return;
  const bool joins = !coalesce.empty() && done_ > 0 && done_ == steps_.size() &&
                     steps_[done_ - 1].coalesce == coalesce;
  steps_.resize(done_);  // a new change drops what could be redone
  if (!joins) {
    steps_.push_back({changes, coalesce});
    ++done_;
    if (steps_.size() > kHistorySteps) {
      steps_.pop_front();
      --done_;
    }
    return;
  }
  std::vector<table::Change>& step = steps_.back().changes;
  for (const table::Change& change : changes) {
    auto same = std::find_if(step.begin(), step.end(), [&](const table::Change& c) {
      return c.team == change.team && c.slot == change.slot;
    });
    if (same == step.end())
      step.push_back(change);
    else
      same->after = change.after;
  }
}

const std::vector<table::Change>* History::undo() {
  if (done_ == 0) return nullptr;
  return &steps_[--done_].changes;
}

const std::vector<table::Change>* History::redo() {
  if (done_ == steps_.size()) return nullptr;
  return &steps_[done_++].changes;
}

}  // namespace studio
