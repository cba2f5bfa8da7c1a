/*
 * Writes kit packs as JSON text and reads them back into PackEntry lists, refusing a faulty pack
 * with the line of the fault. The JSON library keeps no positions for its values, so PackReader
 * scans the text for the line of each key, pairs those lines with the keys the parser meets, and
 * then maps the address of each parsed value to its key's line. Only after that are the fields
 * checked, in the order in which they stand. The writer and the reader share the format name, the
 * version and the slot names.
 */
#include "cli/pack.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/game.h"
#include "kit/team_names.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

// Escapes a team name for a JSON string; the names are plain text.
std::string quoted(const std::string& text) { return Json(text).dump(); }

// The line of every object key, in the order in which the keys stand in `text`, which is valid
// JSON. The parser walks the keys in the same order, so the n-th key it meets is on line n here.
std::vector<int> key_lines(const std::string& text) {
  std::vector<int> lines;
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '"') {
      // A key's line is that of its opening quote; the search for the colon below may move line
      // on.
      const int start = line;
      // A backslash takes the next character with it, so an escaped quote does not end the string.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      size_t j = i + 1;
      while (j < text.size() &&
             (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) {
        if (text[j] == '\n') ++line;
        ++j;
      }
      // In valid JSON a string followed by a colon is a key; any other string is a value and gets
      // no line.
      if (j < text.size() && text[j] == ':') lines.push_back(start);
      // The loop's ++i then lands on j, the first character not yet looked at. Newlines up to
      // there are already counted and must not be counted twice.
      i = j - 1;
    }
  }
  return lines;
}

