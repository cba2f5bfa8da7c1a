#include "kit/game_save.h"

#include <chrono>
#include <memory>
#include <string>

#include "kit/game_file.h"

namespace kit {
namespace {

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
  double seconds() const { return seconds_; }

 private:
  double seconds_;
  std::chrono::steady_clock::time_point end_;
};

// Opens `name`, trying again while another program holds it in a way that refuses this access.
std::unique_ptr<File> open_file(FileSystem& files, const char* name, Access access,
                                const Deadline& deadline, Report& report) {
  std::unique_ptr<File> file = files.open_waiting(name, access, deadline.left());
  if (file) return file;
  report.reason = files.error();
  report.fault = files.busy() ? Fault::kHeldOpen : Fault::kNotOpened;
  report.waited = deadline.seconds();
  return nullptr;
}

bool take_lock(File& file, LockKind kind, const Deadline& deadline, Report& report) {
  if (file.lock(kind, deadline.left())) return true;
  report.fault = Fault::kLocked;
  report.reason = file.error();
  report.holder = file.holder();
  report.waited = deadline.seconds();
  return false;
}

bool long_enough(File& file, Report& report) {
  report.length = file.length();
  if (report.length >= int64_t(kMinimumGameFileLength)) return true;
  report.fault = report.length < 0 ? Fault::kNotRead : Fault::kNotGameFile;
  report.reason = report.length < 0 ? file.error() : "";
  return false;
}

// Writes `table` into the blocks, pushes it to the disk and reads it back.
bool write_checked(File& file, const TeamTable& table, bool& written) {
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
    if (beside.left.empty()) {
      beside.left = it->name;
      beside.distrust = Distrust::kEarlierUnfit;
    }
    it = beside.journals.erase(it);
  }
}

// What was left alone beside the file: a reader's warning, a writer's refusal.
void say_left(const Beside& beside, const char* name, bool saving, Report& report) {
  if (beside.left.empty()) return;
  const std::string words = describe_left(beside, name);
  report.distrust = beside.distrust;
  if (!saving) {
    report.warning = words + "; " + name + " was read as it stands";
    return;
  }
  report.found_journal = beside.left;
  report.system = beside.detail;
  report.fault = Fault::kJournal;
  report.journal = JournalFault::kUntrusted;
  report.reason = words;
}

// Deals with the journals of the file `name` (itself `real`), open for reading and writing under
// the exclusive lock and long enough to hold the blocks.
Recovery recover(FileSystem& files, const std::string& real, const char* name, File& file,
                 bool saving, Report& report) {
  Beside beside = find_journals(files, real, file);
  TeamTable now{};
  if (!beside.journals.empty() && !read_blocks(file, now, &report.reason)) {
    report.fault = Fault::kNotRead;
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
        report.fault = Fault::kJournal;
        report.journal = JournalFault::kNotPutBack;
        report.system = file.error();
        report.reason =
            "the blocks from before an interrupted save cannot be put back: " + report.system +
            "; " + shown_name(journal.name) + " keeps them";
        return Recovery::kNone;
      }
      now = back;
    }
    if (!files.remove(journal.name.c_str())) {
      report.fault = Fault::kJournal;
      report.journal = JournalFault::kNotRemoved;
      report.system = files.error();
      report.reason = shown_name(journal.name) + " cannot be removed: " + report.system;
      return Recovery::kNone;
    }
    recovery = verdict;
  }
  say_left(beside, name, saving, report);
  return recovery;
}

// Where the open file has names in other folders than its own, that a save cut short is put
// right only through the names in its folder, where its journal is looked for.
std::string names_elsewhere(FileSystem& files, const std::string& real, File& file,
                            const FileId& id) {
  const int64_t links = file.links();
  if (links <= 1) return "";
  const std::string folder = files.folder_of(real.c_str());
  const int64_t here = files.names_in_folder(folder.c_str(), id);
  if (here < 1 || links <= here) return "";
  const int64_t more = links - here;
  const std::string where = folder.empty() ? "the current folder" : folder;
  return "the file has " + std::to_string(more) + " more name" + (more == 1 ? "" : "s") +
         " outside " + where +
         ", and a save of it cut short is put right only when it is next opened by a name in " +
         where;
}

}  // namespace

