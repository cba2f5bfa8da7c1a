// The fields of a request as the routes read them: whole numbers, teams, slots and colour
// components of a body, optional fields, a part of a kit, and a query's team and vision. Each
// throws Refusal, with the field's place and the values the page words it with, when a field is
// missing or not what it must be.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/colour.h"
#include "studio/reply.h"
#include "table/clash.h"
#include "table/edits.h"

namespace studio {

// The team `name` of `object`, which stands at `where` in the body ("request body", "edits[0]").
int team_field(const Json& object, const char* name, const std::string& where);
// The slot of `object` at `where`, of the edit of `team`.
int slot_field(const Json& object, const std::string& where, int team);
// A component of the colour of `team`'s `slot`.
int component_field(const Json& object, kit::Component component, const std::string& where,
                    int team, int slot);
// An optional field of the body: null when absent, refused when of another kind than `expected`
// (a script's "overwrite": "yes" must not be taken as false).
const Json* optional_field(const Json& body, const char* name, Json::value_t kind,
                           const char* expected);
// The slots of the body's "part" (a part's name or a slot's), of `fallback` when it has none.
table::SlotRange part_field(const Json& body, const char* fallback);

// The clash rule's finding a body names as `check --json` names one: "kind", "team", and
// "other_team" for the shirts of two kits or "slot" for bit 15, and the "vision" a clash is seen
// in (`vision` when it names none). Its word and distance are the table's to say, not the body's.
table::Finding finding_fields(const Json& body, const table::Vision& vision);
// The colour word of the body's `name` (at `index` of its list, when given), written as the tool
// writes words: "0x" and four hex digits.
uint16_t word_field(const Json& body, const char* name, std::optional<size_t> index = {});
// The body's list of teams `name`, each 1..89, in the order given; every team when it has none.
std::vector<int> teams_field(const Json& body, const char* name);

// The clash rule a query asks for: its default measure and threshold in the vision(s) it names
// ("vision=deutan", "vision=deutan:0.6", "vision=all"); normal vision when it names none.
table::Rule rule_query(const std::string& query);
// The team a query names by number ("home=6"), and the teams of a list ("teams=1,2,37").
int team_query(const std::string& query, const char* name);
std::vector<int> teams_query(const std::string& query, const char* name);
// A whole number min..max a query gives ("near=2"), or none when it gives none.
std::optional<int> number_query(const std::string& query, const char* name, int min, int max);

}  // namespace studio
