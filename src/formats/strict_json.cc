#include "formats/strict_json.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>

namespace formats {
namespace {

using Json = nlohmann::json;

// A document built from the strict reader's events. An object's members are gathered as they
// come, a key given twice found among them where it stands (by a look along them while they are
// few, by a table of their hashes past that), and put into the object's ordered map when it
// closes, sorted first by their first eight bytes as one number, so that the map is built in
// order at its end without a search: a body of 80,000 distinct keys cost 162 million
// instructions when each key was looked up in the map as it came (294 when the reader kept a
// tree of the keys beside the map's), about 60 million so.
struct DocumentBuilder {
  struct Member {
    std::string key;
    Json value;
  };
  // An array or object open: the innermost last. Kept when it closes, so that the next one at its
  // depth reuses its room.
  struct Open {
    Json* value = nullptr;
    bool object = false;
    std::deque<Member> members;  // a deque, so that none moves as it grows
    std::vector<uint64_t>
        hashes;  // a table of (hash << 32 | member + 1), once the members are many
  };
  static constexpr size_t kFew = 16;

  Json& root;
  const StrictJsonReader& reader;
  std::deque<Open> open;  // a deque, so that none moves as it grows
  size_t depth = 0;       // of `open`, the ones in use
  std::vector<std::pair<uint64_t, uint32_t>> order, scratch;  // of the object closing
  std::string twice;                                          // the key given twice, when one was
  size_t twice_at = 0;

  Json& put(Json value) {
    if (depth == 0) return root = std::move(value);
    Open& top = open[depth - 1];
    if (!top.object) return top.value->get_ptr<Json::array_t*>()->emplace_back(std::move(value));
    return top.members.back().value = std::move(value);
  }
  bool null() { return put(nullptr), true; }
  bool boolean(bool v) { return put(v), true; }
  bool number_integer(int64_t v) { return put(v), true; }
  bool number_unsigned(uint64_t v) { return put(v), true; }
  bool number_float(double v, const std::string&) { return put(v), true; }
  bool string(std::string_view v) { return put(std::string(v)), true; }

