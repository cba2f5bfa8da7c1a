// Which connection makes room at the cap, as plain data: closing ones, then strangers in the order
// taken (those with unread bytes, and then busy ones, last of them), then the trusted ones that
// wait, waiting longest first; never a trusted one that is busy or has a request unread.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "studio/seating.h"

namespace {

using Standing = studio::Seat::Standing;

TEST(Seating, StrangersMakeRoomBeforeAnyConnectionThatShowedACredential) {
  struct Step {
    int seat;
    enum { kStand, kTrust, kLeave } what;
    Standing standing = Standing::kWaiting;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;  // after seats 0..3 are taken in turn
    std::set<int> unread;
    int goes;  // -1 for none
  } cases[] = {
      {"the stranger taken first", {}, {}, 0},
      {"one closing before any stranger", {{2, Step::kStand, Standing::kClosing}}, {}, 2},
      {"a stranger in the middle of a request as one waiting",
       {{0, Step::kStand, Standing::kInRequest}},
       {},
       0},
      {"a stranger with bytes unread after the others", {}, {0}, 1},
      {"a busy stranger after the others",
       {{0, Step::kStand, Standing::kBusy}, {1, Step::kStand, Standing::kBusy}},
       {},
       2},
      {"any stranger before one trusted",
       {{0, Step::kTrust},
        {1, Step::kTrust},
        {2, Step::kTrust},
        {3, Step::kStand, Standing::kBusy}},
       {},
       3},
      {"the trusted one waiting longest",
       {{0, Step::kTrust},
        {1, Step::kTrust},
        {2, Step::kTrust},
        {3, Step::kTrust},
        {1, Step::kStand, Standing::kBusy},
        {1, Step::kStand, Standing::kWaiting}},
       {},
       0},
      {"not a trusted one busy, in a request or with bytes unread",
       {{0, Step::kTrust},
        {1, Step::kTrust},
        {2, Step::kTrust},
        {3, Step::kLeave},
        {0, Step::kStand, Standing::kBusy},
        {1, Step::kStand, Standing::kInRequest}},
       {2},
       -1},
      {"one left is gone", {{0, Step::kLeave}, {1, Step::kLeave}}, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    studio::Seating seating;
    std::vector<studio::Seat> seats(4);
    for (studio::Seat& seat : seats) seating.take(seat);
    for (const Step& step : c.steps) {
      studio::Seat& seat = seats[size_t(step.seat)];
      if (step.what == Step::kStand) seating.stand(seat, step.standing);
      if (step.what == Step::kTrust) seating.trust(seat);
      if (step.what == Step::kLeave) seating.leave(seat);
    }
    const studio::Seat* goes = seating.to_make_room(
        [&](const studio::Seat& seat) { return c.unread.count(int(&seat - seats.data())) > 0; });
    EXPECT_EQ(c.goes, goes ? int(goes - seats.data()) : -1);
  }
}

}  // namespace
