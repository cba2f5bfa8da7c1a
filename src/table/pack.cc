#include "table/pack.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "formats/strict_json.h"
#include "formats/text.h"
#include "kit/team_names.h"
#include "table/failure.h"
#include "table/pack_syntax.h"
#include "table/selectors.h"

namespace table {

using faults::Code;

namespace {

using Json = nlohmann::json;

// A pack needs five levels (pack, teams, team, slots, colour); anything much deeper is not one,
// and is refused before it costs anything.
constexpr size_t kMaxDepth = kPackMaxDepth;

// A value as the pack gives it, with what a message needs.
struct Value {
  enum class Kind { kWhole, kFraction, kOther };
  Kind kind = Kind::kOther;
  bool fits = false;  // a whole number that fits in 64 bits
  int64_t number = 0;
  bool is_string = false;
  std::string string;
  std::string_view text;  // as the pack writes it: 1.0, true, "red", an array
  size_t offset = 0;
};

// A value as a message quotes it: a string in JSON's quotes, anything cut short when long.
std::string shown(const Value& v) {
  return v.is_string ? Json(formats::echoed(v.string)).dump()
                     : formats::echoed(std::string(v.text));
}

// A value as a fault carries it: the number when it is a whole one that fits, else as the pack
// writes it.
faults::Value given(const Value& v) {
  if (v.kind == Value::Kind::kWhole && v.fits) return v.number;
  return shown(v);
}

// Why a whole number in min..max it is not, or nothing when it is one.
std::optional<std::string> whole_number_fault(const Value& v, int64_t min, int64_t max) {
  if (v.kind == Value::Kind::kWhole && v.fits && v.number >= min && v.number <= max)
    return std::nullopt;
  if (v.kind == Value::Kind::kWhole)
    return shown(v) + " is out of " + std::to_string(min) + ".." + std::to_string(max);
  if (v.kind == Value::Kind::kFraction) return shown(v) + " is not a whole number";
  return shown(v) + " is not a number";
}

using Fault = PackFault;

// A team entry, kept whole until it ends: its keys may come in any order, and every message
// names the team.
struct TeamDraft {
  struct Slot {
    int slot;
    std::string name;
    size_t offset;  // of the colour
    bool is_array = false;
    std::vector<Value> components;
    std::optional<Value> text;  // a colour given as a string: "#RRGGBB" or "#RGB"
  };
  size_t offset;
  std::optional<Value> team;
  std::optional<Value> name;
  std::vector<Slot> slots, base;  // the colours of "slots" and of "base"
  bool in_base = false;           // the object being read is "base"
  std::vector<Slot>& filling() { return in_base ? base : slots; }
  const std::vector<Slot>& filling() const { return in_base ? base : slots; }
  uint32_t fields = 0;               // the entry's own fields given, a bit each
  uint32_t slots_given[2] = {0, 0};  // the slots given in "slots" and in "base", a bit each
  // Whether its faults are told (there was room for more when it began), or only counted.
  bool telling = true;
  // The faults of the entry's shape, each with the slot it is about (or empty), before the words
  // of its team are put in front.
  std::vector<std::pair<Fault, std::string>> shape_faults;
};

// A colour as "#RRGGBB", "RRGGBB" or "#RGB", as the page takes one, each channel at its nearest
// level as `set --hex` rounds it.
std::optional<kit::Components> hex_colour(const std::string& text) {
  if (text.size() == 4 && text[0] == '#') {
    const std::string six = {'#', text[1], text[1], text[2], text[2], text[3], text[3]};
    return kit::parse_hex(six);
  }
  return kit::parse_hex(text);
}

class PackReader {
 public:
  PackReader(const std::string& text, const std::string& source) : text_(text), source_(source) {}