int line_of_byte(const std::string& text, size_t byte) {
  int line = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// Reads one pack and is then done with: the key lines and the teams seen pile up in its fields, so
// a second read() on the same object would mix two passes.
class PackReader {
 public:
  PackReader(const std::string& text, const std::string& source) : text_(text), source_(source) {}

  std::vector<PackEntry> read() {
    Json root = parse();
    if (!root.is_object()) fail(1, "a kit pack is a JSON object");
    std::vector<PackEntry> entries;
    bool have_version = false;
    for (auto& [key, value] : root.items()) {
      const int line = line_of(value);
      if (key == "format") {
        if (!value.is_string() || value.get<std::string>() != kPackFormat)
          fail(line, std::string("\"format\" must be \"") + kPackFormat + "\"");
      } else if (key == "version") {
        have_version = true;
        if (!value.is_number_integer() || value.get<int64_t>() != kPackVersion)
          fail(line, "version " + value.dump() + " is not supported (this tool reads version " +
                         std::to_string(kPackVersion) + ")");
      } else if (key == "teams") {
        if (!value.is_array()) fail(line, "\"teams\" must be an array");
        for (auto& team : value) read_team(team, line, entries);
      } else {
        fail(line, "unknown field \"" + key + "\"");
      }
    }
    // "version" may stand anywhere in the object, so its absence is known only after the loop. A
    // pack without "teams" gives no entries.
    if (!have_version) fail(1, "the pack has no \"version\"");
    return entries;
  }

 private:
  [[noreturn]] void fail(int line, const std::string& what) {
    throw Failure{source_ + ":" + std::to_string(line) + ": " + what};
  }

  Json parse() {
    std::vector<std::set<std::string>> open_objects;
    size_t key_index = 0;
    std::vector<int> lines;
    try {
      // Syntax first, so that the key scan below only ever sees valid JSON.
      (void)Json::parse(text_);
    } catch (const Json::parse_error& e) {
      std::string what = e.what();
      const size_t colon = what.rfind(": ");
      // The parser counts bytes from 1 and line_of_byte from 0; a position of 0 stays 0 instead of
      // wrapping round.
      fail(line_of_byte(text_, e.byte ? e.byte - 1 : 0),
           "malformed JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2)));
    } catch (const Json::exception& e) {
      // A number too large for any type ("number overflow parsing '1e999'") carries no position:
      // find the number in the text.
      const std::string what = e.what();
      const size_t quote = what.find("parsing '");
      size_t at = std::string::npos;
      if (quote != std::string::npos) {
        // The 9 skips the length of "parsing '", which leaves the number up to its closing quote,
        // such as 1e999.
        const std::string token = what.substr(quote + 9, what.find('\'', quote + 9) - quote - 9);
        at = text_.find(token);
      }
      fail(at == std::string::npos ? 1 : line_of_byte(text_, at),
           "malformed JSON: " + what.substr(what.find(']') + 2));
    }
    lines = key_lines(text_);
    // Keys are numbered as the parser meets them; duplicates are refused, since JSON would keep
    // only the last of them without a word.
    Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
      // One set of keys for each object still open, the innermost last, so that two teams may both
      // have "shirt1" while one "slots" object may not have it twice.
      if (event == Json::parse_event_t::object_start) open_objects.emplace_back();
      if (event == Json::parse_event_t::object_end) open_objects.pop_back();
      if (event == Json::parse_event_t::key) {
        const int line = key_index < lines.size() ? lines[key_index] : 0;
        ++key_index;
        const std::string key = parsed.get<std::string>();
        if (!open_objects.back().insert(key).second) fail(line, "\"" + key + "\" given twice");
        key_line_.push_back(line);
      }
      return true;
    };
    Json root = Json::parse(text_, watch);
    // Walk the keys again in the same order to give each value its line.
    size_t next = 0;
    // Works only because ordered_json keeps keys in the order of the text; sorted keys would get
    // each other's lines.
    number_values(root, next);
    // The addresses in value_line_ stay good on return, since the members of an object live on the
    // heap and do not move with root. Nothing may be added to or removed from root afterwards.
    return root;
  }

  void number_values(const Json& value, size_t& next) {
    if (value.is_object()) {
      for (auto& item : value.items()) {
        // A key is counted before the keys inside its value, as the parser does: in {"a": {"b":
        // 1}, "c": 2} a, b and c are 0, 1 and 2.
        value_line_[&item.value()] = next < key_line_.size() ? key_line_[next] : 0;
        ++next;
        number_values(item.value(), next);
      }
    } else if (value.is_array()) {
      for (auto& element : value) number_values(element, next);
    }
  }

  // Looks up by address, so `value` must be a reference into the parsed root, never a copy. Array
  // elements have no key and give 0.
  int line_of(const Json& value) const {
    auto found = value_line_.find(&value);
    return found == value_line_.end() ? 0 : found->second;
  }

  // The line of an object in the teams array: that of its first key.
  int line_of_object(const Json& object, int fallback) const {
    return object.is_object() && !object.empty() ? line_of(object.begin().value()) : fallback;
  }

  void read_team(const Json& team, int array_line, std::vector<PackEntry>& entries) {
    const int line = line_of_object(team, array_line);
    if (!team.is_object()) fail(line, "each entry of \"teams\" must be an object");
    // Must come before team["team"], which on a const object may not be used with an absent key.
    if (!team.contains("team")) fail(line, "a team entry has no \"team\" number");
    const Json& number = team["team"];
    // The range is checked in 64 bits before the number is narrowed to int; otherwise 4294967297
    // could pass for team 1.
    if (!number.is_number_integer() || number.get<int64_t>() < 1 ||
        number.get<int64_t>() > kit::kTeamCount)
      fail(line_of(number), "unknown team " + number.dump() + " (teams are 1..89)");
    const int n = number.get<int>();
    const std::string where = "team " + std::to_string(n);
    // The check for repeated keys works within one object and cannot see two array entries for the
    // same team.
    if (!seen_teams_.insert(n).second) fail(line_of(number), where + " appears twice");
    for (auto& [key, value] : team.items()) {
      if (key == "team") continue;
      if (key == "name") {
        if (!value.is_string() || value.get<std::string>() != kit::team_name(n))
          fail(line_of(value), where + " is \"" + kit::team_name(n) + "\", not " + value.dump());
      } else if (key == "slots") {
        if (!value.is_object()) fail(line_of(value), where + ": \"slots\" must be an object");
        for (auto& [slot_name, rgb] : value.items()) read_slot(n, slot_name, rgb, entries);
      } else {
        fail(line_of(value), where + ": unknown field \"" + key + "\"");
      }
    }
  }

  void read_slot(int team, const std::string& name, const Json& rgb,
                 std::vector<PackEntry>& entries) {
    const int line = line_of(rgb);
    const std::string where = "team " + std::to_string(team) + ", slot \"" + name + "\"";
    const auto slot = slot_by_name(name);
    if (!slot) fail(line, where + ": unknown slot (slots are " + slot_names() + ")");
    if (!rgb.is_array() || rgb.size() != 3) fail(line, where + ": a colour is [red, green, blue]");
    const char* component[] = {"red", "green", "blue"};
    const int top[] = {31, 31, 63};
    int value[3];
    for (int i = 0; i < 3; ++i) {
      if (!rgb[i].is_number_integer() || rgb[i].get<int64_t>() < 0 ||
          rgb[i].get<int64_t>() > top[i])
        fail(line, where + ": " + component[i] + " " + rgb[i].dump() + " is out of 0.." +
                       std::to_string(top[i]));
      value[i] = rgb[i].get<int>();
    }
    // The braces take blue first, the reverse of the pack's order: [4, 10, 24] goes in as {24, 10,
    // 4} and makes the word 0x6144.
    entries.push_back(
        {team, *slot, kit::encode_word({uint8_t(value[2]), uint8_t(value[1]), uint8_t(value[0])})});
  }

  // References, so both strings must outlive the reader; read_pack uses it up within one
  // expression.
  const std::string& text_;
  const std::string& source_;
  std::vector<int> key_line_;
  std::map<const Json*, int> value_line_;
  std::set<int> seen_teams_;
};

}  // namespace

