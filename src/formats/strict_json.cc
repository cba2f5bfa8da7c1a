/*
 * Holds the parts of the strict reader that do not depend on the handler's type, and a handler
 * that builds an nlohmann document. enter() and leave() keep the depth and a key list for each
 * open object, and new_key() looks only in the innermost. A failed check goes through stop(),
 * which records the fault and returns false.
 */
#include "formats/strict_json.h"

#include <algorithm>

namespace formats {
namespace {

using Json = nlohmann::json;

// A document as nlohmann builds it, from the strict reader's events.
struct DocumentBuilder {
  nlohmann::detail::json_sax_dom_parser<Json> dom;

  bool null() { return dom.null(); }
  bool boolean(bool v) { return dom.boolean(v); }
  bool number_integer(int64_t v) { return dom.number_integer(v); }
  bool number_unsigned(uint64_t v) { return dom.number_unsigned(v); }
  bool number_float(double v, const std::string& written) { return dom.number_float(v, written); }
  bool string(std::string& v) { return dom.string(v); }
  bool key(std::string& name) { return dom.key(name); }
  bool watches_keys() const { return true; }
  // False stops the reading at a repeated key; the builder alone would let the later value replace
  // the earlier.
  bool key_given_twice(std::string_view, size_t) { return false; }
  bool start_object(size_t n) { return dom.start_object(n); }
  bool end_object() { return dom.end_object(); }
  bool start_array(size_t n) { return dom.start_array(n); }
  bool end_array() { return dom.end_array(); }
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
  DocumentBuilder builder{nlohmann::detail::json_sax_dom_parser<Json>(document, true)};
  StrictJsonReader reader(text, max_depth);
  if (!reader.read(builder)) {
    fault = reader.fault();
    // The half-built document is dropped; fault tells this null from a text that is itself null.
    return nullptr;
  }
  fault = {};
  return document;
}

}  // namespace formats
