/*
 * Copies the team table to or from an open file, block by block, seeking before each transfer so
 * the position on entry does not matter. Reading stops at the first failure; both writers go on
 * and report it at the end. Flushing is left to the caller.
 */
#include "kit/game_file.h"

#include <algorithm>

namespace kit {

// On failure `table` may already hold the earlier blocks, so it is then a mix.
bool read_blocks(File& file, TeamTable& table, std::string* why) {
  for (const Block& block : kBlocks) {
    uint32_t done = 0;
    const bool read = file.seek(block.file_offset) &&
                      file.read(table.data() + block.table_offset, block.length, &done);
    if (read && done == block.length) continue;
    // A short read is no system error: 100 bytes into block 2 gives 299770 + 100 = byte 299870.
    if (why)
      *why = !read ? file.error()
                   : "the file ended at byte " + std::to_string(block.file_offset + done) +
                         " as they were read";
    return false;
  }
  return true;
}

bool write_blocks(File& file, const TeamTable& table) {
  // A failed block does not stop the others: each written block is one fewer out of date.
  bool complete = true;
  for (const Block& block : kBlocks) {
    uint32_t done = 0;
    const bool written = file.seek(block.file_offset) &&
                         file.write(table.data() + block.table_offset, block.length, &done);
    complete = complete && written && done == block.length;
  }
  return complete;
}

bool write_colour_words(File& file, const TeamTable& table, const TeamTable& now) {
  bool complete = true;
  // Block lengths are whole records (476 = 14 * 34), so no step straddles two blocks.
  for (const Block& block : kBlocks)
    for (uint32_t at = 0; at < block.length; at += kRecordSize) {
      const uint8_t* words = table.data() + block.table_offset + at;
      if (std::equal(words, words + kSlotCount * 2, now.data() + block.table_offset + at)) continue;
      uint32_t done = 0;
      const bool written =
          file.seek(block.file_offset + at) && file.write(words, kSlotCount * 2, &done);
      complete = complete && written && done == kSlotCount * 2;
    }
  return complete;
}

}  // namespace kit
