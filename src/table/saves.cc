/*
 * Turns the history kept for a game file into numbered saves, their JSON, and the words that bring
 * teams back to an earlier save. load_saves reads the table and the history together, and both it
 * and restore_words refuse a history that is not trusted before using its records. Saves run from
 * the oldest to the newest and are numbered from 1; filtering by team keeps those numbers, so they
 * still fit restore_words. team_saves works backwards from the table as it stands now.
 */
#include "table/saves.h"

#include <algorithm>
#include <cstdio>

#include "faults/catalogue.h"
#include "faults/words.h"
#include "table/change_json.h"
#include "table/failure.h"

namespace table {
namespace {

using faults::Code;

// A fault worded as the catalogue words it in English.
Failure fault(Code code, const std::string& place, const faults::Values& values) {
  // The code's value is the index into kCodes, so the catalogue has to stay in the order of the
  // enum.
  return Failure(
      code, place,
      faults::render(faults::kCodes[size_t(code)].en, faults::Language::kEnglish, values), values);
}

// The history's place holds what is not provably the file's own: refused, as a journal would be.
void refuse_untrusted(const kit::FoundHistory& history, const std::string& path) {
  // An empty left means there is nothing to refuse. The owner is added only for kOtherOwner, where
  // detail holds it.
  if (history.left.empty()) return;
  faults::Values values = {{"file", path},
                           {"history", history.left},
                           {"standing", std::string(kit::standing_name(history.distrust))}};
  if (history.distrust == kit::Distrust::kOtherOwner) values.push_back({"owner", history.detail});
  throw fault(Code::kHistoryUntrusted, path, values);
}

// The days since 1970 as a year, a month and a day of the proleptic Gregorian calendar (Howard
// Hinnant's civil_from_days).
void civil(int64_t days, int64_t& year, int& month, int& day) {
  // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of a counted year. Day 0
  // of 1970 becomes 719468: era 4, day 135080 of it, year 369, day 306 of that year. Then m is 10,
  // which gives day 1 of month 1, and 369 + 1600 + 1 is 1970.
  days += 719468;
  // Division truncates towards zero, so negative days are shifted first to round down.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t of_era = days - era * 146097;
  const int64_t year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
  const int64_t of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t m = (5 * of_year + 2) / 153;
  day = int(of_year - (153 * m + 2) / 5 + 1);
  month = int(m < 10 ? m + 3 : m - 9);
  // January and February belong to the counted year that began the March before, hence the added
  // 1.
  year = year_of_era + era * 400 + (month <= 2);
}

}  // namespace

std::vector<Save> saves_of(const kit::FoundHistory& history) {
  std::vector<Save> saves;
  for (size_t i = 0; i < history.records.size(); ++i) {
    const kit::HistoryRecord& r = history.records[i];
    Save save{i + 1, r.time, r.day, r.program, {}};
    for (const kit::HistoryChange& c : r.changes)
      save.changes.push_back({c.team, c.slot, c.before, c.after});
    saves.push_back(std::move(save));
  }
  return saves;
}

Saves load_saves(kit::FileSystem& files, const std::string& path, double lock_seconds) {
  kit::FoundHistory history;
  Saves saves;
  // The history is filled by the same load_game call that reads the table, so the two belong
  // together.
  saves.table = load_game(files, path, lock_seconds, &history).table;
  refuse_untrusted(history, path);
  saves.history = history.name;
  saves.saves = saves_of(history);
  return saves;
}

std::vector<Save> saves_of_teams(const std::vector<Save>& saves, const std::vector<int>& teams) {
  // Indexed by team number, so the teams asked for and those in the changes have to lie within 0
  // to kTeamCount. A team given twice does no harm.
  std::vector<bool> chosen(kit::kTeamCount + 1, false);
  for (int team : teams) chosen[team] = true;
  std::vector<Save> of;
  for (const Save& save : saves) {
    Save some = save;
    some.changes.clear();
    for (const Change& c : save.changes)
      if (chosen[c.team]) some.changes.push_back(c);
    if (!some.changes.empty()) of.push_back(std::move(some));
  }
  return of;
}

std::string time_text(int64_t seconds, bool iso) {
  // Rounds down for times before 1970: -1 gives day -1 and second 86399 of it, so 1969-12-31
  // 23:59:59.
  const int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
  const int64_t in_day = seconds - days * 86400;
  int64_t year;
  int month, day;
  civil(days, year, month, day);
  char text[40];
  std::snprintf(text, sizeof text,
                iso ? "%04lld-%02d-%02dT%02d:%02d:%02dZ" : "%04lld-%02d-%02d %02d:%02d:%02d UTC",
                static_cast<long long>(year), month, day, int(in_day / 3600), int(in_day / 60 % 60),
                int(in_day % 60));
  return text;
}

nlohmann::ordered_json save_json(const Save& save) {
  return {{"save", save.number},
          {"time", time_text(save.time, true)},
          {"program", save.program},
          {"day", save.day},
          {"changes", changes_json(save.changes)}};
}

nlohmann::ordered_json saves_json(const std::vector<Save>& saves) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Save& save : saves) list.push_back(save_json(save));
  return list;
}

