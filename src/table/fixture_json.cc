/*
 * Turns fixtures and measured choices into JSON whose keys keep the order in which they are put
 * in. Both shapes get their kit, shirt and pants keys from one helper, which appends them to the
 * object it is handed.
 */
#include "table/fixture_json.h"

#include "table/change_json.h"

namespace table {
namespace {

// A shirt of 38 with pants of 2 gives a null kit; 38 with 38 gives kit 38.
nlohmann::ordered_json wear_json(nlohmann::ordered_json json, const Wear& wear) {
  json["kit"] = wear.shirt == wear.pants ? nlohmann::ordered_json(wear.shirt) : nullptr;
  json["shirt"] = wear.shirt;
  json["pants"] = wear.pants;
  return json;
}

}  // namespace

nlohmann::ordered_json fixture_json(const Fixture& f) {
  nlohmann::ordered_json distances = nlohmann::ordered_json::array();
  for (const Apart& apart : f.apart)
    distances.push_back({{"vision", vision_name(apart.vision)},
                         {"shirts", apart.shirts},
                         {"pants", apart.pants},
                         {"clash", apart.clash}});
  return {{"home", wear_json(team_json(f.home), f.home_wears)},
          {"away", wear_json(team_json(f.away), f.away_wears)},
          {"choice", kKitChoiceNames[int(f.choice)]},
          {"distances", distances},
          {"fix", f.fix ? change_json(*f.fix) : nlohmann::ordered_json()}};
}

nlohmann::ordered_json choice_json(const Choice& c) {
  nlohmann::ordered_json json = wear_json({{"choice", kKitChoiceNames[int(c.choice)]}}, c.wears);
  nlohmann::ordered_json apart = {{"shirts", c.shirts}, {"pants", c.pants}};
  // The key is absent, not null, when the choice has no third distance.
  if (c.own) apart["own"] = *c.own;
  json["apart"] = apart;
  json["clears"] = c.clears;
  return json;
}

}  // namespace table
