#include "table/json_writer.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "kit/colour.h"

namespace table {

void JsonWriter::element() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (empty_.empty()) return;
  out_ += empty_.back() ? "\n" : ",\n";
  empty_.back() = false;
  out_.append(2 * empty_.size(), ' ');
}

void JsonWriter::open(char bracket) {
  element();
  out_ += bracket;
  empty_.push_back(true);
}

void JsonWriter::close(char bracket) {
  const bool was_empty = empty_.back();
  empty_.pop_back();
  if (!was_empty) {
    out_ += '\n';
    out_.append(2 * empty_.size(), ' ');
  }
  out_ += bracket;
}

void JsonWriter::key(const char* name) {
  element();
  quote(name, std::strlen(name));
  out_ += ": ";
  after_key_ = true;
}

void JsonWriter::value(const std::string& text) {
  element();
  quote(text.data(), text.size());
}

void JsonWriter::quote(const char* text, size_t size) {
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
  json.member("red", int64_t(c.red));
  json.member("green", int64_t(c.green));
  json.member("blue", int64_t(c.blue));
  json.member("word", kit::word_hex(word));
  json.member("preview", kit::preview_hex(word));
  json.member("bit15", c.blue >= kit::kBlueBit15);
}

}  // namespace table
