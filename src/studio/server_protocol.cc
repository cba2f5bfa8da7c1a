#include "studio/server_protocol.h"

#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "formats/text.h"

namespace studio {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using Parser = http::request_parser<http::string_body>;

// The transfer codings of RFC 9112 §7 and the IANA registry that a client may name; this server
// takes only chunked.
bool known_coding(const std::string& coding) {
  for (const char* known : {"chunked", "gzip", "x-gzip", "deflate", "compress", "x-compress"})
    if (coding == known) return true;
  return false;
}

// The codings of a Transfer-Encoding value, in lower case, without their parameters.
std::vector<std::string> codings_of(const std::string& value) {
  std::vector<std::string> codings;
  size_t start = 0;
  while (start <= value.size()) {
    const size_t end = std::min(value.find(',', start), value.size());
    std::string coding = value.substr(start, end - start);
    coding = coding.substr(0, coding.find(';'));
    const size_t first = coding.find_first_not_of(" \t");
    const size_t last = coding.find_last_not_of(" \t");
    if (first != std::string::npos)
      codings.push_back(ascii_lower(coding.substr(first, last - first + 1)));
    start = end + 1;
  }
  return codings;
}

// Whether `bytes`, framing of a chunked body (a chunk's size line, or the last chunk and the
// trailer section) still waiting for its end, holds a line end that is not CRLF: Beast would
// wait for a CRLF that never comes.
bool bare_line_end(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return true;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] != '\n') return true;
  }
  return false;
}

bool token_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Fields the transport writes itself, for the message's framing: the handler's are dropped.
bool framing_field(const std::string& lower_name) {
  return lower_name == "content-length" || lower_name == "transfer-encoding" ||
         lower_name == "connection" || lower_name == "date" || lower_name == "keep-alive";
}

}  // namespace

std::string http_date(long long seconds) {
  // Days from 1970-01-01 to a civil date, after H. Hinnant's "chrono-compatible low-level date
  // algorithms", so that no C library's time zone or thread safety comes in.
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const int weekday = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int day = int(doy - (153 * mp + 2) / 5 + 1);
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04lld %02lld:%02lld:%02lld GMT", kDays[weekday],
                day, kMonths[month - 1], year, rest / 3600, rest / 60 % 60, rest % 60);
  return text;
}

struct HttpCodec::Impl {
  explicit Impl(const Handler& h) : handler(h) {}

  const Handler& handler;
  Step step = Step::kRead;
  std::string pending;  // received, not yet parsed
  std::string output;
  std::optional<Parser> parser;  // the request being read; none between requests
  bool admitted = false;         // its header section is through admit_headers()
  Admitted admission;            // and what it was let in to, with how much body it may have
  Request request;
  bool head = false;
  bool keep_alive = true;
  bool close_after = false;  // its framing asks for the connection to end after the answer
  bool credential_shown = false;

  void write(const Response& response, bool close) {
    const int status = response.status >= 100 && response.status <= 999 ? response.status : 500;
    std::string reason(http::obsolete_reason(http::int_to_status(unsigned(status))));
    if (reason == "<unknown-status>") reason.clear();
    output += "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    output += "Date: " + http_date(std::chrono::duration_cast<std::chrono::seconds>(now).count()) +
              "\r\n";
    for (const auto& [name, value] : response.headers) {
      if (name.empty() || framing_field(ascii_lower(name))) continue;
      bool token = true;
      for (char c : name) token = token && token_character(c);
      if (!token) continue;
      // A value with a line break would end the header section early: none goes out whole.
      std::string safe = value;
      for (char& c : safe)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
      output += name + ": " + safe + "\r\n";
    }
    output += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    if (close)
      output += "Connection: close\r\n";
    else if (parser && parser->get().version() == 10)
      output += "Connection: keep-alive\r\n";
    output += "\r\n";
    if (!(response.head || head)) output += response.body;
  }

  // Ends the connection with a refusal of the transport's own.
  Step refuse(int status, const std::string& reason) { return refuse(refusal(status, reason)); }
  Step refuse(const Response& response) {
    write(response, true);
    parser.reset();
    pending.clear();
    return step = Step::kClose;
  }

  Step parse_error(const beast::error_code& error) {
    if (error == http::error::header_limit)
      return refuse(431, "the header section is over " + std::to_string(kHeaderLimit) + " bytes");
    if (error == http::error::body_limit) return refuse(body_over_limit(admission.body_limit));
    return refuse(400, "the request is not HTTP/1.1 as RFC 9112 has it: " + error.message());
  }

