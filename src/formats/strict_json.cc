#include "formats/strict_json.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <forward_list>
#include <functional>
#include <utility>

namespace formats {
namespace {

using Json = nlohmann::json;

// The first eight bytes of `key` as a number that orders as the bytes do (shorter keys padded with
// zeros, which a longer key's ninth byte onwards then orders).
uint64_t first_bytes(std::string_view key) {
  uint64_t value = 0;
  for (size_t i = 0; i < std::min<size_t>(8, key.size()); ++i)
    value |= uint64_t(uint8_t(key[i])) << (56 - 8 * i);
  return value;
}

// Sorts `items` by their numbers, a byte at a time from the last (a byte all have alike is
// passed over), with `scratch` for room.
void sort_by_number(std::vector<std::pair<uint64_t, uint32_t>>& items,
                    std::vector<std::pair<uint64_t, uint32_t>>& scratch) {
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

// FNV-1a: keys are short, and a table of a few hashes needs no more.
uint32_t hash_of(std::string_view key) {
  uint32_t hash = 2166136261u;
  for (const char c : key) hash = (hash ^ uint8_t(c)) * 16777619u;
  return hash;
}

// A document built from the strict reader's events. An object of a few members puts each key in
// its map as it comes, looked up once there. Past that, its members are gathered as they come, a
// key given twice found where it stands by a table of their hashes, and put into the map when the
// object closes, sorted by their first eight bytes as a number (and the rest where those are
// alike), so that each goes in at the map's end without a search down it: a body of 80,000
// distinct keys cost 162 million instructions when each was looked up in the map (294 when the
// reader kept a tree of the keys beside the map's), 128 million so, of which making and freeing
// the map's 80,000 members is 69 million.
struct DocumentBuilder {
  static constexpr size_t kFew = 16;  // members of an object put in its map as they come

  struct Member {
    std::string_view key;  // in the text, or in `copies` when it had escapes
    uint64_t first;        // first_bytes(key)
    Json value;
  };
  // An array or object open.
  struct Open {
    Json* value;
    // Once an object has kFew members: their keys, in the map's order...
    std::vector<std::string_view> settled;
    // ...then the members gathered after them, moved when they grow, which is only ever while no
    // array or object inside is open: nothing points into them then...
    std::vector<Member> members;
    // ...and a table of (hash << 32 | 1 + i) of them all, i counting the settled first.
    std::vector<uint64_t> hashes;
  };

  Json& root;
  const std::string& text;
  const StrictJsonReader& reader;
  std::vector<Open> open;                 // the innermost last
  Json* member = nullptr;                 // the value of the key just read
  std::forward_list<std::string> copies;  // keys with escapes, whose text the scanner reuses
  std::vector<std::pair<uint64_t, uint32_t>> order, scratch;  // of the object closing
  std::string twice;                                          // the key given twice, when one was
  size_t twice_at = 0;

  Json& put(Json value) {
    if (open.empty()) return root = std::move(value);
    if (Json::array_t* array = open.back().value->get_ptr<Json::array_t*>())
      return array->emplace_back(std::move(value));
    return *member = std::move(value);
  }
  bool null() { return put(nullptr), true; }
  bool boolean(bool v) { return put(v), true; }
  bool number_integer(int64_t v) { return put(v), true; }
  bool number_unsigned(uint64_t v) { return put(v), true; }
  bool number_float(double v, const std::string&) { return put(v), true; }
  bool string(std::string_view v) { return put(std::string(v)), true; }

  static std::string_view key_of(const Open& top, size_t i) {
    return i < top.settled.size() ? top.settled[i] : top.members[i - top.settled.size()].key;
  }
  // Puts `entry` into `table`, which has room.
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
          key_of(top, uint32_t(top.hashes[at]) - 1) == name)
        return true;
    return false;
  }
  bool given_twice(std::string_view name) {
    twice = name;
    twice_at = reader.token_begin();
    return false;
  }
  bool key(std::string_view name) {
    Open& top = open.back();
    Json::object_t& object = *top.value->get_ptr<Json::object_t*>();
    if (top.settled.empty()) {
      if (object.size() < kFew) {
        const auto at = object.lower_bound(name);
        if (at != object.end() && at->first == name) return given_twice(name);
        member = &object.emplace_hint(at, std::string(name), nullptr)->second;
        return true;
      }
      for (const auto& [settled, value] : object) top.settled.push_back(settled);
    }
    const size_t count = top.settled.size() + top.members.size();
    if (2 * (count + 1) > top.hashes.size()) {
      // Half full at most: made again twice the size (at first, of the settled keys).
      std::vector<uint64_t> table(std::max<size_t>(64, 2 * top.hashes.size()), 0);
      for (const uint64_t entry : top.hashes)
        if (entry != 0) enter(table, entry);
      if (top.hashes.empty())
        for (size_t i = 0; i < count; ++i)
          enter(table, uint64_t(hash_of(key_of(top, i))) << 32 | (i + 1));
      top.hashes = std::move(table);
    }
    const uint32_t hash = hash_of(name);
    if (in_table(top, name, hash)) return given_twice(name);
    // A key without escapes is a view of the text, which stays; one with escapes is the
    // scanner's own, made again for the next, and is kept as a copy.
    if (name.data() < text.data() || name.data() > text.data() + text.size())
      name = copies.emplace_front(name);
    top.members.push_back({name, first_bytes(name), nullptr});
    member = &top.members.back().value;
    enter(top.hashes, uint64_t(hash) << 32 | (count + 1));
    return true;
  }
  bool watches_keys() const { return false; }
  bool key_given_twice(std::string_view, size_t) { return false; }
  bool start(Json value) {
    Json& at = put(std::move(value));
    open.push_back({&at, {}, {}, {}});
    return true;
  }
  bool start_object(size_t) { return start(Json::object()); }
  bool start_array(size_t) { return start(Json::array()); }
  bool end_object() {
    Open& top = open.back();
    if (!top.settled.empty()) settle(top);
    open.pop_back();
    return true;
  }
  bool end_array() { return open.pop_back(), true; }

