// A fault as it travels between the layers: its code in the catalogue (faults/catalogue.h) and the
// values it speaks of, named as the catalogue names them, in the order its words give them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "faults/catalogue.h"

namespace faults {

// A value of a fault: a whole number, a text or a list of texts.
using Value = std::variant<int64_t, std::string, std::vector<std::string>>;
using Values = std::vector<std::pair<std::string, Value>>;

struct Fault {
  Code code;
  Values values;
};

}  // namespace faults
