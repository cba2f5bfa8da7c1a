/*
 * Spells 16 random bytes as lowercase hex, the high half of each byte first, so 0x0A gives "0a"
 * and the result has 32 characters.
 */
#include "studio/token.h"

#include "platform/system.h"
#include "table/failure.h"

namespace studio {

std::string new_token() {
  unsigned char secret[16];
  if (!platform::secure_random(secret, sizeof secret))
    throw table::Failure("the system gives no secure random numbers for the studio's token");
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : secret) {
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return token;
}

}  // namespace studio
