/*
 * Builds the JSON object of one finding: the fields its kind has come first, then the suggested
 * change or null. The object keeps insertion order, so the order of the braces is the order in the
 * output.
 */
#include "table/finding_json.h"

#include "kit/colour.h"
#include "kit/kit_record.h"
#include "kit/team_names.h"
#include "table/change_json.h"

namespace table {
namespace {

nlohmann::ordered_json without_fix(const Finding& f) {
  // Indexed by the enumerator's value, so the names must stand in the order of Finding::Kind.
  const char* kind = kFindingKindNames[int(f.kind)];
  switch (f.kind) {
    case Finding::Kind::kBit15:
      return {{"kind", kind},
              {"team", f.team},
              {"name", kit::team_name(f.team)},
              {"slot", kit::kSlots[f.slot].name},
              {"word", kit::word_hex(f.word)}};
    case Finding::Kind::kShirtAndPants:
      return {{"kind", kind},
              {"team", f.team},
              {"name", kit::team_name(f.team)},
              {"distance", f.distance}};
    case Finding::Kind::kShirtsOfTwoKits:
      break;
  }
  return {{"kind", kind},
          {"team", f.team},
          {"name", kit::team_name(f.team)},
          {"other_team", f.other_team},
          {"other_name", kit::team_name(f.other_team)},
          {"distance", f.distance}};
}

}  // namespace

nlohmann::ordered_json finding_json(const Finding& finding, const std::optional<Change>& fix) {
  nlohmann::ordered_json json = without_fix(finding);
  // A default ordered_json is null, so the key is present even without a change.
  json["fix"] = fix ? change_json(*fix) : nlohmann::ordered_json();
  return json;
}

}  // namespace table