  Pack read() {
    if (text_.size() > kPackMaxBytes) {
      throw Failure(
          Code::kTooLong, source_,
          std::to_string(text_.size()) + " bytes, more than the " + std::to_string(kPackMaxBytes) +
              " a kit pack may have",
          {{"file", source_}, {"bytes", int64_t(text_.size())}, {"max", int64_t(kPackMaxBytes)}});
    }
    formats::StrictJsonReader reader(text_, kMaxDepth);
    reader_ = &reader;
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
      first_token_ = text_.find_first_not_of(" \t\n\r", 3);
    if (!reader.read(*this)) syntax_fault(reader.fault());
    reader_ = nullptr;
    // A text that is no JSON is read no further, and a pack of another version is read by other
    // rules: either is the one fault told.
    if (syntax_fault_) throw at(*syntax_fault_, "malformed JSON: ");
    if (version_fault_) throw at(*version_fault_, "");
    if (is_object_ && !have_version_) {
      told_.insert(
          told_.begin(),
          Fault{0, "the pack has no \"version\"", Code::kMissingField, {{"field", "version"}}});
      if (told_.size() > kPackMostFaults) {
        told_.pop_back();
        ++untold_;
      }
    }
    if (!told_.empty()) {
      std::stable_sort(told_.begin(), told_.end(),
                       [](const Fault& a, const Fault& b) { return a.offset < b.offset; });
      Failure first = at(told_[0], "");
      std::vector<Failure> others;
      for (size_t i = 1; i < told_.size(); ++i) others.push_back(at(told_[i], ""));
      first.add_others(std::move(others), untold_);
      throw first;
    }
    return pack_;
  }

  // --- Parser events -------------------------------------------------------------------------
  // Most of a long pack that is refused is read only to find its end: values that nothing looks
  // at are passed over before any is made.
  bool null() { return ignored() || scalar(other("null")); }
  bool boolean(bool value) { return ignored() || scalar(other(value ? "true" : "false")); }
  bool number_integer(int64_t value) { return ignored() || scalar(whole(value, true)); }
  bool number_unsigned(uint64_t value) {
    return ignored() || scalar(whole(int64_t(value), value <= uint64_t(INT64_MAX)));
  }
  bool number_float(double, const std::string& written) {
    if (ignored()) return true;
    Value v = number_value();
    // A whole number too large for 64 bits reaches the parser as a float.
    const bool whole_form = written.find_first_of(".eE") == std::string::npos;
    v.kind = whole_form ? Value::Kind::kWhole : Value::Kind::kFraction;
    return scalar(v);
  }
  bool string(std::string_view value) {
    if (ignored()) return true;
    Value v = other("");  // shown() quotes the string itself, when a message needs it
    v.is_string = true;
    v.string = value;
    return scalar(v);
  }
  bool start_object(size_t) { return open(false); }
  bool start_array(size_t) { return open(true); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string_view name) {
    if (frames_.empty() || frames_.back() == Frame::kIgnored) return true;
    const size_t offset = token_offset();
    // Only the pack's and a team's own fields are told by their key.
    if (frames_.back() == Frame::kRoot || frames_.back() == Frame::kTeam) {
      key_ = name;
      key_offset_ = offset;
    }
    on_key(name, offset);
    return true;
  }
  // A key given twice is a fault of a field the pack knows, which the reader tells itself from a
  // few bits a field (an unknown one is a fault each time it stands): no object's keys are kept,
  // so a pack of many keys costs no more than reading it.
  bool watches_keys() const { return false; }
  bool key_given_twice(std::string_view, size_t) { return true; }

 private:
  enum class Frame { kRoot, kTeams, kTeam, kSlots, kColour, kIgnored };

  // --- Values ----------------------------------------------------------------------------------
  // Where the token at hand starts, as messages place it: the first one at the very start when a
  // byte order mark stands before it.
  size_t token_offset() const {
    const size_t begin = reader_->token_begin();
    return begin == first_token_ ? 0 : begin;
  }
  // Whether the value at hand stands where nothing is taken from it: in a value passed over, or
  // in "slots" after a key that is not taken.
  bool ignored() const {
    if (frames_.empty()) return false;
    const Frame in = frames_.back();
    return in == Frame::kIgnored ||
           (in == Frame::kSlots &&
            (draft_.filling().empty() || draft_.filling().back().offset != kPending));
  }

