#include "table/game_io.h"

#include "kit/game_file.h"
#include "table/failure.h"
#include "table/files.h"

namespace table {
namespace {

// The code of a journal that could not be dealt with.
Code journal_code(kit::JournalFault fault) {
  switch (fault) {
    case kit::JournalFault::kNotPutBack:
      return Code::kJournalNotPutBack;
    case kit::JournalFault::kNotRemoved:
      return Code::kJournalNotRemoved;
    case kit::JournalFault::kNeedsWrite:
      return Code::kJournalNeedsWrite;
    case kit::JournalFault::kUntrusted:
      return Code::kJournalUntrusted;
    case kit::JournalFault::kKeepsComingBack:
    case kit::JournalFault::kNone:
      break;
  }
  return Code::kJournalReturns;
}

// What `report` means for FILE, as its code and values: the values a page words it with, the
// system's own words among them.
Failure report_failure(const kit::Report& report, const std::string& path, bool saving) {
  const std::string message = kit::describe(report, saving);
  const std::string access = saving ? "write" : "read";
  const int64_t seconds = int64_t(report.waited + 0.5);
  FaultValues values = {{"file", path}};
  auto reason_if_any = [&] {
    if (!report.reason.empty()) values.push_back({"reason", report.reason});
  };
  Code code = Code::kFailed;
  switch (report.fault) {
    case kit::Fault::kNone:
      break;
    case kit::Fault::kNotOpened:
      code = Code::kNotOpened;
      values.push_back({"access", access});
      values.push_back({"reason", report.reason});
      break;
    case kit::Fault::kLocked:
      code = Code::kLocked;
      values.push_back({"access", access});
      values.push_back({"seconds", seconds});
      if (report.holder == kit::Holder::kReader) values.push_back({"holder", "reader"});
      break;
    case kit::Fault::kHeldOpen:
      code = Code::kHeldOpen;
      values.push_back({"access", access});
      values.push_back({"seconds", seconds});
      reason_if_any();
      break;
    case kit::Fault::kNotGameFile:
      code = Code::kTooShort;
      values.push_back({"bytes", report.length});
      values.push_back({"min", int64_t(kit::kMinimumGameFileLength)});
      break;
    case kit::Fault::kNotRead:
      code = Code::kNotRead;
      values.push_back({"reason", report.reason});
      break;
    case kit::Fault::kReplaced:
      code = Code::kFileReplaced;
      break;
    case kit::Fault::kJournal:
      code = journal_code(report.journal);
      values.push_back({"journal", report.found_journal});
      if (code == Code::kJournalUntrusted) {
        values.push_back({"standing", kit::standing_name(report.distrust)});
        if (report.distrust == kit::Distrust::kOtherOwner)
          values.push_back({"owner", report.system});
        if (report.distrust == kit::Distrust::kUnreadable)
          values.push_back({"reason", report.system});
      } else if (code != Code::kJournalReturns) {
        values.push_back({"reason", report.system});
      }
      break;
    case kit::Fault::kChangedLength:
      code = Code::kChangedLength;
      break;
    case kit::Fault::kNotWritten:
      code = Code::kNotWritten;
      reason_if_any();
      break;
    case kit::Fault::kWriteFailed:
      code = Code::kWriteFailed;
      reason_if_any();
      // The journal puts the blocks from before back when the file is next opened.
      if (report.unguarded.empty()) values.push_back({"journal", report.journal_written});
      break;
    case kit::Fault::kNotVerified:
      code = Code::kNotVerified;
      break;
  }
  return Failure(code, path, message, std::move(values));
}

std::string make_backup(kit::FileSystem& files, kit::File& file, int64_t length,
                        const std::string& path) {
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
  const Failure failure = report_failure(report, path, saving);
  if (report.fault == kit::Fault::kReplaced)
    throw FileReplaced(failure.code(), path, failure.reason(), failure.values());
  throw failure;
}

Game load_game(kit::FileSystem& files, const std::string& path, double lock_seconds) {
  Game game{};
  const kit::Report report = kit::read_game_file(files, path.c_str(), game.table, lock_seconds);
  check_report(report, path, false);
  game.length = report.length;
  game.id = report.id;
  game.note = kit::describe_recovery(report);
  game.warning = report.warning;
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
    update.warning = game.warning;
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
  update.note = kit::describe_recovery(report);
  update.unguarded = report.unguarded;
  update.elsewhere = report.elsewhere;
  check_report(report, path, true);
  return update;
}

}  // namespace table
