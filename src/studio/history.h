// The studio's history of changes, for undo and redo: steps of changes, those in effect first and
// then those undone, which a new step drops. Past kHistorySteps the oldest step is dropped (and
// can no longer be undone); the steps are held in a deque, so that dropping it costs the same
// however many there are, and an edit after 100,000 costs what the tenth did.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "table/edits.h"

namespace studio {

inline constexpr size_t kHistorySteps = 10000;

class History {
 public:
  // Records `changes` (none: nothing) as a new step, dropping the steps undone; when `coalesce`
  // is not empty and names the last step, with none undone, they join that step instead (a
  // slider's drag is one step), each word keeping its first value and taking its newest.
  void record(const std::vector<table::Change>& changes, const std::string& coalesce);
  // The step that undo takes back or redo does again, which is then undone or in effect; null
  // when there is none.
  const std::vector<table::Change>* undo();
  const std::vector<table::Change>* redo();
  bool can_undo() const { return done_ > 0; }
  bool can_redo() const { return done_ < steps_.size(); }

 private:
  struct Step {
    std::vector<table::Change> changes;
    std::string coalesce;
  };
  std::deque<Step> steps_;
  size_t done_ = 0;  // steps in effect; the others can be redone
};

}  // namespace studio
