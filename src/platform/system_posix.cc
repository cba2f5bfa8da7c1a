// The studio's system services on Linux: getrandom(2), xdg-open and sigwait(3).
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/system.h"

extern char** environ;

namespace platform {
namespace {

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // The terminal went away (its window closed, the SSH connection dropped): the user cannot stop
  // the program any other way now, and by default it would end without keeping anything.
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

bool secure_random(void* buffer, size_t size) {
  char* out = static_cast<char*>(buffer);
  size_t have = 0;
  while (have < size) {
    const ssize_t n = ::getrandom(out + have, size - have, 0);
    if (n > 0) {
      have += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A kernel without getrandom(2): the device it reads from.
      const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
      if (fd < 0) return false;
      while (have < size) {
        const ssize_t m = ::read(fd, out + have, size - have);
        if (m <= 0 && errno != EINTR) break;
        if (m > 0) have += size_t(m);
      }
      ::close(fd);
      return have == size;
    }
  }
  return true;
}

bool open_browser(const std::string& target, const std::string& program, std::string& error) {
  const std::string opener = program.empty() ? "xdg-open" : program;
  const char* argv[] = {opener.c_str(), target.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The browser gets the signals back that this program keeps for itself.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  const int result = posix_spawnp(&child, opener.c_str(), &actions, &attributes,
                                  const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    error = opener + ": " + std::strerror(result);
    return false;
  }
  // xdg-open ends soon; reaped in the background so that it leaves no zombie.
  std::thread([child] {
    int status = 0;
    ::waitpid(child, &status, 0);
  }).detach();
  return true;
}

// Blocked in this thread, and so in every thread it starts from now on: only sigwait takes them.
void hold_stop_requests() {
  const sigset_t set = stop_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

namespace {
int stop_signal = 0;
}

void wait_for_stop() {
  const sigset_t set = stop_signals();
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
  stop_signal = signal;
}

bool stopped_with_the_window() { return stop_signal == SIGHUP; }

}  // namespace platform