  Value other(std::string_view text) const {
    Value v;
    v.text = text;
    v.offset = token_offset();
    return v;
  }
  // A number as the pack writes it.
  Value number_value() const {
    const size_t begin = reader_->token_begin();
    return other(std::string_view(text_).substr(begin, reader_->token_end() - begin));
  }
  Value whole(int64_t value, bool fits) const {
    Value v = number_value();
    v.kind = Value::Kind::kWhole;
    v.fits = fits;
    v.number = value;
    return v;
  }

  bool open(bool is_array) {
    if (ignored()) {
      frames_.push_back(Frame::kIgnored);
      return true;
    }
    frames_.push_back(container(other(is_array ? "an array" : "an object"), is_array));
    return true;
  }

  bool close() {
    const Frame ended = frames_.back();
    frames_.pop_back();
    if (ended == Frame::kTeam) finish_team();
    if (ended == Frame::kSlots) draft_.in_base = false;
    return true;
  }

  bool scalar(const Value& v) {
    if (frames_.empty()) {
      tell({v.offset, "a kit pack is a JSON object", Code::kPackNotObject, {}});
      return true;
    }
    value_in(frames_.back(), v, false, false);
    return true;
  }

  // The frame a container opens, after the container itself was taken as a value.
  Frame container(const Value& v, bool is_array) {
    if (frames_.empty()) {
      if (is_array) tell({v.offset, "a kit pack is a JSON object", Code::kPackNotObject, {}});
      is_object_ = !is_array;
      return is_array ? Frame::kIgnored : Frame::kRoot;
    }
    return value_in(frames_.back(), v, true, is_array);
  }

  // Takes a value standing in `parent`; returns the frame it opens when it is a container.
  Frame value_in(Frame parent, const Value& v, bool is_container, bool is_array) {
    switch (parent) {
      case Frame::kRoot:
        return root_value(v, is_container, is_array);
      case Frame::kTeams:
        ++entries_;
        if (is_container && !is_array) {
          draft_ = TeamDraft{};
          draft_.offset = v.offset;
          draft_.telling = told_.size() < kPackMostFaults;
          return Frame::kTeam;
        }
        fault([&] {
          return Fault{v.offset,
                       "each entry of \"teams\" must be an object",
                       Code::kWrongType,
                       {{"field", "teams[" + std::to_string(entries_ - 1) + "]"},
                        {"expected", "object"},
                        {"value", given(v)}}};
        });
        return Frame::kIgnored;
      case Frame::kTeam:
        return team_value(v, is_container, is_array);
      case Frame::kSlots:
        if (!draft_.filling().empty() && draft_.filling().back().offset == kPending) {
          TeamDraft::Slot& slot = draft_.filling().back();
          slot.offset = v.offset;
          slot.is_array = is_container && is_array;
          if (slot.is_array) return Frame::kColour;
          if (v.is_string) slot.text = v;
        }
        return Frame::kIgnored;
      case Frame::kColour:
        draft_.filling().back().components.push_back(v);
        return Frame::kIgnored;
      case Frame::kIgnored:
        return Frame::kIgnored;
    }
    return Frame::kIgnored;
  }

  Frame root_value(const Value& v, bool is_container, bool is_array) {
    if (key_ == "version") {
      // Checked whatever else is wrong: a pack of another version is read by other rules.
      have_version_ = true;
      if (!version_fault_ && (v.kind != Value::Kind::kWhole || !v.fits || v.number != kPackVersion))
        version_fault_ =
            Fault{v.offset,
                  "version " + shown(v) + " is not supported (this tool reads version " +
                      std::to_string(kPackVersion) + ")",
                  Code::kVersionUnsupported,
                  {{"version", given(v)}, {"supported", int64_t(kPackVersion)}}};
      return Frame::kIgnored;
    }
    if (key_ == "format") {
      if (!v.is_string || v.string != kPackFormat)
        fault([&] {
          return Fault{v.offset,
                       std::string("\"format\" must be \"") + kPackFormat + "\"",
                       Code::kWrongFormat,
                       {{"format", kPackFormat}}};
        });
    } else if (key_ == "teams") {
      if (is_container && is_array) return Frame::kTeams;
      fault([&] {
        return Fault{v.offset,
                     "\"teams\" must be an array",
                     Code::kWrongType,
                     {{"field", "teams"}, {"expected", "array"}, {"value", given(v)}}};
      });
    } else {
      fault([&] {
        return Fault{key_offset_,
                     "unknown field \"" + formats::echoed(key_) + "\"",
                     Code::kUnknownField,
                     {{"field", formats::echoed(key_)}}};
      });
    }
    return Frame::kIgnored;
  }

