// The studio through a real socket on 127.0.0.1: one request of each kind; HTTP as RFC 9110 and
// RFC 9112 have it, byte for byte; the limits no client can pass (connections, time, open files,
// memory, threads); stopping; and eight clients editing at once beside a thousand idle
// connections, every edit of which reaches the table and, after a save, the file. Every wait has
// a deadline.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "editor/team_file.h"
#include "kit/game_file.h"
#include "memory_files.h"
#include "platform/files.h"
#include "studio/assets.h"
#include "studio/server.h"
#include "studio/session.h"
#include "studio_server_fixture.h"
#include "table/demo.h"
#include "table/picture.h"
#include "test_files.h"

namespace {

using namespace studio_server_test;

studio::ServerLimits quick_limits() {
  studio::ServerLimits limits;
  limits.idle = 1s;
  limits.request = 1s;
  return limits;
}

// A value of /proc/self/status, in kB ("VmRSS", "VmHWM") or as a count ("Threads").
long proc_status(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  return -1;
}

long open_descriptors() {
  long count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Takes every descriptor left to the process, until release(). The sanitizers' runtime is of this
// process too, and needs one: UndefinedBehaviorSanitizer checks an object's dynamic type against a
// cache, and the first time it meets a type it opens a pipe to read the object's vtable safely;
// with no descriptor it reports a sound object as having an invalid vptr. So a test takes them
// only once the server has served and closed a connection (one_served_and_closed()): its threads
// have then met the types of their event loop, of a connection and of its end, which a loaded
// machine that starts them late would have them meet first at the limit.
class NoFilesLeft {
 public:
  NoFilesLeft() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lower = saved_;
    lower.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 4096);
    ::setrlimit(RLIMIT_NOFILE, &lower);
    take_the_rest();
  }
  // Takes every descriptor free now: one the server has closed since (a connection of an earlier
  // step) would let it take the next client after all.
  void take_the_rest() {
    for (int fd; (fd = ::dup(0)) >= 0;) taken_.push_back(fd);
    EXPECT_EQ(EMFILE, errno);
  }
  ~NoFilesLeft() { release(); }
  void release() {
    for (int fd : taken_) ::close(fd);
    taken_.clear();
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

// One request answered on a connection of its own that the server ends, waited for until the
// server's side of it is closed too (its descriptor is this process's).
void one_served_and_closed(int port, const std::string& request) {
  const long descriptors = open_descriptors();
  {
    Raw raw(port);
    ASSERT_TRUE(raw.send(request));
    ASSERT_EQ(200, raw.answer().status);
    ASSERT_EQ(Raw::kClosed, raw.end());
  }
  const auto deadline = Clock::now() + 60s;
  long now = open_descriptors();
  for (; now > descriptors && Clock::now() < deadline; now = open_descriptors())
    std::this_thread::sleep_for(10ms);
  ASSERT_LE(now, descriptors) << "the server's side of the connection";
}

const char kEdit[] = R"({"edits":[{"team":5,"slot":"hair","red":1,"green":2,"blue":3}]})";

TEST_F(StudioServer, AnswersOnLoopbackAndRefusesBodiesOverOneMegabyte) {
  ASSERT_GT(port, 0);
  Client client(port);
  EXPECT_EQ(200, client.send(http::verb::get, "/api/state").result_int());
  EXPECT_EQ(403, client.send(http::verb::get, "/api/state", "", false).result_int());
  Client again(port);  // a refusal ends its connection
  const auto page = again.send(http::verb::get, "/");
  EXPECT_EQ(200, page.result_int());
  EXPECT_NE(std::string::npos, page.body().find("<script type=\"module\" src=\"/studio.js\">"));
  const auto edit = again.send(http::verb::post, "/api/edit", kEdit);
  EXPECT_EQ(200, edit.result_int()) << edit.body();
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word(5, 0));
  Client big(port);
  EXPECT_EQ(413,
            big.send(http::verb::post, "/api/edit", std::string((1 << 20) + 10, ' ')).result_int());
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word(5, 0));
}

