#include "table/fixture_json.h"

#include "table/change_json.h"

namespace table {
namespace {

nlohmann::ordered_json side_json(int side, const Wear& wear) {
  nlohmann::ordered_json json = team_json(side);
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
  return {{"home", side_json(f.home, f.home_wears)},
          {"away", side_json(f.away, f.away_wears)},
          {"choice", kKitChoiceNames[int(f.choice)]},
          {"distances", distances},
          {"fix", f.fix ? change_json(*f.fix) : nlohmann::ordered_json()}};
}

}  // namespace table
