// The page stays answered while strangers crowd the server: hundreds of clients that send header
// sections a byte at a time, or a hundred that post 2 MB bodies without a credential, round and
// round. The server's own deadlines are set far beyond the test, so that what lets the page's
// requests in is the order in which connections make room, not a deadline that freed some: each
// request waits for its answer only until the first of those deadlines could have fired.
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

#include "studio_server_fixture.h"

namespace {

using namespace studio_server_test;

const char kEdit[] = R"({"edits":[{"team":5,"slot":"hair","red":1,"green":2,"blue":3}]})";

// Strangers to the studio, run by a thread of their own: `slow` connections that send a header
// section a byte every few milliseconds and never end it, and `flooding` ones that post a 2 MB
// body without a credential, as fast as the server takes it. Each connection the server ends is
// opened again at once.
class Crowd {
 public:
  Crowd(int port, int slow, int flooding)
      : port_(port), slow_start_(prefix(true)), flood_start_(prefix(false)) {
    for (int i = 0; i < slow + flooding; ++i) members_.push_back({-1, i < slow, 0, 0});
    thread_ = std::thread([this] { run(); });
  }
  ~Crowd() {
    stop_ = true;
    thread_.join();
    for (Member& m : members_)
      if (m.fd >= 0) ::close(m.fd);
  }

  // Connections that have been connected and have begun their request, counting those opened
  // again.
  int begun() const { return begun_; }
  // Connections that the server ended.
  int ended() const { return ended_; }

 private:
  static constexpr size_t kBody = 2 << 20;

  struct Member {
    int fd;
    bool slow;
    size_t sent;  // of the request
    int ticks;    // at which a slow one sent its last byte
  };

  std::string prefix(bool slow) const {
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
    if (slow) return "GET /api/state HTTP/1.1\r\n" + host + "X-Slow: ";
    return "POST /api/edit HTTP/1.1\r\n" + host +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(kBody) +
           "\r\n\r\n";
  }

  void open(Member& m) {
    m.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port_));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(m.fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    m.sent = 0;
  }

  void end(Member& m, bool by_the_server) {
    ::close(m.fd);
    if (by_the_server) ++ended_;
    open(m);
  }

  // Sends what the member has to send now; false when the connection has ended.
  bool push(Member& m, int tick) {
    const std::string& start = m.slow ? slow_start_ : flood_start_;
    static const std::string chunk(64 * 1024, 'x');
    for (;;) {
      std::string_view next;
      if (m.sent < start.size()) {
        next = std::string_view(start).substr(m.sent);
      } else if (m.slow) {
        if (m.ticks == tick) return true;
        next = "a";
      } else if (m.sent < start.size() + kBody) {
        next = std::string_view(chunk).substr(
            0, std::min(chunk.size(), start.size() + kBody - m.sent));
      } else {
        return true;  // all sent: the server ends it
      }
      const ssize_t n = ::send(m.fd, next.data(), next.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINPROGRESS || errno == ENOTCONN)) return true;
      if (n <= 0) return false;
      if (m.sent < start.size() && m.sent + size_t(n) >= start.size()) ++begun_;
      m.sent += size_t(n);
      if (m.slow && m.sent > start.size()) {
        m.ticks = tick;
        return true;
      }
    }
  }

  void run() {
    for (Member& m : members_) open(m);
    std::vector<pollfd> polled(members_.size());
    int tick = 0;
    auto next_tick = Clock::now();
    while (!stop_) {
      if (Clock::now() >= next_tick) {
        ++tick;
        next_tick += 20ms;
      }
      // Asked to be told it may write only when it has something to send: a slow one but once a
      // tick.
      for (size_t i = 0; i < members_.size(); ++i) {
        const Member& m = members_[i];
        const bool sending = m.slow ? m.sent < slow_start_.size() || m.ticks != tick
                                    : m.sent < flood_start_.size() + kBody;
        polled[i] = {m.fd, short(POLLIN | (sending ? POLLOUT : 0)), 0};
      }
      ::poll(polled.data(), polled.size(), 5);
      for (size_t i = 0; i < members_.size(); ++i) {
        Member& m = members_[i];
        bool over = (polled[i].revents & (POLLERR | POLLHUP)) != 0;
        if (!over && (polled[i].revents & POLLIN)) {
          char drop[4096];
          const ssize_t n = ::recv(m.fd, drop, sizeof drop, MSG_DONTWAIT);
          over = n == 0 || (n < 0 && errno != EAGAIN);
        }
        if (!over) over = !push(m, tick);
        if (over) end(m, true);
      }
    }
  }

  const int port_;
  const std::string slow_start_, flood_start_;  // what each sends first
  std::vector<Member> members_;
  std::atomic<bool> stop_{false};
  std::atomic<int> begun_{0}, ended_{0};
  std::thread thread_;
};