// Each request alone on a connection of its own: the answer's status, whether the server ends the
// connection after it, and a piece of its body.
TEST_F(StudioServer, HttpAsRfc9110And9112HaveIt) {
  const std::string token = std::string("Authorization: Bearer ") + kToken + "\r\n";
  const std::string chunked = "Transfer-Encoding: chunked\r\n";
  const struct {
    const char* what;
    std::string bytes;
    int status;
    bool closes;
    const char* says = "";
  } cases[] = {
      {"a plain GET", request("GET", "/api/state"), 200, false},
      {"the page's key as its credential",
       "GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\nAuthorization: Bearer " + kPageKey +
           "\r\n\r\n",
       200, false},
      {"the page's key in a cookie, which carries no credential",
       "GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\nCookie: paletas_studio_" +
           std::to_string(port) + "=" + kPageKey + "\r\n\r\n",
       403, true},
      {"two Hosts",
       "GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\nHost: " + host() + "\r\n" + token +
           "\r\n",
       400, true, "Host"},
      {"no Host", "GET /api/state HTTP/1.1\r\n" + token + "\r\n", 400, true, "Host"},
      {"the credentials only in the trailer section",
       "GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\n" + chunked + "\r\n0\r\n" + token +
           "\r\n",
       403, true},
      {"the right Host only in the trailer section",
       "GET /api/state HTTP/1.1\r\nHost: evil.example:" + std::to_string(port) + "\r\n" + token +
           chunked + "\r\n0\r\nHost: " + host() + "\r\n\r\n",
       403, true},
      {"a chunked body, then the connection ends",
       header_section("POST", "/api/undo", chunked) + "2\r\n{}\r\n0\r\n\r\n", 200, true},
      {"a last coding that is not chunked",
       request("GET", "/api/state", "", "Transfer-Encoding: gzip\r\n"), 400, true, "chunked"},
      {"chunked, then another",
       request("GET", "/api/state", "", "Transfer-Encoding: chunked, gzip\r\n"), 400, true,
       "chunked"},
      {"chunked twice", request("GET", "/api/state", "", "Transfer-Encoding: chunked, chunked\r\n"),
       400, true, "chunked"},
      {"an unknown coding", request("GET", "/api/state", "", "Transfer-Encoding: zstd-ish\r\n"),
       501, true, "zstd-ish"},
      {"a known coding this server does not apply",
       request("GET", "/api/state", "", "Transfer-Encoding: gzip, chunked\r\n") + "0\r\n\r\n", 501,
       true},
      {"Transfer-Encoding with Content-Length", request("POST", "/api/undo", "{}", chunked), 400,
       true},
      {"a bad Content-Length", request("GET", "/api/state", "", "Content-Length: 1x\r\n"), 400,
       true},
      {"two Content-Lengths that differ",
       request("GET", "/api/state", "", "Content-Length: 1\r\nContent-Length: 2\r\n") + "ab", 400,
       true},
      {"a space before a field's colon", request("GET", "/api/state", "", "Accept : */*\r\n"), 400,
       true},
      {"bare LF line ends",
       "GET /api/state HTTP/1.1\nHost: " + host() + "\n" + token.substr(0, token.size() - 2) +
           "\n\n",
       400, true},
      {"a bare LF in a field", request("GET", "/api/state", "", "Accept: */*\nX: 1\r\n"), 400,
       true},
      {"CR-only line ends",
       "GET /api/state HTTP/1.1\rHost: " + host() + "\r" + token.substr(0, token.size() - 2) +
           "\r\r",
       400, true},
      {"a bare LF in a chunk's size line",
       header_section("POST", "/api/undo", chunked) + "2\n{}\n0\n\n", 400, true, "CRLF"},
      {"two spaces in the request line", "GET  /api/state HTTP/1.1\r\nHost: " + host() + "\r\n\r\n",
       400, true},
      {"no version", "GET /api/state\r\nHost: " + host() + "\r\n\r\n", 400, true},
      {"HTTP/2.0", "GET /api/state HTTP/2.0\r\nHost: " + host() + "\r\n\r\n", 400, true},
      {"a body over the route's limit",
       header_section("POST", "/api/edit", "Content-Length: 1048577\r\n"), 413, true, "1048576"},
      {"a chunk over the route's limit",
       header_section("POST", "/api/edit", chunked) + "200000\r\n", 413, true, "1048576"},
      {"a header section over 16 KB",
       request("GET", "/api/state", "", "X-Padding: " + std::string(17 * 1024, 'a') + "\r\n"), 431,
       true, "16384"},
  };
  const std::regex imf_fixdate(
      R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d GMT)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Raw raw(port);
    ASSERT_TRUE(raw.send(c.bytes));
    const Answer answer = raw.answer();
    EXPECT_EQ(c.status, answer.status) << answer.body;
    EXPECT_NE(std::string::npos, answer.body.find(c.says)) << answer.body;
    // Every answer is dated, to the second, by the clock of this machine.
    const std::string date = answer.header("date");
    EXPECT_TRUE(std::regex_match(date, imf_fixdate)) << date;
    std::tm parsed{};
    strptime(date.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parsed);
    EXPECT_LE(std::abs(double(timegm(&parsed) - std::time(nullptr))), 5.0) << date;
    EXPECT_EQ(c.closes ? Raw::kClosed : Raw::kOpen, raw.end(c.closes ? 10s : 300ms));
  }
}