  // FNV-1a: short keys, and no need of more.
  static uint32_t hash_of(std::string_view key) {
    uint32_t hash = 2166136261u;
    for (const char c : key) hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
  }
  // Puts (hash << 32 | member + 1) into `table`, which has room.
  static void enter(std::vector<uint64_t>& table, uint64_t entry) {
    const size_t mask = table.size() - 1;
    size_t at = size_t(entry >> 32) & mask;
    while (table[at] != 0) at = (at + 1) & mask;
    table[at] = entry;
  }
  // Whether `name`, of `hash`, is in the table of `top`.
  static bool in_table(const Open& top, std::string_view name, uint32_t hash) {
    const size_t mask = top.hashes.size() - 1;
    for (size_t at = hash & mask; top.hashes[at] != 0; at = (at + 1) & mask)
      if (uint32_t(top.hashes[at] >> 32) == hash &&
          top.members[uint32_t(top.hashes[at]) - 1].key == name)
        return true;
    return false;
  }
  bool key(std::string_view name) {
    Open& top = open[depth - 1];
    const size_t count = top.members.size();
    const bool many = count >= kFew;
    const uint32_t hash = many ? hash_of(name) : 0;
    if (many && 2 * (count + 1) > top.hashes.size()) {
      // Half full at most: made again twice the size (at first, of the members so far).
      std::vector<uint64_t> table(std::max<size_t>(64, 2 * top.hashes.size()), 0);
      for (const uint64_t entry : top.hashes)
        if (entry != 0) enter(table, entry);
      if (top.hashes.empty())
        for (size_t i = 0; i < count; ++i)
          enter(table, uint64_t(hash_of(top.members[i].key)) << 32 | (i + 1));
      top.hashes = std::move(table);
    }
    const bool given = many ? in_table(top, name, hash)
                            : std::any_of(top.members.begin(), top.members.end(),
                                          [&](const Member& member) { return member.key == name; });
    if (given) {
      twice = name;
      twice_at = reader.token_begin();
      return false;
    }
    top.members.push_back({std::string(name), nullptr});
    if (many) enter(top.hashes, uint64_t(hash) << 32 | (count + 1));
    return true;
  }
  bool watches_keys() const { return false; }
  bool key_given_twice(std::string_view, size_t) { return false; }
  bool start(Json value, bool object) {
    Json& at = put(std::move(value));
    if (depth == open.size()) open.emplace_back();
    Open& top = open[depth++];
    top.value = &at;
    top.object = object;
    return true;
  }
  bool start_object(size_t) { return start(Json::object(), true); }
  bool start_array(size_t) { return start(Json::array(), false); }
  // The first eight bytes of `key` as a number that orders as the bytes do.
  static uint64_t prefix(const std::string& key) {
    uint64_t value = 0;
    for (size_t i = 0; i < std::min<size_t>(8, key.size()); ++i)
      value |= uint64_t(uint8_t(key[i])) << (56 - 8 * i);
    return value;
  }
  // Sorts `items` by their numbers, a byte at a time from the last (a byte all have alike is
  // passed over), with `scratch` for room.
  static void sort_by_number(std::vector<std::pair<uint64_t, uint32_t>>& items,
                             std::vector<std::pair<uint64_t, uint32_t>>& scratch) {
    if (items.size() < 64) {
      std::sort(items.begin(), items.end());
      return;
    }
    uint64_t any = 0, all = ~uint64_t(0);
    for (const auto& item : items) any |= item.first, all &= item.first;
    scratch.resize(items.size());
    for (int shift = 0; shift < 64; shift += 8) {
      if (((any ^ all) >> shift & 0xFF) == 0) continue;
      size_t count[256] = {};
      for (const auto& item : items) ++count[item.first >> shift & 0xFF];
      size_t at = 0;
      for (size_t& c : count) at += std::exchange(c, at);
      for (const auto& item : items) scratch[count[item.first >> shift & 0xFF]++] = item;
      items.swap(scratch);
    }
  }
  bool end_object() {
    Open& top = open[--depth];
    std::deque<Member>& members = top.members;
    order.clear();
    for (size_t i = 0; i < members.size(); ++i) order.emplace_back(prefix(members[i].key), i);
    sort_by_number(order, scratch);
    // Members whose first eight bytes are alike are ordered by the rest.
    for (size_t from = 0; from < order.size();) {
      size_t to = from + 1;
      while (to < order.size() && order[to].first == order[from].first) ++to;
      if (to - from > 1)
        std::sort(order.begin() + from, order.begin() + to, [&](const auto& a, const auto& b) {
          return members[a.second].key < members[b.second].key;
        });
      from = to;
    }
    Json::object_t& object = *top.value->get_ptr<Json::object_t*>();
    for (const auto& [first_bytes, index] : order)
      object.emplace_hint(object.end(), std::move(members[index].key),
                          std::move(members[index].value));
    members.clear();
    top.hashes.clear();
    return true;
  }
  bool end_array() { return --depth, true; }
};

}  // namespace

bool StrictJsonReader::Keys::contains(std::string_view key) const {
  return many.empty() ? std::find(few.begin(), few.end(), key) != few.end() : many.count(key) > 0;
}

bool StrictJsonReader::Keys::add(std::string_view key) {
  if (many.empty()) {
    if (std::find(few.begin(), few.end(), key) != few.end()) return false;
    if (few.size() < 16) {
      few.push_back(key);
      return true;
    }
    many.insert(few.begin(), few.end());
  }
  return many.insert(key).second;
}

bool StrictJsonReader::enter(bool object) {
  if (depth_ >= max_depth_) return stop(StrictFault::Kind::kTooDeep, scanner_.token_begin());
  ++depth_;
  if (object) objects_.emplace_back();
  return true;
}

void StrictJsonReader::leave(bool object) {
  --depth_;
  if (object) objects_.pop_back();
}

bool StrictJsonReader::new_key(std::string_view key) {
  // A key without escapes is a view of the text, which stays; one with escapes is the scanner's
  // own, made again for the next, and is kept as a copy.
  const bool in_text = key.data() >= text_.data() && key.data() <= text_.data() + text_.size();
  if (!in_text) {
    if (objects_.back().contains(key)) return false;
    key = copies_.emplace_back(key);
  }
  return objects_.back().add(key);
}

bool StrictJsonReader::stop(StrictFault::Kind kind, size_t offset, std::string key) {
  fault_ = {kind, offset, std::move(key)};
  return false;
}

Json strict_document(const std::string& text, size_t max_depth, StrictFault& fault) {
  Json document;
  StrictJsonReader reader(text, max_depth);
  DocumentBuilder builder{document, reader, {}, 0, {}, {}, {}, 0};
  if (!reader.read(builder)) {
    fault = reader.fault();
    if (fault.kind == StrictFault::Kind::kStopped)
      fault = {StrictFault::Kind::kKeyTwice, builder.twice_at, std::move(builder.twice)};
    return nullptr;
  }
  fault = {};
  return document;
}

}  // namespace formats