// Streams what saves_json builds in memory; the members and their order have to match save_json.
void write_saves(formats::JsonWriter& json, const std::vector<Save>& saves) {
  json.begin_array();
  for (const Save& save : saves) {
    json.begin_object();
    json.member("save", int64_t(save.number));
    json.member("time", time_text(save.time, true));
    json.member("program", save.program);
    json.member("day", save.day);
    json.key("changes");
    json.begin_array();
    for (const Change& change : save.changes) write_change(json, change);
    json.end_array();
    json.end_object();
  }
  json.end_array();
}

// Saves without a change to the team are left out. The words are right only if saves holds every
// save that changed the team and now is the table after the last of them.
std::vector<TeamSave> team_saves(const std::vector<Save>& saves, const kit::TeamTable& now,
                                 int team) {
  // From the file as it stands back to the first save, each save of the team undone in turn.
  std::array<uint16_t, kit::kSlotCount> words{};
  for (int slot = 0; slot < kit::kSlotCount; ++slot) words[slot] = kit::slot_word(now, team, slot);
  std::vector<TeamSave> of;
  for (auto it = saves.rbegin(); it != saves.rend(); ++it) {
    TeamSave one;
    one.save = *it;
    one.save.changes.clear();
    for (const Change& c : it->changes)
      if (c.team == team) one.save.changes.push_back(c);
    if (one.save.changes.empty()) continue;
    // after has to be taken before the undoing and before once it is done. If a slot went 5 to 7
    // and then 7 to 9, the newest save has after 9 and before 7, and the next one back has after 7
    // and before 5.
    one.after = words;
    for (const Change& c : one.save.changes) words[c.slot] = c.before;
    one.before = words;
    of.push_back(std::move(one));
  }
  // The saves were gathered newest first; this puts them back in the order of the input.
  std::reverse(of.begin(), of.end());
  return of;
}

nlohmann::ordered_json team_saves_json(const std::vector<TeamSave>& saves) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TeamSave& s : saves) {
    nlohmann::ordered_json one = save_json(s.save);
    one["before"] = s.before;
    one["after"] = s.after;
    list.push_back(std::move(one));
  }
  return list;
}

std::vector<SlotWord> restore_words(const kit::FoundHistory& history, const kit::TeamTable& now,
                                    const std::vector<int>& teams, size_t number,
                                    const std::string& path) {
  refuse_untrusted(history, path);
  const size_t count = history.records.size();
  // A number equal to count is the latest save, and 0 also passes and goes on to table_after.
  if (number > count) {
    throw fault(Code::kNoSuchSave, "",
                {{"file", path}, {"value", int64_t(number)}, {"count", int64_t(count)}});
  }
  const kit::TeamTable then = kit::table_after(history.records, number, now);
  std::vector<SlotWord> words;
  // Gives every slot of each team, also those whose word is the same now, in the order teams has
  // them.
  for (int team : teams)
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      words.push_back({team, slot, kit::slot_word(then, team, slot)});
  return words;
}

}  // namespace table