TEST_F(StudioServer, HeadAnswersEveryGetRouteWithItsHeadersAndNoBody) {
  for (const char* target : {"/api/state", "/api/template", "/api/export", "/", "/studio.js"}) {
    SCOPED_TRACE(target);
    Raw raw(port);
    // One after the other in one send: a byte of body after the HEAD's answer would spoil the
    // GET's.
    ASSERT_TRUE(raw.send(request("HEAD", target) + request("GET", target)));
    const Answer head = raw.answer(true);
    const Answer get = raw.answer();
    EXPECT_EQ(200, head.status);
    EXPECT_EQ(200, get.status);
    EXPECT_FALSE(get.body.empty());
    EXPECT_EQ(std::to_string(get.body.size()), head.header("content-length"));
    EXPECT_EQ(get.header("content-type"), head.header("content-type"));
    EXPECT_EQ(Raw::kOpen, raw.end(300ms));  // and nothing more came
  }
}

TEST_F(StudioServer, AClientThatWaitsToBeToldToSendItsBodyIsTold) {
  Raw raw(port);
  const std::string edit = request("POST", "/api/edit", kEdit, "Expect: 100-continue\r\n");
  const size_t body = edit.size() - std::strlen(kEdit);
  ASSERT_TRUE(raw.send(edit.substr(0, body)));
  EXPECT_EQ(100, raw.answer().status);
  ASSERT_TRUE(raw.send(edit.substr(body)));
  EXPECT_EQ(200, raw.answer().status);
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word(5, 0));
}

// The Host and the credentials are judged on the header section: a body is never waited for, or
// kept, before. A request for what takes no body (a page file, a reading route) is refused one
// there too: a stranger may ask for the page's files, and its body would otherwise be kept until
// whole, a megabyte a connection.
TEST_F(StudioServer, TheHeaderSectionIsJudgedBeforeAnyBodyIsRead) {
  const std::string lines =
      "POST /api/edit HTTP/1.1\r\nContent-Type: application/json\r\n"
      "Content-Length: 1048576\r\n";
  const std::string token = std::string("Authorization: Bearer ") + kToken + "\r\n";
  const struct {
    const char* what;
    std::string header_section;
    int status;
  } cases[] = {
      {"no credentials", lines + "Host: " + host() + "\r\n\r\n", 403},
      {"another Host",
       lines + "Host: evil.example:" + std::to_string(port) + "\r\n" + token + "\r\n", 403},
      {"a method the route does not take",
       "PUT /api/edit HTTP/1.1\r\nContent-Length: 1048576\r\nHost: " + host() + "\r\n" + token +
           "\r\n",
       405},
      {"a page file, which takes no body",
       "GET /index.html HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: 1048576\r\n\r\n", 413},
      {"a reading route, which takes none either",
       "GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\n" + token +
           "Content-Length: 1048576\r\n\r\n",
       413},
      {"a page file, with a chunked body",
       "GET / HTTP/1.1\r\nHost: " + host() + "\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n[\r\n",
       413},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Raw raw(port);
    ASSERT_TRUE(raw.send(c.header_section));
    EXPECT_EQ(c.status, raw.answer(false, 60s).status);
  }
  // 200 such requests at once, each with all its body but a byte, half of them a change without
  // the token and half a page file: each answered, and the bodies read and dropped rather than
  // kept. Room for them all, and a refused body drained for as long as its client takes to send
  // it: what is counted is the answers, not how fast a loaded machine sends a megabyte (the cap
  // and the linger have tests of their own).
  constexpr int kClients = 200;
  studio::ServerLimits roomy;
  roomy.connections = kClients + 16;
  roomy.linger = std::chrono::minutes(10);
  serve(roomy);
  const long before = proc_status("VmRSS");
  std::atomic<int> refused{0};
  std::vector<std::thread> clients;
  const std::string body((1 << 20) - 1, '[');
  const std::string change = lines + "Host: " + host() + "\r\n\r\n" + body;
  const std::string page_file =
      "GET /index.html HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: 1048576\r\n\r\n" + body;
  for (int i = 0; i < kClients; ++i)
    clients.emplace_back([&, i] {
      Raw raw(port);
      raw.send(i % 2 ? page_file : change);
      if (raw.answer(false, 120s).status == (i % 2 ? 413 : 403)) ++refused;
    });
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(kClients, refused.load());
  EXPECT_LT(proc_status("VmRSS") - before, 32 * 1024) << "kB";
}