void keep_game_bytes(const TeamTable& from, TeamTable& to) {
  for (int team = 1; team <= kTeamCount; ++team)
    for (int at = kSlotCount * 2; at < kRecordSize; ++at)
      to[record_offset(team) + at] = from[record_offset(team) + at];
}

TeamTable merge_words(const TeamTable& base, const TeamTable& mine, const TeamTable& disk) {
  TeamTable merged = disk;
  for (int team = 1; team <= kTeamCount; ++team)
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const uint16_t word = slot_word(mine, team, slot);
      if (word != slot_word(base, team, slot)) set_slot_word(merged, team, slot, word);
    }
  return merged;
}

Report read_game_file(FileSystem& files, const char* name, TeamTable& table, double seconds) {
  const Deadline deadline(seconds);
  Report report;
  const std::string real = files.real_name(name);
  // A journal found under the shared lock is one that no running save owns: it is dealt with
  // under the exclusive lock, and the file read again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string journal;
    {
      std::unique_ptr<File> file = open_file(files, name, Access::kRead, deadline, report);
      if (!file) return report;
      if (!take_lock(*file, LockKind::kShared, deadline, report)) return report;
      if (!long_enough(*file, report)) return report;
      TeamTable read{};
      if (!read_blocks(*file, read, &report.reason)) {
        report.fault = Fault::kNotRead;
        return report;
      }
      Beside beside = find_journals(files, real, *file);
      leave_unfit(beside, read);
      if (beside.journals.empty()) {
        say_left(beside, name, false, report);
        file->identify(report.id);
        file->close();
        table = read;
        return report;
      }
      journal = beside.journals.front().name;
    }
    std::unique_ptr<File> file = open_file(files, name, Access::kReadWrite, deadline, report);
    if (!file) {
      report.fault = Fault::kJournal;
      report.journal = JournalFault::kNeedsWrite;
      report.found_journal = journal;
      report.system = report.reason;
      report.reason = "an interrupted save left " + shown_name(journal) +
                      ", and putting back the blocks from before it needs to write " + name + ": " +
                      report.reason;
      return report;
    }
    if (!take_lock(*file, LockKind::kExclusive, deadline, report)) return report;
    if (!long_enough(*file, report)) return report;
    const Recovery recovery = recover(files, real, name, *file, false, report);
    if (!report.ok()) return report;
    if (recovery != Recovery::kNone) report.recovery = recovery;
  }
  report.fault = Fault::kJournal;
  report.journal = JournalFault::kKeepsComingBack;
  report.reason = shown_name(report.found_journal) + " keeps coming back";
  return report;
}