  Frame team_value(const Value& v, bool is_container, bool is_array) {
    if (key_ == "team") {
      draft_.team = v;
    } else if (key_ == "name") {
      draft_.name = v;
    } else if (key_ == "slots" || key_ == "base") {
      if (is_container && !is_array) {
        draft_.in_base = key_ == "base";
        return Frame::kSlots;
      }
      shape_fault(
          [&] {
            return Fault{v.offset,
                         "\"" + key_ + "\" must be an object",
                         Code::kWrongType,
                         {{"field", key_}, {"expected", "object"}, {"value", given(v)}}};
          },
          "");
    }
    return Frame::kIgnored;
  }

  // Whether a field known by its bit in `seen` was given before; it is now.
  static bool again(uint32_t& seen, int bit) {
    const bool before = (seen >> bit) & 1u;
    seen |= 1u << bit;
    return before;
  }
  template <typename Tell>
  void twice(std::string_view key, size_t offset, const Tell& tell) {
    tell([&] {
      const std::string name = formats::echoed(std::string(key));
      return Fault{offset, "\"" + name + "\" given twice", Code::kGivenTwice, {{"field", name}}};
    });
  }

  void on_key(std::string_view key, size_t offset) {
    if (frames_.empty()) return;
    const Frame in = frames_.back();
    if (in == Frame::kRoot) {
      static constexpr std::string_view kFields[] = {"format", "version", "teams"};
      for (int bit = 0; bit < 3; ++bit)
        if (key == kFields[bit] && again(root_fields_, bit))
          twice(key, offset, [&](const auto& make) { fault(make); });
      return;
    }
    if (in == Frame::kTeam) {
      static constexpr std::string_view kFields[] = {"team", "name", "slots", "base"};
      bool known = false;
      for (int bit = 0; bit < 4; ++bit) {
        if (key != kFields[bit]) continue;
        known = true;
        if (again(draft_.fields, bit))
          twice(key, offset, [&](const auto& make) { shape_fault(make, ""); });
      }
      if (!known)
        shape_fault(
            [&] {
              const std::string name = formats::echoed(std::string(key));
              return Fault{
                  offset, "unknown field \"" + name + "\"", Code::kUnknownField, {{"field", name}}};
            },
            "");
    } else if (in == Frame::kSlots) {
      if (const std::optional<int> slot = slot_by_name(key)) {
        if (again(draft_.slots_given[draft_.in_base], *slot))
          twice(key, offset, [&](const auto& make) { shape_fault(make, ""); });
        draft_.filling().push_back({*slot, std::string(key), kPending, false, {}, std::nullopt});
        draft_.filling().back().components.reserve(3);
      } else if (shape_tells()) {
        // The names near it are looked for only for a fault that is told.
        const std::string name(key);
        shape_fault([&] { return unknown_slot(offset, name); }, formats::echoed(name));
      } else {
        ++untold_;
      }
    }
  }

  // A slot name the pack should not have, with the names it may have and those nearest to it,
  // as the tool says them: "unknown slot; did you mean shirt1? (slots are hair, ...)".
  static Fault unknown_slot(size_t offset, const std::string& name) {
    const std::vector<std::string> nearest = nearest_slots(name);
    faults::Values values = {{"slot", formats::echoed(name)}};
    if (!nearest.empty()) values.push_back({"nearest", nearest});
    values.push_back({"known", slot_name_list()});
    return {offset, "unknown slot" + slot_guess(name) + " (slots are " + slot_names() + ")",
            Code::kUnknownSlot, std::move(values)};
  }

