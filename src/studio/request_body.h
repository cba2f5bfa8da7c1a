// A change's body as JSON, read strictly: UTF-8 without NUL, no deeper than kMaxBodyDepth, no key
// given twice in one object (as packs refuse them). A fault is refused with its place.
#pragma once

#include <string>

#include "studio/reply.h"

namespace studio {

// The body as JSON; throws Refusal.
Json parse_body(const std::string& body);

}  // namespace studio
