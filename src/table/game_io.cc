#include "table/game_io.h"

#include "kit/game_file.h"
#include "table/failure.h"

namespace table {
namespace {

std::string length_fault(int64_t length) {
  return std::to_string(length) + " bytes, shorter than the " +
         std::to_string(kit::kMinimumGameFileLength) + " of the game's data file";
}

std::unique_ptr<kit::File> open(kit::FileSystem& files, const std::string& path, kit::Access access,
                                const char* purpose) {
  std::unique_ptr<kit::File> file = files.open_existing(path.c_str(), access);
  if (!file) throw Failure(path, std::string("cannot be opened ") + purpose + ": " + files.error());
  return file;
}

// Reads all `length` bytes of an open file.
std::string read_all(kit::File& file, int64_t length, const std::string& path) {
  std::string bytes(size_t(length), '\0');
  uint32_t done = 0;
  if (!file.seek(0) || !file.read(bytes.data(), uint32_t(length), &done) || done != length)
    throw Failure(path, "cannot be read: " + file.error());
  return bytes;
}

std::string make_backup(kit::FileSystem& files, kit::File& file, int64_t length,
                        const std::string& path) {
  if (length > kMaxBackupBytes)
    throw Failure(path, std::to_string(length) +
                            " bytes, too long to back up (a backup is made of "
                            "files up to 64 MiB); nothing changed");
  const std::string bytes = read_all(file, length, path);
  const NewFile backup = write_new_file(
      files, [&](int n) { return path + ".bak" + (n == 1 ? "" : "." + std::to_string(n)); }, bytes);
  if (backup.result == kit::WriteResult::kFailed)
    throw Failure(backup.name,
                  "the backup cannot be written: " + files.error() + "; nothing changed");
  if (backup.result == kit::WriteResult::kNameTaken)
    throw Failure(path, "no free backup name; nothing changed");
  return backup.name;
}

}  // namespace

NewFile write_new_file(kit::FileSystem& files, const std::function<std::string(int)>& name_for,
                       const std::string& bytes) {
  for (int n = 1; n <= 1000; ++n) {
    const std::string name = name_for(n);
    const kit::WriteResult result = files.write_file(name.c_str(), bytes, kit::Replace::kNever);
    if (result != kit::WriteResult::kNameTaken) return {result, name};
  }
  return {kit::WriteResult::kNameTaken, ""};
}

Game load_game(kit::FileSystem& files, const std::string& path) {
  std::unique_ptr<kit::File> file = open(files, path, kit::Access::kRead, "for reading");
  Game game{{}, file->length()};
  if (game.length < int64_t(kit::kMinimumGameFileLength))
    throw Failure(path, length_fault(game.length));
  if (!kit::read_blocks(*file, game.table))
    throw Failure(path, "the team records cannot be read: " + file->error());
  file->close();
  return game;
}

Update update_game(kit::FileSystem& files, const std::string& path,
                   const std::function<void(kit::TeamTable&)>& edit, const UpdateOptions& options) {
  if (options.dry_run) {
    Game game = load_game(files, path);
    const kit::TeamTable before = game.table;
    edit(game.table);
    return {changes_between(before, game.table), ""};
  }
  std::unique_ptr<kit::File> file = open(files, path, kit::Access::kReadWrite, "for writing");
  if (!file->lock(options.lock_seconds))
    throw Failure(path, "cannot be locked: " + file->error() + " (waited " +
                            std::to_string(int(options.lock_seconds)) +
                            " seconds); nothing written");
  // Everything from here on is read under the lock: what another program wrote before it is
  // kept.
  const int64_t length = file->length();
  if (length < int64_t(kit::kMinimumGameFileLength))
    throw Failure(path, length_fault(length) + "; nothing written");
  kit::TeamTable before{};
  if (!kit::read_blocks(*file, before))
    throw Failure(path, "the team records cannot be read: " + file->error() + "; nothing written");
  kit::TeamTable after = before;
  edit(after);
  Update update{changes_between(before, after), ""};
  if (update.changes.empty()) return update;
  if (options.backup) update.backup = make_backup(files, *file, length, path);
  // A program that does not take the lock may still have cut the file short meanwhile.
  if (file->length() != length)
    throw Failure(path, "changed length while being edited; nothing written");
  if (!kit::write_blocks(*file, after) || !file->flush())
    throw Failure(
        path, "was not written in full (" + file->error() + "); it may hold part of the change");
  kit::TeamTable back{};
  if (!kit::read_blocks(*file, back) || back != after)
    throw Failure(path, "does not read back what was written; it may hold part of the change");
  if (!file->close())
    throw Failure(path, "could not be closed cleanly (" + file->error() +
                            "); it may hold part of the change");
  return update;
}

std::string read_small_file(kit::FileSystem& files, const std::string& path, size_t max_bytes) {
  std::unique_ptr<kit::File> file = open(files, path, kit::Access::kRead, "for reading");
  const int64_t length = file->length();
  if (length < 0) throw Failure(path, "cannot be read: " + file->error());
  if (uint64_t(length) > max_bytes)
    throw Failure(path, std::to_string(length) + " bytes, more than the " +
                            std::to_string(max_bytes) + " this reads");
  return read_all(*file, length, path);
}

}  // namespace table
