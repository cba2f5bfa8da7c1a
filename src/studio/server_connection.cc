// A connection of the studio's server: its reads, its answers and its deadlines, each step under
// the connection's lock (server_impl.h).
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <exception>
#include <string>

#include "studio/server_impl.h"

namespace studio {
namespace {

constexpr size_t kReadSize = 16 * 1024;

}  // namespace

template <typename Step>
void Server::Impl::Connection::step(Step&& what) {
  std::unique_lock<std::mutex> lock(mutex_);
  guarded(what);
  while (phase_ == Phase::kHandling && !answering_) {
    answering_ = true;
    lock.unlock();
    Response response;
    try {
      response = server_.handler.answer(http_.request(), http_.admitted());
    } catch (const std::exception& e) {
      response = refusal(500, std::string("the studio failed to answer: ") + e.what());
    }
    lock.lock();
    answering_ = false;
    if (phase_ != Phase::kHandling) return;  // closed meanwhile
    guarded([&] { go(http_.answer(response)); });
  }
}

template <typename Step>
void Server::Impl::Connection::guarded(Step&& what) {
  try {
    what();
  } catch (const std::exception& e) {
    log_line(std::string("a connection is closed after a failure: ") + e.what());
    close();
  }
}

Server::Impl::Connection::Connection(Server::Impl& server, tcp::socket socket)
    : server_(server),
      socket_(std::move(socket)),
      timer_(server.io),
      http_(server.handler),
      buffer_(kReadSize) {}

void Server::Impl::Connection::judge() {
  // Judged on a whole request or an end already, or with something to send first: what comes
  // next is start()'s to read.
  if (judged_failed_ ||
      (judged_ && (*judged_ != HttpCodec::Step::kRead || !http_.output().empty())))
    return;
  error_code error;
  socket_.non_blocking(true, error);  // for this read and for send()
  const size_t size = socket_.read_some(asio::buffer(buffer_), error);
  if (error == asio::error::would_block || error == asio::error::try_again) return;
  if (error == asio::error::eof)
    judged_ = http_.receive_end();
  else if (error)
    judged_failed_ = true;
  else
    judged_ = http_.receive(std::string_view(buffer_.data(), size));
}

void Server::Impl::Connection::start() {
  asio::post(server_.io, [self = shared_from_this()] {
    self->step([&] {
      if (self->phase_ == Phase::kClosed) return;
      if (self->evicted_ || self->judged_failed_) return self->close();
      if (!self->judged_) return self->read();
      self->stand(Standing::kBusy);
      self->go(*self->judged_);
    });
  });
}

void Server::Impl::Connection::close_later() {
  asio::post(server_.io, [self = shared_from_this()] { self->step([&] { self->close(); }); });
}

void Server::Impl::Connection::list(std::list<std::shared_ptr<Connection>>::iterator at) {
  listed_at_ = at;
  listed_ = true;
  server_.seating.take(*this);
  if (http_.credential_shown()) server_.seating.trust(*this);
  // What has come of a request is being read or answered until start() says otherwise.
  if (judged_ || judged_failed_) server_.seating.stand(*this, Standing::kBusy);
}

bool Server::Impl::Connection::unread() {
  error_code error;
  return socket_.available(error) != 0 || error;
}

void Server::Impl::Connection::evict_locked() {
  evicted_ = true;
  close_later();
  server_.seating.leave(*this);
  if (listed_) server_.connections.erase(listed_at_);
  listed_ = false;
}

void Server::Impl::Connection::close() {
  if (phase_ == Phase::kClosed) return;
  const std::shared_ptr<Connection> keep = shared_from_this();
  phase_ = Phase::kClosed;
  {
    std::lock_guard<std::mutex> lock(server_.mutex);
    server_.seating.leave(*this);
    if (listed_) {
      server_.connections.erase(listed_at_);
      listed_ = false;
    }
    if (server_.connections.empty()) server_.none_left.notify_all();
  }
  error_code ignored;
  // Under Wine a write to a client that reads nothing outlives the socket's closing unless it
  // is cancelled first, and the threads could not end.
  socket_.cancel(ignored);
  socket_.close(ignored);
  timer_.cancel();
  server_.room_may_have_come();
}

void Server::Impl::Connection::read() {
  phase_ = Phase::kReading;
  const bool idle = http_.idle();
  if (idle) {
    timing_request_ = false;
    arm(Clock::now() + server_.limits.idle);
  } else {
    if (!timing_request_) {
      request_deadline_ = Clock::now() + server_.limits.request;
      header_deadline_ = Clock::now() + server_.limits.header;
    }
    timing_request_ = true;
    // A header section has a deadline of its own: a client that sends one slowly is not waited
    // for as long as one that sends a large body.
    arm(http_.reading_header() ? std::min(header_deadline_, request_deadline_) : request_deadline_);
  }
  socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this(), round = ++read_round_](
                                                     const error_code& error, size_t size) {
    self->step([&] {
      if (self->phase_ == Phase::kReading && round == self->read_round_) self->on_read(error, size);
    });
  });
  // Only now, with the read under way: its end waits for this step's lock.
  stand(idle ? Standing::kWaiting : Standing::kInRequest);
}

