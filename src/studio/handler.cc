#include "studio/handler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "kit/colour.h"
#include "kit/team_names.h"
#include "kit/template_image.h"
#include "platform/system.h"
#include "table/change_json.h"
#include "table/clash.h"
#include "table/edits.h"
#include "table/failure.h"
#include "table/numbers.h"
#include "table/selectors.h"
#include "table/text.h"

namespace studio {
namespace {

using Json = nlohmann::json;
using table::Code;
using table::FaultValues;

// A request refused with its status, its code and reason (and the place in its body, if any), and
// the values the page words it with.
struct Refusal {
  int status;
  Code code;
  std::string reason;
  std::string place = "";
  FaultValues values = {};
};

// The English words from the place and the reason, not what(): a C string would end at a NUL that
// a name in a request can hold.
Refusal refusal_of(int status, const table::Failure& failure) {
  const std::string words =
      failure.place().empty() ? failure.reason() : failure.place() + ": " + failure.reason();
  return {status, failure.code(), words, failure.place(), failure.values()};
}

// Whether `given` is the secret, in a time that depends on nothing but the length of `given`.
bool same_secret(const std::string& given, const std::string& secret) {
  if (secret.empty()) return false;
  unsigned char difference = given.size() == secret.size() ? 0 : 1;
  for (size_t i = 0; i < given.size(); ++i)
    difference |= uint8_t(given[i] ^ secret[i % secret.size()]);
  return difference == 0;
}

std::string header(const Request& request, const char* name) {
  auto found = request.headers.find(name);
  return found == request.headers.end() ? "" : found->second;
}

// The value of `name` in a query string "a=1&b=2", "" when missing.
std::string query_value(const std::string& query, const std::string& name) {
  size_t start = 0;
  while (start <= query.size()) {
    const size_t end = std::min(query.find('&', start), query.size());
    const std::string part = query.substr(start, end - start);
    if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
    start = end + 1;
  }
  return "";
}

// A query's value as sent in a URL: "%C3%B1" and "+" for a space.
std::string url_decoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(uint8_t(text[i + 1])) &&
               std::isxdigit(uint8_t(text[i + 2]))) {
      out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Every value of the cookie `name`, in the order sent: a page of another port of this machine can
// set a cookie of the same name, and that must not hide ours.
std::vector<std::string> cookie_values(const std::string& cookies, const std::string& name) {
  std::vector<std::string> values;
  size_t start = 0;
  while (start < cookies.size()) {
    size_t end = cookies.find(';', start);
    if (end == std::string::npos) end = cookies.size();
    std::string part = cookies.substr(start, end - start);
    const size_t first = part.find_first_not_of(' ');
    part = first == std::string::npos ? "" : part.substr(first);
    if (part.rfind(name + "=", 0) == 0) values.push_back(part.substr(name.size() + 1));
    start = end + 1;
  }
  return values;
}

Response reply(int status, const std::string& type, std::string body) {
  Response response;
  response.status = status;
  response.headers = {{"Content-Type", type},
                      {"Cache-Control", "no-store"},
                      {"X-Content-Type-Options", "nosniff"},
                      {"Referrer-Policy", "no-referrer"},
                      {"X-Frame-Options", "DENY"},
                      {"Content-Security-Policy",
                       "default-src 'self'; img-src 'self' data: blob:; frame-ancestors 'none'"}};
  response.body = std::move(body);
  return response;
}

// A message may quote a request's bytes, which need not be UTF-8: those become U+FFFD.
Response json_reply(int status, const Json& body) {
  return reply(status, "application/json; charset=utf-8",
               body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json json_of(const table::FaultValue& value) {
  return std::visit([](const auto& v) { return Json(v); }, value);
}

// A fault as the page is told it: the English words (kept for scripts and logs), the code and its
// values beside them, and the place.
Json fault_json(Code code, const std::string& reason, const std::string& place,
                const FaultValues& values) {
  Json body = {{"error", reason}, {"code", table::code_name(code)}};
  if (!place.empty()) body["place"] = place;
  for (const auto& [name, value] : values) body[name] = json_of(value);
  return body;
}

Response refused(const Refusal& refusal) {
  return json_reply(refusal.status,
                    fault_json(refusal.code, refusal.reason, refusal.place, refusal.values));
}

struct BodyTooDeep {};
struct KeyGivenTwice {
  std::string key;
};
// The keys of one object of a body so far: a short list for the few keys a request has, a set
// once there are many (a hostile body of a megabyte of keys stays linear in time).
struct KeysSeen {
  std::vector<std::string> few;
  std::set<std::string> many;

  bool add(const std::string& name) {
    if (many.empty() && few.size() < 16) {
      if (std::find(few.begin(), few.end(), name) != few.end()) return false;
      few.push_back(name);
      return true;
    }
    if (many.empty()) many.insert(few.begin(), few.end());
    return many.insert(name).second;
  }
};

// The document as nlohmann builds it, with the depth and every object's keys looked at on the
// way.
struct BodyReader {
  nlohmann::detail::json_sax_dom_parser<Json> dom;
  std::vector<KeysSeen> keys;
  size_t open = 0;

  void enter() {
    if (open++ > size_t(kMaxBodyDepth)) throw BodyTooDeep{};
  }
  void value() {
    if (open > size_t(kMaxBodyDepth)) throw BodyTooDeep{};
  }
  bool null() { return value(), dom.null(); }
  bool boolean(bool v) { return value(), dom.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return value(), dom.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(), dom.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const std::string& s) {
    return value(), dom.number_float(v, s);
  }
  bool string(std::string& v) { return value(), dom.string(v); }
  bool binary(Json::binary_t& v) { return value(), dom.binary(v); }
  bool start_object(size_t n) {
    enter();
    keys.emplace_back();
    return dom.start_object(n);
  }
  bool key(std::string& name) {
    if (!keys.back().add(name)) throw KeyGivenTwice{name};
    return dom.key(name);
  }
  bool end_object() {
    keys.pop_back();
    --open;
    return dom.end_object();
  }
  bool start_array(size_t n) {
    enter();
    return dom.start_array(n);
  }
  bool end_array() {
    --open;
    return dom.end_array();
  }
  template <typename Fault>  // the fault's own type, for the catch below to tell them apart
  bool parse_error(size_t at, const std::string& token, const Fault& e) {
    return dom.parse_error(at, token, e);  // throws it, as Json::parse does
  }
};

// The body as JSON; refused with the place of a fault. Keys given twice in one object are
// refused, as packs refuse them.
Json parse_body(const std::string& body) {
  const size_t bad = table::first_bad_byte(body);
  if (bad != std::string::npos) {
    const bool nul = body[bad] == '\0';
    throw Refusal{400,
                  nul ? Code::kNulByte : Code::kNotUtf8,
                  "malformed JSON: byte " + std::to_string(bad) +
                      (nul ? " is a NUL, which a request cannot hold" : " is not UTF-8"),
                  table::place_name("request body", table::place_of(body, bad)),
                  {{"byte", int64_t(bad)}}};
  }
  try {
    Json parsed;
    BodyReader reader{nlohmann::detail::json_sax_dom_parser<Json>(parsed, true), {}, 0};
    Json::sax_parse(body, &reader);
    return parsed;
  } catch (const Json::parse_error& e) {
    const size_t at = e.byte > 0 ? e.byte - 1 : 0;
    const std::string place = table::place_name("request body", table::place_of(body, at));
    if (at >= body.size())
      throw Refusal{400, Code::kJsonEndsEarly, "malformed JSON: the body ends before its JSON does",
                    place};
    const std::string found = table::describe_character(body, at);
    throw Refusal{400,
                  Code::kMalformedJson,
                  "malformed JSON: unexpected " + found,
                  place,
                  {{"found", found}}};
  } catch (const Json::exception&) {
    throw Refusal{400, Code::kNumberTooLarge, "malformed JSON: a number too large", "request body"};
  } catch (const BodyTooDeep&) {
    throw Refusal{400,
                  Code::kTooDeep,
                  "malformed JSON: nesting too deep",
                  "request body",
                  {{"max", int64_t(kMaxBodyDepth)}}};
  } catch (const KeyGivenTwice& twice) {
    throw Refusal{400,
                  Code::kGivenTwice,
                  "the key \"" + twice.key + "\" is given twice",
                  "request body",
                  {{"field", twice.key}}};
  }
}

// The key `name` of the object at `where` in the body, as a refusal names it.
std::string field_name(const std::string& where, const char* name) {
  return where == "request body" ? std::string(name) : where + "." + name;
}

// A number as a refusal gives it: as a number when it fits, else as JSON writes it.
table::FaultValue number_given(const Json& value) {
  if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX))
    return value.dump();
  return value.get<int64_t>();
}

// The whole number `name` of `object`, which stands at `where` in the body; refused, with
// `about` (the team and slot it belongs to, as far as they are known), when it is missing or
// not a whole number.
const Json& whole_number(const Json& object, const char* name, const std::string& where,
                         FaultValues about) {
  about.push_back({"field", field_name(where, name)});
  if (!object.is_object() || !object.contains(name))
    throw Refusal{400, Code::kMissingField, where + " has no \"" + name + "\"", where, about};
  const Json& value = object[name];
  if (!value.is_number_integer()) {
    about.push_back({"expected", "whole_number"});
    about.push_back({"value", value.dump()});
    throw Refusal{400, Code::kWrongType,
                  where + "." + name + " must be a whole number, not " + value.dump(), where,
                  about};
  }
  return value;
}

// Whether a whole number of JSON is within min..max, compared as given: a number past the range
// of 64 bits is not wrapped round into it. JSON's 0 and up are unsigned: the lower bound holds
// for them too.
bool in_range(const Json& value, int min, int max) {
  return value.is_number_unsigned() ? (min <= 0 || value.get<uint64_t>() >= uint64_t(min)) &&
                                          value.get<uint64_t>() <= uint64_t(max)
                                    : value.get<int64_t>() >= min && value.get<int64_t>() <= max;
}

std::string out_of(const std::string& where, const char* name, const Json& value, int min,
                   int max) {
  return where + "." + name + " " + value.dump() + " is out of " + std::to_string(min) + ".." +
         std::to_string(max);
}

int team_field(const Json& object, const char* name, const std::string& where) {
  const Json& value = whole_number(object, name, where, {});
  if (!in_range(value, 1, kit::kTeamCount))
    throw Refusal{400,
                  Code::kUnknownTeam,
                  out_of(where, name, value, 1, kit::kTeamCount),
                  where,
                  {{"value", number_given(value)},
                   {"min", 1},
                   {"max", kit::kTeamCount},
                   {"field", field_name(where, name)}}};
  return value.get<int>();
}

// A component of the colour of `team`'s `slot`.
int component_field(const Json& object, kit::Component component, const std::string& where,
                    int team, int slot) {
  const char* name = kit::component_name(component);
  const FaultValues about = {{"team", team}, {"slot", kit::kSlots[slot].name}, {"channel", name}};
  const Json& value = whole_number(object, name, where, about);
  const int max = kit::component_max(component);
  if (!in_range(value, 0, max)) {
    FaultValues values = about;
    values.push_back({"value", number_given(value)});
    values.push_back({"min", 0});
    values.push_back({"max", max});
    throw Refusal{400, Code::kOutOfRange, out_of(where, name, value, 0, max), where, values};
  }
  return value.get<int>();
}

int slot_field(const Json& object, const std::string& where, int team) {
  const std::string field = field_name(where, "slot");
  if (!object.contains("slot") || !object["slot"].is_string())
    throw Refusal{400,
                  Code::kWrongType,
                  where + ".slot must be a slot name",
                  where,
                  {{"team", team}, {"field", field}, {"expected", "slot_name"}}};
  const std::string name = object["slot"].get<std::string>();
  const auto slot = table::slot_by_name(name);
  if (!slot)
    throw Refusal{400,
                  Code::kUnknownSlot,
                  where + ".slot " + object["slot"].dump() + " is not a slot (slots are " +
                      table::slot_names() + ")",
                  where,
                  {{"slot", table::echoed(name)}, {"team", team}, {"field", field}}};
  return *slot;
}

// An optional field of the body: null when absent, refused when of another kind than `expected`
// (a script's "overwrite": "yes" must not be taken as false).
const Json* optional_field(const Json& body, const char* name, Json::value_t kind,
                           const char* expected) {
  if (!body.contains(name)) return nullptr;
  const Json& value = body[name];
  if (value.type() != kind)
    throw Refusal{
        400,
        Code::kWrongType,
        std::string("request body.") + name + " must be " + expected + ", not " +
            table::echoed(value.dump()),
        "request body",
        {{"field", name}, {"expected", expected}, {"value", table::echoed(value.dump())}}};
  return &value;
}

table::Part part_field(const Json& json, const char* fallback) {
  const Json* given = optional_field(json, "part", Json::value_t::string, "string");
  const std::string part = given ? given->get<std::string>() : std::string(fallback);
  const auto named = std::find(std::begin(table::kPartNames), std::end(table::kPartNames), part);
  if (named == std::end(table::kPartNames))
    throw Refusal{400,
                  Code::kUnknownPart,
                  "part " + part + " is not uniform, hair-and-skin or all",
                  "request body",
                  {{"part", table::echoed(part)}}};
  return table::Part(named - std::begin(table::kPartNames));
}

Json team_json(const kit::TeamTable& table, int team) {
  Json words = Json::array();
  for (int slot = 0; slot < kit::kSlotCount; ++slot)
    words.push_back(kit::slot_word(table, team, slot));
  return {{"team", team}, {"name", kit::team_name(team)}, {"words", words}};
}

// Whole numbers as a JSON array, written in place: an answer has a hundred of them.
void append_numbers(std::string& out, const std::vector<int>& numbers) {
  const size_t start = out.size();
  out.resize(start + 2 + numbers.size() * 12);  // "[", "]" and at most 11 characters a number
  char* at = &out[start];
  *at++ = '[';
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i) *at++ = ',';
    at = std::to_chars(at, at + 11, numbers[i]).ptr;
  }
  *at++ = ']';
  out.resize(size_t(at - out.data()));
}