Report save_game_file(FileSystem& files, const char* name, const Decide& decide,
                      const SaveOptions& options) {
  const Deadline deadline(options.lock_seconds);
  Report report;
  std::unique_ptr<File> file = open_file(files, name, Access::kReadWrite, deadline, report);
  if (!file) return report;
  if (!take_lock(*file, LockKind::kExclusive, deadline, report)) return report;
  file->identify(report.id);
  if (options.expected && report.id != *options.expected) {
    report.fault = Fault::kReplaced;
    return report;
  }
  if (!long_enough(*file, report)) return report;
  const std::string real = files.real_name(name);
  report.recovery = recover(files, real, name, *file, true, report);
  if (!report.ok()) return report;

  TeamTable disk{};
  if (!read_blocks(*file, disk, &report.reason)) {
    report.fault = Fault::kNotRead;
    return report;
  }
  TeamTable write = disk;
  if (!decide(*file, report.length, disk, write)) return report;
  keep_game_bytes(disk, write);
  // A program that takes no lock may still have cut the file short meanwhile.
  if (file->length() != report.length) {
    report.fault = Fault::kChangedLength;
    return report;
  }

  report.elsewhere = names_elsewhere(files, real, *file, report.id);
  const std::string journal = journal_name(real);
  report.journal_written = journal;
  const WriteResult journaled = files.write_file(
      journal.c_str(), journal_bytes(report.id, disk, write), Replace::kNever, real.c_str());
  if (journaled != WriteResult::kWritten)
    report.unguarded = journaled == WriteResult::kNameTaken
                           ? journal + " is taken by something that is not a journal"
                           : journal + " cannot be written: " + files.error();

  bool written = false;
  if (!write_checked(*file, write, written)) {
    report.reason = file->error();
    // Put back what was there, so that a failed save changes nothing; if even that fails, the
    // journal puts it back when the file is next opened.
    bool put_back = false;
    if (write_checked(*file, disk, put_back)) {
      report.fault = Fault::kNotWritten;
      if (journaled == WriteResult::kWritten) files.remove(journal.c_str());
    } else {
      report.fault = written ? Fault::kNotVerified : Fault::kWriteFailed;
    }
    return report;
  }
  // A journal that cannot be removed does no harm: it says the save finished.
  if (journaled == WriteResult::kWritten) files.remove(journal.c_str());
  if (!file->close()) {
    report.fault = Fault::kWriteFailed;
    report.reason = file->error();
    return report;
  }
  report.written = true;
  return report;
}

std::string describe(const Report& report, bool saving) {
  const std::string nothing = saving ? "nothing written" : "nothing read";
  const std::string waited = "waited " + std::to_string(int(report.waited + 0.5)) + " second" +
                             (int(report.waited + 0.5) == 1 ? "" : "s");
  const std::string system = report.reason.empty() ? "" : " (" + report.reason + ")";
  switch (report.fault) {
    case Fault::kNone:
      return "";
    case Fault::kNotOpened:
      return std::string("cannot be opened for ") + (saving ? "writing: " : "reading: ") +
             report.reason;
    // Whether the holder is saving cannot be told: a reader's lock can, as a lock of reading.
    case Fault::kLocked:
      return std::string(report.holder == Holder::kReader ? "is being read by another program"
                                                          : "is held by another program") +
             "; " + waited + "; " + nothing;
    case Fault::kHeldOpen:
      return "is held open by another program that lets nobody else write it" + system + "; " +
             waited + "; " + nothing;
    case Fault::kNotGameFile:
      return std::to_string(report.length) + " bytes, shorter than the " +
             std::to_string(kMinimumGameFileLength) + " of the game's data file; " + nothing;
    case Fault::kNotRead:
      return "the team records cannot be read: " + report.reason + "; " + nothing;
    case Fault::kReplaced:
      return "was replaced by another file; " + nothing;
    case Fault::kJournal:
      return report.reason + "; " + nothing;
    case Fault::kChangedLength:
      return "changed length while being saved; " + nothing;
    case Fault::kNotWritten:
      return "a write failed" + system + " and the blocks were put back as they were; " + nothing;
    case Fault::kWriteFailed:
      return "was not written in full" + system + "; it may hold part of the change" +
             (report.unguarded.empty()
                  ? " until it is next opened, when the blocks from before are put back"
                  : "");
    case Fault::kNotVerified:
      return "does not read back what was written; it may hold part of the change";
  }
  return "unknown fault";
}

std::string describe_recovery(const Report& report) {
  const std::string journal = shown_name(report.found_journal);
  switch (report.recovery) {
    case Recovery::kPutBack:
      return "a save was cut short; the blocks from before it were put back from " + journal;
    case Recovery::kTorn:
      return "an unfinished " + journal + " was removed; the file had not been touched";
    case Recovery::kForeign:
      return journal +
             " did not fit the file as it stands and was removed; the file was left "
             "as it is";
    case Recovery::kNone:
    case Recovery::kCleared:
      break;
  }
  return "";
}

}  // namespace kit