  // The header section is whole: the request as the handler sees it, its framing, and its
  // admission.
  Step take_header() {
    const http::request<http::string_body>& message = parser->get();
    request = Request{};
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
      const std::string name = ascii_lower(std::string(field.name_string()));
      const std::string value(field.value());
      auto [at, fresh] = request.headers.emplace(name, value);
      if (!fresh) at->second += (name == "cookie" ? "; " : ", ") + value;
    }
    head = request.method == "HEAD";
    keep_alive = parser->keep_alive();
    admitted = true;
    auto coding = request.headers.find("transfer-encoding");
    if (coding != request.headers.end()) {
      // RFC 9112 §6.1 and §6.3: a body whose length cannot be told for sure ends the connection.
      close_after = true;
      if (message.version() < 11)
        return refuse(400, "an HTTP/1.0 request has no Transfer-Encoding");
      const std::vector<std::string> codings = codings_of(coding->second);
      for (const std::string& c : codings)
        if (!known_coding(c))
          return refuse(501, "the transfer coding \"" + formats::echoed(c) + "\" is unknown");
      if (!parser->chunked())
        return refuse(400, "the last transfer coding of a request must be chunked, once");
      if (codings.size() != 1)
        return refuse(501, "this server takes no transfer coding but chunked");
    }
    if (std::optional<Response> refused = handler.admit_headers(request, admission))
      return refuse(*refused);
    credential_shown = credential_shown || admission.credential;
    const size_t body_limit = admission.body_limit;
    const boost::optional<std::uint64_t> length = parser->content_length();
    if (length && *length > body_limit) return refuse(body_over_limit(body_limit));
    parser->body_limit(body_limit);
    parser->eager(true);
    // RFC 9110 §10.1.1: a client that waits to be told to send its body is told so.
    auto expect = request.headers.find("expect");
    if (expect != request.headers.end() && ascii_lower(expect->second) == "100-continue" &&
        message.version() >= 11 && pending.empty() &&
        ((length && *length > 0) || parser->chunked()))
      output += "HTTP/1.1 100 Continue\r\n\r\n";
    return Step::kRead;
  }

  Step advance() {
    while (step == Step::kRead) {
      if (!parser) {
        // RFC 9112 §2.2: empty lines before a request are ignored.
        size_t skip = 0;
        while (pending.compare(skip, 2, "\r\n") == 0) skip += 2;
        pending.erase(0, skip);
        if (pending.empty() || pending == "\r") return step;
        parser.emplace();
        parser->header_limit(std::uint32_t(kHeaderLimit));
        parser->body_limit(boost::none);  // set once admit_headers() has said
        admitted = false;
        close_after = false;
        head = false;
      }
      if (parser->is_header_done() && !admitted) {
        if (take_header() != Step::kRead) return step;
        continue;
      }
      if (parser->is_done()) {
        request.body = std::move(parser->get().body());
        return step = Step::kHandle;
      }
      if (pending.empty()) return step;
      beast::error_code error;
      const size_t used = parser->put(boost::asio::buffer(pending), error);
      pending.erase(0, used);
      if (error && error != http::error::need_more) return parse_error(error);
      if (used == 0) {
        // Beast waits for the end of a chunk's size line, or of the trailer section, in what
        // is left.
        if (parser->is_header_done() && parser->chunked()) {
          if (bare_line_end(pending))
            return refuse(400, "a line of the chunked body does not end in CRLF");
          if (pending.size() > kHeaderLimit)
            return refuse(400, "a chunk's size line or the trailer section is over " +
                                   std::to_string(kHeaderLimit) + " bytes");
        }
        return step;
      }
    }
    return step;
  }
};

HttpCodec::HttpCodec(const Handler& handler) : impl_(std::make_unique<Impl>(handler)) {}

HttpCodec::~HttpCodec() = default;

HttpCodec::Step HttpCodec::receive(std::string_view bytes) {
  impl_->pending.append(bytes.data(), bytes.size());
  return impl_->advance();
}

HttpCodec::Step HttpCodec::receive_end() {
  if (impl_->step != Step::kRead) return impl_->step;
  if (impl_->parser || !impl_->pending.empty())
    return impl_->refuse(400, "the request ends before its end");
  return impl_->step = Step::kClose;
}

HttpCodec::Step HttpCodec::answer(const Response& response) {
  Impl& x = *impl_;
  const bool close = x.close_after || !x.keep_alive || response.status >= 400;
  x.write(response, close);
  x.parser.reset();
  if (close) {
    x.pending.clear();
    return x.step = Step::kClose;
  }
  x.step = Step::kRead;
  return x.advance();
}

HttpCodec::Step HttpCodec::time_out() {
  if (impl_->step != Step::kRead) return impl_->step;
  if (!idle()) return impl_->refuse(408, "the request did not come whole in time");
  return impl_->step = Step::kClose;
}

const Request& HttpCodec::request() const { return impl_->request; }

const Admitted& HttpCodec::admitted() const { return impl_->admission; }

std::string& HttpCodec::output() { return impl_->output; }

bool HttpCodec::idle() const {
  return impl_->step == Step::kRead && !impl_->parser && impl_->pending.empty();
}

bool HttpCodec::reading_header() const {
  const Impl& x = *impl_;
  if (x.step != Step::kRead) return false;
  return x.parser ? !x.parser->is_header_done() : !x.pending.empty();
}

bool HttpCodec::credential_shown() const { return impl_->credential_shown; }

std::string serve_bytes(Handler& handler, std::string_view input, size_t piece) {
  HttpCodec http(handler);
  std::string sent;
  HttpCodec::Step step = HttpCodec::Step::kRead;
  size_t at = 0;
  while (step != HttpCodec::Step::kClose) {
    if (step == HttpCodec::Step::kHandle) {
      step = http.answer(handler.answer(http.request(), http.admitted()));
    } else if (at < input.size()) {
      const size_t n = std::min(piece == 0 ? 1 : piece, input.size() - at);
      step = http.receive(input.substr(at, n));
      at += n;
    } else {
      step = http.receive_end();
    }
    sent += http.output();
    http.output().clear();
  }
  return sent;
}

}  // namespace studio