// What a change answers: the changed teams, the marks and the version, with the news from the
// disk when there is any. Written as text rather than built as a document, the bytes those of
// json_reply: an edit answers at every step of a drag.
std::string change_answer(const View& view, const std::vector<int>& teams, const Json& news) {
  std::string out = "{\"clashes\":";
  out.reserve(512);
  append_numbers(out, view.clashes);
  if (!news.is_null())
    out += ",\"disk\":" + news.dump(-1, ' ', false, Json::error_handler_t::replace);
  out += view.can_redo ? ",\"redo\":true,\"teams\":[" : ",\"redo\":false,\"teams\":[";
  for (size_t i = 0; i < teams.size(); ++i) {
    // A team's name is one of the table's, which need no escaping beyond what dump() gives.
    out += i ? ",{\"name\":" : "{\"name\":";
    out += Json(kit::team_name(teams[i])).dump();
    out += ",\"team\":" + std::to_string(teams[i]) + ",\"words\":";
    std::vector<int> words(kit::kSlotCount);
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      words[slot] = kit::slot_word(view.working, teams[i], slot);
    append_numbers(out, words);
    out += '}';
  }
  out += view.can_undo ? "],\"undo\":true,\"unsaved\":" : "],\"undo\":false,\"unsaved\":";
  append_numbers(out, view.unsaved);
  out += ",\"version\":" + std::to_string(view.version) + "}";
  return out;
}

