// The routes that change the working table, each one step of the history: edits, undo and redo,
// a copy or a swap of kits, a pack brought in (or only previewed), a clash's fix or every fix,
// and a colour replaced wherever it stands.
#include "formats/text.h"
#include "kit/colour.h"
#include "studio/limits.h"
#include "studio/request_fields.h"
#include "studio/routes.h"
#include "table/change_json.h"
#include "table/clash.h"
#include "table/fixture_json.h"
#include "table/fixtures.h"
#include "table/kit_code.h"
#include "table/pack.h"

namespace studio {

using faults::Code;

std::optional<Response> post_edit(RouteContext& context) {
  const Json& json = context.body;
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
  context.changes = context.session.edit(words, coalesce);
  return std::nullopt;
}

std::optional<Response> post_undo(RouteContext& context) {
  context.changes = context.session.undo();
  return std::nullopt;
}

std::optional<Response> post_redo(RouteContext& context) {
  context.changes = context.session.redo();
  return std::nullopt;
}

std::optional<Response> post_copy(RouteContext& context) {
  const int from = team_field(context.body, "from", "request body");
  const int to = team_field(context.body, "to", "request body");
  context.changes = context.session.copy(from, to, part_field(context.body, "all"));
  return std::nullopt;
}

std::optional<Response> post_swap(RouteContext& context) {
  const int a = team_field(context.body, "a", "request body");
  const int b = team_field(context.body, "b", "request body");
  context.changes = context.session.swap(a, b, part_field(context.body, "all"));
  return std::nullopt;
}

std::optional<Response> post_import(RouteContext& context) {
  const Json& json = context.body;
  if (!json.contains("pack") || !json["pack"].is_string())
    throw Refusal{400,
                  Code::kWrongType,
                  "\"pack\" must be the pack's text",
                  "request body",
                  {{"field", "pack"}, {"expected", "string"}}};
  const Json* named = optional_field(json, "name", Json::value_t::string, "string");
  // The name places the pack's faults: a long one is cut as a quoted value is.
  const std::string name = named ? formats::echoed(named->get<std::string>()) : "pack.json";
  const Json* apply = optional_field(json, "apply", Json::value_t::boolean, "boolean");
  std::vector<table::SlotWord> words;
  try {
    // A pack, or a kit code pasted or dropped anywhere on the page, with the text around it.
    words = table::read_pack_or_code(json["pack"].get<std::string>(), name);
  } catch (const table::Failure& failure) {
    throw refusal_of(400, failure);
  }
  Session& session = context.session;
  if (!(apply && apply->get<bool>()))
    return json_reply(200, {{"changes", table::changes_json(session.preview(words))}});
  context.changes = session.edit(words, "");
  return std::nullopt;
}

// The fix of one finding of the clash rule, worked out on the table as it stands (another tab
// may have changed it since the page showed the finding) in the page's vision.
std::optional<Response> post_fix(RouteContext& context) {
  const table::Finding asked = finding_fields(context.body, context.rule.visions[0]);
  const Session::Fixed fixed = context.session.fix(asked, context.rule, context.changes);
  if (fixed == Session::Fixed::kDone) return std::nullopt;
  const char* kind = table::kFindingKindNames[int(asked.kind)];
  faults::Values values = {{"kind", kind}, {"team", asked.team}};
  std::string what = std::string(kind) + " of team " + std::to_string(asked.team);
  if (asked.kind == table::Finding::Kind::kShirtsOfTwoKits) {
    values.push_back({"other_team", asked.other_team});
    what += " and " + std::to_string(asked.other_team);
  } else if (asked.kind == table::Finding::Kind::kBit15) {
    values.push_back({"slot", kit::kSlots[asked.slot].name});
    what += " in " + std::string(kit::kSlots[asked.slot].name);
  }
  if (fixed == Session::Fixed::kGone)
    throw Refusal{409, Code::kNoSuchClash, "the clash rule finds no " + what + " now", "", values};
  throw Refusal{409, Code::kNoFix, "no colour clears the " + what, "", values};
}

std::optional<Response> post_fix_all(RouteContext& context) {
  context.changes = context.session.fix_all(context.rule);
  return std::nullopt;
}

// {"teams": [1, 2, 37]}: every fixture of the group that changes of colour can clear, cleared in
// the page's vision, as one step; the answer's "left" lists those they cannot, each a fixture.
std::optional<Response> post_fix_group(RouteContext& context) {
  if (!context.body.contains("teams"))
    throw Refusal{400,
                  Code::kMissingField,
                  "the request body has no \"teams\"",
                  "request body",
                  {{"field", "teams"}}};
  std::vector<int> sides;
  try {
    sides = table::group_sides(teams_field(context.body, "teams"));
  } catch (const table::Failure& failure) {
    throw refusal_of(400, failure);
  }
  std::vector<table::Fixture> left;
  context.changes = context.session.fix_group(sides, context.rule, left);
  context.extras.left = Json::array();
  for (const table::Fixture& f : left) context.extras.left.push_back(Json(table::fixture_json(f)));
  return std::nullopt;
}

// {"from": ["0x109A", ...], "to": "0x109C", "teams": [1, 2]}: every slot of the teams (all when
// none are given) whose word is one of `from` takes `to`.
std::optional<Response> post_replace(RouteContext& context) {
  const Json& json = context.body;
  if (!json.contains("from") || !json["from"].is_array())
    throw Refusal{400,
                  Code::kWrongType,
                  "\"from\" must be an array of colour words",
                  "request body",
                  {{"field", "from"}, {"expected", "array"}}};
  std::vector<uint16_t> from;
  for (size_t i = 0; i < json["from"].size(); ++i) from.push_back(word_field(json, "from", i));
  const uint16_t to = word_field(json, "to");
  context.changes = context.session.replace(from, to, teams_field(json, "teams"));
  return std::nullopt;
}

}  // namespace studio
