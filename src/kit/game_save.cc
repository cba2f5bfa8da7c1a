#include "kit/game_save.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "faults/words.h"
#include "kit/game_file.h"
#include "kit/lock.h"

namespace kit {
namespace {

using faults::Code;
using faults::Values;

class Deadline {
 public:
  explicit Deadline(double seconds)
      : seconds_(seconds),
        end_(std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                 std::chrono::duration<double>(seconds))) {}
  double left() const {
    const std::chrono::duration<double> rest = end_ - std::chrono::steady_clock::now();
    return rest.count() > 0 ? rest.count() : 0;
  }
  // The wait, to the nearest second, as a fault says it.
  int64_t whole_seconds() const { return int64_t(seconds_ + 0.5); }

 private:
  // The budget as first given, which failed opens and locks report as the time waited; the end
  // point alone could not tell it.
  double seconds_;
  std::chrono::steady_clock::time_point end_;
};

// How many names a save tries for its journal before it goes on without one.
constexpr int kJournalNames = 100;

// What a read or a save is, for the faults it meets: the file as it was named, and whether it
// reads or writes (the page says "nothing read" or "nothing written" by it).
struct Operation {
  const char* name;
  bool saving;
  std::string access() const { return saving ? "write" : "read"; }
};

// Sets the fault `code`, its values after the file's own.
void fail(Report& report, const Operation& op, Code code, Values values = {}) {
  values.insert(values.begin(), {"file", std::string(op.name)});
  report.fault = faults::Fault{code, std::move(values)};
}

// The system's words of a fault, where it carries them.
std::string reason_of(const Report& report) {
  for (const auto& [name, value] : report.fault->values)
    if (name == "reason") return std::get<std::string>(value);
  return "";
}

// Opens `name`, trying again while another program holds it in a way that refuses this access.
std::unique_ptr<File> open_file(FileSystem& files, const Operation& op, Access access,
                                const Deadline& deadline, Report& report) {
  std::unique_ptr<File> file = files.open_waiting(op.name, access, deadline.left());
  if (file) return file;
  const std::string reason = files.error();
  if (files.marked_read_only() && op.saving) {
    fail(report, op, Code::kReadOnly);
    return nullptr;
  }
  if (!files.busy()) {
    fail(report, op, Code::kNotOpened, {{"access", op.access()}, {"reason", reason}});
    return nullptr;
  }
  Values values = {{"access", op.access()}, {"seconds", deadline.whole_seconds()}};
  if (!reason.empty()) values.push_back({"reason", reason});
  fail(report, op, Code::kHeldOpen, std::move(values));
  return nullptr;
}

void locked_out(const Operation& op, Holder holder, const Deadline& deadline, Report& report) {
  Values values = {{"access", op.access()}, {"seconds", deadline.whole_seconds()}};
  if (holder == Holder::kReader) values.push_back({"holder", std::string("reader")});
  fail(report, op, Code::kLocked, std::move(values));
}

// Whether `name`, and the file's own name `real`, still lead to the file `id`.
bool still_leads_to(FileSystem& files, const char* name, const std::string& real,
                    const FileId& id) {
  FileStatus by_name, by_real;
  return files.status(name, by_name) && by_name.id == id && files.status(real.c_str(), by_real) &&
         by_real.id == id;
}

// The file open, and its lock (kit/lock.h): `locked` is false for a reader that reads without it.
struct Opened {
  std::unique_ptr<File> file;
  FileLock lock;
  bool locked = false;
};

// How many names the open file has outside its own folder, `real`'s, and -1 when that cannot be
// told (a folder that cannot be listed).
int64_t names_outside(FileSystem& files, const std::string& real, File& file, const FileId& id) {
  const int64_t links = file.links();
  if (links <= 1) return 0;
  const int64_t here = files.names_in_folder(files.folder_of(real.c_str()).c_str(), id);
  if (here < 1) return -1;
  return links <= here ? 0 : links - here;
}

// Takes the file's lock of `kind`: its lock files', or where a save can make none the file's own.
// A file with names in other folders has a lock file in each of them, which programs reaching it
// through another folder never see: there the file's own lock is taken too, after them, so that
// reads and saves through any of its names still exclude each other. (For such a file alone a
// user who may only read it can hold its readers and writers off, as before there were lock files;
// nothing is lost, and the alternative is saves through two names lost or read half-way.)
bool take_lock(FileSystem& files, const std::string& real, Opened& opened, const Operation& op,
               LockKind kind, const Deadline& deadline, Report& report) {
  opened.lock = take_file_lock(files, real, *opened.file, kind, deadline.left());
  const auto own_lock_too = [&] {
    FileId id;
    if (opened.file->identify(id) && names_outside(files, real, *opened.file, id) == 0) return true;
    if (opened.file->lock(kind, deadline.left())) return true;
    opened.lock.held.clear();
    locked_out(op, opened.file->holder(), deadline, report);
    return false;
  };
  switch (opened.lock.taken) {
    case FileLock::Taken::kHeld:
      opened.locked = true;
      return own_lock_too();
    case FileLock::Taken::kNone:
      return own_lock_too();
    case FileLock::Taken::kOwnFile:
      if (!opened.file->lock(kind, deadline.left())) {
        locked_out(op, opened.file->holder(), deadline, report);
        return false;
      }
      opened.locked = true;
      return true;
    case FileLock::Taken::kLockedOut:
      locked_out(op, opened.lock.holder, deadline, report);
      return false;
    case FileLock::Taken::kNotOpened:
      fail(report, op, Code::kLockNotOpened,
           {{"lock", opened.lock.name}, {"reason", opened.lock.error}});
      return false;
  }
  return false;
}

// Opens the file and takes its lock. What is locked is what the name leads to once the lock is
// had: a name that came to lead to another file meanwhile (a link turned while the lock was
// waited for) is let go of and opened again. `real` is then the locked file's own name, links
// resolved, beside which its lock file and its journals are.
Opened open_locked(FileSystem& files, const Operation& op, Access access, LockKind kind,
                   const Deadline& deadline, Report& report, std::string& real) {
  for (;;) {
    Opened opened;
    opened.file = open_file(files, op, access, deadline, report);
    if (!opened.file) return opened;
    FileId id;
    real = files.real_name(op.name);
    const bool identified = opened.file->identify(id);
    if (!take_lock(files, real, opened, op, kind, deadline, report)) {
      opened.file.reset();
      return opened;
    }
    if (!identified || still_leads_to(files, op.name, real, id)) return opened;
    if (deadline.left() <= 0) {
      fail(report, op, Code::kFileReplaced);
      opened.file.reset();
      return opened;
    }
  }
}

void not_read(Report& report, const Operation& op, const std::string& why) {
  fail(report, op, Code::kNotRead, {{"reason", why}});
}

bool long_enough(File& file, const Operation& op, Report& report) {
  report.length = file.length();
  if (report.length >= int64_t(kMinimumGameFileLength)) return true;
  if (report.length < 0) {
    not_read(report, op, file.error());
  } else {
    fail(report, op, Code::kTooShort,
         {{"bytes", report.length}, {"min", int64_t(kMinimumGameFileLength)}});
  }
  return false;
}

// Writes `table` into the blocks, pushes it to the disk and reads it back.
bool write_checked(File& file, const TeamTable& table, bool& written) {
  // Separates two failures for the caller: false when the write or the flush failed, true when the
  // bytes went out but could not be read back or differ.
  written = write_blocks(file, table) && file.flush();
  if (!written) return false;
  TeamTable back{};
  return read_blocks(file, back) && back == table;
}

// Puts back the colour words of `back` where `now` differs, pushes them to the disk and reads them
// back.
bool put_back_checked(File& file, const TeamTable& now, const TeamTable& back) {
  if (!write_colour_words(file, back, now) || !file.flush()) return false;
  TeamTable read{};
  // Laying the words of `back` over what was read changes nothing exactly when they are already
  // there. Bytes outside the colour words are not compared.
  return read_blocks(file, read) && with_colour_words(read, back) == read;
}

// An earlier version's journal that does not fit the blocks as they stand is left alone, as a
// stranger's would be: it may be another file's.
void leave_unfit(Beside& beside, const TeamTable& now) {
  for (auto it = beside.journals.begin(); it != beside.journals.end();) {
    if (judge(*it, now) != Recovery::kNone) {
      ++it;
      continue;
    }
    if (beside.left.name.empty()) beside.left = {it->name, Distrust::kEarlierUnfit, ""};
    it = beside.journals.erase(it);
  }
}

// Reads the blocks, and finds what stands beside the file, of a file open under its lock; or, for
// a reader without the lock, as no save was under way: the blocks read twice alike, with no
// journal of a save between the two reads. (A save's journal stands from before its first block
// write to after its last: a save that wrote while the first read was made either stood there
// between the two, or had ended, and then the second read is all of it and differs from the
// first.) A journal believed is the caller's to deal with; one that may be a save's of another
// user's is waited for until the deadline, and then passed as it stands. False with the report's
// fault when the blocks cannot be read.
bool read_settled(FileSystem& files, const std::string& real, Opened& opened, const Operation& op,
                  const Deadline& deadline, TeamTable& read, Beside& beside, Report& report) {
  for (;;) {
    std::string why;
    if (!read_blocks(*opened.file, read, &why)) {
      not_read(report, op, why);
      return false;
    }
    beside = find_journals(files, real, *opened.file);
    leave_unfit(beside, read);
    if (opened.locked || !beside.journals.empty()) return true;
    if (beside.blocking.name.empty()) {
      TeamTable again{};
      if (!read_blocks(*opened.file, again, &why)) {
        not_read(report, op, why);
        return false;
      }
      if (again == read) return true;
    } else if (deadline.left() <= 0) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

Values left_values(const Left& left) {
  Values values = {{"journal", left.name}, {"standing", std::string(standing_name(left.distrust))}};
  if (left.distrust == Distrust::kOtherOwner) values.push_back({"owner", left.detail});
  if (left.distrust == Distrust::kUnreadable) values.push_back({"reason", left.detail});
  return values;
}

// What was left alone beside the file: a warning, for a reader and a save alike; but a save
// refuses beside what may be the file's own journal all the same.
void say_left(const Beside& beside, const Operation& op, Report& report) {
  if (op.saving && !beside.blocking.name.empty()) {
    report.found_journal = beside.blocking.name;
    fail(report, op, Code::kJournalUntrusted, left_values(beside.blocking));
    return;
  }
  if (beside.left.name.empty()) return;
  Values values = left_values(beside.left);
  values.push_back({"file", std::string(op.name)});
  report.warning = faults::tool_phrase(op.saving ? "saved_past" : "read_past", values);
}

// A save cut short: the file may hold part of it, until its journal, when it has one, puts the
// blocks from before back.
void write_failed(Report& report, const Operation& op, Values values) {
  if (report.unguarded.empty()) values.push_back({"journal", report.journal_written});
  fail(report, op, Code::kWriteFailed, std::move(values));
}

// Deals with the journals of the file `name` (itself `real`), open for reading and writing under
// the exclusive lock and long enough to hold the blocks.
Recovery recover(FileSystem& files, const std::string& real, const Operation& op, File& file,
                 Report& report) {
  Beside beside = find_journals(files, real, file);
  TeamTable now{};
  std::string why;
  if (!beside.journals.empty() && !read_blocks(file, now, &why)) {
    not_read(report, op, why);
    return Recovery::kNone;
  }
  leave_unfit(beside, now);
  Recovery recovery = Recovery::kNone;
  for (const Journal& journal : beside.journals) {
    const Recovery verdict = judge(journal, now);
    report.found_journal = journal.name;
    if (verdict == Recovery::kPutBack) {
      const TeamTable back = with_colour_words(now, journal.old_blocks);
      if (!put_back_checked(file, now, back)) {
        fail(report, op, Code::kJournalNotPutBack,
             {{"journal", journal.name}, {"reason", file.error()}});
        return Recovery::kNone;
      }
      now = back;
    }
    // A save that left the blocks as they were did not happen: nor does its record.
    if (journal.whole && with_colour_words(now, journal.old_blocks) == now)
      unrecord_save(files, real, file, journal.old_blocks, journal.new_blocks);
    if (!files.remove(journal.name.c_str())) {
      fail(report, op, Code::kJournalNotRemoved,
           {{"journal", journal.name}, {"reason", files.error()}});
      return Recovery::kNone;
    }
    recovery = verdict;
  }
  say_left(beside, op, report);
  return recovery;
}

// Where the open file has names in other folders than its own, that a save cut short is put
// right only through the names in its folder, where its journal is looked for.
std::string names_elsewhere(FileSystem& files, const std::string& real, File& file,
                            const FileId& id) {
  const int64_t more = names_outside(files, real, file, id);
  if (more <= 0) return "";
  return faults::tool_phrase("elsewhere",
                             {{"more", more}, {"folder", files.folder_of(real.c_str())}});
}

}  // namespace

void keep_game_bytes(const TeamTable& from, TeamTable& to) {
  // Slots take two bytes each from the start of a record, so the copy begins right behind the last
  // slot. Teams count from 1.
  for (int team = 1; team <= kTeamCount; ++team)
    for (int at = kSlotCount * 2; at < kRecordSize; ++at)
      to[record_offset(team) + at] = from[record_offset(team) + at];
}

// Starting from `disk` keeps whatever is not a changed slot. With base 5 and disk 7, a `mine` of 5
// leaves 7, while a `mine` of 6 gives 6: where both sides changed a word, `mine` wins.
TeamTable merge_words(const TeamTable& base, const TeamTable& mine, const TeamTable& disk) {
  TeamTable merged = disk;
  for (int team = 1; team <= kTeamCount; ++team)
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const uint16_t word = slot_word(mine, team, slot);
      if (word != slot_word(base, team, slot)) set_slot_word(merged, team, slot, word);
    }
  return merged;
}

Report read_game_file(FileSystem& files, const char* name, TeamTable& table, double seconds,
                      FoundHistory* history) {
  const Deadline deadline(seconds);
  const Operation op{name, false};
  Report report;
  std::string real;
  // A journal found under the shared lock is one that no running save owns: it is dealt with
  // under the exclusive lock, and the file read again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string journal;
    bool read_locked = false;
    {
      Opened opened =
          open_locked(files, op, Access::kRead, LockKind::kShared, deadline, report, real);
      if (!opened.file) return report;
      File& file = *opened.file;
      if (!long_enough(file, op, report)) return report;
      TeamTable read{};
      Beside beside;
      if (!read_settled(files, real, opened, op, deadline, read, beside, report)) return report;
      if (beside.journals.empty()) {
        say_left(beside, op, report);
        if (history) *history = find_history(files, real, file);
        file.identify(report.id);
        file.close();
        table = read;
        return report;
      }
      journal = beside.journals.front().name;
      read_locked = opened.locked;
    }
    std::unique_ptr<File> writable = open_file(files, op, Access::kReadWrite, deadline, report);
    if (!writable) {
      // A reader without the lock may meet a save under way: its journal goes once it is done.
      if (!read_locked && deadline.left() > 0) {
        report = Report();
        --attempt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      const std::string reason = reason_of(report);
      report.found_journal = journal;
      fail(report, op, Code::kJournalNeedsWrite, {{"journal", journal}, {"reason", reason}});
      return report;
    }
    writable.reset();
    Opened opened =
        open_locked(files, op, Access::kReadWrite, LockKind::kExclusive, deadline, report, real);
    if (!opened.file) return report;
    File* file = opened.file.get();
    if (!long_enough(*file, op, report)) return report;
    const Recovery recovery = recover(files, real, op, *file, report);
    if (!report.ok()) return report;
    if (recovery != Recovery::kNone) report.recovery = recovery;
  }
  fail(report, op, Code::kJournalReturns, {{"journal", report.found_journal}});
  return report;
}

Report save_game_file(FileSystem& files, const char* name, const Decide& decide,
                      const SaveOptions& options) {
  const Deadline deadline(options.lock_seconds);
  const Operation op{name, true};
  Report report;
  std::string real;
  Opened opened =
      open_locked(files, op, Access::kReadWrite, LockKind::kExclusive, deadline, report, real);
  if (!opened.file) return report;
  std::unique_ptr<File>& file = opened.file;
  file->identify(report.id);
  if (options.expected && report.id != *options.expected) {
    fail(report, op, Code::kFileReplaced);
    return report;
  }
  if (!long_enough(*file, op, report)) return report;
  report.recovery = recover(files, real, op, *file, report);
  if (!report.ok()) return report;

  TeamTable disk{};
  std::string why;
  if (!read_blocks(*file, disk, &why)) {
    not_read(report, op, why);
    return report;
  }
  TeamTable write = disk;
  if (!decide(*file, report.length, disk, write)) return report;
  keep_game_bytes(disk, write);
  // A program that takes no lock may still have cut the file short meanwhile.
  if (file->length() != report.length) {
    fail(report, op, Code::kChangedLength);
    return report;
  }

  report.elsewhere = names_elsewhere(files, real, *file, report.id);
  // Under a name of its own: what stands at the journal's place (another user's, in a shared
  // folder) is not this save's to remove, and journals are found by the file they record.
  const std::string bytes = journal_bytes(report.id, disk, write);
  std::string journal;
  WriteResult journaled = WriteResult::kNameTaken;
  for (int n = 1; n <= kJournalNames && journaled == WriteResult::kNameTaken; ++n) {
    journal = journal_name(real, n);
    journaled = files.write_file(journal.c_str(), bytes, Replace::kNever, real.c_str());
  }
  report.journal_written = journal;
  if (journaled != WriteResult::kWritten)
    report.unguarded = faults::tool_phrase(
        journaled == WriteResult::kNameTaken ? "unguarded.taken" : "unguarded.unwritten",
        {{"journal", journal_name(real)}, {"reason", files.error()}});

  Recorded recorded = record_save(files, real, *file, disk, write, options.program, options.now);
  report.unrecorded = std::move(recorded.unrecorded);
  report.history_began = std::move(recorded.began);
  bool written = false;
  if (!write_checked(*file, write, written)) {
    const std::string reason = file->error();
    Values values;
    if (!reason.empty()) values.push_back({"reason", reason});
    // Put back what was there, so that a failed save changes nothing; if even that fails, the
    // journal puts it back when the file is next opened.
    bool put_back = false;
    if (write_checked(*file, disk, put_back)) {
      fail(report, op, Code::kNotWritten, std::move(values));
      unrecord_save(files, real, *file, disk, write);
      if (journaled == WriteResult::kWritten) files.remove(journal.c_str());
    } else if (written) {
      fail(report, op, Code::kNotVerified);
    } else {
      write_failed(report, op, std::move(values));
    }
    return report;
  }
  // A journal that cannot be removed does no harm: it says the save finished.
  if (journaled == WriteResult::kWritten) files.remove(journal.c_str());
  if (!file->close()) {
    const std::string reason = file->error();
    write_failed(report, op, reason.empty() ? Values{} : Values{{"reason", reason}});
    return report;
  }
  report.written = true;
  return report;
}

std::string describe(const Report& report, bool saving) {
  return report.ok() ? "" : faults::tool_words(*report.fault, saving ? "write" : "read");
}

std::string describe_recovery(const Report& report) {
  const char* recovery = report.recovery == Recovery::kPutBack   ? "put_back"
                         : report.recovery == Recovery::kTorn    ? "torn"
                         : report.recovery == Recovery::kForeign ? "foreign"
                                                                 : "";
  return faults::tool_phrase(
      "recovery", {{"recovery", std::string(recovery)}, {"journal", report.found_journal}});
}

}  // namespace kit
