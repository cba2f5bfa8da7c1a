/*
 * Reads single fields out of a parsed body or a query string and returns them as checked numbers,
 * slots, words and rules. The body readers build on whole_number() and optional_field(); the query
 * readers work on decoded text, where an empty parameter counts as none given. A Refusal is thrown
 * at the first fault, so the order of the reads decides which one is told. Body refusals carry a
 * place, query refusals an empty one, which fault_json() leaves out.
 */
#include "studio/request_fields.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "formats/numbers.h"
#include "formats/text.h"
#include "kit/kit_record.h"
#include "studio/http_fields.h"
#include "table/selectors.h"

namespace studio {
namespace {

using faults::Code;

// The key `name` of the object at `where` in the body, as a refusal names it.
std::string field_name(const std::string& where, const char* name) {
  // At "request body" the key stands alone, as "team"; at "edits[0]" it becomes "edits[0].team".
  return where == "request body" ? std::string(name) : where + "." + name;
}

// A number as a refusal gives it: as a number when it fits, else as JSON writes it.
faults::Value number_given(const Json& value) {
  // get<int64_t>() would turn 9223372036854775808, one past INT64_MAX, negative, so a number that
  // large goes as its text.
  if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX))
    return quoted(value);
  return value.get<int64_t>();
}

// The whole number `name` of `object`, which stands at `where` in the body; refused, with
// `about` (the team and slot it belongs to, as far as they are known), when it is missing or
// not a whole number.
const Json& whole_number(const Json& object, const char* name, const std::string& where,
                         faults::Values about) {
  // `about` is a copy, so adding the field here leaves the caller's values alone, and both
  // refusals below name it.
  about.push_back({"field", field_name(where, name)});
  if (!object.is_object() || !object.contains(name))
    throw Refusal{400, Code::kMissingField, where + " has no \"" + name + "\"", where, about};
  const Json& value = object[name];
  // JSON's signed and unsigned numbers both pass; 6.0 is a float and is refused, though its value
  // is whole.
  if (!value.is_number_integer()) {
    about.push_back({"expected", "whole_number"});
    about.push_back({"value", quoted(value)});
    throw Refusal{400, Code::kWrongType,
                  where + "." + name + " must be a whole number, not " + quoted(value), where,
                  about};
  }
  return value;
}

// Whether a whole number of JSON is within min..max, compared as given: a number past the range
// of 64 bits is not wrapped round into it. JSON's 0 and up are unsigned: the lower bound holds
// for them too.
bool in_range(const Json& value, int min, int max) {
  // The min <= 0 test comes before the cast, which would turn a min of -1 into
  // 18446744073709551615 and refuse every number in range. Unsigned numbers get a comparison of
  // their own because get<int64_t>() would read that same 18446744073709551615 as -1.
  return value.is_number_unsigned() ? (min <= 0 || value.get<uint64_t>() >= uint64_t(min)) &&
                                          value.get<uint64_t>() <= uint64_t(max)
                                    : value.get<int64_t>() >= min && value.get<int64_t>() <= max;
}

std::string out_of(const std::string& where, const char* name, const Json& value, int min,
                   int max) {
  return where + "." + name + " " + quoted(value) + " is out of " + std::to_string(min) + ".." +
         std::to_string(max);
}

// A vision refused: one of no kind, or one whose severity is not the model's.
Refusal vision_refusal(const std::string& name, const std::string& where) {
  const std::string said = "vision " + formats::echoed(name) + " " + table::vision_fault(name);
  if (table::names_a_kind(name))
    return Refusal{400, Code::kBadSeverity, said, where, {{"vision", formats::echoed(name)}}};
  return Refusal{400,
                 Code::kUnknownVision,
                 said,
                 where,
                 {{"vision", formats::echoed(name)}, {"known", table::vision_choices()}}};
}

}  // namespace

int team_field(const Json& object, const char* name, const std::string& where) {
  const Json& value = whole_number(object, name, where, {});
  // With 89 teams, 0 and 90 are both refused. The check comes before get<int>(), which would
  // narrow a number past int's range to some other one.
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

int component_field(const Json& object, kit::Component component, const std::string& where,
                    int team, int slot) {
  const char* name = kit::component_name(component);
  // `slot` indexes kSlots unchecked, so it must be a real slot's index, such as slot_field()
  // returns: read the slot before its components.
  const faults::Values about = {
      {"team", team}, {"slot", kit::kSlots[slot].name}, {"channel", name}};
  const Json& value = whole_number(object, name, where, about);
  const int max = kit::component_max(component);
  if (!in_range(value, 0, max)) {
    faults::Values values = about;
    values.push_back({"value", number_given(value)});
    values.push_back({"min", 0});
    values.push_back({"max", max});
    throw Refusal{400, Code::kOutOfRange, out_of(where, name, value, 0, max), where, values};
  }
  return value.get<int>();
}

int slot_field(const Json& object, const std::string& where, int team) {
  const std::string field = field_name(where, "slot");
  // The type is tested before get<std::string>(), which for a number or null would throw a JSON
  // exception and not a Refusal.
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
                  where + ".slot " + quoted(object["slot"]) + " is not a slot (slots are " +
                      table::slot_names() + ")",
                  where,
                  {{"slot", formats::echoed(name)}, {"team", team}, {"field", field}}};
  return *slot;
}