// The page's connection comes whole, its request with it, and a stranger's right behind it,
// while every place is held by a request of the page's that is not whole yet. When one of those
// ends, the page's new connection is taken and judged by what it has sent, and so shown to have a
// credential, before anyone is chosen to make room for the stranger: it is answered.
TEST_F(StudioServer, ANewConnectionIsJudgedByWhatItSentBeforeAnyoneIsDropped) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    studio::ServerLimits limits;
    limits.connections = 2;
    limits.idle = limits.request = limits.header = limits.linger = 60s;
    serve(limits);
    const std::string edit_header = header_section(
        "POST", "/api/edit",
        "Content-Length: " + std::to_string(std::strlen(kEdit)) + "\r\nExpect: 100-continue\r\n");
    // Two requests of the page's, each told to send its body and holding it back: trusted, and
    // in the middle of a request, neither makes room.
    Raw first(port), second(port);
    for (Raw* held : {&first, &second}) {
      ASSERT_TRUE(held->send(edit_header));
      ASSERT_EQ(100, held->answer().status);
    }
    Raw page(port);
    ASSERT_TRUE(page.send(request("GET", "/api/state")));
    Raw stranger(port);
    ASSERT_TRUE(stranger.send("GET /api/state HTTP/1.1\r\nHo"));
    // The first ends its request: its place goes to the page's new connection, and the
    // stranger, which has shown nothing, is the one that waits.
    ASSERT_TRUE(first.send(kEdit));
    ASSERT_EQ(200, first.answer().status);
    EXPECT_EQ(200, page.answer(false, 60s).status);
    ASSERT_TRUE(second.send(kEdit));
    EXPECT_EQ(200, second.answer().status);
  }
}

TEST_F(StudioServer, SlowOrFloodingStrangersCannotShutThePageOut) {
  // Each side of every connection is a descriptor of this process.
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
  ::setrlimit(RLIMIT_NOFILE, &limit);
  ASSERT_GE(limit.rlim_cur, 1024u);

  studio::ServerLimits limits;  // 64 connections, as the studio runs
  limits.idle = limits.request = limits.header = limits.linger = 60s;
  const auto first_deadline = std::min({limits.idle, limits.request, limits.header, limits.linger});
  serve(limits);
  const struct {
    const char* what;
    int slow, flooding;
  } crowds[] = {
      {"300 slow header sections", 300, 0},
      {"100 clients posting 2 MB bodies without a credential", 0, 100},
  };
  // The page's own connection, kept alive from before the crowd comes.
  Raw page(port);
  ASSERT_TRUE(page.send(request("GET", "/api/state")));
  ASSERT_EQ(200, page.answer().status);
  for (const auto& c : crowds) {
    SCOPED_TRACE(c.what);
    const auto start = Clock::now();
    Crowd crowd(port, c.slow, c.flooding);
    while (crowd.begun() < c.slow + c.flooding) {
      ASSERT_LT(Clock::now() - start, first_deadline) << "the crowd never gathered";
      std::this_thread::sleep_for(1ms);
    }
    int answered = 0;
    std::vector<double> waited;  // ms, of those answered
    for (int n = 0; n < 20; ++n) {
      const auto sent = Clock::now();
      Raw fresh(port);
      if (!fresh.send(request("GET", "/api/state"), start + first_deadline - Clock::now()))
        continue;
      if (fresh.answer(false, start + first_deadline - Clock::now()).status != 200) continue;
      ++answered;
      waited.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    EXPECT_GE(answered, 19);
    ASSERT_TRUE(page.send(request("GET", "/api/state")));
    EXPECT_EQ(200, page.answer(false, start + first_deadline - Clock::now()).status)
        << "the page's kept-alive connection was closed to make room";
    std::sort(waited.begin(), waited.end());
    if (!waited.empty())
      std::cout << c.what << ": " << answered << " of 20 answered, in " << waited.front() << " to "
                << waited.back() << " ms (median " << waited[waited.size() / 2]
                << "); the crowd's connections ended by the server: " << crowd.ended() << "\n";
  }
}

}  // namespace
