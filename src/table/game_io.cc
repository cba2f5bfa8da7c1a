#include "table/game_io.h"

#include "kit/game_file.h"
#include "table/failure.h"

namespace table {
namespace {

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
  // A copy of FILE is as private as FILE.
  const NewFile backup = write_new_file(
      files, [&](int n) { return path + ".bak" + (n == 1 ? "" : "." + std::to_string(n)); }, bytes,
      path.c_str());
  if (backup.result == kit::WriteResult::kFailed)
    throw Failure(backup.name,
                  "the backup cannot be written: " + files.error() + "; nothing changed");
  if (backup.result == kit::WriteResult::kNameTaken)
    throw Failure(path, "no free backup name; nothing changed");
  return backup.name;
}

}  // namespace

NewFile write_new_file(kit::FileSystem& files, const std::function<std::string(int)>& name_for,
                       const std::string& bytes, const char* like) {
  for (int n = 1; n <= 1000; ++n) {
    const std::string name = name_for(n);
    const kit::WriteResult result =
        files.write_file(name.c_str(), bytes, kit::Replace::kNever, like);
    if (result != kit::WriteResult::kNameTaken) return {result, name};
  }
  return {kit::WriteResult::kNameTaken, ""};
}

void check_report(const kit::Report& report, const std::string& path, bool saving) {
  if (report.fault == kit::Fault::kReplaced)
    throw FileReplaced(path, kit::describe(report, saving));
  if (!report.ok()) throw Failure(path, kit::describe(report, saving));
}

Game load_game(kit::FileSystem& files, const std::string& path, double lock_seconds) {
  Game game{};
  const kit::Report report = kit::read_game_file(files, path.c_str(), game.table, lock_seconds);
  check_report(report, path, false);
  game.length = report.length;
  game.id = report.id;
  game.note = kit::describe_recovery(report.recovery, path);
  return game;
}

Update update_game(kit::FileSystem& files, const std::string& path,
                   const std::function<void(kit::TeamTable&)>& edit, const UpdateOptions& options) {
  Update update;
  if (options.dry_run) {
    Game game = load_game(files, path, options.lock_seconds);
    const kit::TeamTable before = game.table;
    edit(game.table);
    kit::keep_game_bytes(before, game.table);
    update.changes = changes_between(before, game.table);
    update.note = game.note;
    return update;
  }
  // Everything the edit sees is read under the lock: what another program wrote before it is
  // kept.
  const kit::Report report = kit::save_game_file(
      files, path.c_str(),
      [&](kit::File& file, int64_t length, const kit::TeamTable& disk, kit::TeamTable& write) {
        edit(write);
        kit::keep_game_bytes(disk, write);
        update.changes = changes_between(disk, write);
        if (update.changes.empty()) return false;
        if (options.backup) update.backup = make_backup(files, file, length, path);
        return true;
      },
      {options.lock_seconds, options.expected});
  update.note = kit::describe_recovery(report.recovery, path);
  update.unguarded = report.unguarded;
  check_report(report, path, true);
  return update;
}

void refuse_output_over_input(kit::FileSystem& files, const std::string& output,
                              const std::vector<Input>& inputs) {
  kit::FileStatus out;
  if (output == "-" || !files.status(output.c_str(), out)) return;
  for (const Input& input : inputs) {
    kit::FileStatus in;
    if (input.path == "-" || !files.status(input.path.c_str(), in) || in.id != out.id) continue;
    const std::string which = input.path == output ? input.role : input.role + (", " + input.path);
    throw OutputIsInput(output,
                        "is also an input of this command (" + which + "); nothing written");
  }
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