  // Puts the members gathered into the map: its own taken out and all put back in order, each at
  // the end.
  void settle(Open& top) {
    Json::object_t& object = *top.value->get_ptr<Json::object_t*>();
    std::vector<Json::object_t::node_type> nodes;
    while (!object.empty()) nodes.push_back(object.extract(object.begin()));
    const size_t settled = nodes.size();
    order.clear();
    for (size_t i = 0; i < settled; ++i) order.emplace_back(first_bytes(top.settled[i]), i);
    for (size_t i = 0; i < top.members.size(); ++i)
      order.emplace_back(top.members[i].first, settled + i);
    sort_by_number(order, scratch);
    // Keys whose first eight bytes are alike are ordered by the rest.
    for (size_t from = 0; from < order.size();) {
      size_t to = from + 1;
      while (to < order.size() && order[to].first == order[from].first) ++to;
      if (to - from > 1)
        std::sort(order.begin() + from, order.begin() + to, [&](const auto& a, const auto& b) {
          return key_of(top, a.second) < key_of(top, b.second);
        });
      from = to;
    }
    for (const auto& [first, index] : order) {
      if (index < settled) {
        object.insert(object.end(), std::move(nodes[index]));
      } else {
        Member& gathered = top.members[index - settled];
        object.emplace_hint(object.end(), std::string(gathered.key), std::move(gathered.value));
      }
    }
  }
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
    // The 17th distinct key moves the list into the set. few is not read after this, because many
    // is no longer empty.
    many.insert(few.begin(), few.end());
  }
  return many.insert(key).second;
}

bool StrictJsonReader::enter(bool object) {
  // Checked before the count goes up: with max_depth 2, a third open container is refused and
  // depth_ stays 2.
  if (depth_ >= max_depth_) return stop(StrictFault::Kind::kTooDeep, scanner_.token_begin());
  ++depth_;
  if (object) objects_.emplace_back();
  return true;
}

void StrictJsonReader::leave(bool object) {
  --depth_;
  // The flag must match the one given to enter(), or an outer object would lose its keys.
  if (object) objects_.pop_back();
}

bool StrictJsonReader::new_key(std::string_view key) {
  // A key without escapes is a view of the text, which stays; one with escapes is the scanner's
  // own, made again for the next, and is kept as a copy.
  const bool in_text = key.data() >= text_.data() && key.data() <= text_.data() + text_.size();
  if (!in_text) {
    // Looked up first, so that a repeated key leaves no copy behind. The deque does not move
    // earlier copies as it grows, which the views in Keys rely on.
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
  DocumentBuilder builder{document, text, reader, {}, nullptr, {}, {}, {}, {}, 0};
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
