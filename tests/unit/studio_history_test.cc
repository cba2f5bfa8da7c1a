// The studio's history: a step a change, a drag joined into one, a new step dropping what could
// be redone, and past the cap the oldest steps dropped, the newest kept in order.
#include <gtest/gtest.h>

#include "studio/history.h"

namespace {

// A change of team 1's hair from `before` to `after`.
std::vector<table::Change> hair(uint16_t before, uint16_t after) { return {{1, 0, before, after}}; }

TEST(History, StepsJoinOnlyWhileTheirGestureIsTheLastAndNothingIsUndone) {
  studio::History history;
  EXPECT_EQ(nullptr, history.undo());
  history.record({}, "");  // no change, no step
  EXPECT_FALSE(history.can_undo());
  history.record(hair(0, 1), "");
  history.record(hair(1, 2), "drag");
  history.record(hair(2, 3), "drag");
  history.record({{2, 6, 7, 8}}, "drag");
  const std::vector<table::Change>* drag = history.undo();
  ASSERT_NE(nullptr, drag);
  ASSERT_EQ(2u, drag->size());
  EXPECT_EQ(1, (*drag)[0].before);  // the first value of the word, and its newest
  EXPECT_EQ(3, (*drag)[0].after);
  history.record(hair(1, 9), "drag");  // after an undo: a step of its own, and no redo
  EXPECT_FALSE(history.can_redo());
  EXPECT_EQ(9, (*history.undo())[0].after);
  EXPECT_EQ(1, (*history.undo())[0].after);
  EXPECT_FALSE(history.can_undo());
  EXPECT_EQ(1, (*history.redo())[0].after);
}

TEST(History, PastTheCapTheOldestStepsGoAndTheNewestStayInOrder) {
  studio::History history;
  const size_t steps = studio::kHistorySteps + 5;
  for (size_t i = 0; i < steps; ++i) history.record(hair(uint16_t(i), uint16_t(i + 1)), "");
  size_t undone = 0;
  uint16_t last = uint16_t(steps);
  while (const std::vector<table::Change>* step = history.undo()) {
    ASSERT_EQ(last, (*step)[0].after);
    last = (*step)[0].before;
    ++undone;
  }
  EXPECT_EQ(studio::kHistorySteps, undone);
  EXPECT_EQ(5, last);  // the five oldest are gone
  EXPECT_TRUE(history.can_redo());
}

}  // namespace