  // A fault of the entry's shape, made only when the entry's faults are told and it may be among
  // the first told: they come in the order of their places, and only the first few can be.
  bool shape_tells() const {
    return draft_.telling && draft_.shape_faults.size() < kPackMostFaults;
  }
  template <typename Make>
  void shape_fault(const Make& make, const std::string& slot) {
    if (shape_tells())
      draft_.shape_faults.push_back({make(), slot});
    else
      ++untold_;
  }

  void finish_team() {
    // Each of the entry's faults, made only when they are told; told, they go in the order of
    // their places. Each stream of them (the number, the shape, the name, the slots' colours, the
    // base's) comes in the order of its places, so that only the first few of a stream can be
    // among the first told: those alone are made, the rest counted, however many a megabyte holds.
    std::vector<Fault> found;
    auto consider_in = [&](size_t& made, const auto& make) {
      if (draft_.telling && made < kPackMostFaults) {
        ++made;
        found.push_back(make());
      } else {
        ++untold_;
      }
    };
    size_t of_number = 0, of_shape = 0, of_name = 0, of_slots = 0, of_base = 0, of_unset = 0;
    auto consider = [&](const auto& make) { consider_in(of_number, make); };
    // The team the entry is about, as every message of it starts: "team 6", or the number as the
    // pack gave it when it is none of the 89, or "the entry" without one.
    std::string where = "the entry";
    int team = 0;
    if (!draft_.team) {
      consider([&] {
        return Fault{draft_.offset,
                     "a team entry has no \"team\" number",
                     Code::kMissingField,
                     {{"field", "team"}}};
      });
    } else if (auto problem = whole_number_fault(*draft_.team, 1, kit::kTeamCount)) {
      const Value& number = *draft_.team;
      where = "team " + shown(number);
      if (number.kind == Value::Kind::kWhole)
        consider([&] {
          return Fault{number.offset,
                       "unknown team " + shown(number) + " (teams are 1..89)",
                       Code::kUnknownTeam,
                       {{"value", given(number)}, {"min", 1}, {"max", kit::kTeamCount}}};
        });
      else
        consider([&] {
          return Fault{number.offset,
                       "team " + *problem,
                       Code::kWrongType,
                       {{"field", "team"}, {"expected", "whole_number"}, {"value", given(number)}}};
        });
    } else {
      team = int(draft_.team->number);
      where = "team " + std::to_string(team);
      if (seen_teams_[team])
        consider([&] {
          return Fault{
              draft_.team->offset, where + " appears twice", Code::kTeamTwice, {{"team", team}}};
        });
      seen_teams_[team] = true;
    }
    // The faults below name the team first, when it is one.
    auto about_team = [&](size_t& made, const auto& make) {
      consider_in(made, [&] {
        Fault f = make();
        if (team != 0) f.values.insert(f.values.begin(), {"team", team});
        return f;
      });
    };
    for (const auto& [shape, slot] : draft_.shape_faults)
      about_team(of_shape, [&, &shape = shape, &slot = slot] {
        Fault f = shape;
        f.reason = where + (slot.empty() ? "" : ", slot \"" + slot + "\"") + ": " + f.reason;
        return f;
      });
    auto of_the_name = [&](const auto& make) { about_team(of_name, make); };
    auto of_the_slots = [&](const auto& make) { about_team(of_slots, make); };
    auto of_the_base = [&](const auto& make) { about_team(of_base, make); };
    if (draft_.name && team != 0) name_fault(*draft_.name, team, where, of_the_name);
    std::vector<SlotWord> words, bases;
    colours(draft_.slots, team, where + ", slot \"", words, of_the_slots);
    colours(draft_.base, team, where + ", base of \"", bases, of_the_base);
    // A base is what a slot the entry sets held: one of another slot says nothing.
    uint32_t set = 0;
    for (const TeamDraft::Slot& slot : draft_.slots) set |= 1u << slot.slot;
    for (const TeamDraft::Slot& slot : draft_.base)
      if (!(set >> slot.slot & 1u))
        about_team(of_unset, [&] {
          return Fault{slot.offset,
                       where + ", base of \"" + slot.name + "\": the entry does not set that slot",
                       Code::kUnknownSlot,
                       {{"slot", slot.name}}};
        });
    std::stable_sort(found.begin(), found.end(),
                     [](const Fault& a, const Fault& b) { return a.offset < b.offset; });
    for (Fault& f : found) tell(std::move(f));
    pack_.words.insert(pack_.words.end(), words.begin(), words.end());
    pack_.bases.insert(pack_.bases.end(), bases.begin(), bases.end());
  }

