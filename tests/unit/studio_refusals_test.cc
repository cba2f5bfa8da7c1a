// Each kind of the studio's refusal, with its code and the values the page words it with, and
// the page's words for every code in each of its languages.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "fault_codes.h"
#include "faults/words.h"
#include "studio/assets.h"
#include "studio_fixture.h"
#include "table/pack.h"

namespace {

using namespace studio_test;

// Each kind of refusal, with its code and the values the page words it with. A refused request
// changes nothing.
TEST_F(Studio, EachKindOfRefusalCarriesItsCodeAndTheValuesItSpeaksOf) {
  using faults::Code;
  // Starts from a whole edit and replaces one field of its first entry, so the refusal can only be
  // about that field. The value is a Json and not a number, because cases also pass fractions,
  // text and integers past 64 signed bits.
  auto edit_with = [&](const char* key, Json value) {
    Json body = edit(6, "shirt1", 1, 2, 3);
    body["edits"][0][key] = std::move(value);
    return request("POST", "/api/edit", body.dump());
  };
  // Builds a whole POST first and then hands it to the callback by reference, so a case can damage
  // what the JSON builder would never write: a missing header, a target of "*", a cut or malformed
  // body, a stray byte.
  auto spoilt = [&](std::function<void(studio::Request&)> spoil) {
    // The case with a NUL byte writes this same edit again to work out where the added byte lands.
    // Change the team, slot or colours here and that case's expected offset must change with them.
    studio::Request r = request("POST", "/api/edit", edit(1, "hair", 1, 2, 3).dump());
    spoil(r);
    return r;
  };
  // A pack that is sound but for a red of 40, over the limit of 31. It travels as text inside the
  // request body, yet the fault's place is counted within the pack: "40" begins at offset 58 of
  // its single line, so the expected place is pack_bad.json:1:59.
  const std::string pack =
      R"({"version": 1, "teams": [{"team": 6, "slots": {"shirt1": [40, 0, 0]}}]})";
  const struct {
    const char* what;
    // Every request is built while this table is initialised and none is handled until the loop
    // below, so building one case cannot disturb another.
    studio::Request request;
    int status;
    Code code;
    // For a field of the wrong kind the value is its JSON text: the string yes is expected with
    // its quotes, and the number 1.5 as "1.5". An integer out of range is expected as a number,
    // such as 40, but 18446744073709551615 does not fit a signed 64-bit integer and is expected as
    // text.
    Json values;
    // Empty when the fault lies outside the body, as in a header or the path. Faults in the body's
    // text may add line and column, both counted from 1, while the value "byte" counts from 0: the
    // bad byte in {"edits": "\xff"} is byte 11 and stands at 1:12. A body cut short is placed one
    // past its last character. Faults in an entry name the entry, such as edits[0].
    std::string place;
  } cases[] = {
      {"no host", spoilt([](studio::Request& r) { r.headers.erase("host"); }), 400, Code::kBadHost,
       Json::object(), ""},
      {"another host",
       spoilt([](studio::Request& r) { r.headers["host"] = "evil.example:8123"; }),
       403,
       Code::kWrongHost,
       {{"port", 8123}},
       ""},
      {"a target that is no path", spoilt([](studio::Request& r) { r.target = "*"; }), 400,
       Code::kBadTarget, Json::object(), ""},
      {"no credential", spoilt([](studio::Request& r) { r.headers.erase("authorization"); }), 403,
       Code::kSignedOut, Json::object(), ""},
      {"no such page",
       request("GET", "/nowhere"),
       404,
       Code::kNoSuchPage,
       {{"path", "/nowhere"}},
       ""},
      {"a wrong method",
       request("GET", "/api/undo"),
       405,
       Code::kWrongMethod,
       {{"method", "GET"}, {"path", "/api/undo"}},
       ""},
      {"a form", spoilt([](studio::Request& r) { r.headers["content-type"] = "text/plain"; }), 415,
       Code::kWrongContentType, Json::object(), ""},
      {"another site",
       spoilt([](studio::Request& r) { r.headers["origin"] = "http://evil.example"; }), 403,
       Code::kWrongOrigin, Json::object(), ""},
      {"a body too large",
       spoilt([](studio::Request& r) { r.body.resize((1 << 20) + 1, ' '); }),
       413,
       Code::kBodyTooLarge,
       {{"max", 1 << 20}},
       ""},
      {"not UTF-8",
       spoilt([](studio::Request& r) { r.body = "{\"edits\": \"\xff\"}"; }),
       400,
       Code::kNotUtf8,
       {{"byte", 11}},
       "request body:1:12"},
      {"malformed JSON",
       spoilt([](studio::Request& r) { r.body = "{\n \"edits\": [,]}"; }),
       400,
       Code::kMalformedJson,
       {{"found", "','"}},
       "request body:2:12"},
      {"JSON cut short", spoilt([](studio::Request& r) { r.body = "{\"edits\": ["; }), 400,
       Code::kJsonEndsEarly, Json::object(), "request body:1:12"},
      {"a number too large", spoilt([](studio::Request& r) { r.body = "{\"edits\": 1e999}"; }), 400,
       Code::kNumberTooLarge, Json::object(), "request body"},
      {"nesting too deep",
       spoilt([](studio::Request& r) { r.body = std::string(100, '['); }),
       400,
       Code::kTooDeep,
       {{"max", studio::kMaxBodyDepth}},
       "request body"},
      {"a key twice",
       spoilt([](studio::Request& r) { r.body = R"({"edits": [], "edits": []})"; }),
       400,
       Code::kGivenTwice,
       {{"field", "edits"}},
       "request body"},
      {"a NUL byte in the body",
       spoilt([](studio::Request& r) { r.body += std::string(1, '\0'); }),
       400,
       Code::kNulByte,
       {{"byte", int64_t(edit(1, "hair", 1, 2, 3).dump().size())}},
       "request body:1:" + std::to_string(edit(1, "hair", 1, 2, 3).dump().size() + 1)},
      {"a gesture's key longer than a page's",
       [&] {
         // A lambda called on the spot lets the case build its body in several statements inside
         // the table. The key is one character over the limit, the shortest that has to be
         // refused.
         Json body = edit(6, "shirt1", 1, 2, 3);
         body["coalesce"] = std::string(studio::kMaxCoalesceKey + 1, 'k');
         return request("POST", "/api/edit", body.dump());
       }(),
       400,
       Code::kCoalesceTooLong,
       {{"max", int64_t(studio::kMaxCoalesceKey)}},
       "request body"},
      {"an optional field of the wrong kind",
       request("POST", "/api/save", R"({"overwrite": "yes"})"),
       400,
       Code::kWrongType,
       {{"field", "overwrite"}, {"expected", "boolean"}, {"value", "\"yes\""}},
       "request body"},
      {"an import's apply that is no boolean",
       request("POST", "/api/import", R"({"pack": "{}", "apply": "yes"})"),
       400,
       Code::kWrongType,
       {{"field", "apply"}, {"expected", "boolean"}},
       "request body"},
      {"a part that is no text",
       request("POST", "/api/swap", R"({"a": 6, "b": 42, "part": 1})"),
       400,
       Code::kWrongType,
       {{"field", "part"}, {"expected", "string"}, {"value", "1"}},
       "request body"},
      {"a key twice among many, in an inner object",
       spoilt([](studio::Request& r) {
         // The body is put together as text because a JSON object built in memory keeps one value
         // for a key, so writing it out could not give the same key twice.
         r.body = R"({"edits": [{)";
         // Forty different keys, k0 to k39, each followed by a comma so that one more member can
         // come straight after.
         for (int i = 0; i < 40; ++i) r.body += "\"k" + std::to_string(i) + "\": 0, ";
         // Repeats k3 as the 41st member, far from its first place as the fourth, so comparing
         // neighbours or checking only the outer object would miss it. The entry also lacks a team
         // and a slot, so the case holds that the repeated key is what gets reported.
         r.body += R"("k3": 1}]})";
       }),
       400,
       Code::kGivenTwice,
       {{"field", "k3"}},
       "request body"},
      {"a body that is no object", spoilt([](studio::Request& r) { r.body = "[]"; }), 400,
       Code::kBodyNotObject, Json::object(), "request body"},
      {"edits that are no array",
       request("POST", "/api/edit", R"({"edits": 7})"),
       400,
       Code::kWrongType,
       {{"field", "edits"}, {"expected", "array"}},
       "request body"},
      {"a colour without green",
       request("POST", "/api/edit", R"({"edits": [{"team": 6, "slot": "shirt1", "red": 1}]})"),
       400,
       Code::kMissingField,
       {{"field", "edits[0].green"}, {"team", 6}, {"slot", "shirt1"}, {"channel", "green"}},
       "edits[0]"},
      {"a team that is no whole number",
       edit_with("team", 1.5),
       400,
       Code::kWrongType,
       {{"field", "edits[0].team"}, {"expected", "whole_number"}, {"value", "1.5"}},
       "edits[0]"},
      {"no such team",
       edit_with("team", 90),
       400,
       Code::kUnknownTeam,
       {{"value", 90}, {"min", 1}, {"max", 89}, {"field", "edits[0].team"}},
       "edits[0]"},
      {"a slot that is no name",
       edit_with("slot", 3),
       400,
       Code::kWrongType,
       {{"field", "edits[0].slot"}, {"expected", "slot_name"}, {"team", 6}},
       "edits[0]"},
      {"no such slot",
       edit_with("slot", "shirt4"),
       400,
       Code::kUnknownSlot,
       {{"slot", "shirt4"}, {"team", 6}, {"field", "edits[0].slot"}},
       "edits[0]"},
      {"red out of range",
       edit_with("red", 40),
       400,
       Code::kOutOfRange,
       {{"team", 6},
        {"slot", "shirt1"},
        {"channel", "red"},
        {"value", 40},
        {"min", 0},
        {"max", 31}},
       "edits[0]"},
      {"blue past 64 bits",
       edit_with("blue", Json::parse("18446744073709551615")),
       400,
       Code::kOutOfRange,
       {{"channel", "blue"}, {"value", "18446744073709551615"}, {"max", 63}},
       "edits[0]"},
      {"no such part",
       request("POST", "/api/copy", R"({"from": 1, "to": 2, "part": "legs"})"),
       400,
       Code::kUnknownPart,
       {{"part", "legs"},
        {"known", {"uniform", "hair-and-skin", "all", "shirt", "pants", "socks"}}},
       "request body"},
      {"no such team to copy from",
       request("POST", "/api/copy", R"({"from": 0, "to": 2})"),
       400,
       Code::kUnknownTeam,
       {{"value", 0}, {"field", "from"}},
       "request body"},
      {"choices that are no array",
       request("POST", "/api/save", R"({"keep": 1})"),
       400,
       Code::kWrongType,
       {{"field", "keep"}, {"expected", "array"}},
       "request body"},
      {"a choice of neither side",
       request("POST", "/api/save", R"({"keep": [{"team": 5, "slot": "shirt1", "keep": "mine"}]})"),
       400,
       Code::kBadKeep,
       {{"field", "keep[0].keep"}, {"team", 5}, {"slot", "shirt1"}},
       "keep[0]"},
      {"a pack that is no text",
       request("POST", "/api/import", R"({"pack": 1})"),
       400,
       Code::kWrongType,
       {{"field", "pack"}, {"expected", "string"}},
       "request body"},
      {"a pack's fault",
       request("POST", "/api/import", Json({{"pack", pack}, {"name", "pack_bad.json"}}).dump()),
       400,
       Code::kOutOfRange,
       {{"team", 6}, {"slot", "shirt1"}, {"channel", "red"}, {"value", 40}, {"max", 31}},
       "pack_bad.json:1:" + std::to_string(pack.find("40") + 1)},
      {"nothing to bring back", request("POST", "/api/bring-back", "{}"), 409,
       Code::kNothingToBringBack, Json::object(), ""},
      {"no such kind of finding",
       request("POST", "/api/fix", R"({"kind": "socks", "team": 6})"),
       400,
       Code::kUnknownFinding,
       {{"kind", "\"socks\""}},
       "request body"},
      {"a fix of two teams that are no pair",
       request("POST", "/api/fix", R"({"kind": "shirts-of-two-kits", "team": 6, "other_team": 7})"),
       409,
       Code::kNoSuchClash,
       {{"kind", "shirts-of-two-kits"}, {"team", 6}, {"other_team", 7}},
       ""},
      {"a fix of bit 15 without its slot",
       request("POST", "/api/fix", R"({"kind": "bit15", "team": 6})"),
       400,
       Code::kWrongType,
       {{"field", "slot"}, {"expected", "slot_name"}},
       "request body"},
      {"a vision of a change that is none",
       request("POST", "/api/edit?vision=sepia", edit(6, "shirt1", 1, 2, 3).dump()),
       400,
       Code::kUnknownVision,
       {{"vision", "sepia"}},
       ""},
      {"a replace of what is no word",
       request("POST", "/api/replace", R"({"from": ["#FF0000"], "to": "0x0000"})"),
       400,
       Code::kWrongType,
       {{"field", "from[0]"}, {"expected", "word"}, {"value", "\"#FF0000\""}},
       "request body"},
      {"a replace into nothing",
       request("POST", "/api/replace", R"({"from": ["0x0000"]})"),
       400,
       Code::kMissingField,
       {{"field", "to"}},
       "request body"},
      {"a replace in no such team",
       request("POST", "/api/replace", R"({"from": ["0x0000"], "to": "0x0001", "teams": [1, 90]})"),
       400,
       Code::kUnknownTeam,
       {{"field", "teams[1]"}, {"value", 90}},
       "request body"},
  };
  // Kept as a value and not a reference, so that a change to the session cannot show up in both
  // sides of the comparison after the loop.
  const kit::TeamTable before = session->working();
  // The cases share one handler and one session and run in order, so a request wrongly accepted
  // could also upset the cases after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(refused_as(handler->handle(c.request), c.status, c.code, c.values, c.place));
  }
  EXPECT_EQ(before, session->working());
  // An equal table does not prove that no step was recorded, so the undo history is checked as
  // well.
  EXPECT_FALSE(session->can_undo());
  // The transport's own refusals, and a studio that is stopping.
  EXPECT_TRUE(refused_as(studio::refusal(431, "the header section is over 16384 bytes"), 431,
                         Code::kHttp, {{"status", 431}}));
  // Closing has to come last: after it even a sound edit is answered with 503, and any case run
  // later would miss the code it expects.
  handler->close();
  EXPECT_TRUE(refused_as(post("/api/edit", edit(1, "hair", 1, 2, 3)), 503, Code::kStopping, {}));
}

// A refused value is quoted, in the words and in the values alike, as every message quotes one:
// at most 60 characters. A 900 KB value in any field a refusal speaks of gets a short answer.
TEST_F(Studio, ARefusedValueIsQuotedAtMostSixtyCharactersWhereverItStands) {
  // 921,600 bytes, large enough that echoing it would be plain to see but still under the body
  // limit of 1,048,576. A larger value would be refused for its size before its field was looked
  // at.
  const std::string huge(900 * 1024, 'x');
  // An array is a value to quote too, and its text is long although each element is short: 102,400
  // sevens with their commas come to about 200 KB.
  const Json huge_array = Json(std::vector<int>(100 * 1024, 7));
  auto edit_with = [&](const char* key, Json value) {
    Json body = edit(6, "shirt1", 1, 2, 3);
    body["edits"][0][key] = std::move(value);
    return request("POST", "/api/edit", body.dump());
  };
  // Team 90 is past the last team, 89, so the pack is refused and the answer has to give a place.
  // That place begins with the pack's name, which is how the huge name comes to be quoted.
  const std::string bad_pack = R"({"version": 1, "teams": [{"team": 90}]})";
  const struct {
    const char* what;
    studio::Request request;
  } cases[] = {
      {"a slot", edit_with("slot", huge)},
      {"a team of text", edit_with("team", huge)},
      {"a team of an array", edit_with("team", huge_array)},
      {"a colour of text", edit_with("red", huge)},
      {"an optional field", request("POST", "/api/save", Json({{"overwrite", huge}}).dump())},
      {"a part",
       request("POST", "/api/copy", Json({{"from", 1}, {"to", 2}, {"part", huge}}).dump())},
      {"a side to keep",
       request("POST", "/api/save",
               Json({{"keep", {{{"team", 5}, {"slot", "shirt1"}, {"keep", huge}}}}}).dump())},
      {"a pack's name",
       request("POST", "/api/import", Json({{"pack", bad_pack}, {"name", huge}}).dump())},
      {"a vision", request("GET", "/api/state?vision=" + huge)},
      {"a team of a query", request("GET", "/api/match?home=" + huge + "&away=2")},
      {"a path", request("GET", "/" + huge)},
      {"a method", request(huge, "/api/state")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Calling the handler directly lets a path or method of 900 KB reach it, with no limit of the
    // transport on the header section coming first.
    const studio::Response response = handler->handle(c.request);
    // A short answer of success would pass the size check below, so the refusal itself has to be
    // checked too.
    EXPECT_GE(response.status, 400);
    // The bound covers the whole body, with its words, values and place together. A failure prints
    // only the first 300 bytes, so an answer that did echo the value does not flood the log.
    EXPECT_LT(response.body.size(), 1000u) << response.body.substr(0, 300);
  }
}

// The page words every code in each of its languages, with every value the code must carry: the
// catalogue's words, as the studio serves them in /faults.js beside /refusals.js.
TEST(RefusalTexts, EveryCodeIsWordedInBothLanguagesWithTheValuesItMustCarry) {
  std::string page;
  // Paths are compared as strings, by content and not by pointer. The bytes are copied with their
  // given size, so nothing relies on a terminating zero.
  for (const studio::Asset& asset : studio::page_assets())
    if (std::string(asset.path) == "/faults.js")
      page.assign(reinterpret_cast<const char*>(asset.bytes), asset.size);
  // Stops the test here, since a search in an empty page would fail again for every code and hide
  // the one cause.
  ASSERT_FALSE(page.empty()) << "the studio serves /faults.js";
  // Walks the catalogue itself, so a code added there is checked without a change to this test.
  for (const faults::CodeRow& row : faults::kCodes) {
    SCOPED_TRACE(row.name);
    // Looks for the row as one exact line of the script, spacing included, so a change to how
    // /faults.js is laid out needs the same change here. The leading line break and indent keep a
    // name from matching the tail of a longer one. Json supplies the quotes and escapes.
    EXPECT_NE(std::string::npos,
              page.find(std::string("\n  ") + row.name + ": { values: " + Json(row.values).dump() +
                        ", en: " + Json(row.en).dump() + ", es: " + Json(row.es).dump() + " },\n"));
    // Each sentence is paired with its language because the phrases it uses are looked up in that
    // language.
    const struct {
      const char* words;
      faults::Language language;
    } languages[] = {{row.en, faults::Language::kEnglish}, {row.es, faults::Language::kSpanish}};
    for (const auto& [words, language] : languages) {
      SCOPED_TRACE(words);
      EXPECT_STRNE("", words);
      // The team and slot a fault is about are worded by the phrase "about", at the sentence's
      // start, which speaks of both.
      const std::set<std::string> spoken = faults::spoken_values(words, language);
      // The check runs one way: each value the code must carry has to be spoken, but a value
      // spoken beyond those is no failure here.
      for (const std::string& field : fault_codes::fields_of(row.code).must)
        EXPECT_TRUE(spoken.count(field)) << row.name << " does not word its " << field;
      // A name still beginning with '@' is a reference to a phrase that was not found in this
      // language, so a phrase missing from one language shows up here.
      for (const std::string& name : spoken)
        EXPECT_NE('@', name[0]) << "a phrase the language has not: " << name;
    }
  }
}

}  // namespace
