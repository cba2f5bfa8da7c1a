#include "studio/request_body.h"

#include <algorithm>
#include <set>
#include <vector>

#include "formats/text.h"
#include "studio/limits.h"

namespace studio {
namespace {

using table::Code;

struct BodyTooDeep {};
struct KeyGivenTwice {
  std::string key;
};
// The keys of one object of a body so far: a short list for the few keys a request has, a set
// once there are many (a hostile body of a megabyte of keys stays linear in time).
struct KeysSeen {
  std::vector<std::string> few;
  std::set<std::string> many;

  bool add(const std::string& name) {
    if (many.empty() && few.size() < 16) {
      if (std::find(few.begin(), few.end(), name) != few.end()) return false;
      few.push_back(name);
      return true;
    }
    if (many.empty()) many.insert(few.begin(), few.end());
    return many.insert(name).second;
  }
};

// The document as nlohmann builds it, with the depth and every object's keys looked at on the
// way.
struct BodyReader {
  nlohmann::detail::json_sax_dom_parser<Json> dom;
  std::vector<KeysSeen> keys;
  size_t open = 0;

  void enter() {
    if (open++ > size_t(kMaxBodyDepth)) throw BodyTooDeep{};
  }
  void value() {
    if (open > size_t(kMaxBodyDepth)) throw BodyTooDeep{};
  }
  bool null() { return value(), dom.null(); }
  bool boolean(bool v) { return value(), dom.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return value(), dom.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(), dom.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const std::string& s) {
    return value(), dom.number_float(v, s);
  }
  bool string(std::string& v) { return value(), dom.string(v); }
  bool binary(Json::binary_t& v) { return value(), dom.binary(v); }
  bool start_object(size_t n) {
    enter();
    keys.emplace_back();
    return dom.start_object(n);
  }
  bool key(std::string& name) {
    if (!keys.back().add(name)) throw KeyGivenTwice{name};
    return dom.key(name);
  }
  bool end_object() {
    keys.pop_back();
    --open;
    return dom.end_object();
  }
  bool start_array(size_t n) {
    enter();
    return dom.start_array(n);
  }
  bool end_array() {
    --open;
    return dom.end_array();
  }
  template <typename Fault>  // the fault's own type, for the catch below to tell them apart
  bool parse_error(size_t at, const std::string& token, const Fault& e) {
    return dom.parse_error(at, token, e);  // throws it, as Json::parse does
  }
};

}  // namespace

Json parse_body(const std::string& body) {
  const size_t bad = formats::first_bad_byte(body);
  if (bad != std::string::npos) {
    const bool nul = body[bad] == '\0';
    throw Refusal{400,
                  nul ? Code::kNulByte : Code::kNotUtf8,
                  "malformed JSON: byte " + std::to_string(bad) +
                      (nul ? " is a NUL, which a request cannot hold" : " is not UTF-8"),
                  formats::place_name("request body", formats::place_of(body, bad)),
                  {{"byte", int64_t(bad)}}};
  }
  try {
    Json parsed;
    BodyReader reader{nlohmann::detail::json_sax_dom_parser<Json>(parsed, true), {}, 0};
    Json::sax_parse(body, &reader);
    return parsed;
  } catch (const Json::parse_error& e) {
    const size_t at = e.byte > 0 ? e.byte - 1 : 0;
    const std::string place = formats::place_name("request body", formats::place_of(body, at));
    if (at >= body.size())
      throw Refusal{400, Code::kJsonEndsEarly, "malformed JSON: the body ends before its JSON does",
                    place};
    const std::string found = formats::describe_character(body, at);
    throw Refusal{400,
                  Code::kMalformedJson,
                  "malformed JSON: unexpected " + found,
                  place,
                  {{"found", found}}};
  } catch (const Json::exception&) {
    throw Refusal{400, Code::kNumberTooLarge, "malformed JSON: a number too large", "request body"};
  } catch (const BodyTooDeep&) {
    throw Refusal{400,
                  Code::kTooDeep,
                  "malformed JSON: nesting too deep",
                  "request body",
                  {{"max", int64_t(kMaxBodyDepth)}}};
  } catch (const KeyGivenTwice& twice) {
    throw Refusal{400,
                  Code::kGivenTwice,
                  "the key \"" + twice.key + "\" is given twice",
                  "request body",
                  {{"field", twice.key}}};
  }
}

}  // namespace studio