  // A name given for `team` that names another, or several: a name matches as a typed one does,
  // with its accents and case set aside when nothing else has that name.
  template <typename Consider>
  void name_fault(const Value& name, int team, const std::string& where, Consider& consider) {
    const std::vector<int> named = name.is_string ? teams_named(name.string) : std::vector<int>();
    if (named.size() == 1 && named[0] == team) return;
    if (named.size() > 1 && std::count(named.begin(), named.end(), team)) {
      consider([&] {
        Failure ambiguous = ambiguous_name(name.string, named);
        Fault f{name.offset, where + ": " + ambiguous.reason(), Code::kAmbiguousName,
                ambiguous.values()};
        return f;
      });
      return;
    }
    consider([&] {
      const std::string own = kit::team_name(team);
      Fault f{name.offset,
              where + " is \"" + own + "\", not " + shown(name),
              Code::kNameMismatch,
              {{"name", own}, {"given", shown(name)}}};
      if (name.is_string && spelled_out(own, name.string)) {
        const std::string difference = formats::code_point_difference(own, name.string);
        f.reason += " (" + difference + look_alikes(name.string) + ")";
        // The two sides of "A vs B"; neither holds " vs ", its characters being apart.
        const size_t vs = difference.find(" vs ");
        f.values.push_back({"difference", std::vector<std::string>{difference.substr(0, vs),
                                                                   difference.substr(vs + 4)}});
      }
      return f;
    });
  }

  // Whether a name given is worth spelling out code point by code point: it looks like the team's
  // own, or it holds a character that looks like another.
  static bool spelled_out(const std::string& own, const std::string& given) {
    return formats::look_alike(own, given) || !look_alikes(given).empty();
  }
  // What the look-alike characters of `text` are, as a message names them: ": U+0430 is a
  // Cyrillic letter"; "" when it has none.
  static std::string look_alikes(const std::string& text) {
    std::string said;
    for (size_t at = 0, length; at < text.size(); at += length) {
      const char32_t c = formats::code_point_at(text, at, length);
      if (const char* name = formats::look_alike_name(c)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
        said += std::string(said.empty() ? ": " : ", ") + code + " is " + name;
      }
    }
    return said;
  }

