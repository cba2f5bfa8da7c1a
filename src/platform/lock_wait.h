// Waiting for a lock on POSIX systems until a deadline, without polling: the blocking call itself
// (flock, fcntl's F_OFD_SETLKW) waits, so that the kernel hands the lock over the moment it is let
// go, and a timer of the waiting thread's own interrupts it at the deadline.
#pragma once

#include <functional>

namespace platform {

// Calls `take`, a blocking call that returns 0 or -1 with errno set, until it succeeds, fails for
// another reason than an interruption, or `seconds` have passed. Returns 0, the errno of the
// failure, or ETIMEDOUT.
int wait_for_lock(double seconds, const std::function<int()>& take);

}  // namespace platform