// The file's own name, without its folder.
std::string file_name(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// Changes with their team's name, for the page to say what came in.
Json changes_with_names(const std::vector<table::Change>& changes) {
  Json list = Json::array();
  for (const table::Change& c : changes)
    list.push_back({{"team", c.team},
                    {"name", kit::team_name(c.team)},
                    {"slot", kit::kSlots[c.slot].name},
                    {"before", c.before},
                    {"after", c.after}});
  return list;
}

// What other programs saved since the studio's base, for the page to offer to bring in; null
// when there is nothing to say.
Json news_json(const DiskNews& news) {
  if (!news.replaced && news.changes.empty()) return nullptr;
  return {{"replaced", news.replaced}, {"changes", changes_with_names(news.changes)}};
}

// The vision a query asks the clash rule to measure in ("vision=deutan"); normal when it names
// none.
table::Vision vision_query(const std::string& query) {
  const std::string name = url_decoded(query_value(query, "vision"));
  if (name.empty()) return table::Vision::kNormal;
  if (const std::optional<table::Vision> vision = table::vision_by_name(name)) return *vision;
  std::string names;
  std::vector<std::string> known;
  for (const char* each : table::kVisionNames) {
    names += (names.empty() ? "" : ", ") + std::string(each);
    known.push_back(each);
  }
  throw Refusal{400,
                Code::kUnknownVision,
                "vision " + table::echoed(name) + " is not one of " + names,
                "",
                {{"vision", name}, {"known", known}}};
}

// The team a query names by number ("home=6").
int team_query(const std::string& query, const char* name) {
  const std::string text = url_decoded(query_value(query, name));
  const std::string range = "1.." + std::to_string(kit::kTeamCount);
  if (text.empty())
    throw Refusal{400,
                  Code::kMissingField,
                  std::string("the query has no ") + name + " (" + name + "=" + range + ")",
                  "",
                  {{"field", name}}};
  const table::WholeNumber team = table::read_whole(text, 1, kit::kTeamCount);
  const std::string reason = table::number_fault(name, text, 1, kit::kTeamCount, team.fault);
  if (team.fault == table::NumberFault::kNotDecimal)
    throw Refusal{400, Code::kNotDecimal, reason, "", {{"field", name}, {"value", text}}};
  if (team.fault == table::NumberFault::kOutOfRange)
    throw Refusal{400,
                  Code::kUnknownTeam,
                  reason,
                  "",
                  {{"value", text}, {"min", 1}, {"max", kit::kTeamCount}, {"field", name}}};
  return int(team.value);
}

Json finding_json(const table::Finding& f) {
  switch (f.kind) {
    case table::Finding::Kind::kBit15:
      return {{"kind", "bit15"},
              {"team", f.team},
              {"slot", kit::kSlots[f.slot].name},
              {"word", f.word}};
    case table::Finding::Kind::kShirtAndPants:
      return {{"kind", "shirt_and_pants"}, {"team", f.team}, {"distance", f.distance}};
    case table::Finding::Kind::kShirtsOfTwoKits:
      break;
  }
  return {{"kind", "shirts_of_two_kits"},
          {"team", f.team},
          {"other", f.other_team},
          {"distance", f.distance}};
}

// --- The routes --------------------------------------------------------------------------------

// What a route's function gets: the studio, the request and, for a change, its body as JSON.
struct Call {
  Handler& handler;
  const Request& request;
  std::string query;
  Json body;
  // Set by a change: what changed, for the state answer that follows every change.
  std::vector<table::Change> changes = {};
};

// A route that changes state fills the object that the state answer is added to; one that does
// not returns the whole answer.
using Answer = Response (*)(Call& call, Json& answer);

Response get_state(Call& call, Json&) {
  Session& session = call.handler.session();
  const table::Vision vision = vision_query(call.query);
  const Json news = news_json(session.look_at_disk());
  const View view = session.view(vision);
  if (query_value(call.query, "since") == std::to_string(view.version)) {
    Json same = {{"version", view.version}};
    if (!news.is_null()) same["disk"] = news;
    return json_reply(200, same);
  }
  Json teams = Json::array();
  for (int team = 1; team <= kit::kTeamCount; ++team)
    teams.push_back(team_json(view.working, team));
  Json slots = Json::array();
  for (const kit::ColourSlot& slot : kit::kSlots) slots.push_back(slot.name);
  Json pairs = Json::array();
  for (const auto& [first, second] : table::kit_pairs()) pairs.push_back({first, second});
  Json state = {{"version", view.version}, {"file", session.path()}, {"teams", teams},
                {"slots", slots},          {"pairs", pairs},         {"unsaved", view.unsaved},
                {"clashes", view.clashes}, {"undo", view.can_undo},  {"redo", view.can_redo}};
  state["vision"] = table::vision_name(view.vision);
  Json findings = Json::array();
  for (const table::Finding& finding : view.findings) findings.push_back(finding_json(finding));
  state["findings"] = findings;
  if (!news.is_null()) state["disk"] = news;
  if (!view.offer_file.empty()) {
    Json teams_offered = Json::array();
    for (int team : view.offer_teams)
      teams_offered.push_back({{"team", team}, {"name", kit::team_name(team)}});
    state["offer"] = {{"file", file_name(view.offer_file)}, {"teams", teams_offered}};
  }
  return json_reply(200, state);
}

// Which kit the away side should wear against the home team, in a vision: its kits, each with
// the distance of its shirt to the home team's, and the farther.
Response get_match(Call& call, Json&) {
  const int home = team_query(call.query, "home");
  const int away = team_query(call.query, "away");
  const table::Vision vision = vision_query(call.query);
  const table::Match match = table::match_kits(call.handler.session().working(), home, away,
                                               table::kDefaultClashThreshold, vision);
  Json kits = Json::array();
  for (const table::MatchKit& kit : match.kits)
    kits.push_back({{"team", kit.team},
                    {"name", kit::team_name(kit.team)},
                    {"distance", kit.distance},
                    {"clash", kit.clash}});
  return json_reply(200, {{"vision", table::vision_name(vision)},
                          {"threshold", table::kDefaultClashThreshold},
                          {"home", home},
                          {"away", away},
                          {"kits", kits},
                          {"choice", match.choice}});
}

Response get_template(Call& call, Json&) {
  const Picture& picture = call.handler.picture();
  Json palette = Json::array();
  for (const kit::PaletteEntry& e : picture.base.Color2)
    palette.push_back({e.red, e.green, e.blue});
  Json entries = Json::array();
  for (const kit::ColourSlot& slot : kit::kSlots) entries.push_back(slot.palette_entry);
  // The note as a refusal gives a fault, for the page to word as it words those.
  const Json notice = picture.note.empty()
                          ? Json(nullptr)
                          : fault_json(picture.note_code, picture.note, "", picture.note_values);
  // The parts of a kit that a copy or a swap takes, as slot names, for the page to apply to many
  // teams as one edit.
  Json parts = Json::object();
  for (size_t p = 0; p < std::size(table::kPartNames); ++p) {
    const table::SlotRange slots = table::part_slots(table::Part(p));
    Json names = Json::array();
    for (int slot = slots.first; slot < slots.end; ++slot) names.push_back(kit::kSlots[slot].name);
    parts[table::kPartNames[p]] = names;
  }
  return json_reply(
      200, {{"available", picture.available},
            {"note", picture.note},
            {"notice", notice},
            {"width", kit::kTemplateWidth},
            {"height", kit::kTemplateHeight},
            {"indices", picture.base.pixeles},
            {"palette", palette},
            {"slot_entries", entries},
            {"limits",
             {{"level", kit::kLevelMax}, {"blue", kit::kBlueMax}, {"bit15_blue", kit::kBlueBit15}}},
            {"parts", parts}});
}

// The teams a search box's text finds, as the tool's selectors and more ("espana", "1-36"), and
// the nearest names when it finds none.
Response get_find(Call& call, Json&) {
  const std::string text = url_decoded(query_value(call.query, "q"));
  const std::vector<int> teams = table::search_teams(text);
  Json answer = {{"teams", teams}};
  if (teams.empty()) {
    Json nearest = Json::array();
    for (int team : table::nearest_to_search(text))
      nearest.push_back({{"team", team}, {"name", kit::team_name(team)}});
    answer["nearest"] = nearest;
  }
  return json_reply(200, answer);
}

// A team's words as the file held them at the last load, reload or save.
Response get_base(Call& call, Json&) {
  return json_reply(200, team_json(call.handler.session().base(), team_query(call.query, "team")));
}

// The whole table, or only what differs from the file.
Response get_export(Call& call, Json&) {
  Session& session = call.handler.session();
  const bool unsaved = query_value(call.query, "only") == "unsaved";
  std::string pack =
      unsaved ? session.unsaved_pack() : table::write_pack(table::all_words(session.working()));
  if (pack.empty()) pack = table::write_pack({});
  Response response = reply(200, "application/json; charset=utf-8", pack);
  response.headers.push_back(
      {"Content-Disposition",
       attachment(file_name(session.path()) + (unsaved ? ".unsaved.json" : ".json"))});
  return response;
}

Response post_edit(Call& call, Json&) {
  const Json& json = call.body;
  if (!json.contains("edits") || !json["edits"].is_array())
    throw Refusal{400,
                  Code::kWrongType,
                  "\"edits\" must be an array",
                  "request body",
                  {{"field", "edits"}, {"expected", "array"}}};
  std::vector<table::SlotWord> words;
  for (size_t i = 0; i < json["edits"].size(); ++i) {
    const Json& edit = json["edits"][i];
    const std::string where = "edits[" + std::to_string(i) + "]";
    const int team = team_field(edit, "team", where);
    const int slot = slot_field(edit, where, team);
    int levels[3];
    for (int c = 0; c < 3; ++c)
      levels[c] = component_field(edit, kit::kComponentsInOrder[c], where, team, slot);
    words.push_back({team, slot, kit::encode_word({levels[0], levels[1], levels[2]})});
  }
  std::string coalesce;
  if (const Json* key = optional_field(json, "coalesce", Json::value_t::string, "string"))
    coalesce = key->get<std::string>();
  // The key is kept with its step of the history: a page's are a few characters.
  if (coalesce.size() > kMaxCoalesceKey)
    throw Refusal{400,
                  Code::kCoalesceTooLong,
                  "\"coalesce\" is longer than " + std::to_string(kMaxCoalesceKey) + " characters",
                  "request body",
                  {{"max", int64_t(kMaxCoalesceKey)}}};
  call.changes = call.handler.session().edit(words, coalesce);
  return {};
}

Response post_undo(Call& call, Json&) {
  call.changes = call.handler.session().undo();
  return {};
}

Response post_redo(Call& call, Json&) {
  call.changes = call.handler.session().redo();
  return {};
}

Response post_copy(Call& call, Json&) {
  const int from = team_field(call.body, "from", "request body");
  const int to = team_field(call.body, "to", "request body");
  call.changes = call.handler.session().copy(from, to, part_field(call.body, "all"));
  return {};
}

Response post_swap(Call& call, Json&) {
  const int a = team_field(call.body, "a", "request body");
  const int b = team_field(call.body, "b", "request body");
  call.changes = call.handler.session().swap(a, b, part_field(call.body, "all"));
  return {};
}

Response post_import(Call& call, Json&) {
  const Json& json = call.body;
  if (!json.contains("pack") || !json["pack"].is_string())
    throw Refusal{400,
                  Code::kWrongType,
                  "\"pack\" must be the pack's text",
                  "request body",
                  {{"field", "pack"}, {"expected", "string"}}};
  const Json* named = optional_field(json, "name", Json::value_t::string, "string");
  const std::string name = named ? named->get<std::string>() : "pack.json";
  const Json* apply = optional_field(json, "apply", Json::value_t::boolean, "boolean");
  std::vector<table::SlotWord> words;
  try {
    words = table::read_pack(json["pack"].get<std::string>(), name);
  } catch (const table::Failure& failure) {
    throw refusal_of(400, failure);
  }
  Session& session = call.handler.session();
  if (!(apply && apply->get<bool>()))
    return json_reply(200, {{"changes", table::changes_json(session.preview(words))}});
  call.changes = session.edit(words, "");
  return {};
}

// A save's choices for conflicting words: [{"team": 5, "slot": "shirt1", "keep": "file"}, ...].
std::vector<Choice> choices_field(const Json& json) {
  std::vector<Choice> choices;
  const Json* keep = optional_field(json, "keep", Json::value_t::array, "array");
  if (!keep) return choices;
  for (size_t i = 0; i < keep->size(); ++i) {
    const Json& choice = (*keep)[i];
    const std::string where = "keep[" + std::to_string(i) + "]";
    const int team = team_field(choice, "team", where);
    const int slot = slot_field(choice, where, team);
    const Json side = choice.contains("keep") ? choice["keep"] : Json();
    if (side != "file" && side != "studio")
      throw Refusal{400,
                    Code::kBadKeep,
                    where + ".keep must be \"file\" or \"studio\"",
                    where,
                    {{"field", where + ".keep"}, {"team", team}, {"slot", kit::kSlots[slot].name}}};
    choices.push_back({team, slot, side == "file" ? Keep::kFile : Keep::kStudio});
  }
  return choices;
}

Response post_save(Call& call, Json& answer) {
  Session& session = call.handler.session();
  const Json* overwrite_field =
      optional_field(call.body, "overwrite", Json::value_t::boolean, "boolean");
  const bool overwrite = overwrite_field && overwrite_field->get<bool>();
  const SaveOutcome outcome = session.save(overwrite, choices_field(call.body));
  if (!outcome.saved) {
    const std::string file = file_name(session.path());
    Json conflicts = Json::array();
    for (const Conflict& c : outcome.conflicts)
      conflicts.push_back({{"team", c.team},
                           {"name", kit::team_name(c.team)},
                           {"slot", kit::kSlots[c.slot].name},
                           {"file", c.file},
                           {"studio", c.studio}});
    Json body =
        outcome.replaced
            ? fault_json(Code::kFileReplaced, file + " was replaced by another file", "",
                         {{"file", file}})
            : fault_json(Code::kSaveConflict, file + " and the studio changed the same colours", "",
                         {{"file", file}, {"count", int64_t(outcome.conflicts.size())}});
    body["replaced"] = outcome.replaced;
    body["conflicts"] = conflicts;
    return json_reply(409, body);
  }
  answer["saved"] = true;
  answer["brought_in"] = changes_with_names(outcome.brought_in);
  if (!outcome.note.empty()) answer["note"] = outcome.note;
  call.changes = outcome.brought_in;
  return {};
}

Response post_reload(Call& call, Json& answer) {
  call.changes = call.handler.session().reload();
  answer["brought_in"] = changes_with_names(call.changes);
  return {};
}

// The unsaved changes of a studio that was killed, offered when this one started.
Response post_bring_back(Call& call, Json& answer) {
  std::string note;
  if (!call.handler.session().bring_back(call.changes, note))
    throw Refusal{409, Code::kNothingToBringBack,
                  "there are no unsaved changes of a last run to bring back (any more)"};
  if (!note.empty()) answer["note"] = note;
  return {};
}

struct Route {
  const char* method;
  const char* path;
  bool changes_state;
  size_t body_limit;
  Answer answer;
};

constexpr Route kRoutes[] = {
    {"GET", "/api/state", false, 0, get_state},
    {"GET", "/api/match", false, 0, get_match},
    {"GET", "/api/template", false, 0, get_template},
    {"GET", "/api/export", false, 0, get_export},
    {"GET", "/api/find", false, 0, get_find},
    {"GET", "/api/base", false, 0, get_base},
    {"POST", "/api/edit", true, kMaxBody, post_edit},
    {"POST", "/api/undo", true, kMaxBody, post_undo},
    {"POST", "/api/redo", true, kMaxBody, post_redo},
    {"POST", "/api/copy", true, kMaxBody, post_copy},
    {"POST", "/api/swap", true, kMaxBody, post_swap},
    {"POST", "/api/import", true, kMaxImportBody, post_import},
    {"POST", "/api/save", true, kMaxBody, post_save},
    {"POST", "/api/reload", true, kMaxBody, post_reload},
    {"POST", "/api/bring-back", true, kMaxBody, post_bring_back},
};
static_assert(std::size(kRoutes) == 15, "fifteen routes besides the page's files and the sign-in");

// --- The rules every request meets -------------------------------------------------------------

constexpr char kSignIn[] = "/sign-in";
// The sign-in form's body: "token=" and 32 hex digits.
constexpr size_t kSignInBody = 256;

bool host_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string("-._~!$&'()*+,;=%").find(c) != std::string::npos;
}