  // The colours of `slots` of `team`, each a [red, green, blue] in range or a "#RRGGBB", into
  // `out`; each fault to `consider`, its words starting with `at_slot` and the slot's name.
  template <typename Consider>
  void colours(const std::vector<TeamDraft::Slot>& slots, int team, const std::string& at_slot,
               std::vector<SlotWord>& out, Consider& consider) {
    for (const TeamDraft::Slot& slot : slots) {
      if (slot.offset == kPending) continue;  // its key was the entry's last token
      if (slot.text) {
        if (const std::optional<kit::Components> colour = hex_colour(slot.text->string))
          out.push_back({team, slot.slot, kit::encode_word(*colour)});
        else
          consider([&] {
            return Fault{slot.offset,
                         at_slot + slot.name + "\": " + shown(*slot.text) +
                             " is not a colour: give [red, green, blue], \"#RRGGBB\" or \"#RGB\"",
                         Code::kWrongType,
                         {{"slot", slot.name},
                          {"field", slot.name},
                          {"expected", "colour"},
                          {"value", given(*slot.text)}}};
          });
        continue;
      }
      if (!slot.is_array || slot.components.size() != 3) {
        consider([&] {
          return Fault{slot.offset,
                       at_slot + slot.name + "\": a colour is [red, green, blue] or \"#RRGGBB\"",
                       Code::kWrongType,
                       {{"slot", slot.name}, {"field", slot.name}, {"expected", "colour"}}};
        });
        continue;
      }
      int levels[3];
      bool good = true;
      for (int i = 0; i < 3; ++i) {
        const kit::Component c = kit::kComponentsInOrder[i];
        const Value& v = slot.components[i];
        if (auto problem = whole_number_fault(v, 0, kit::component_max(c))) {
          const std::string channel = kit::component_name(c);
          const std::string at = at_slot + slot.name + "\": ";
          if (v.kind == Value::Kind::kWhole)
            consider([&] {
              return Fault{v.offset,
                           at + channel + " " + *problem,
                           Code::kOutOfRange,
                           {{"slot", slot.name},
                            {"channel", channel},
                            {"value", given(v)},
                            {"min", 0},
                            {"max", kit::component_max(c)}}};
            });
          else
            consider([&] {
              return Fault{v.offset,
                           at + channel + " " + *problem,
                           Code::kWrongType,
                           {{"slot", slot.name},
                            {"channel", channel},
                            {"field", channel},
                            {"expected", "whole_number"},
                            {"value", given(v)}}};
            });
          good = false;
        } else {
          levels[i] = int(v.number);
        }
      }
      if (good)
        out.push_back({team, slot.slot, kit::encode_word({levels[0], levels[1], levels[2]})});
    }
  }

  // --- Faults ----------------------------------------------------------------------------------
  // A fault of the text as JSON, as the pack words it (pack_syntax.h).
  void syntax_fault(const formats::StrictFault& f) {
    if (auto found =
            pack_syntax_fault(text_, f, first_token_, reader_->last_event_end(), kMaxDepth))
      fail_syntax(std::move(*found));
  }
  // A fault of the pack's own fields, made only when it is told.
  template <typename Make>
  void fault(const Make& make) {
    if (told_.size() < kPackMostFaults)
      told_.push_back(make());
    else
      ++untold_;
  }
  void tell(Fault f) {
    if (told_.size() < kPackMostFaults)
      told_.push_back(std::move(f));
    else
      ++untold_;
  }
  void fail_syntax(Fault f) {
    if (!syntax_fault_) syntax_fault_ = std::move(f);
  }
  std::string place(size_t offset) const {
    return formats::place_name(source_, formats::place_of(text_, offset));
  }
  Failure at(const Fault& f, const std::string& prefix) const {
    return Failure(f.code, place(f.offset), prefix + f.reason, f.values);
  }

  static constexpr size_t kPending = SIZE_MAX;

  const std::string& text_;
  const std::string& source_;
  const formats::StrictJsonReader* reader_ = nullptr;  // while it reads the text
  size_t first_token_ = std::string::npos;             // after a byte order mark
  std::vector<Frame> frames_;
  std::string key_;
  size_t key_offset_ = 0;
  size_t entries_ = 0;  // values seen in "teams"
  bool have_version_ = false;
  uint32_t root_fields_ = 0;  // the pack's own fields given, a bit each
  bool is_object_ = false;    // the text is a JSON object, as a pack is
  TeamDraft draft_;
  bool seen_teams_[kit::kTeamCount + 1] = {};
  Pack pack_;
  std::optional<Fault> syntax_fault_, version_fault_;
  std::vector<Fault> told_;  // in the order they were found, at most kPackMostFaults
  size_t untold_ = 0;        // the faults found beyond those
};

}  // namespace

std::vector<SlotWord> read_pack(const std::string& text, const std::string& source) {
  return PackReader(text, source).read().words;
}

Pack read_whole_pack(const std::string& text, const std::string& source) {
  return PackReader(text, source).read();
}

}  // namespace table
