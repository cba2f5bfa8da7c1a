#include "table/pack_syntax.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "formats/text.h"

namespace table {

using faults::Code;

namespace {

bool word_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// The start of the number or word that byte `at` of `text` belongs to.
size_t number_start(const std::string& text, size_t at) {
  size_t start = at;
  while (start > 0 && word_character(text[start - 1])) --start;
  return start;
}

// Whether byte `at` stands inside a string (or closes it), reading from `outside`, which stands
// outside every string.
bool string_open_before(const std::string& text, size_t outside, size_t at) {
  bool open = false;
  for (size_t i = outside; i < at && i < text.size(); ++i) {
    if (text[i] == '"')
      open = !open;
    else if (open && text[i] == '\\')
      ++i;
  }
  return open;
}

// What the parser did not expect, as `found`; the message may say more of it.
PackFault unexpected_text(size_t offset, const std::string& found, const std::string& reason) {
  return {offset, reason, Code::kMalformedJson, {{"found", found}}};
}

// What the parser did not expect, and where it starts, when it stopped at byte `at`: the
// character it read last, or the whole token that this character ends.
PackFault unexpected(const std::string& text, size_t at, bool in_string) {
  if (at >= text.size())
    return {text.size(), "the text ends before the pack does", Code::kJsonEndsEarly, {}};
  const char c = text[at];
  if (in_string && c == '"') {
    // A whole string where none may stand: name it from its opening quote.
    size_t start = at;
    while (start > 0) {
      --start;
      size_t backslashes = 0;
      while (start >= backslashes + 1 && text[start - backslashes - 1] == '\\') ++backslashes;
      if (text[start] == '"' && backslashes % 2 == 0) break;
    }
    const std::string string = formats::echoed(text.substr(start, at + 1 - start));
    return unexpected_text(start, string, "unexpected string " + string);
  }
  if (in_string) {
    const std::string character = formats::describe_character(text, at);
    return unexpected_text(at, character,
                           "unexpected " + formats::named_character(text, at) + " inside a string");
  }
  // A number or word the parser stopped in, or right after one that is not a value: name all of
  // it.
  const bool in_word = word_character(c);
  if (in_word || (at > 0 && word_character(text[at - 1]))) {
    const size_t start = number_start(text, in_word ? at : at - 1);
    size_t end = start;
    while (end < text.size() && word_character(text[end])) ++end;
    const std::string word = text.substr(start, end - start);
    if (in_word || !nlohmann::json::accept(word))
      return unexpected_text(start, formats::echoed(word), "unexpected " + formats::echoed(word));
  }
  const std::string character = formats::describe_character(text, at);
  return unexpected_text(at, character, "unexpected " + formats::named_character(text, at));
}

}  // namespace

std::optional<PackFault> pack_syntax_fault(const std::string& text, const formats::StrictFault& f,
                                           size_t first_token, size_t outside, size_t max_depth) {
  const size_t at = f.offset;
  switch (f.kind) {
    case formats::StrictFault::Kind::kNulByte:
    case formats::StrictFault::Kind::kNotUtf8: {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[at]));
      const bool nul = f.kind == formats::StrictFault::Kind::kNulByte;
      return PackFault{at,
                       "byte " + std::to_string(at) + " (" + byte + ") is " +
                           (nul ? "a NUL, which a kit pack cannot hold" : "not UTF-8"),
                       nul ? Code::kNulByte : Code::kNotUtf8,
                       {{"byte", int64_t(at)}}};
    }
    case formats::StrictFault::Kind::kTooDeep:
      return PackFault{at == first_token ? 0 : at,
                       "nesting too deep (more than " + std::to_string(max_depth) +
                           " levels of arrays and objects)",
                       Code::kTooDeep,
                       {{"max", int64_t(max_depth)}}};
    case formats::StrictFault::Kind::kNumberTooLarge: {
      const size_t start = number_start(text, at);
      const std::string number = formats::echoed(text.substr(start, at + 1 - start));
      return PackFault{start,
                       "number overflow: " + number + " does not fit in a number",
                       Code::kNumberTooLarge,
                       {{"found", number}}};
    }
    case formats::StrictFault::Kind::kSyntax:
      return unexpected(text, at, string_open_before(text, outside, at));
    case formats::StrictFault::Kind::kNone:
    case formats::StrictFault::Kind::kKeyTwice:  // the reader's key event reads on
    case formats::StrictFault::Kind::kStopped:   // and so does every event
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace table
