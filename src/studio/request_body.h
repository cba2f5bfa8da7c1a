// A change's body as JSON, read by the rules packs are read by (formats/strict_json.h): UTF-8
// without NUL, no more than kMaxBodyDepth arrays and objects open at once, no key given twice in
// one object. A fault is refused with its place.
#pragma once

#include <string>

#include "studio/reply.h"

namespace studio {

// The body as JSON; throws Refusal.
Json parse_body(const std::string& body);

}  // namespace studio