// RFC 9112 §9.6: the answer to a request refused before its body was read is still there to read
// after the client has sent all of that body.
TEST_F(StudioServer, AClientThatSendsItsWholeBodyFirstReadsTheRefusal) {
  const std::string two_megabytes((2 << 20), ' ');
  const struct {
    const char* what;
    std::string bytes;
    int status;
  } cases[] = {
      {"over the limit", request("POST", "/api/edit", two_megabytes), 413},
      {"without the token",
       "POST /api/edit HTTP/1.1\r\nHost: " + host() +
           "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(two_megabytes.size()) + "\r\n\r\n" + two_megabytes,
       403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Raw raw(port);
    ASSERT_TRUE(raw.send(c.bytes));
    EXPECT_EQ(c.status, raw.answer().status);
    EXPECT_EQ(Raw::kClosed, raw.end());
  }
}

TEST_F(StudioServer, ConnectionsTimeOutWaitingAndInTheMiddleOfARequest) {
  serve(quick_limits());
  const std::string edit = request("POST", "/api/edit", kEdit);
  const struct {
    const char* what;
    std::string sent;
    int status;  // of the answer before the end; 0 for none
  } cases[] = {
      {"nothing sent", "", 0},
      {"half a header section", edit.substr(0, 40), 408},
      {"the header section and half the body", edit.substr(0, edit.size() - 10), 408},
      {"after an answer", request("GET", "/api/state"), 200},
  };
  // A client that takes no answer: pipelined requests whose answers fill what the sockets hold.
  const long descriptors = open_descriptors();
  Raw deaf(port, true, 4096);
  std::string many;
  for (int i = 0; i < 400; ++i) many += request("GET", "/api/template");
  ASSERT_TRUE(deaf.send(many));
  // Meanwhile, the cases one at a time: each waits out its own second.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Raw raw(port);
    const auto start = Clock::now();
    ASSERT_TRUE(raw.send(c.sent));
    if (c.status) {
      EXPECT_EQ(c.status, raw.answer().status);
    }
    EXPECT_EQ(Raw::kClosed, raw.end(60s));
    EXPECT_GE(Clock::now() - start, 900ms);
  }
  // Reading nothing until the server has closed its side (its descriptor is this process's), then
  // at once: what the sockets held, and the end. A server that waited for the client would never
  // close it.
  const auto deadline = Clock::now() + 60s;
  while (open_descriptors() > descriptors + 1 && Clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(descriptors + 1, open_descriptors()) << "the server's side of the deaf client";
  EXPECT_NE(Raw::kOpen, deaf.end(60s));
}

// A header section has a deadline of its own, shorter than a request's: a body may take longer.
// The body's connection is told to send its body (100 Continue) before the slow one starts, so that
// its header section is surely taken however late this process got to send it; a 408 before that
// says only that it came too late, and it is tried again.
TEST_F(StudioServer, AHeaderSectionMustComeWithinADeadlineOfItsOwn) {
  studio::ServerLimits limits;
  limits.header = 1s;
  limits.request = limits.idle = 60s;
  serve(limits);
  const std::string fields =
      "Content-Length: " + std::to_string(std::strlen(kEdit)) + "\r\nExpect: 100-continue\r\n";
  std::unique_ptr<Raw> body;
  for (int tries = 0; tries < 20; ++tries) {
    body = std::make_unique<Raw>(port);
    ASSERT_TRUE(body->send(header_section("POST", "/api/edit", fields)));
    const int status = body->answer().status;
    if (status == 100) break;
    ASSERT_EQ(408, status) << "a header section is either taken or too late";
  }
  Raw slow(port);
  const auto start = Clock::now();
  ASSERT_TRUE(slow.send(request("POST", "/api/edit", kEdit).substr(0, 40)));
  ASSERT_TRUE(body->send(std::string_view(kEdit).substr(0, std::strlen(kEdit) - 10)));
  EXPECT_EQ(408, slow.answer().status);
  EXPECT_GE(Clock::now() - start, 900ms);
  EXPECT_EQ(0, body->answer(false, 1s).status) << "no 408 for a body on its way";
  ASSERT_TRUE(body->send(std::string_view(kEdit).substr(std::strlen(kEdit) - 10)));
  EXPECT_EQ(200, body->answer().status);
}

// At the cap, room is made by a connection that has shown no credential, taken longest ago first,
// whether it sent nothing or part of a header section; only then by one that has and waits for its
// next request; never by one in the middle of a request that has. (Which of those waiting goes
// first is seating_test's: here the server may not have come back to wait yet, on its side, by
// the time the client has read its answer.)
TEST_F(StudioServer, AtTheCapStrangersMakeRoomBeforeThePagesOwnConnections) {
  studio::ServerLimits limits;
  limits.connections = 3;
  serve(limits);
  Raw trusted(port);
  ASSERT_TRUE(trusted.send(request("GET", "/api/state")));
  ASSERT_EQ(200, trusted.answer().status);
  Raw stranger(port), slow(port);
  ASSERT_TRUE(slow.send(request("GET", "/api/state").substr(0, 30)));  // no credential yet
  Raw next(port);
  EXPECT_EQ(Raw::kClosed, stranger.end(60s)) << "taken before the slow one";
  ASSERT_TRUE(next.send(request("GET", "/api/state")));
  ASSERT_EQ(200, next.answer().status);
  Raw after(port);
  EXPECT_EQ(Raw::kClosed, slow.end(60s)) << "before any that showed a credential";
  ASSERT_TRUE(after.send(request("GET", "/api/state")));
  ASSERT_EQ(200, after.answer().status);
  // The first to show one is now in the middle of its next request (told to send its body, so
  // that its header section is surely taken): one of the other two goes.
  ASSERT_TRUE(trusted.send(header_section(
      "POST", "/api/edit",
      "Content-Length: " + std::to_string(std::strlen(kEdit)) + "\r\nExpect: 100-continue\r\n")));
  ASSERT_EQ(100, trusted.answer().status);
  Raw last(port);
  pollfd ends[] = {{next.fd(), POLLIN, 0}, {after.fd(), POLLIN, 0}};
  ASSERT_EQ(1, ::poll(ends, 2, 60000));
  Raw& kept = ends[0].revents ? after : next;
  ASSERT_TRUE(kept.send(request("GET", "/api/state")));
  EXPECT_EQ(200, kept.answer().status);
  ASSERT_TRUE(trusted.send(kEdit));
  EXPECT_EQ(200, trusted.answer().status);
  ASSERT_TRUE(last.send(request("GET", "/api/state")));
  EXPECT_EQ(200, last.answer().status);
}

// 1,100 idle connections from another process while this one may open 1,024 files: the server
// holds at most its 64, with no thread of their own, and answers a client of its own at once.
TEST_F(StudioServer, ThousandsOfIdleConnectionsTakeNeitherThreadsNorRoom) {
  constexpr int kIdle = 1100;
  int go[2], ready[2], hold[2];
  ASSERT_EQ(0, ::pipe(go));
  ASSERT_EQ(0, ::pipe(ready));
  ASSERT_EQ(0, ::pipe(hold));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only calls that are safe after fork() in a process of several threads.
    ::close(go[1]);
    ::close(ready[0]);
    ::close(hold[1]);
    char byte;
    if (::read(go[0], &byte, 1) != 1) ::_exit(1);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < kIdle; ++i)
      ::connect(::socket(AF_INET, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&at), sizeof at);
    if (::write(ready[1], "r", 1) != 1) ::_exit(1);
    while (::read(hold[0], &byte, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(go[0]);
  ::close(ready[1]);
  ::close(hold[0]);
  rlimit saved{};
  ::getrlimit(RLIMIT_NOFILE, &saved);
  rlimit lower = saved;
  lower.rlim_cur = 1024;
  ::setrlimit(RLIMIT_NOFILE, &lower);
  ASSERT_EQ(1, ::write(go[1], "g", 1));
  pollfd p{ready[0], POLLIN, 0};
  ASSERT_EQ(1, ::poll(&p, 1, 30000));
  // Answered before the idle connections' 30 s were up: one of them made room for it.
  Raw client(port);
  ASSERT_TRUE(client.send(request("GET", "/api/state")));
  EXPECT_EQ(200, client.answer(false, 20s).status);
  EXPECT_LE(proc_status("Threads"), 16);
  EXPECT_LE(open_descriptors(), 64 + 32);
  ::close(hold[1]);
  ::close(go[1]);
  ::close(ready[0]);
  ::waitpid(child, nullptr, 0);
  ::setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(StudioServer, AtTheOpenFileLimitTheServerClosesAnIdleConnectionOrWaitsButNeverSpins) {
  ASSERT_NO_FATAL_FAILURE(
      one_served_and_closed(port, request("GET", "/api/state", "", "Connection: close\r\n")));
  {
    // Nothing idle to close: it waits, taking almost no time of the processor, and takes the
    // client once there are descriptors again.
    Raw client(port, false);
    NoFilesLeft none;
    none.take_the_rest();
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(client.send(request("GET", "/api/state")));
    const double cpu = cpu_seconds();
    const auto start = Clock::now();
    EXPECT_EQ(0, client.answer(false, 1s).status);
    EXPECT_LT(cpu_seconds() - cpu,
              0.3 * std::chrono::duration<double>(Clock::now() - start).count());
    none.release();
    EXPECT_EQ(200, client.answer(false, 60s).status);
  }
  {
    Raw idle(port);
    Raw client(port, false);
    // A round trip on another connection: the idle one is surely taken by now. This one has
    // shown a credential, and stays.
    Raw other(port);
    ASSERT_TRUE(other.send(request("GET", "/api/state")));
    ASSERT_EQ(200, other.answer().status);
    NoFilesLeft none;
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(client.send(request("GET", "/api/state")));
    EXPECT_EQ(200, client.answer(false, 60s).status);
    // Room was made by the idle one, or by the first block's, closing as its client left.
    ASSERT_TRUE(other.send(request("GET", "/api/state")));
    EXPECT_EQ(200, other.answer().status) << "the one that showed a credential stays";
  }
}

TEST_F(StudioServer, ARestartOnTheSamePortListensAtOnce) {
  {
    // The server ends this connection first, so its side waits in TIME_WAIT.
    Raw raw(port);
    ASSERT_TRUE(raw.send(request("GET", "/api/state", "", "Connection: close\r\n")));
    ASSERT_EQ(200, raw.answer().status);
    ASSERT_EQ(Raw::kClosed, raw.end());
  }
  server->stop();
  server = std::make_unique<studio::Server>(*handler);
  EXPECT_EQ(port, server->listen(port));
  server->start();
  Client client(port);
  EXPECT_EQ(200, client.send(http::verb::get, "/api/state").result_int());
}

TEST_F(StudioServer, StopEndsTheConnectionsThatWaitForTheirNextRequest) {
  Client idle(port);
  ASSERT_EQ(200, idle.send(http::verb::get, "/api/state").result_int());
  server->stop();  // returns only once no connection is left
  EXPECT_TRUE(idle.closed());
}

TEST_F(StudioServer, StopEndsAtOnceWhateverTheClientsDo) {
  // Every wait of the server's is a minute here: a stop that waited for any of them would take
  // that long, far past the bound below, however loaded the machine.
  studio::ServerLimits patient;
  patient.idle = patient.request = patient.linger = std::chrono::minutes(1);
  serve(patient);
  Raw idle(port), midway(port), lingering(port), deaf(port, true, 4096);
  ASSERT_TRUE(midway.send(request("POST", "/api/edit", kEdit).substr(0, 60)));
  ASSERT_TRUE(lingering.send(request("GET", "/api/nothing")));
  ASSERT_EQ(404, lingering.answer().status);
  std::string many;
  for (int i = 0; i < 400; ++i) many += request("GET", "/api/template");
  ASSERT_TRUE(deaf.send(many));
  std::this_thread::sleep_for(300ms);  // for the server to be stuck writing; not what is checked
  const auto start = Clock::now();
  server->stop();
  EXPECT_LT(Clock::now() - start, 20s);
  for (Raw* raw : {&idle, &midway, &lingering, &deaf}) EXPECT_NE(Raw::kOpen, raw->end(20s));
}

// This machine's files, where another program holds every file's exclusive lock until release():
// a save waits at the lock for as long as the test says, not for as long as its own wait.
class LockHeldElsewhere : public kit::FileSystem {
 public:
  explicit LockHeldElsewhere(kit::FileSystem& files) : files_(files) {}
  void release() {
    std::lock_guard<std::mutex> hold(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  // Until a save waits at the lock.
  void wait_for_a_waiter() {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [&] { return waiters_ > 0; });
  }

  std::unique_ptr<kit::File> open_existing(const char* name, kit::Access access) override {
    return wrap(files_.open_existing(name, access));
  }
  bool busy() const override { return files_.busy(); }
  std::unique_ptr<kit::File> open_waiting(const char* name, kit::Access access,
                                          double seconds) override {
    return wrap(files_.open_waiting(name, access, seconds));
  }
  kit::WriteResult write_file(const char* name, const std::string& bytes, kit::Replace replace,
                              const char* like) override {
    return files_.write_file(name, bytes, replace, like);
  }
  bool remove(const char* name) override { return files_.remove(name); }
  bool status(const char* name, kit::FileStatus& status) override {
    return files_.status(name, status);
  }
  bool make_folders(const char* name) override { return files_.make_folders(name); }
  std::string error() const override { return files_.error(); }

 private:
  class Gated : public kit::File {
   public:
    Gated(std::unique_ptr<kit::File> file, LockHeldElsewhere& owner)
        : file_(std::move(file)), owner_(owner) {}
    bool seek(uint32_t offset) override { return file_->seek(offset); }
    bool read(void* buffer, uint32_t size, uint32_t* done) override {
      return file_->read(buffer, size, done);
    }
    bool write(const void* data, uint32_t size, uint32_t* done) override {
      return file_->write(data, size, done);
    }
    int64_t length() override { return file_->length(); }
    bool close() override { return file_->close(); }
    bool lock(kit::LockKind kind, double seconds) override {
      if (kind == kit::LockKind::kExclusive) {
        std::unique_lock<std::mutex> hold(owner_.mutex_);
        ++owner_.waiters_;
        owner_.changed_.notify_all();
        owner_.changed_.wait(hold, [&] { return !owner_.held_; });
      }
      return file_->lock(kind, seconds);
    }
    bool flush() override { return file_->flush(); }
    bool identify(kit::FileId& id) override { return file_->identify(id); }
    std::string error() const override { return file_->error(); }

   private:
    std::unique_ptr<kit::File> file_;
    LockHeldElsewhere& owner_;
  };
  std::unique_ptr<kit::File> wrap(std::unique_ptr<kit::File> file) {
    return file ? std::make_unique<Gated>(std::move(file), *this) : nullptr;
  }

  kit::FileSystem& files_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = true;
  int waiters_ = 0;
};

// A save that waits for another program's lock holds up no request of other clients: every edit
// is answered while the save still waits, however long the edits take.
TEST(StudioServerOnDisk, ASaveWaitingForTheFilesLockHoldsUpNoOtherRequest) {
  test_files::TempDir dir;
  const std::string path = dir.file("tizal.1");
  {
    std::ofstream out(path, std::ios::binary);
    out << table::game_file_bytes(table::demo_table());
  }
  platform::Files disk;
  LockHeldElsewhere files(disk);
  studio::Session session(files, path, false);
  studio::Handler handler(session, studio::PageTemplate{table::builtin_template(), true, ""},
                          kToken, studio::page_assets());
  studio::Server server(handler);
  const int port = server.listen(0);
  handler.set_port(port);
  server.start();
  auto request = [&](const std::string& target, const std::string& body) {
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nAuthorization: Bearer " + kToken +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  };

  Raw saving(port);
  ASSERT_TRUE(saving.send(request("/api/save", "{}")));
  files.wait_for_a_waiter();
  std::vector<std::thread> clients;
  std::atomic<int> unanswered{0};
  for (int c = 0; c < 8; ++c)
    clients.emplace_back([&, c] {
      Raw raw(port);
      for (int n = 0; n < 20; ++n) {
        const std::string edit = R"({"edits":[{"team":)" + std::to_string(c + 1) +
                                 R"(,"slot":"hair","red":)" + std::to_string(n) +
                                 R"(,"green":1,"blue":1}]})";
        // A server that held the edits behind the save would answer none before release().
        if (!raw.send(request("/api/edit", edit), 60s) || raw.answer(false, 60s).status != 200)
          ++unanswered;
      }
    });
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(0, unanswered.load());
  EXPECT_EQ(0, saving.answer(false, 10ms).status) << "the save went through a held lock";
  files.release();
  EXPECT_EQ(200, saving.answer(false, 60s).status);
  server.stop();
}

TEST_F(StudioServer, EightClientsEditingBesideAThousandIdleConnectionsLoseNoEdit) {
  constexpr int kClients = 8, kEdits = 2000;
  // The idle connections need a descriptor each on this side.
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  const int idle_count = int(std::min<rlim_t>(1000, limit.rlim_cur - 200));
  if (idle_count < 1000)
    std::cout << "The hard limit of open files, " << limit.rlim_max << ", holds only " << idle_count
              << " idle connections\n";

  // Client c owns the slots whose number is c modulo 8, and sets them one after the other, round
  // and round: no slot is another client's.
  constexpr int kCells = kit::kTeamCount * kit::kSlotCount;
  auto cell_of = [](int client, int n) {
    const int owned = (kCells - client + kClients - 1) / kClients;
    return client + kClients * (n % owned);
  };
  auto value = [](int client, int n) { return kit::Components(n % 32, client, (n / 32) % 32); };
  std::vector<std::thread> clients;
  std::vector<int> failures(kClients, 0);
  std::atomic<int> started{0};
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      Client client(port);
      if (client.send(http::verb::get, "/api/state").result_int() != 200) ++failures[c];
      ++started;
      for (int n = 0; n < kEdits; ++n) {
        const int cell = cell_of(c, n);
        const kit::Components colour = value(c, n);
        const nlohmann::json body = {{"edits",
                                      {{{"team", cell / kit::kSlotCount + 1},
                                        {"slot", kit::kSlots[cell % kit::kSlotCount].name},
                                        {"red", colour.red},
                                        {"green", colour.green},
                                        {"blue", colour.blue}}}}};
        if (client.send(http::verb::post, "/api/edit", body.dump()).result_int() != 200)
          ++failures[c];
      }
    });
  }
  // While they edit, the idle connections come, and stay open on this side.
  std::vector<std::unique_ptr<Raw>> idle;
  while (started < kClients) std::this_thread::yield();
  for (int i = 0; i < idle_count; ++i) idle.push_back(std::make_unique<Raw>(port));
  EXPECT_LE(proc_status("Threads"), 1 + kClients + 16) << "none for an idle connection";
  for (std::thread& t : clients) t.join();
  for (int c = 0; c < kClients; ++c) EXPECT_EQ(0, failures[c]) << "client " << c;
  // The last edit of each slot is what the table holds.
  std::vector<int> last(kCells, -1);
  std::vector<uint16_t> want(last.size());
  for (int c = 0; c < kClients; ++c)
    for (int n = 0; n < kEdits; ++n) {
      const int cell = cell_of(c, n);
      want[cell] = kit::encode_word(value(c, n));
      last[cell] = n;
    }
  Client client(port);
  ASSERT_EQ(200, client.send(http::verb::post, "/api/save", "{}").result_int());
  kit::TeamTable on_disk{};
  ASSERT_EQ(1, editor::LoadFile2(files, "tizal.1", on_disk));
  for (size_t cell = 0; cell < last.size(); ++cell) {
    if (last[cell] < 0) continue;
    const int team = int(cell) / kit::kSlotCount + 1, slot = int(cell) % kit::kSlotCount;
    ASSERT_EQ(want[cell], kit::slot_word(session->working(), team, slot)) << team << " " << slot;
    ASSERT_EQ(want[cell], kit::slot_word(on_disk, team, slot)) << team << " " << slot;
  }
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Sanitizers keep memory of their own: the bound is the plain build's.
  EXPECT_LT(proc_status("VmHWM"), 64 * 1024) << "kB at most";
#endif
}

}  // namespace
