// The deadline of a lock's wait: a POSIX timer that signals the waiting thread alone (Linux's
// SIGEV_THREAD_ID), whose handler does nothing and is set without SA_RESTART, so that the blocked
// call returns with EINTR. After the deadline the timer fires again every few milliseconds: a
// signal that came just before the call began waiting, and so interrupted nothing, cannot leave it
// waiting for ever.
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/lock_wait.h"

namespace platform {
namespace {

// A real-time signal of this program's own; the C library keeps the first few for itself.
int deadline_signal() { return SIGRTMIN + 1; }

void nothing(int) {}

void set_handler_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action = {};
    action.sa_handler = nothing;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the wait is to end
    sigaction(deadline_signal(), &action, nullptr);
  });
}

timespec timespec_of(double seconds) {
  timespec at{};
  at.tv_sec = time_t(seconds);
  at.tv_nsec = long((seconds - double(at.tv_sec)) * 1e9);
  return at;
}

// The thread's timer, armed for `seconds` and then every few milliseconds; disarmed and deleted
// when it goes, the signal's mask as it was.
class ThreadTimer {
 public:
  explicit ThreadTimer(double seconds) {
    set_handler_once();
    sigset_t signal_set;
    sigemptyset(&signal_set);
    sigaddset(&signal_set, deadline_signal());
    pthread_sigmask(SIG_UNBLOCK, &signal_set, &mask_);
    sigevent event = {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = deadline_signal();
    event._sigev_un._tid = pid_t(::syscall(SYS_gettid));
    armed_ = ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    if (!armed_) return;
    itimerspec when = {};
    when.it_value = timespec_of(seconds > 1e-6 ? seconds : 1e-6);
    when.it_interval = timespec_of(0.005);
    armed_ = ::timer_settime(timer_, 0, &when, nullptr) == 0;
  }
  ~ThreadTimer() {
    if (armed_) ::timer_delete(timer_);
    pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
  }
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;
  bool armed() const { return armed_; }

 private:
  timer_t timer_{};
  bool armed_ = false;
  sigset_t mask_;
};

}  // namespace

int wait_for_lock(double seconds, const std::function<int()>& take) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  ThreadTimer timer(seconds);
  if (!timer.armed()) return errno ? errno : EAGAIN;
  for (;;) {
    if (take() == 0) return 0;
    if (errno != EINTR) return errno;
    if (std::chrono::steady_clock::now() >= end) return ETIMEDOUT;
  }
}

}  // namespace platform
