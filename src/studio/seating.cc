#include "studio/seating.h"

namespace studio {

void Seating::list_in(Seat& seat, std::list<Seat*>* list) {
  if (seat.list == list) return;
  if (seat.list) seat.list->erase(seat.at);
  seat.list = list;
  if (list) seat.at = list->insert(list->end(), &seat);
}

void Seating::take(Seat& seat) {
  seat.seated = true;
  seat.trusted = false;
  seat.standing = Seat::Standing::kWaiting;
  list_in(seat, &strangers_);
}

void Seating::leave(Seat& seat) {
  list_in(seat, nullptr);
  seat.seated = false;
}

void Seating::stand(Seat& seat, Seat::Standing standing) {
  if (!seat.seated) return;  // made room already
  seat.standing = standing;
  if (standing == Seat::Standing::kClosing)
    list_in(seat, &closing_);
  else if (!seat.trusted)
    list_in(seat, &strangers_);
  else
    list_in(seat, standing == Seat::Standing::kWaiting ? &trusted_waiting_ : nullptr);
}

void Seating::trust(Seat& seat) {
  if (!seat.seated || seat.trusted) return;
  seat.trusted = true;
  stand(seat, seat.standing);
}

Seat* Seating::to_make_room(const std::function<bool(const Seat&)>& unread) const {
  if (!closing_.empty()) return closing_.front();
  // A stranger whose bytes wait unread may be the page's next connection, before it is read, and
  // one being read or answered the page's too: the others go first. But any stranger goes before
  // one that has shown a credential.
  for (Seat* seat : strangers_)
    if (seat->standing != Seat::Standing::kBusy && !unread(*seat)) return seat;
  for (Seat* seat : strangers_)
    if (seat->standing != Seat::Standing::kBusy) return seat;
  if (!strangers_.empty()) return strangers_.front();
  for (Seat* seat : trusted_waiting_)
    if (!unread(*seat)) return seat;
  return nullptr;
}

}  // namespace studio
