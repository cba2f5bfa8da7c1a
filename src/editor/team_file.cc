/*
 * Hands the team table to the shared game-file routines, giving the save a callback that merges
 * edits into the blocks on disk.
 */
#include "editor/team_file.h"

namespace editor {

int LoadFile2(kit::FileSystem& files, const char* name, kit::TeamTable& equipos) {
  return kit::read_game_file(files, name, equipos).ok() ? 1 : 0;
}

kit::Report guardaarchivo(kit::FileSystem& files, const char* name, kit::TeamTable& equipos,
                          kit::TeamTable& base) {
  kit::TeamTable written{};
  kit::SaveOptions options;
  options.program = "editor_paletas";
  const kit::Report report = kit::save_game_file(
      files, name,
      [&](kit::File&, int64_t, const kit::TeamTable& disk, kit::TeamTable& out) {
        out = kit::merge_words(base, equipos, disk);
        written = out;
        return true;
      },
      options);
  // Until the write happens both tables stay as they were, so the edits still differ from `base`
  // and a retry merges them again.
  if (report.written) {
    equipos = written;
    base = written;
  }
  return report;
}

}  // namespace editor
