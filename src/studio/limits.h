// How much a request to the studio may hold: the one place of each limit, for the admission, the
// body reader and the routes.
#pragma once

#include <cstddef>

#include "table/pack.h"

namespace studio {

// A change's body.
inline constexpr size_t kMaxBody = 1 << 20;
// An import's body: a pack of up to table::kPackMaxBytes, sent as a JSON string, in which each
// byte of a pack's text takes at most two.
inline constexpr size_t kMaxImportBody = 2 * table::kPackMaxBytes + 64 * 1024;
// The sign-in form's body: "token=" and 32 hex digits.
inline constexpr size_t kSignInBody = 256;
// Arrays and objects open at once in a change's JSON (packs allow table::kPackMaxDepth).
inline constexpr int kMaxBodyDepth = 16;
// The longest key that joins an edit to the step of the history before it ("coalesce").
inline constexpr size_t kMaxCoalesceKey = 64;

}  // namespace studio
