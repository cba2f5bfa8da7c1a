#include "table/game_io.h"

#include <filesystem>
#include <fstream>

#include "kit/game_file.h"
#include "kit/template_image.h"
#include "table/demo.h"
#include "table/failure.h"

namespace table {

int64_t file_length(kit::FileSystem& files, const std::string& path) {
  auto file = files.open_existing(path.c_str(), kit::Access::kRead);
  if (!file) return -1;
  const int64_t length = file->length();
  file->close();
  return length;
}

kit::TeamTable load_game(kit::FileSystem& files, const std::string& path) {
  auto file = files.open_existing(path.c_str(), kit::Access::kRead);
  if (!file) throw Failure(path, "cannot be opened for reading");
  const int64_t length = file->length();
  file->close();
  if (length < int64_t(kit::kMinimumGameFileLength))
    throw Failure(path, std::to_string(length) + " bytes, shorter than the " +
                            std::to_string(kit::kMinimumGameFileLength) +
                            " of the game's data file");
  kit::TeamTable table{};
  if (kit::LoadFile2(files, path.c_str(), table) != 1)
    throw Failure(path, "the team records cannot be read");
  return table;
}

void save_game(kit::FileSystem& files, const std::string& path, const kit::TeamTable& table,
               bool backup) {
  if (backup) {
    std::error_code ec;
    std::filesystem::copy_file(path, path + ".bak",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
      throw Failure(path + ".bak", "cannot be written (" + ec.message() + "); nothing changed");
  }
  const kit::SaveResult result = kit::guardaarchivo(files, path.c_str(), table);
  if (result != kit::SaveResult::kSaved) throw Failure(path, kit::describe(result));
}

void write_demo_folder(const std::string& dir, bool force) {
  const std::string game_bytes = game_file_bytes(demo_table());
  const std::string bmp_bytes = template_bytes();
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path game = fs::path(dir) / kit::kGameFileName;
  if (fs::exists(game) && !force)
    throw Failure(game.string(), "exists already; pass --force to replace it");
  std::ofstream out(game, std::ios::binary | std::ios::trunc);
  out.write(game_bytes.data(), std::streamsize(game_bytes.size()));
  std::ofstream bmp(fs::path(dir) / kit::kTemplateFileName, std::ios::binary | std::ios::trunc);
  bmp.write(bmp_bytes.data(), std::streamsize(bmp_bytes.size()));
  out.close();
  bmp.close();
  if (!out || !bmp) throw Failure("cannot write the demo files into " + dir);
}

}  // namespace table
