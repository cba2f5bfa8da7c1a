/*
 * Loads a game's team table and changes it through a caller's edit, turning a report that is not
 * ok into an exception. Both forms of update_game wrap their edit into one type and share one
 * path, which runs it either on a loaded copy, for a dry run, or inside the callback of the locked
 * save. In both cases the edit comes first, then the bytes that must stay are put back, and only
 * then are the changes listed, so the list matches what would be written.
 */
#include "table/game_io.h"

#include "kit/game_file.h"
#include "table/failure.h"
#include "table/files.h"

namespace table {

using faults::Code;

namespace {

// Runs inside the save's callback before it agrees to the write, so a throw here leaves the file
// unchanged. For game.dat, number 1 gives game.dat.bak and number 2 gives game.dat.bak.2.
std::string make_backup(kit::FileSystem& files, kit::File& file, int64_t length,
                        const std::string& path) {
  // Checked before the read, which brings the whole file into memory. Exactly 67,108,864 bytes
  // still passes.
  if (length > kMaxBackupBytes)
    throw Failure(Code::kBackupTooLong, path,
                  std::to_string(length) +
                      " bytes, too long to back up (a backup is made of "
                      "files up to 64 MiB); nothing changed",
                  {{"file", path}, {"bytes", length}, {"max", kMaxBackupBytes}});
  const std::string bytes = read_all(file, length, path);
  // A copy of FILE is as private as FILE.
  const NewFile backup = write_new_file(
      files, [&](int n) { return path + ".bak" + (n == 1 ? "" : "." + std::to_string(n)); }, bytes,
      path.c_str());
  if (backup.result == kit::WriteResult::kFailed) {
    const std::string reason = files.error();
    throw Failure(Code::kBackupNotWritten, backup.name,
                  "the backup cannot be written: " + reason + "; nothing changed",
                  {{"file", backup.name}, {"reason", reason}});
  }
  if (backup.result == kit::WriteResult::kNameTaken)
    throw Failure(Code::kNoBackupName, path, "no free backup name; nothing changed",
                  {{"file", path}});
  return backup.name;
}

}  // namespace

void check_report(const kit::Report& report, const std::string& path, bool saving) {
  if (report.ok()) return;
  const faults::Fault& fault = *report.fault;
  const std::string message = kit::describe(report, saving);
  // FileReplaced is itself a Failure, so a caller that treats a swapped file differently must
  // catch it before Failure.
  if (fault.code == Code::kFileReplaced)
    throw FileReplaced(fault.code, path, message, fault.values);
  throw Failure(fault.code, path, message, fault.values);
}

Game load_game(kit::FileSystem& files, const std::string& path, double lock_seconds,
               kit::FoundHistory* history) {
  Game game{};
  const kit::Report report =
      kit::read_game_file(files, path.c_str(), game.table, lock_seconds, history);
  // Throws before the other fields are filled, so a caller gets a Game only from a report that is
  // ok.
  check_report(report, path, false);
  game.length = report.length;
  game.id = report.id;
  game.note = kit::describe_recovery(report);
  game.warning = report.warning;
  return game;
}

namespace {

// An edit of the table, given the file's history when it asks for it.
using Edit = std::function<void(const kit::FoundHistory*, kit::TeamTable&)>;

Update update(kit::FileSystem& files, const std::string& path, const Edit& edit, bool with_history,
              const UpdateOptions& options) {
  Update update;
  kit::FoundHistory history;
  if (options.dry_run) {
    Game game = load_game(files, path, options.lock_seconds, with_history ? &history : nullptr);
    // The edit changes the table in place, so the comparison needs a copy from before it.
    const kit::TeamTable before = game.table;
    edit(with_history ? &history : nullptr, game.table);
    kit::keep_game_bytes(before, game.table);
    update.changes = changes_between(before, game.table);
    update.note = game.note;
    update.warning = game.warning;
    return update;
  }
  // Everything the edit sees is read under the lock: what another program wrote before it is
  // kept.
  const kit::Report report = kit::save_game_file(
      files, path.c_str(),
      [&](kit::File& file, int64_t length, const kit::TeamTable& disk, kit::TeamTable& write) {
        // The history is looked up under the file's real name and before the edit, which may read
        // it.
        if (with_history) history = kit::find_history(files, files.real_name(path.c_str()), file);
        edit(with_history ? &history : nullptr, write);
        kit::keep_game_bytes(disk, write);
        update.changes = changes_between(disk, write);
        // An edit that changes nothing stops here, before the backup, so it leaves no needless
        // copy behind. Otherwise the backup is made before the write and holds the old bytes.
        if (update.changes.empty()) return false;
        if (options.backup) update.backup = make_backup(files, file, length, path);
        return true;
      },
      {options.lock_seconds, options.expected, options.program});
  update.note = kit::describe_recovery(report);
  update.warning = report.warning;
  update.unguarded = report.unguarded;
  update.elsewhere = report.elsewhere;
  update.unrecorded = report.unrecorded;
  update.history_began = report.history_began;
  check_report(report, path, true);
  return update;
}

}  // namespace

Update update_game(kit::FileSystem& files, const std::string& path,
                   const std::function<void(kit::TeamTable&)>& edit, const UpdateOptions& options) {
  // This edit takes no history, and the false spares looking it up.
  return update(
      files, path, [&](const kit::FoundHistory*, kit::TeamTable& table) { edit(table); }, false,
      options);
}

Update update_game(kit::FileSystem& files, const std::string& path,
                   const std::function<void(const kit::FoundHistory&, kit::TeamTable&)>& edit,
                   const UpdateOptions& options) {
  // The true makes the shared path pass a history in a dry run and a save alike, which the
  // unchecked dereference relies on.
  return update(
      files, path,
      [&](const kit::FoundHistory* history, kit::TeamTable& table) { edit(*history, table); }, true,
      options);
}

}  // namespace table
