// CRC-32 (ISO-HDLC, as zlib and PNG compute it) of bytes, for the records the save discipline
// writes beside a file (its journal, its history) to tell a whole record from one cut short.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

uint32_t crc32(const void* data, size_t size);

}  // namespace kit
