// A strict JSON reader (RFC 8259) that hands what it reads to a handler as it goes, with the
// events nlohmann's SAX parser gives, in the same order, and a syntax fault at the same place: the
// pack reader words its faults from that place, so the words stay the same whichever reads.
// It reads the text in place, with no allocation but for a string's own bytes.
//
// The handler's events are nlohmann's: null(), boolean(bool), number_integer(int64_t),
// number_unsigned(uint64_t), number_float(double, const std::string& written),
// string(std::string&), key(std::string&), start_object(size_t), end_object(), start_array(size_t),
// end_array() and parse_error(size_t position, std::string_view token, const JsonFault&). Each
// returns whether to read on. A handler whose string() and key() take a std::string_view is given
// views instead, of the text itself where the string has no escape, and no string is made. A
// fault's position counts the bytes read up to and with the one that is wrong: one past the end
// when the text ends too soon.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace formats {

namespace json_scan {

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

// What each byte is to the reader, looked up once per byte: the token it is on its own or the
// kind of token it opens (the low bits), and whether it is white space or stands for itself
// inside a string.
enum : uint8_t {
  kTokenBits = 0x1F,
  kOpensString = 0x1D,
  kDigit = 0x1E,
  kNoToken = kTokenBits,
  kSpace = 0x20,
  kPlain = 0x40,     // not a quote, a backslash, a control character or a byte of UTF-8
  kFraction = 0x80,  // goes on from a number's digits: '.', 'e' or 'E'
};

constexpr std::array<uint8_t, 256> byte_classes() {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = kNoToken | (c >= 0x20 && c < 0x80 ? kPlain : 0);
  table['"'] = kOpensString;
  table['\\'] = kNoToken;
  for (char c = '0'; c <= '9'; ++c) table[uint8_t(c)] = kDigit | kPlain;
  for (char c : {' ', '\t', '\n', '\r'}) table[uint8_t(c)] |= kSpace;
  for (char c : {'.', 'e', 'E'}) table[uint8_t(c)] |= kFraction;
  const std::pair<char, Token> singles[] = {
      {'{', Token::kBeginObject}, {'}', Token::kEndObject},     {'[', Token::kBeginArray},
      {']', Token::kEndArray},    {':', Token::kNameSeparator}, {',', Token::kValueSeparator},
      {'\0', Token::kEnd},  // the end of the text; nlohmann takes a NUL in it for one too
  };
  for (const auto& [c, token] : singles)
    table[uint8_t(c)] = uint8_t((table[uint8_t(c)] & ~kTokenBits) | uint8_t(token));
  return table;
}
inline constexpr std::array<uint8_t, 256> kBytes = byte_classes();

}  // namespace json_scan

struct JsonFault {
  enum class Kind {
    kSyntax,
    kNumberOverflow,  // a number too large for a double
  };
  Kind kind;
};

class JsonScanner {
 public:
  // The text's terminator is read as a sentinel: no token goes on past it.
  explicit JsonScanner(const std::string& text) : text_(text) {}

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
  using Token = json_scan::Token;

  Token first();
  Token next();
  Token other_token();  // a token of more than one byte, the end or a fault
  Token literal(const char* word, size_t length, Token token);
  // The rest of a string from byte i, its value so far in string_.
  Token string(size_t i);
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
  template <class Handler>
  bool key(Handler& handler);
  // The last string's value as a std::string, made when a handler asks for one.
  std::string& string_value() {
    if (string_view_.data() != string_.data()) string_.assign(string_view_);
    return string_;
  }

  std::string_view text_;
  size_t at_ = 0;     // the next byte to read
  size_t begin_ = 0;  // the token last read
  size_t end_ = 0;
  size_t event_end_ = 0;
  std::string string_;            // the value of the last string that had escapes
  std::string_view string_view_;  // the last string's value: in the text or in string_
  std::string written_;           // the last fraction as the text writes it
  uint64_t unsigned_ = 0;
  int64_t integer_ = 0;
  double float_ = 0;
  std::vector<uint8_t> in_array_;  // for each container open, whether it is an array
};

inline JsonScanner::Token JsonScanner::next() {
  const char* const s = text_.data();
  size_t at = at_;
  uint8_t byte = json_scan::kBytes[uint8_t(s[at])];
  while (byte & json_scan::kSpace) byte = json_scan::kBytes[uint8_t(s[++at])];
  begin_ = at;
  at_ = at;
  const uint8_t kind = byte & json_scan::kTokenBits;
  if (kind < json_scan::kOpensString) {
    // The text's terminator is read as a byte of its own, as nlohmann reads the end.
    at_ = end_ = at + 1;
    return Token(kind);
  }
  if (kind == json_scan::kOpensString) {
    // Most strings are plain bytes to their closing quote: taken whole.
    size_t i = at + 1;
    while (json_scan::kBytes[uint8_t(s[i])] & json_scan::kPlain) ++i;
    if (s[i] == '"') {
      string_view_ = std::string_view(s + at + 1, i - at - 1);
      at_ = end_ = i + 1;
      return Token::kString;
    }
  } else if (kind == json_scan::kDigit) {
    // A whole number of fewer than 20 digits, which fits; any other is read by number().
    size_t i = at + 1;
    uint64_t value = uint64_t(s[at] - '0');
    if (value != 0)
      while (json_scan::kBytes[uint8_t(s[i])] == (json_scan::kDigit | json_scan::kPlain))
        value = value * 10 + uint64_t(s[i++] - '0');
    if (!(json_scan::kBytes[uint8_t(s[i])] & json_scan::kFraction) && i - at < 20) {
      unsigned_ = value;
      at_ = end_ = i;
      return Token::kUnsigned;
    }
  }
  return other_token();
}

template <class Handler, class = void>
struct TakesViews : std::false_type {};
template <class Handler>
struct TakesViews<Handler, std::void_t<decltype(std::declval<Handler&>().key(std::string_view()))>>
    : std::true_type {};

template <class Handler>
bool JsonScanner::key(Handler& h) {
  event();
  if constexpr (TakesViews<Handler>::value)
    return h.key(string_view_);
  else
    return h.key(string_value());
}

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
      if constexpr (TakesViews<Handler>::value)
        return h.string(string_view_);
      else
        return h.string(string_value());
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
          if (!key(h)) return false;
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
        if (!key(h)) return false;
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

}  // namespace formats