std::string write_pack(const std::vector<PackEntry>& entries) {
  std::ostringstream out;
  out << "{\n  \"format\": \"" << kPackFormat << "\",\n  \"version\": " << kPackVersion
      << ",\n  \"teams\": [";
  size_t i = 0;
  bool first_team = true;
  while (i < entries.size()) {
    const int team = entries[i].team;
    out << (first_team ? "\n" : ",\n") << "    {\n      \"team\": " << team
        << ",\n      \"name\": " << quoted(kit::team_name(team)) << ",\n      \"slots\": {";
    first_team = false;
    bool first_slot = true;
    // Only this loop moves i on. Entries of one team that are not side by side would open that
    // team twice, which read_pack refuses.
    for (; i < entries.size() && entries[i].team == team; ++i) {
      const uint16_t w = entries[i].word;
      // Low byte first: 0x6144 is passed as 0x44, 0x61.
      const kit::Components c = kit::decode_word(uint8_t(w & 0xFF), uint8_t(w >> 8));
      out << (first_slot ? "\n" : ",\n") << "        \"" << kit::kSlots[entries[i].slot].name
          << "\": [" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << "]";
      first_slot = false;
    }
    out << "\n      }\n    }";
  }
  // With no entries the array closes on its own line as "[]".
  out << (first_team ? "]\n}\n" : "\n  ]\n}\n");
  return out.str();
}

std::vector<PackEntry> whole_table(const kit::TeamTable& table) {
  std::vector<PackEntry> entries;
  // Teams count from 1 and slots from 0; this nesting gives the order write_pack needs.
  for (int team = 1; team <= kit::kTeamCount; ++team)
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      entries.push_back({team, slot, kit::slot_word(table, team, slot)});
  return entries;
}

// The entries come in the order of the pack's text, not sorted, so they may need sorting before
// they go to write_pack.
std::vector<PackEntry> read_pack(const std::string& text, const std::string& source) {
  return PackReader(text, source).read();
}

}  // namespace cli
