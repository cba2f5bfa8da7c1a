/*
 * Builds JSON text by appending to the caller's string, with no document in between. empty_ holds
 * a flag for each open container, telling whether it still lacks an element; element() reads it to
 * decide on a comma, and its size gives the indent depth. Opens and closes must pair up, and in an
 * object a key comes right before its value.
 */
#include "formats/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

namespace formats {

namespace {

// Appends the indent of `depth` open containers, two spaces each, in one piece.
void indent(std::string& out, size_t depth) {
  static const std::string kSpaces(128, ' ');
  out.append(kSpaces, 0, std::min(2 * depth, kSpaces.size()));
}

}  // namespace

void JsonWriter::element() {
  // A value straight after its key stays on that line, so the flag is used up and no comma or
  // break is added.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (!empty_.back()) out_ += ',';
  empty_.back() = false;
  if (compact_) return;
  out_ += '\n';
  indent(out_, empty_.size());
}

void JsonWriter::open(char bracket) {
  element();
  out_ += bracket;
  // Pushed after element(), so that the bracket is separated and indented as an element of its
  // parent.
  empty_.push_back(true);
}

void JsonWriter::close(char bracket) {
  // Read before the pop, and needs an open container. An empty one closes on the same line, as {}
  // or [].
  const bool was_empty = empty_.back();
  empty_.pop_back();
  if (!was_empty && !compact_) {
    out_ += '\n';
    indent(out_, empty_.size());
  }
  out_ += bracket;
}

void JsonWriter::key(const char* name) {
  element();
  quote(name, std::strlen(name));
  out_ += compact_ ? ":" : ": ";
  after_key_ = true;
}

void JsonWriter::plain_member(std::string_view name, std::string_view json_text) {
  // What element() and key() would append, as one string: ",\n", the indent, the quoted key.
  char line[160];
  size_t n = 0;
  if (!empty_.back()) line[n++] = ',';
  empty_.back() = false;
  if (!compact_) {
    line[n++] = '\n';
    const size_t indent = std::min(2 * empty_.size(), size_t(64));
    std::memset(line + n, ' ', indent);
    n += indent;
  }
  line[n++] = '"';
  // The 3 kept back are the closing quote, colon and space.
  const size_t key = std::min(name.size(), sizeof line - n - 3);
  std::memcpy(line + n, name.data(), key);
  n += key;
  line[n++] = '"';
  line[n++] = ':';
  if (!compact_) line[n++] = ' ';
  out_.append(line, n);
  out_.append(json_text.data(), json_text.size());
}

void JsonWriter::value(const std::string& text) {
  element();
  quote(text.data(), text.size());
}

void JsonWriter::quote(const char* text, size_t size) {
  // Whether char is signed or not, a byte of 0x80 or more fails one of the bounds.
  const bool plain = std::all_of(
      text, text + size, [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
  if (plain) {
    out_ += '"';
    out_.append(text, size);
    out_ += '"';
    return;
  }
  // Anything else nlohmann escapes, so that the bytes are exactly those of its dump().
  out_ += nlohmann::json(std::string(text, size))
              .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonWriter::value(int64_t number) {
  element();
  out_ += std::to_string(number);
}

void JsonWriter::value(bool truth) {
  element();
  out_ += truth ? "true" : "false";
}

}  // namespace formats
