/*
 * Turns a finding into JSON in two steps: without_fix writes the kind, the team and the keys that
 * belong to that kind alone, then finding_json appends the fix. ordered_json keeps keys in the
 * order they are added, so the order of these statements is the order of the output.
 */
#include "table/finding_json.h"

#include "kit/colour.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"
#include "table/change_json.h"

namespace table {
namespace {

nlohmann::ordered_json without_fix(const Finding& f) {
  nlohmann::ordered_json json = {{"kind", kFindingKindNames[int(f.kind)]}};
  json.update(team_json(f.team));
  switch (f.kind) {
    case Finding::Kind::kBit15:
      json["slot"] = kit::kSlots[f.slot].name;
      json["word"] = kit::word_hex(f.word);
      break;
    case Finding::Kind::kShirtAndPants:
      json["distance"] = f.distance;
      json["vision"] = vision_name(f.vision);
      break;
    case Finding::Kind::kShirtsOfTwoKits:
      json["other_team"] = f.other_team;
      json["other_name"] = kit::team_name(f.other_team);
      json["distance"] = f.distance;
      json["vision"] = vision_name(f.vision);
      break;
  }
  return json;
}

}  // namespace

nlohmann::ordered_json finding_json(const Finding& finding, const std::optional<Change>& fix) {
  nlohmann::ordered_json json = without_fix(finding);
  // A default-constructed json is null, so "fix" is present even without a fix.
  json["fix"] = fix ? change_json(*fix) : nlohmann::ordered_json();
  return json;
}

}  // namespace table