// Whether `host` is a Host header as RFC 9110 has it: a name or an address, then ":" and digits.
bool well_formed_host(const std::string& host) {
  if (host.empty()) return false;
  size_t end = host.size();
  const size_t colon = host.rfind(':');
  if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
    end = colon;
    for (size_t i = colon + 1; i < host.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(host[i]))) return false;
  }
  if (end == 0) return false;
  if (host[0] == '[') return host[end - 1] == ']' && end > 2;
  return std::all_of(host.begin(), host.begin() + long(end), host_character);
}

// Whether `target` is a path (and query) as a request's target must be: printable ASCII from a
// "/", without a fragment.
bool well_formed_target(const std::string& target) {
  if (target.empty() || target[0] != '/') return false;
  return std::all_of(target.begin(), target.end(),
                     [](char c) { return c > 0x20 && c < 0x7F && c != '#'; });
}

std::string page_path(const std::string& path) { return path == "/" ? "/index.html" : path; }

}  // namespace

Response refusal(int status, const std::string& reason) {
  return refused({status, Code::kHttp, reason, "", {{"status", status}}});
}

Response body_over_limit(size_t limit) {
  return refused({413,
                  Code::kBodyTooLarge,
                  "the body is over " + std::to_string(limit) + " bytes, the most this takes",
                  "",
                  {{"max", int64_t(limit)}}});
}

