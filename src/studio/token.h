// The studio's secrets: the token of its address and the value of its session cookie.
#pragma once

#include <string>

namespace studio {

// A new secret: 128 bits from the system's secure random source, as 32 hex digits. Throws
// table::Failure when the system gives none.
std::string new_token();

}  // namespace studio
