// Strict JSON, as kit packs and the studio's requests take it: one reader for both, with the same
// rules and the place of each fault, so that neither has rules of its own to keep in step.
//
// The rules: the text is UTF-8 without a NUL (checked before anything is read, so that a fault
// names the first bad byte); it is one JSON value (RFC 8259, read by JsonScanner, whose faults
// stand where nlohmann's would); no more than `max_depth` arrays and objects are open at once;
// and a key given twice in one object is told to the handler, which says whether to read on (a
// request's body stops there; a pack words it by where it stands). Keys are compared as their
// strings are, escapes read.
//
// The handler takes JsonScanner's events (null, boolean, the numbers, string, key, start and end
// of objects and arrays; with std::string_view strings or std::string& ones, as it declares) and
// key_given_twice(std::string_view key, size_t offset), each returning whether to read on; and
// before each key it says whether it watches the keys of the object at hand (watches_keys()): a
// key it does not watch is not remembered, so that a reader that has its fault already, or passes
// a value over, pays nothing for the keys that follow. What a fault is, and where, is fault()
// once read() has returned false.
#pragma once

#include <cstddef>
#include <deque>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/json_scan.h"
#include "formats/text.h"

namespace formats {

struct StrictFault {
  enum class Kind {
    kNone,
    kNulByte,         // offset: the NUL
    kNotUtf8,         // offset: the first byte that is not UTF-8
    kSyntax,          // offset: the byte the reading stopped at; the text's size when it ended
    kNumberTooLarge,  // offset: the byte the reading stopped at, in the number
    kTooDeep,         // offset: the first byte of the array or object one level too deep
    kKeyTwice,        // offset: the key's first byte (its quote); key: the key
    kStopped,         // the handler stopped the reading
  };
  Kind kind = Kind::kNone;
  size_t offset = 0;
  std::string key;
};

class StrictJsonReader {
 public:
  StrictJsonReader(const std::string& text, size_t max_depth)
      : text_(text), max_depth_(max_depth), scanner_(text) {}

  // Reads the whole text into `handler`; false at a fault (fault() says which) or when the handler
  // stopped.
  template <class Handler>
  bool read(Handler& handler);

  const StrictFault& fault() const { return fault_; }
  // While an event is given, and after a fault: the token at hand, and the end of the last token
  // an event was given for (scanner's).
  size_t token_begin() const { return scanner_.token_begin(); }
  size_t token_end() const { return scanner_.token_end(); }
  size_t last_event_end() const { return scanner_.last_event_end(); }

 private:
  template <class Handler>
  struct Events;

  // The keys of one object so far: a short list for the few keys most objects have, an ordered
  // set once there are many, so that a hostile megabyte of keys stays within n log n (no crafted
  // keys make it slower, as they could make a hash table).
  struct Keys {
    std::vector<std::string_view> few;
    std::set<std::string_view> many;
    bool contains(std::string_view key) const;
    bool add(std::string_view key);  // false when it is there already
  };

  // Opens a container; false, with the fault, when it is one too deep.
  bool enter(bool object);
  void leave(bool object);
  // Whether `key` is new in the object being read.
  bool new_key(std::string_view key);
  bool stop(StrictFault::Kind kind, size_t offset, std::string key = "");

  const std::string& text_;
  const size_t max_depth_;
  JsonScanner scanner_;
  StrictFault fault_;
  size_t depth_ = 0;
  std::vector<Keys> objects_;       // the keys of each object open, the innermost last
  std::deque<std::string> copies_;  // keys with escapes, whose text the scanner reuses
};

// The events as they go to the handler, each container and key checked on the way.
template <class Handler>
struct StrictJsonReader::Events {
  StrictJsonReader& reader;
  Handler& handler;

  bool null() { return handler.null(); }
  bool boolean(bool value) { return handler.boolean(value); }
  bool number_integer(int64_t value) { return handler.number_integer(value); }
  bool number_unsigned(uint64_t value) { return handler.number_unsigned(value); }
  bool number_float(double value, const std::string& written) {
    return handler.number_float(value, written);
  }
  bool string(std::string_view value) {
    if constexpr (TakesViews<Handler>::value) {
      return handler.string(value);
    } else {
      std::string made(value);
      return handler.string(made);
    }
  }
  bool key(std::string_view name) {
    if (handler.watches_keys() && !reader.new_key(name)) {
      const size_t offset = reader.scanner_.token_begin();
      if (!handler.key_given_twice(name, offset))
        return reader.stop(StrictFault::Kind::kKeyTwice, offset, std::string(name));
    }
    if constexpr (TakesViews<Handler>::value) {
      return handler.key(name);
    } else {
      std::string made(name);
      return handler.key(made);
    }
  }
  bool start_object(size_t size) { return reader.enter(true) && handler.start_object(size); }
  bool start_array(size_t size) { return reader.enter(false) && handler.start_array(size); }
  bool end_object() {
    reader.leave(true);
    return handler.end_object();
  }
  bool end_array() {
    reader.leave(false);
    return handler.end_array();
  }
  bool parse_error(size_t position, std::string_view, const JsonFault& fault) {
    const size_t at = position > 0 ? position - 1 : 0;
    return reader.stop(fault.kind == JsonFault::Kind::kNumberOverflow
                           ? StrictFault::Kind::kNumberTooLarge
                           : StrictFault::Kind::kSyntax,
                       at);
  }
};

template <class Handler>
bool StrictJsonReader::read(Handler& handler) {
  fault_ = StrictFault{};
  const size_t bad = first_bad_byte(text_);
  if (bad != std::string::npos)
    return stop(text_[bad] == '\0' ? StrictFault::Kind::kNulByte : StrictFault::Kind::kNotUtf8,
                bad);
  Events<Handler> events{*this, handler};
  if (scanner_.scan(events)) return true;
  if (fault_.kind == StrictFault::Kind::kNone) fault_.kind = StrictFault::Kind::kStopped;
  return false;
}

// The text as a document of nlohmann's, read by the rules above: a key given twice stops it.
// Null, with `fault`, at a fault.
nlohmann::json strict_document(const std::string& text, size_t max_depth, StrictFault& fault);

}  // namespace formats
