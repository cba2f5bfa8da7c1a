#include "formats/strict_json.h"

#include <algorithm>

namespace formats {
namespace {

using Json = nlohmann::json;

// A document built from the strict reader's events. Its objects are the one record of their keys:
// a key is looked for in the object it goes into and put there when new, so that each key is
// compared along one ordered tree, not along the reader's and then the document's, and is copied
// once (a body of 80,000 distinct keys cost 294 million instructions so, 162 million now). Keys
// cannot be gathered and sorted when the object closes instead: that is no cheaper, and a body's
// key given twice must stop the reading where it stands.
struct DocumentBuilder {
  Json& root;
  const StrictJsonReader& reader;
  std::vector<Json*> open;  // the arrays and objects open, the innermost last
  Json* member = nullptr;   // the value of the key just read
  std::string twice;        // the key given twice, when one was
  size_t twice_at = 0;

  Json& put(Json value) {
    if (open.empty()) return root = std::move(value);
    if (Json::array_t* array = open.back()->get_ptr<Json::array_t*>())
      return array->emplace_back(std::move(value));
    return *member = std::move(value);
  }
  bool null() { return put(nullptr), true; }
  bool boolean(bool v) { return put(v), true; }
  bool number_integer(int64_t v) { return put(v), true; }
  bool number_unsigned(uint64_t v) { return put(v), true; }
  bool number_float(double v, const std::string&) { return put(v), true; }
  bool string(std::string_view v) { return put(std::string(v)), true; }
  bool key(std::string_view name) {
    Json::object_t& object = *open.back()->get_ptr<Json::object_t*>();
    const auto at = object.lower_bound(name);
    if (at != object.end() && at->first == name) {
      twice = name;
      twice_at = reader.token_begin();
      return false;
    }
    member = &object.emplace_hint(at, std::string(name), nullptr)->second;
    return true;
  }
  bool watches_keys() const { return false; }
  bool key_given_twice(std::string_view, size_t) { return false; }
  bool start_object(size_t) { return open.push_back(&put(Json::object())), true; }
  bool start_array(size_t) { return open.push_back(&put(Json::array())), true; }
  bool end_object() { return open.pop_back(), true; }
  bool end_array() { return open.pop_back(), true; }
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
  DocumentBuilder builder{document, reader, {}, nullptr, {}, 0};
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