std::string cookie_name(int port) { return "paletas_studio_" + std::to_string(port); }

std::string sign_in_page(int port, const std::string& token) {
  const std::string address = "http://127.0.0.1:" + std::to_string(port);
  // The token is hex and the port a number: nothing here needs escaping.
  return "<!doctype html>\n<html><head><meta charset=\"utf-8\"><meta name=\"referrer\" "
         "content=\"no-referrer\"><title>paletas studio</title></head>\n<body>\n<form "
         "method=\"post\" action=\"" +
         address + kSignIn + "\">\n<input type=\"hidden\" name=\"token\" value=\"" + token +
         "\">\n<button type=\"submit\">paletas studio: " + address +
         "</button>\n</form>\n<script>document.forms[0].submit()</script>\n</body></html>\n";
}

std::string ascii_lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string attachment(const std::string& name) {
  std::string fallback, encoded;
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : name) {
    const bool plain = std::isalnum(c) || std::string("._-").find(char(c)) != std::string::npos;
    fallback += plain ? char(c) : '_';
    if (plain) {
      encoded += char(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + encoded;
}

Picture load_picture(kit::FileSystem& files, const std::string& game_path,
                     const std::string& template_path) {
  Picture picture;
  const size_t slash = game_path.find_last_of("/\\");
  const std::string beside =
      (slash == std::string::npos ? std::string() : game_path.substr(0, slash + 1)) +
      kit::kTemplateFileName;
  const std::string path = template_path.empty() ? beside : template_path;
  try {
    picture.base = table::load_template(files, path, picture.note);
    picture.available = true;
    if (!picture.note.empty()) {
      picture.note_code = Code::kTemplateOdd;
      picture.note_values = {{"file", path}};
    }
  } catch (const table::Failure& failure) {
    if (!template_path.empty()) throw;
    picture.note = failure.what();
    picture.note_code = failure.code();
    picture.note_values = failure.values();
  }
  return picture;
}

std::string new_token() {
  unsigned char secret[16];
  if (!platform::secure_random(secret, sizeof secret))
    throw table::Failure("the system gives no secure random numbers for the studio's token");
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : secret) {
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return token;
}

std::string Response::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (ascii_lower(key) == ascii_lower(name)) return value;
  return "";
}

Handler::Handler(Session& session, Picture picture, std::string token, std::vector<Asset> assets,
                 std::string cookie_secret)
    : session_(session),
      picture_(std::move(picture)),
      token_(std::move(token)),
      cookie_secret_(cookie_secret.empty() ? new_token() : std::move(cookie_secret)),
      assets_(std::move(assets)) {}

void Handler::set_port(int port) { port_ = port; }

void Handler::close() { closed_ = true; }

std::string Handler::unsaved_pack() { return session_.unsaved_pack(); }

std::vector<int> Handler::unsaved_teams() { return session_.unsaved_teams(); }

bool Handler::signed_in(const Request& request) const {
  const std::string bearer = header(request, "authorization");
  if (bearer.rfind("Bearer ", 0) == 0 && same_secret(bearer.substr(7), token_)) return true;
  for (const std::string& value : cookie_values(header(request, "cookie"), cookie_name(port_)))
    if (same_secret(value, cookie_secret_)) return true;
  return false;
}

std::optional<Response> Handler::admit(const Request& request, size_t& body_limit) const {
  // A request that changes nothing may carry a body, which is read and ignored.
  body_limit = kMaxBody;
  try {
    if (closed_) throw Refusal{503, Code::kStopping, "the studio is stopping"};
    // The Host a browser sends names the site it thinks it is on: a page of another site that
    // resolves its name to this machine (DNS rebinding) is refused here.
    const std::string host = ascii_lower(header(request, "host"));
    if (!well_formed_host(host))
      throw Refusal{400, Code::kBadHost, "the request has no well-formed Host"};
    const std::string port = std::to_string(port_);
    if (host != "127.0.0.1:" + port && host != "localhost:" + port)
      throw Refusal{403,
                    Code::kWrongHost,
                    "the studio answers only at 127.0.0.1:" + port,
                    "",
                    {{"port", int64_t(port_)}}};
    if (!well_formed_target(request.target))
      throw Refusal{400, Code::kBadTarget, "the request's target is not a path"};
    const std::string path = request.target.substr(0, request.target.find('?'));
    if (path == kSignIn && request.method == "POST") {
      body_limit = kSignInBody;
      return std::nullopt;
    }
    if (path == "/" && request.target.find("?token=") != std::string::npos &&
        request.method == "GET")
      return std::nullopt;
    if (!signed_in(request))
      throw Refusal{403, Code::kSignedOut, "not signed in: open the address the studio printed"};

    const bool head = request.method == "HEAD";
    const std::string method = head ? "GET" : request.method;
    const Route* route = nullptr;
    std::string allowed;
    for (const Route& r : kRoutes) {
      if (path != r.path) continue;
      allowed = r.method;
      if (method == r.method) route = &r;
    }
    const bool asset = std::any_of(assets_.begin(), assets_.end(),
                                   [&](const Asset& a) { return page_path(path) == a.path; });
    if (asset) allowed = "GET";
    if (allowed.empty())
      throw Refusal{404, Code::kNoSuchPage, "no such page: " + path, "", {{"path", path}}};
    if (!route && !(asset && method == "GET")) {
      Response response = refused({405,
                                   Code::kWrongMethod,
                                   request.method + " is not for " + path,
                                   "",
                                   {{"method", request.method}, {"path", path}}});
      response.headers.push_back({"Allow", allowed == "GET" ? "GET, HEAD" : allowed});
      return response;
    }
    if (route && route->changes_state) {
      // Changes come only from this studio's own page, as JSON: a form or a page of another site
      // can send neither.
      const std::string type = ascii_lower(header(request, "content-type"));
      if (type.substr(0, type.find(';')) != "application/json")
        throw Refusal{415, Code::kWrongContentType, "a change must be sent as application/json"};
      const std::string origin = ascii_lower(header(request, "origin"));
      if (!origin.empty() && origin != "http://127.0.0.1:" + port &&
          origin != "http://localhost:" + port)
        throw Refusal{403, Code::kWrongOrigin, "a change from another site is refused"};
      body_limit = route->body_limit;
    }
    return std::nullopt;
  } catch (const Refusal& refusal) {
    return refused(refusal);
  }
}

Response Handler::handle(const Request& request) {
  size_t body_limit = 0;
  if (std::optional<Response> refusal = admit(request, body_limit)) return *refusal;
  const bool head = request.method == "HEAD";
  try {
    if (request.body.size() > body_limit) return body_over_limit(body_limit);
    const size_t question = request.target.find('?');
    const std::string path = request.target.substr(0, question);
    const std::string query =
        question == std::string::npos ? "" : request.target.substr(question + 1);

    const bool signing_in = path == kSignIn && request.method == "POST";
    if (signing_in || (path == "/" && !query_value(query, "token").empty())) {
      const std::string token =
          signing_in ? query_value(request.body, "token") : query_value(query, "token");
      if (!same_secret(token, token_)) throw Refusal{403, Code::kSignedOut, "wrong token"};
      // From here on the cookie is the key: the token leaves the address bar. A page of its own
      // sends the browser on, so that the navigation to "/" starts from this site and the
      // SameSite=Strict cookie goes with it even when the sign-in came from a local file.
      Response response =
          signing_in ? reply(200, "text/html; charset=utf-8",
                             "<!doctype html><meta http-equiv=\"refresh\" content=\"0;url=/\">"
                             "<title>paletas</title><a href=\"/\">paletas</a>")
                     : reply(303, "text/plain; charset=utf-8", "");
      if (!signing_in) response.headers.push_back({"Location", "/"});
      response.headers.push_back({"Set-Cookie", cookie_name(port_) + "=" + cookie_secret_ +
                                                    "; HttpOnly; SameSite=Strict; Path=/"});
      return response;
    }

    const std::string method = head ? "GET" : request.method;
    const Route* route = nullptr;
    for (const Route& r : kRoutes)
      if (path == r.path && method == r.method) route = &r;
    if (!route) {
      for (const Asset& a : assets_)
        if (page_path(path) == a.path) {
          Response response =
              reply(200, a.type, std::string(reinterpret_cast<const char*>(a.bytes), a.size));
          response.head = head;
          return response;
        }
      // admit() let nothing else through
      throw Refusal{404, Code::kNoSuchPage, "no such page: " + path, "", {{"path", path}}};
    }
    // A body is read, and a pack in it, before any lock is taken.
    Call call{
        *this, request, query,
        route->changes_state ? parse_body(request.body.empty() ? "{}" : request.body) : Json()};
    if (route->changes_state && !call.body.is_object())
      throw Refusal{400, Code::kBodyNotObject, "the body must be a JSON object", "request body"};
    Json answer = Json::object();
    Response response = route->answer(call, answer);
    if (!route->changes_state || response.status != 200 || !response.body.empty()) {
      response.head = head;
      return response;
    }
    // Every change answers with what it changed, for the page to draw again, and the marks; the
    // rest the page has.
    const View view = session_.view();
    std::vector<int> teams;
    for (const table::Change& c : call.changes)
      if (std::find(teams.begin(), teams.end(), c.team) == teams.end()) teams.push_back(c.team);
    std::string text = change_answer(view, teams, news_json(session_.look_at_disk()));
    if (answer.empty()) return reply(200, "application/json; charset=utf-8", std::move(text));
    // A save's or a reload's own members besides (rare: the document is built again).
    Json whole = Json::parse(text);
    whole.update(answer);
    return json_reply(200, whole);
  } catch (const Refusal& refusal) {
    return refused(refusal);
  } catch (const table::Failure& failure) {
    return refused(refusal_of(500, failure));
  }
}

}  // namespace studio
