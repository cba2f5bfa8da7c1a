// A strict JSON reader (RFC 8259) that hands what it reads to a handler as it goes, with the
// events nlohmann's SAX parser gives, in the same order, and a syntax fault at the same place: the
// pack reader words its faults from that place, so the words stay the same whichever reads.
// It reads the text in place, with no allocation but for a string's own bytes.
//
// The handler's events are nlohmann's: null(), boolean(bool), number_integer(int64_t),
// number_unsigned(uint64_t), number_float(double, const std::string& written),
// string(std::string&), key(std::string&), start_object(size_t), end_object(), start_array(size_t),
// end_array() and parse_error(size_t position, std::string_view token, const JsonFault&). Each
// returns whether to read on. A fault's position counts the bytes read up to and with the one
// that is wrong: one past the end when the text ends too soon.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace table {

struct JsonFault {
  enum class Kind {
    kSyntax,
    kNumberOverflow,  // a number too large for a double
  };
  Kind kind;
};

class JsonScanner {
 public:
  explicit JsonScanner(std::string_view text) : text_(text) {}

  // Reads the text as one JSON value and nothing after it but white space. False when it is not
  // one, or when the handler stopped the reading.
  template <class Handler>
  bool scan(Handler& handler);

  // The token of the event at hand, from its first byte to past its last.
  size_t token_begin() const { return begin_; }
  size_t token_end() const { return end_; }
  // Past the last byte of the last token an event was given for; 0 before the first event.
  size_t last_event_end() const { return event_end_; }

 private:
  enum class Token : uint8_t {
    kBeginObject,
    kEndObject,
    kBeginArray,
    kEndArray,
    kNameSeparator,
    kValueSeparator,
    kTrue,
    kFalse,
    kNull,
    kString,
    kUnsigned,
    kInteger,
    kFloat,
    kEnd,
    kFault,
  };

  Token first();
  Token next();
  Token literal(const char* word, size_t length, Token token);
  Token string();
  Token number();
  // A fault on reading byte `at` (the end, when past it).
  Token fault_at(size_t at);

  template <class Handler>
  bool fail(Handler& handler, JsonFault::Kind kind = JsonFault::Kind::kSyntax) {
    const size_t end = end_ < text_.size() ? end_ : text_.size();
    return handler.parse_error(end_, text_.substr(begin_, end - begin_), JsonFault{kind});
  }
  void event() { event_end_ = end_; }
  template <class Handler>
  bool scalar(Handler& handler, Token token);

  std::string_view text_;
  size_t at_ = 0;     // the next byte to read
  size_t begin_ = 0;  // the token last read
  size_t end_ = 0;
  size_t event_end_ = 0;
  std::string string_;   // the last string's value
  std::string written_;  // the last fraction as the text writes it
  uint64_t unsigned_ = 0;
  int64_t integer_ = 0;
  double float_ = 0;
  std::vector<bool> in_array_;  // for each container open, whether it is an array
};

template <class Handler>
bool JsonScanner::scalar(Handler& h, Token token) {
  event();
  switch (token) {
    case Token::kTrue:
      return h.boolean(true);
    case Token::kFalse:
      return h.boolean(false);
    case Token::kNull:
      return h.null();
    case Token::kString:
      return h.string(string_);
    case Token::kUnsigned:
      return h.number_unsigned(unsigned_);
    case Token::kInteger:
      return h.number_integer(integer_);
    default:
      return h.number_float(float_, written_);
  }
}

// The states and their order are nlohmann's, so that the same events come before a fault.
template <class Handler>
bool JsonScanner::scan(Handler& h) {
  in_array_.clear();
  Token token = first();
  bool value_done = false;  // a container just closed: what may follow it is next
  for (;;) {
    if (!value_done) {
      switch (token) {
        case Token::kBeginObject:
          event();
          if (!h.start_object(size_t(-1))) return false;
          token = next();
          if (token == Token::kEndObject) {
            event();
            if (!h.end_object()) return false;
            break;
          }
          if (token != Token::kString) return fail(h);
          event();
          if (!h.key(string_)) return false;
          if (next() != Token::kNameSeparator) return fail(h);
          in_array_.push_back(false);
          token = next();
          continue;
        case Token::kBeginArray:
          event();
          if (!h.start_array(size_t(-1))) return false;
          token = next();
          if (token == Token::kEndArray) {
            event();
            if (!h.end_array()) return false;
            break;
          }
          in_array_.push_back(true);
          continue;
        case Token::kFloat:
          if (!std::isfinite(float_)) return fail(h, JsonFault::Kind::kNumberOverflow);
          if (!scalar(h, token)) return false;
          break;
        case Token::kTrue:
        case Token::kFalse:
        case Token::kNull:
        case Token::kString:
        case Token::kUnsigned:
        case Token::kInteger:
          if (!scalar(h, token)) return false;
          break;
        default:
          return fail(h);
      }
    } else {
      value_done = false;
    }
    if (in_array_.empty()) break;
    token = next();
    if (in_array_.back()) {
      if (token == Token::kValueSeparator) {
        token = next();
        continue;
      }
      if (token != Token::kEndArray) return fail(h);
      event();
      if (!h.end_array()) return false;
    } else {
      if (token == Token::kValueSeparator) {
        if (next() != Token::kString) return fail(h);
        event();
        if (!h.key(string_)) return false;
        if (next() != Token::kNameSeparator) return fail(h);
        token = next();
        continue;
      }
      if (token != Token::kEndObject) return fail(h);
      event();
      if (!h.end_object()) return false;
    }
    in_array_.pop_back();
    value_done = true;
  }
  if (next() != Token::kEnd) return fail(h);
  return true;
}

}  // namespace table