// The pointer is into `body`, which must outlive it. Only an absent key gives null: a key whose
// value is JSON null is there, and is refused when another kind is asked for. Kinds are compared
// exactly, and nlohmann keeps a parsed 5 as number_unsigned, so asking for number_integer would
// refuse it.
const Json* optional_field(const Json& body, const char* name, Json::value_t kind,
                           const char* expected) {
  if (!body.contains(name)) return nullptr;
  const Json& value = body[name];
  if (value.type() != kind)
    throw Refusal{
        400,
        Code::kWrongType,
        std::string("request body.") + name + " must be " + expected + ", not " + quoted(value),
        "request body",
        {{"field", name}, {"expected", expected}, {"value", quoted(value)}}};
  return &value;
}

table::SlotRange part_field(const Json& body, const char* fallback) {
  const Json* given = optional_field(body, "part", Json::value_t::string, "string");
  // The fallback takes the same lookup as a given part, so one that names no part or slot would be
  // refused as if the request had sent it.
  const std::string part = given ? given->get<std::string>() : std::string(fallback);
  if (const std::optional<table::SlotRange> slots = table::slots_named(part)) return *slots;
  const std::vector<std::string> known(std::begin(table::kPartNames), std::end(table::kPartNames));
  std::string names;
  for (const std::string& name : known) names += name + ", ";
  throw Refusal{400,
                Code::kUnknownPart,
                "part " + formats::echoed(part) + " is not one of " + names + "or a slot",
                "request body",
                {{"part", formats::echoed(part)}, {"known", known}}};
}

table::Finding finding_fields(const Json& body, const table::Vision& vision) {
  using Kind = table::Finding::Kind;
  const std::string kind =
      body.contains("kind") && body["kind"].is_string() ? body["kind"].get<std::string>() : "";
  const auto named =
      std::find_if(std::begin(table::kFindingKindNames), std::end(table::kFindingKindNames),
                   [&](const char* name) { return kind == name; });
  if (named == std::end(table::kFindingKindNames)) {
    // Taken from the body and not from `kind`, which is blank for a number and for an absent key
    // alike: 5 is quoted as 5, an absent key as nothing.
    const std::string given = body.contains("kind") ? body["kind"].dump() : "nothing";
    throw Refusal{
        400,
        Code::kUnknownFinding,
        "kind " + formats::echoed(given) + " is not bit15, shirt-and-pants or shirts-of-two-kits",
        "request body",
        {{"kind", formats::echoed(given)}}};
  }
  // The position in kFindingKindNames becomes the Kind, so that table and the enum must keep the
  // same order. The numbers start at 0, and those the kind has no use for stay so.
  table::Finding finding{Kind(named - std::begin(table::kFindingKindNames)), 0, 0, 0, 0, 0};
  finding.vision = vision;
  if (const Json* named_vision = optional_field(body, "vision", Json::value_t::string, "string")) {
    const std::string name = named_vision->get<std::string>();
    const std::optional<table::Vision> seen = table::vision_by_name(name);
    if (!seen) throw vision_refusal(name, "request body");
    finding.vision = *seen;
  }
  finding.team = team_field(body, "team", "request body");
  if (finding.kind == Kind::kShirtsOfTwoKits)
    finding.other_team = team_field(body, "other_team", "request body");
  // The team is read before the slot because slot_field() gives it in its refusals.
  if (finding.kind == Kind::kBit15) finding.slot = slot_field(body, "request body", finding.team);
  return finding;
}

uint16_t word_field(const Json& body, const char* name, std::optional<size_t> index) {
  const std::string field = index ? std::string(name) + "[" + std::to_string(*index) + "]" : name;
  // The pointer goes null at the first thing missing: the key, a list where an index is asked for,
  // or the item. Index 3 of a list of three is refused as a missing field, while an item that is
  // there but is no word is refused as the wrong type.
  const Json* value = body.contains(name) ? &body[name] : nullptr;
  if (value && index)
    value = value->is_array() && *index < value->size() ? &(*value)[*index] : nullptr;
  if (!value)
    throw Refusal{400,
                  Code::kMissingField,
                  "the request body has no \"" + field + "\"",
                  "request body",
                  {{"field", field}}};
  const std::optional<uint16_t> word =
      value->is_string() ? kit::parse_word(value->get<std::string>()) : std::nullopt;
  if (!word)
    throw Refusal{
        400,
        Code::kWrongType,
        "request body." + field + " must be a colour word 0xHHHH, not " +
            formats::echoed(value->dump()),
        "request body",
        {{"field", field}, {"expected", "word"}, {"value", formats::echoed(value->dump())}}};
  return *word;
}

