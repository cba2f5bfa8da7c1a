/*
 * Turns the session's snapshots, findings, conflicts and offers into the JSON the page reads. The
 * smaller shapes are built as documents on top of the table functions for a team, a word and a
 * change. change_answer joins its text by hand instead, and uses documents only for the parts
 * nested in it. No function here keeps state or takes a lock: each works from the values it is
 * handed.
 */
#include "studio/state_json.h"

#include <charconv>

#include "table/change_json.h"
#include "table/clash_fix.h"
#include "table/finding_json.h"

namespace studio {
namespace {

// Whole numbers as a JSON array, written in place: an answer has a hundred of them.
void append_numbers(std::string& out, const std::vector<int>& numbers) {
  const size_t start = out.size();
  // Grown once to the most the numbers can need, then cut back to what was written. An int takes
  // at most 11 characters, as -2147483648 does, and its comma is the twelfth: {7, 12} gets 26
  // characters and keeps the 6 of [7,12].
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

}  // namespace

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path comes
// back.
std::string file_name(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

Json team_words_json(const kit::TeamTable& table, int team) {
  Json words = Json::array();
  for (int slot = 0; slot < kit::kSlotCount; ++slot)
    words.push_back(kit::slot_word(table, team, slot));
  Json json = table::team_json(team);
  json["words"] = words;
  return json;
}

Json disk_changes_json(const DiskChanges& disk) {
  // A fault alone still gives null, as it is not passed on here.
  if (!disk.replaced && disk.changes.empty()) return nullptr;
  return {{"replaced", disk.replaced}, {"changes", table::changes_json(disk.changes)}};
}

Json findings_json(const std::vector<table::Finding>& findings, const kit::TeamTable& table,
                   const table::Rule& rule) {
  Json list = Json::array();
  for (const table::Finding& finding : findings)
    list.push_back(Json(table::finding_json(finding, table::suggest_fix(table, finding, rule))));
  return list;
}

Json conflict_json(const Conflict& conflict) {
  Json json = table::place_json({conflict.team, conflict.slot});
  json["file"] = table::word_json(conflict.file);
  json["studio"] = table::word_json(conflict.studio);
  return json;
}

Json offer_json(const OfferShown& offer) {
  Json teams = Json::array();
  for (int team : offer.teams) teams.push_back(Json(table::team_json(team)));
  return {{"file", offer.file}, {"time", offer.time}, {"teams", teams}};
}

std::string change_answer(const Snapshot& snapshot, const std::vector<int>& teams, const Json& disk,
                          const ChangeExtras& extras) {
  std::string out = "{";
  out.reserve(512);
  // This member carries its comma behind it because "clashes" always follows; the later optional
  // ones carry theirs in front.
  if (extras.brought_in)
    out += "\"brought_in\":" + json_text(table::changes_json(*extras.brought_in)) + ",";
  out += "\"clashes\":";
  append_numbers(out, snapshot.clashes);
  if (!disk.is_null()) out += ",\"disk\":" + json_text(disk);
  if (!extras.left.is_null()) out += ",\"left\":" + json_text(extras.left);
  if (!extras.note.empty()) out += ",\"note\":" + json_text(extras.note);
  out += snapshot.can_redo ? ",\"redo\":true" : ",\"redo\":false";
  if (extras.saved) out += ",\"saved\":true";
  out += ",\"teams\":[";
  for (size_t i = 0; i < teams.size(); ++i) {
    // The team's shape, its closing brace then standing for the words that follow.
    std::string team = json_text(table::team_json(teams[i]));
    // Relies on compact text of an object with at least one member: {"a":1} becomes {"a":1, and
    // the words can follow.
    team.back() = ',';
    out += i ? "," : "";
    out += team + "\"words\":";
    std::vector<int> words(kit::kSlotCount);
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      words[slot] = kit::slot_word(snapshot.working, teams[i], slot);
    append_numbers(out, words);
    out += '}';
  }
  out += snapshot.can_undo ? "],\"undo\":true,\"unsaved\":" : "],\"undo\":false,\"unsaved\":";
  append_numbers(out, snapshot.unsaved);
  out += ",\"version\":" + std::to_string(snapshot.version) + "}";
  return out;
}

}  // namespace studio
