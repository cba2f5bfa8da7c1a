// What the studio's fuzz targets share: a studio on the demo game file in memory, made afresh for
// each input, with the token, page key and port the targets' seeds carry.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "memory_files.h"
#include "studio/assets.h"
#include "studio/handler.h"
#include "studio/session.h"
#include "table/demo.h"
#include "table/picture.h"

namespace fuzz_studio {

constexpr char kToken[] = "00112233445566778899aabbccddeeff";
constexpr char kPageKey[] = "ffeeddccbbaa99887766554433221100";  // what the sign-in gives the page
constexpr int kPort = 4242;

inline void check(bool condition) {
  if (!condition) std::abort();
}

inline const std::string& game() {
  static const std::string bytes = table::game_file_bytes(table::demo_table());
  return bytes;
}

// `files` holding the demo game as tizal.1 again: as bytes, with one copy (from a string's chars
// it would go element by element, most of an input's time).
inline fakes::MemoryFileSystem& with_game(fakes::MemoryFileSystem& files) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(game().data());
  files.files["tizal.1"].assign(bytes, bytes + game().size());
  return files;
}

struct Studio {
  explicit Studio(fakes::MemoryFileSystem& files)
      : session(with_game(files), "tizal.1", false),
        handler(session, studio::PageTemplate{base(), true, ""}, kToken, studio::page_assets(),
                kPageKey) {
    handler.set_port(kPort);
  }
  static const table::Template& base() {
    static const table::Template picture = table::builtin_template();
    return picture;
  }

  studio::Session session;
  studio::Handler handler;
};

}  // namespace fuzz_studio
