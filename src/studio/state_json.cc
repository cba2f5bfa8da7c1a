/*
 * Turns the session's state into JSON for the page. The smaller answers are built as Json values,
 * while change_answer() writes its text directly and embeds those values where they occur. Its
 * teams' words, marks and version come from one Snapshot, so they belong to the same moment.
 */
#include "studio/state_json.h"

#include <charconv>

#include "kit/team_names.h"

namespace studio {
namespace {

// Whole numbers as a JSON array, written in place: an answer has a hundred of them.
void append_numbers(std::string& out, const std::vector<int>& numbers) {
  // Room is made for the longest case and cut back at the end: an int takes at most 11 characters,
  // as in -2147483648, and a comma makes 12. For 3 and 89 that is 26 characters, of which [3,89]
  // keeps 6.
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

}  // namespace

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
// returned.
std::string file_name(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

Json team_json(const kit::TeamTable& table, int team) {
  Json words = Json::array();
  for (int slot = 0; slot < kit::kSlotCount; ++slot)
    words.push_back(kit::slot_word(table, team, slot));
  return {{"team", team}, {"name", kit::team_name(team)}, {"words", words}};
}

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

Json disk_changes_json(const DiskChanges& disk) {
  // A fault does not count here: a look that merely failed gives null.
  if (!disk.replaced && disk.changes.empty()) return nullptr;
  return {{"replaced", disk.replaced}, {"changes", changes_with_names(disk.changes)}};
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
    // Leaves the switch so that the function ends in a return whatever the kind.
    case table::Finding::Kind::kShirtsOfTwoKits:
      break;
  }
  return {{"kind", "shirts_of_two_kits"},
          {"team", f.team},
          {"other", f.other_team},
          {"distance", f.distance}};
}

std::string change_answer(const Snapshot& snapshot, const std::vector<int>& teams, const Json& disk,
                          const ChangeExtras& extras) {
  std::string out = "{";
  out.reserve(512);
  // This member brings its own trailing comma because clashes always follows. The optional members
  // after clashes can therefore start with a comma. A new member has to go in at its alphabetical
  // place to keep the keys in order.
  if (extras.brought_in)
    out += "\"brought_in\":" + json_text(changes_with_names(*extras.brought_in)) + ",";
  out += "\"clashes\":";
  append_numbers(out, snapshot.clashes);
  if (!disk.is_null()) out += ",\"disk\":" + json_text(disk);
  if (!extras.note.empty()) out += ",\"note\":" + json_text(extras.note);
  out += snapshot.can_redo ? ",\"redo\":true" : ",\"redo\":false";
  if (extras.saved) out += ",\"saved\":true";
  out += ",\"teams\":[";
  for (size_t i = 0; i < teams.size(); ++i) {
    // A team's name is one of the table's, which need no escaping beyond what dump() gives.
    out += i ? ",{\"name\":" : "{\"name\":";
    out += Json(kit::team_name(teams[i])).dump();
    out += ",\"team\":" + std::to_string(teams[i]) + ",\"words\":";
    std::vector<int> words(kit::kSlotCount);
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      words[slot] = kit::slot_word(snapshot.working, teams[i], slot);
    append_numbers(out, words);
    out += '}';
  }
  // The leading bracket closes the teams array opened above.
  out += snapshot.can_undo ? "],\"undo\":true,\"unsaved\":" : "],\"undo\":false,\"unsaved\":";
  append_numbers(out, snapshot.unsaved);
  out += ",\"version\":" + std::to_string(snapshot.version) + "}";
  return out;
}

}  // namespace studio
