#include "kit/game_save.h"

#include <chrono>
#include <cstring>

#include "kit/game_file.h"

namespace kit {
namespace {

// The journal, little-endian:
//   0     16     "paletas-journal1"
//   16    4      number of blocks (3)
//   20    8 x 3  each block's file offset and length, in the order of kBlocks
//   44    3026   the blocks as they were, in table order
//   3070  3026   the blocks as they are to be
//   6096  4      CRC-32 of bytes 0..6095
constexpr char kMagic[] = "paletas-journal1";
constexpr size_t kMagicSize = sizeof kMagic - 1;
constexpr size_t kLayoutAt = kMagicSize;
constexpr size_t kOldAt = kLayoutAt + 4 + 8 * kBlocks.size();
constexpr size_t kNewAt = kOldAt + kTableSize;
constexpr size_t kChecksumAt = kNewAt + kTableSize;
constexpr size_t kJournalSize = kChecksumAt + 4;
static_assert(kMagicSize == 16, "the journal's magic is 16 bytes");

uint32_t crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

uint32_t get32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
  return value;
}

std::string journal_bytes(const TeamTable& old_blocks, const TeamTable& new_blocks) {
  std::string bytes(kJournalSize, '\0');
  std::memcpy(&bytes[0], kMagic, kMagicSize);
  put32(bytes, kLayoutAt, uint32_t(kBlocks.size()));
  for (size_t b = 0; b < kBlocks.size(); ++b) {
    put32(bytes, kLayoutAt + 4 + 8 * b, kBlocks[b].file_offset);
    put32(bytes, kLayoutAt + 8 + 8 * b, kBlocks[b].length);
  }
  std::memcpy(&bytes[kOldAt], old_blocks.data(), kTableSize);
  std::memcpy(&bytes[kNewAt], new_blocks.data(), kTableSize);
  put32(bytes, kChecksumAt, crc32(reinterpret_cast<const uint8_t*>(bytes.data()), kChecksumAt));
  return bytes;
}

// Whether `bytes` are a whole journal of this layout; fills the two tables when they are.
bool parse_journal(const std::string& bytes, TeamTable& old_blocks, TeamTable& new_blocks) {
  if (bytes.size() != kJournalSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0)
    return false;
  if (get32(bytes, kChecksumAt) !=
      crc32(reinterpret_cast<const uint8_t*>(bytes.data()), kChecksumAt))
    return false;
  if (get32(bytes, kLayoutAt) != kBlocks.size()) return false;
  for (size_t b = 0; b < kBlocks.size(); ++b)
    if (get32(bytes, kLayoutAt + 4 + 8 * b) != kBlocks[b].file_offset ||
        get32(bytes, kLayoutAt + 8 + 8 * b) != kBlocks[b].length)
      return false;
  std::memcpy(old_blocks.data(), &bytes[kOldAt], kTableSize);
  std::memcpy(new_blocks.data(), &bytes[kNewAt], kTableSize);
  return true;
}

// Reads a small file whole, up to one byte more than `max`; false when it cannot be opened.
bool read_whole(FileSystem& files, const std::string& name, size_t max, std::string& bytes) {
  std::unique_ptr<File> file = files.open_existing(name.c_str(), Access::kRead);
  if (!file) return false;
  bytes.assign(max + 1, '\0');
  uint32_t done = 0;
  if (!file->seek(0) || !file->read(&bytes[0], uint32_t(max + 1), &done)) done = 0;
  bytes.resize(done);
  file->close();
  return true;
}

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

// Deals with a journal beside `name`, whose file is open for reading and writing under the
// exclusive lock and long enough to hold the blocks.
Recovery recover(FileSystem& files, const char* name, File& file, Report& report) {
  const std::string journal = journal_name(name);
  std::string bytes;
  if (!read_whole(files, journal, kJournalSize, bytes)) return Recovery::kNone;
  TeamTable old_blocks{}, new_blocks{}, now{};
  Recovery recovery = Recovery::kTorn;
  if (parse_journal(bytes, old_blocks, new_blocks)) {
    if (!read_blocks(file, now)) {
      report.fault = Fault::kNotRead;
      report.reason = file.error();
      return Recovery::kNone;
    }
    // Every byte of a save cut short is the old one or the new one; a file that holds other
    // bytes was changed or replaced since, and the journal is not about it.
    bool ours = true;
    for (int i = 0; i < kTableSize && ours; ++i)
      ours = now[i] == old_blocks[i] || now[i] == new_blocks[i];
    if (now == new_blocks || now == old_blocks) {
      recovery = Recovery::kCleared;
    } else if (ours) {
      bool written = false;
      if (!write_checked(file, old_blocks, written)) {
        report.fault = Fault::kJournal;
        report.journal = JournalFault::kNotPutBack;
        report.system = file.error();
        report.reason =
            "the blocks from before an interrupted save cannot be put back: " + report.system +
            "; " + journal + " keeps them";
        return Recovery::kNone;
      }
      recovery = Recovery::kPutBack;
    } else {
      recovery = Recovery::kForeign;
    }
  }
  if (!files.remove(journal.c_str())) {
    report.fault = Fault::kJournal;
    report.journal = JournalFault::kNotRemoved;
    report.system = files.error();
    report.reason = journal + " cannot be removed: " + report.system;
    return Recovery::kNone;
  }
  return recovery;
}

}  // namespace

std::string journal_name(const std::string& name) { return name + "-journal"; }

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
  // A journal found under the shared lock is one that no running save owns: it is dealt with
  // under the exclusive lock, and the file read again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    {
      std::unique_ptr<File> file = open_file(files, name, Access::kRead, deadline, report);
      if (!file) return report;
      if (!take_lock(*file, LockKind::kShared, deadline, report)) return report;
      if (!long_enough(*file, report)) return report;
      std::unique_ptr<File> journal =
          files.open_existing(journal_name(name).c_str(), Access::kRead);
      if (!journal) {
        TeamTable read{};
        if (!read_blocks(*file, read)) {
          report.fault = Fault::kNotRead;
          report.reason = file->error();
          return report;
        }
        file->identify(report.id);
        file->close();
        table = read;
        return report;
      }
    }
    std::unique_ptr<File> file = open_file(files, name, Access::kReadWrite, deadline, report);
    if (!file) {
      report.fault = Fault::kJournal;
      report.journal = JournalFault::kNeedsWrite;
      report.system = report.reason;
      report.reason = "an interrupted save left " + journal_name(name) +
                      ", and putting back the blocks from before it needs to write " + name + ": " +
                      report.reason;
      return report;
    }
    if (!take_lock(*file, LockKind::kExclusive, deadline, report)) return report;
    if (!long_enough(*file, report)) return report;
    const Recovery recovery = recover(files, name, *file, report);
    if (!report.ok()) return report;
    if (recovery != Recovery::kNone) report.recovery = recovery;
  }
  report.fault = Fault::kJournal;
  report.journal = JournalFault::kKeepsComingBack;
  report.reason = journal_name(name) + " keeps coming back";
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
  report.recovery = recover(files, name, *file, report);
  if (!report.ok()) return report;

  TeamTable disk{};
  if (!read_blocks(*file, disk)) {
    report.fault = Fault::kNotRead;
    report.reason = file->error();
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

  const std::string journal = journal_name(name);
  const WriteResult journaled =
      files.write_file(journal.c_str(), journal_bytes(disk, write), Replace::kNever, name);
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
    case Fault::kLocked:
      return "is being saved by another program; " + waited + "; " + nothing;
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

std::string describe_recovery(Recovery recovery, const std::string& name) {
  const std::string journal = journal_name(name);
  switch (recovery) {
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
