/*
 * Builds indented JSON by appending to out_, with empty_ as a stack holding one flag per open
 * container, true until its first element is written. element() reads that stack to place the
 * comma, newline and indent, and key() sets after_key_ so that the value after it stays on the
 * same line. write_word() adds a colour word's members to an object that must already be open.
 */
#include "table/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "kit/colour.h"

namespace table {

namespace {

// Appends the indent of `depth` open containers, two spaces each, in one piece.
void indent(std::string& out, size_t depth) {
  static const std::string kSpaces(128, ' ');
  out.append(kSpaces, 0, std::min(2 * depth, kSpaces.size()));
}

}  // namespace

void JsonWriter::element() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  // At the top level there is nothing to separate or indent.
  if (empty_.empty()) return;
  if (!empty_.back()) out_ += ',';
  out_ += '\n';
  empty_.back() = false;
  indent(out_, empty_.size());
}

void JsonWriter::open(char bracket) {
  // Runs before the push, so the comma and indent are the parent's.
  element();
  out_ += bracket;
  empty_.push_back(true);
}

void JsonWriter::close(char bracket) {
  const bool was_empty = empty_.back();
  // Popped before the indent, so the bracket lines up with the line that opened it; an empty
  // container closes at once, as in {}.
  empty_.pop_back();
  if (!was_empty) {
    out_ += '\n';
    indent(out_, empty_.size());
  }
  out_ += bracket;
}

void JsonWriter::key(const char* name) {
  element();
  quote(name, std::strlen(name));
  out_ += ": ";
  after_key_ = true;
}

// Needs an open container and no key pending; neither text is escaped.
void JsonWriter::plain_member(std::string_view name, std::string_view json_text) {
  // What element() and key() would append, as one string: ",\n", the indent, the quoted key.
  char line[160];
  size_t n = 0;
  if (!empty_.back()) line[n++] = ',';
  line[n++] = '\n';
  empty_.back() = false;
  const size_t indent = std::min(2 * empty_.size(), size_t(64));
  std::memset(line + n, ' ', indent);
  n += indent;
  line[n++] = '"';
  // At most 2 + 64 + 1 bytes come before the name, so up to 90 of its bytes fit, with 3 kept for
  // the closing quote, colon and space.
  const size_t key = std::min(name.size(), sizeof line - n - 3);
  std::memcpy(line + n, name.data(), key);
  n += key;
  line[n++] = '"';
  line[n++] = ':';
  line[n++] = ' ';
  out_.append(line, n);
  out_.append(json_text.data(), json_text.size());
}

void JsonWriter::value(const std::string& text) {
  element();
  quote(text.data(), text.size());
}

void JsonWriter::quote(const char* text, size_t size) {
  // Bytes of 0x80 and up fail this test whether char is signed or not.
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

void write_word(JsonWriter& json, uint16_t word) {
  const kit::Components c = kit::decode_word(word);
  // Shared by the three calls below: each view must be copied out before the next overwrites it,
  // as plain_member() does.
  char number[4];
  const auto whole = [&](int v) {
    return std::string_view(number, size_t(std::to_chars(number, number + 4, v).ptr - number));
  };
  json.plain_member("red", whole(c.red));
  json.plain_member("green", whole(c.green));
  json.plain_member("blue", whole(c.blue));
  char quoted[16];
  const auto in_quotes = [&](const std::string& hex) {  // "0x1234" and "#RRGGBB": plain ASCII
    const size_t n = std::min(hex.size(), sizeof quoted - 2);
    quoted[0] = '"';
    std::memcpy(quoted + 1, hex.data(), n);
    quoted[n + 1] = '"';
    return std::string_view(quoted, n + 2);
  };
  json.plain_member("word", in_quotes(kit::word_hex(word)));
  json.plain_member("preview", in_quotes(kit::preview_hex(word)));
  json.plain_member("bit15", c.blue >= kit::kBlueBit15 ? "true" : "false");
}

}  // namespace table
