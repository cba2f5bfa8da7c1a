// JSON written a value at a time, laid out exactly as nlohmann's dump(2) lays out a document, or
// as its dump() does in one line, for the large outputs (every slot of every team, every place of
// every colour) that need not be built as a document first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

class JsonWriter {
 public:
  enum class Layout { kIndented, kCompact };
  // Appends to `out`.
  explicit JsonWriter(std::string& out, Layout layout = Layout::kIndented)
      : out_(out), compact_(layout == Layout::kCompact) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  // The key of the next member of the object being written.
  void key(const char* name);
  void value(const std::string& text);  // bytes that are not UTF-8 become U+FFFD, as in dump()
  void value(int64_t number);
  void value(bool truth);

  // A member whose key needs no escaping and whose value is JSON text already ("12", "\"#FF0000\"",
  // "true"), written in one piece: a listing of every slot writes thousands of them.
  void plain_member(std::string_view name, std::string_view json_text);

  // A member: key(name) then value(v).
  template <typename T>
  void member(const char* name, const T& v) {
    key(name);
    value(v);
  }

 private:
  void open(char bracket);
  void close(char bracket);
  // Before a value: the comma, line break and indent an array element needs.
  void element();
  void quote(const char* text, size_t size);

  std::string& out_;
  const bool compact_;
  std::vector<bool> empty_;  // one a container open: no element written yet
  bool after_key_ = false;
};

}  // namespace formats
