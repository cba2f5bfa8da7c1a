// The strict JSON reader that kit packs and the studio's bodies share: its rules at their edges,
// and both readers refusing the same texts for the same reason, at the same place.
#include "formats/strict_json.h"

#include <gtest/gtest.h>

#include <string>

#include "studio/limits.h"
#include "studio/request_body.h"
#include "table/failure.h"
#include "table/pack.h"

namespace {

using Kind = formats::StrictFault::Kind;
using namespace std::string_literals;

// An object of `count` keys k0, k1, ..., then `last`.
std::string many_keys(int count, const std::string& last) {
  std::string text = "{";
  for (int i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\": 0, ";
  return text + last + "}";
}

TEST(StrictJson, RefusesWhatTheRulesRefuseAndPlacesIt) {
  const size_t last = many_keys(40, "").size() - 1;  // where many_keys(40, ...) puts its last
  const struct {
    std::string text;
    size_t depth;
    Kind kind;
    size_t offset;
    const char* key;
  } cases[] = {
      {"{\"a\": [1, {\"b\": null}]}", 3, Kind::kNone, 0, ""},
      {"[[[]]]", 3, Kind::kNone, 0, ""},
      {"[[[[]]]]", 3, Kind::kTooDeep, 3, ""},  // the fourth open at once
      {"{\"a\": 1, \"a\": 2}", 8, Kind::kKeyTwice, 9, "a"},
      {"{\"a\": {\"b\": 1}, \"b\": 2}", 8, Kind::kNone, 0, ""},  // one key in each object
      {"[{\"a\": 1}, {\"b\": {\"a\": 2}, \"a\": 3, \"a\": 4}]", 8, Kind::kKeyTwice, 35, "a"},
      {"{\"\\u0061\": 1, \"a\": 2}", 8, Kind::kKeyTwice, 14, "a"},  // keys compared unescaped
      {"{\"a\": 1, \"\\u0061\": 2}", 8, Kind::kKeyTwice, 9, "a"},
      {many_keys(40, "\"k3\": 1"), 8, Kind::kKeyTwice, last, "k3"},  // past the short list
      {many_keys(40, "\"k\\u0033\": 1"), 8, Kind::kKeyTwice, last, "k3"},
      {many_keys(40, "\"k40\": 1"), 8, Kind::kNone, 0, ""},
      {many_keys(40, "\"k30\": 1"), 8, Kind::kKeyTwice, last, "k30"},  // both past it
      {many_keys(40, "\"k\\u00330\": 1"), 8, Kind::kKeyTwice, last, "k30"},
      {"{\"a\": \"\xff\"}", 8, Kind::kNotUtf8, 7, ""},
      {"{\"a\": 1}\0"s, 8, Kind::kNulByte, 8, ""},
      {"{\"a\": [,]}", 8, Kind::kSyntax, 7, ""},
      {"{\"a\": [", 8, Kind::kSyntax, 7, ""},  // at the end: the text ends too soon
      {"[1e999]", 8, Kind::kNumberTooLarge, 5, ""},
      {"\xEF\xBB\xBF{}", 8, Kind::kNone, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    formats::StrictFault fault;
    const nlohmann::json document = formats::strict_document(c.text, c.depth, fault);
    EXPECT_EQ(c.kind, fault.kind);
    if (c.kind == Kind::kNone) {
      EXPECT_FALSE(document.is_null());
      continue;
    }
    EXPECT_EQ(c.offset, fault.offset);
    EXPECT_EQ(c.key, fault.key);
  }
}

// The document is the one nlohmann's own parser makes of the same text.
TEST(StrictJson, BuildsTheDocumentOfTheText) {
  const std::string texts[] = {
      "{}",
      "[]",
      "\"text\"",
      "-0.5e3",
      "{\"z\": 1, \"a\": [true, false, null, -7, 18446744073709551615, 1.5], \"m\": {}}",
      "[[], [{}], [{\"a\": [{\"b\": []}]}], \"\\u00e9\\n\"]",
      "{\"\\u0061b\": {\"k\": \"v\"}, \"b\": [{\"c\": 1, \"d\": [2, {\"e\": 3}]}, 4]}",
      many_keys(40, "\"k40\": [1]"),
      // Past the first sixteen keys, in no order, some alike in their first eight bytes or more,
      // some shorter than eight, one with an escape, and objects inside.
      [] {
        std::string text = "{";
        for (int i = 0; i < 300; ++i)
          text += "\"" + std::string(size_t(i * 7 % 13), 'q') + std::to_string(i * 37 % 300) +
                  (i % 3 ? "\": " : "\": {\"x\": 1, \"" + std::to_string(i) + "\": 2}") +
                  (i % 3 ? std::to_string(i) : "") + ", ";
        return text + "\"\\u00e9\": 0, \"\": 1}";
      }(),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    formats::StrictFault fault;
    EXPECT_EQ(nlohmann::json::parse(text), formats::strict_document(text, 8, fault));
    EXPECT_EQ(Kind::kNone, fault.kind);
  }
}

// A pack and a body of the same faulty JSON are refused for the same reason, placed alike.
TEST(StrictJson, PacksAndRequestBodiesRefuseTheSameTextsAlike) {
  using faults::Code;
  const std::string deep = std::string(table::kPackMaxDepth + 1, '[');
  const struct {
    std::string text;
    Code code;
    bool placed;  // at a line and column in both
  } cases[] = {
      {"{\"version\": 1, \"teams\": [,]}", Code::kMalformedJson, true},
      {"{\"version\": 1,\n \"teams\": [", Code::kJsonEndsEarly, true},
      {"{\"version\": 1, \"teams\": [\"\xc3\"]}", Code::kNotUtf8, true},
      {"{\"version\": 1, \"teams\": []}\0"s, Code::kNulByte, true},
      {"{\"version\": 1e999}", Code::kNumberTooLarge, false},
      {"{\"version\": 1, \"version\": 1}", Code::kGivenTwice, false},
      {deep, Code::kTooDeep, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string pack_place, body_place;
    Code pack_code = Code::kFailed, body_code = Code::kFailed;
    try {
      table::read_pack(c.text, "request body");
    } catch (const table::Failure& failure) {
      pack_code = failure.code();
      pack_place = failure.place();
    }
    try {
      studio::parse_body(c.text);
    } catch (const studio::Refusal& refusal) {
      body_code = refusal.code;
      body_place = refusal.place;
    }
    EXPECT_EQ(c.code, pack_code);
    EXPECT_EQ(c.code, body_code);
    if (c.placed) {
      EXPECT_EQ(pack_place, body_place);
    }
  }
  // Each its own depth: what a pack takes may be too deep for a request.
  const std::string nested =
      std::string(studio::kMaxBodyDepth + 1, '[') + std::string(studio::kMaxBodyDepth + 1, ']');
  formats::StrictFault fault;
  formats::strict_document(nested, table::kPackMaxDepth, fault);
  EXPECT_EQ(Kind::kNone, fault.kind);
  EXPECT_THROW(studio::parse_body("{\"a\": " + nested + "}"), studio::Refusal);
}

}  // namespace