std::vector<int> teams_field(const Json& body, const char* name) {
  std::vector<int> teams;
  const Json* given = optional_field(body, name, Json::value_t::array, "array");
  // An absent list means every team, but a list given as [] stays empty.
  if (!given) {
    for (int team = 1; team <= kit::kTeamCount; ++team) teams.push_back(team);
    return teams;
  }
  for (size_t i = 0; i < given->size(); ++i) {
    // Each as a team field of its own: {"teams[2]": 90} is refused as "teams[2] 90 is out of".
    const std::string at = std::string(name) + "[" + std::to_string(i) + "]";
    // The item is wrapped in an object under its own label, so that team_field() finds it by that
    // key and makes its usual type and range checks.
    teams.push_back(team_field(Json{{at, (*given)[i]}}, at.c_str(), "request body"));
  }
  return teams;
}

table::Rule rule_query(const std::string& query) {
  const std::string name = url_decoded(query_value(query, "vision"));
  if (name.empty()) return table::default_rule();
  // A query's name may stand for several visions, hence visions_by_name(), where a finding takes a
  // single one from vision_by_name().
  if (const auto visions = table::visions_by_name(name)) return table::default_rule(*visions);
  throw vision_refusal(name, "");
}

namespace {

// A team a query gives as `name`, or one of a list of them.
int team_of_query(const std::string& text, const char* name) {
  const std::string range = "1.." + std::to_string(kit::kTeamCount);
  if (text.empty())
    throw Refusal{400,
                  Code::kMissingField,
                  std::string("the query has no ") + name + " (" + name + "=" + range + ")",
                  "",
                  {{"field", name}}};
  const formats::WholeNumber team = formats::read_whole(text, 1, kit::kTeamCount);
  const std::string reason = formats::number_fault(name, text, 1, kit::kTeamCount, team.fault);
  if (team.fault == formats::NumberFault::kNotDecimal)
    throw Refusal{
        400, Code::kNotDecimal, reason, "", {{"field", name}, {"value", formats::echoed(text)}}};
  if (team.fault == formats::NumberFault::kOutOfRange)
    throw Refusal{
        400,
        Code::kUnknownTeam,
        reason,
        "",
        {{"value", formats::echoed(text)}, {"min", 1}, {"max", kit::kTeamCount}, {"field", name}}};
  return int(team.value);
}

}  // namespace

int team_query(const std::string& query, const char* name) {
  return team_of_query(url_decoded(query_value(query, name)), name);
}

std::vector<int> teams_query(const std::string& query, const char* name) {
  // Decoded before it is split, so a comma sent as %2C parts the list too.
  const std::string text = url_decoded(query_value(query, name));
  std::vector<int> teams;
  size_t at = 0;
  // Runs at least once, so an empty text is refused as a missing team, and so is the empty item in
  // "1,,2" or after the comma of "1,". In "1,2,37" the items start at 0, 2 and 4; the last search
  // finds no comma, substr() stops at the text's end, and `at` becomes npos, which ends the loop.
  do {
    const size_t comma = text.find(',', at);
    teams.push_back(team_of_query(text.substr(at, comma - at), name));
    at = comma == std::string::npos ? comma : comma + 1;
  } while (at != std::string::npos);
  return teams;
}

std::optional<int> number_query(const std::string& query, const char* name, int min, int max) {
  const std::string text = url_decoded(query_value(query, name));
  // Unlike in team_query(), giving nothing is an answer here and not a fault; what it means is
  // left to the caller.
  if (text.empty()) return std::nullopt;
  const formats::WholeNumber number = formats::read_whole(text, min, max);
  const std::string reason = formats::number_fault(name, text, min, max, number.fault);
  if (number.fault == formats::NumberFault::kNotDecimal)
    throw Refusal{400, Code::kNotDecimal, reason, "", {{"field", name}, {"value", text}}};
  if (number.fault == formats::NumberFault::kOutOfRange)
    throw Refusal{400,
                  Code::kQueryOutOfRange,
                  reason,
                  "",
                  {{"field", name}, {"value", formats::echoed(text)}, {"min", min}, {"max", max}}};
  return int(number.value);
}

}  // namespace studio
