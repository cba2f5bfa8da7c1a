// The studio's secrets: the token of its address and the key its page is given for it.
#pragma once

#include <string>

namespace studio {

// A new secret: 128 bits from the system's secure random source, as 32 hex digits. Throws
// table::Failure when the system gives none.
std::string new_token();

}  // namespace studio
