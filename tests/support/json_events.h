// What a JSON reader hands its handler, one line an event, so that the pack reader's scanner and
// nlohmann's parser can be compared on the same text: the same events in the same order, and
// the same fault at the same place.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "formats/json_scan.h"

namespace json_events {

class Recorder {
 public:
  bool null() { return add("null"); }
  bool boolean(bool value) { return add(value ? "true" : "false"); }
  bool number_integer(int64_t value) { return add("integer " + std::to_string(value)); }
  bool number_unsigned(uint64_t value) { return add("unsigned " + std::to_string(value)); }
  bool number_float(double value, const std::string& written) {
    char bits[64];
    std::snprintf(bits, sizeof bits, "%a", value);
    return add("float " + written + " " + bits);
  }
  bool string(std::string& value) { return add("string " + bytes(value)); }
  bool binary(nlohmann::json::binary_t&) { return add("binary"); }
  bool key(std::string& name) { return add("key " + bytes(name)); }
  bool start_object(size_t) { return add("{"); }
  bool end_object() { return add("}"); }
  bool start_array(size_t) { return add("["); }
  bool end_array() { return add("]"); }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& e) {
    return fault(position, e.id == 406);
  }
  bool parse_error(size_t position, std::string_view, const formats::JsonFault& f) {
    return fault(position, f.kind == formats::JsonFault::Kind::kNumberOverflow);
  }

  std::string events;

 private:
  // A string's bytes as they are, whatever they hold, after their count.
  static std::string bytes(const std::string& value) {
    return std::to_string(value.size()) + ":" + value;
  }
  bool add(const std::string& event) {
    events += event + "\n";
    return true;
  }
  bool fault(size_t position, bool overflow) {
    events += (overflow ? "number overflow at " : "fault at ") + std::to_string(position) + "\n";
    return false;
  }
};

inline std::string of_nlohmann(const std::string& text) {
  Recorder r;
  const bool accepted = nlohmann::json::sax_parse(text.begin(), text.end(), &r);
  return r.events + (accepted ? "accepted" : "refused");
}

inline std::string of_scanner(const std::string& text) {
  Recorder r;
  const bool accepted = formats::JsonScanner(text).scan(r);
  return r.events + (accepted ? "accepted" : "refused");
}

}  // namespace json_events