void Server::Impl::Connection::on_read(const error_code& error, size_t size) {
  stand(Standing::kBusy);
  if (evicted_) return close();
  if (error == asio::error::eof) return go(http_.receive_end());
  if (error) return close();
  const HttpCodec::Step next = http_.receive(std::string_view(buffer_.data(), size));
  if (http_.credential_shown() && !trusted) {
    std::lock_guard<std::mutex> lock(server_.mutex);
    server_.seating.trust(*this);
  }
  go(next);
}

void Server::Impl::Connection::go(HttpCodec::Step step) {
  if (!http_.output().empty()) return send(step);
  switch (step) {
    case HttpCodec::Step::kRead:
      return read();
    case HttpCodec::Step::kHandle:
      // step() answers it once this step is done.
      phase_ = Phase::kHandling;
      timing_request_ = false;
      return disarm();
    case HttpCodec::Step::kClose:
      return linger();
  }
}

void Server::Impl::Connection::send(HttpCodec::Step then) {
  phase_ = Phase::kWriting;
  sending_ = std::move(http_.output());
  http_.output().clear();
  // Most answers fit in what the socket holds: written at once, they need no wait.
  size_t sent = 0;
  error_code error;
  while (sent < sending_.size() && !error)
    sent += socket_.write_some(asio::buffer(sending_.data() + sent, sending_.size() - sent), error);
  if (error && error != asio::error::would_block) return close();
  if (sent == sending_.size()) {
    sending_.clear();
    return go(then);
  }
  // A client that takes no answer is not waited for.
  arm(Clock::now() + server_.limits.request);
  asio::async_write(socket_, asio::buffer(sending_.data() + sent, sending_.size() - sent),
                    [self = shared_from_this(), then](const error_code& error, size_t) {
                      self->step([&] {
                        if (self->phase_ != Phase::kWriting) return;
                        if (error) return self->close();
                        self->sending_.clear();
                        self->go(then);
                      });
                    });
}

void Server::Impl::Connection::linger() {
  phase_ = Phase::kLingering;
  error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_send, ignored);
  arm(Clock::now() + server_.limits.linger);
  drain();
  stand(Standing::kClosing);
}

void Server::Impl::Connection::drain() {
  socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this(), round = ++read_round_](
                                                     const error_code& error, size_t size) {
    self->step([&] {
      if (self->phase_ != Phase::kLingering || round != self->read_round_) return;
      self->drained_ += size;
      if (error || self->drained_ >= self->server_.limits.linger_bytes) return self->close();
      self->drain();
    });
  });
}

void Server::Impl::Connection::arm(Clock::time_point at) {
  deadline_ = at;
  if (waiting_until_ && *waiting_until_ <= at) return;
  wait_until(at);
}

void Server::Impl::Connection::wait_until(Clock::time_point at) {
  waiting_until_ = at;
  timer_.expires_at(at);
  timer_.async_wait([self = shared_from_this(), round = ++timer_round_](const error_code& error) {
    if (error) return;  // cancelled: a sooner wait or the end took over
    self->step([&] {
      if (round != self->timer_round_) return;
      self->waiting_until_.reset();
      if (self->deadline_ == Clock::time_point::max()) return;
      if (Clock::now() < self->deadline_) return self->wait_until(self->deadline_);
      self->on_deadline();
    });
  });
}

void Server::Impl::Connection::on_deadline() {
  switch (phase_) {
    case Phase::kReading: {
      stand(Standing::kBusy);
      if (http_.idle()) return close();
      // The read under way is left to end on its own: its answer is ignored.
      ++read_round_;
      error_code ignored;
      socket_.cancel(ignored);
      return go(http_.time_out());
    }
    case Phase::kWriting:
    case Phase::kLingering:
      return close();
    case Phase::kHandling:
    case Phase::kClosed:
      return;
  }
}

void Server::Impl::Connection::stand(Standing standing) {
  {
    std::lock_guard<std::mutex> lock(server_.mutex);
    server_.seating.stand(*this, standing);
  }
  if (standing != Standing::kBusy) server_.room_may_have_come();
}

}  // namespace studio
