// What tests check of a fault's code and values: that they are what its row of faults::kCodes
// says, and that they hold what a case expects.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <variant>

#include "table/failure.h"

namespace fault_codes {

using Json = nlohmann::json;

// The values a fault of `code` may carry, and those it must.
struct Fields {
  std::set<std::string> may, must;
};

inline Fields fields_of(faults::Code code) {
  Fields fields;
  std::istringstream words(faults::kCodes[size_t(code)].values);
  for (std::string word; words >> word;) {
    const bool optional = word.back() == '?';
    if (optional) word.pop_back();
    fields.may.insert(word);
    if (!optional) fields.must.insert(word);
  }
  return fields;
}

// Whether `names` are values that a fault of `code` may carry, and hold all it must.
inline testing::AssertionResult carries_its_fields(faults::Code code,
                                                   const std::set<std::string>& names) {
  const Fields fields = fields_of(code);
  for (const std::string& name : names)
    if (!fields.may.count(name))
      return testing::AssertionFailure()
             << faults::code_name(code) << " carries \"" << name << "\", not in its row";
  for (const std::string& name : fields.must)
    if (!names.count(name))
      return testing::AssertionFailure()
             << faults::code_name(code) << " lacks \"" << name << "\", which its row requires";
  return testing::AssertionSuccess();
}

// A failure's values as the studio sends them.
inline Json values_json(const faults::Values& values) {
  Json json = Json::object();
  for (const auto& [name, value] : values)
    json[name] = std::visit([](const auto& v) { return Json(v); }, value);
  return json;
}

// Whether `failure` has `code`, carries its row's values and holds each of `expected`.
inline testing::AssertionResult is_fault(const table::Failure& failure, faults::Code code,
                                         const Json& expected) {
  if (failure.code() != code)
    return testing::AssertionFailure() << "code " << faults::code_name(failure.code()) << ", not "
                                       << faults::code_name(code) << ": " << failure.what();
  const Json values = values_json(failure.values());
  std::set<std::string> names;
  for (const auto& item : values.items()) names.insert(item.key());
  if (testing::AssertionResult fits = carries_its_fields(code, names); !fits) return fits;
  for (const auto& item : expected.items())
    if (!values.contains(item.key()) || values[item.key()] != item.value())
      return testing::AssertionFailure()
             << item.key() << " is " << values.dump() << ", not " << item.value().dump();
  return testing::AssertionSuccess();
}

}  // namespace fault_codes
