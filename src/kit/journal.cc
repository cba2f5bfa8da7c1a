#include "kit/journal.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "kit/checksum.h"
#include "kit/game_file.h"
#include "kit/record_bytes.h"

namespace kit {
namespace {

// The journal, little-endian:
//   0     16     "paletas-journal2"
//   16    4      how the file's identity is numbered (IdScheme)
//   20    8      its device (or volume serial number)
//   28    8      its file number (inode, file index)
//   36    4      number of blocks (3)
//   40    8 x 3  each block's file offset and length, in the order of kBlocks
//   64    3026   the blocks as they were, in table order
//   3090  3026   the blocks as they are to be
//   6116  4      CRC-32 of everything before it
// An earlier version wrote "paletas-journal1" with no identity: its layout followed the magic.
struct Format {
  const char* magic;
  size_t layout_at;
  bool records;  // holds the file's identity, at 16
  size_t old_at() const { return layout_at + 4 + 8 * kBlocks.size(); }
  size_t new_at() const { return old_at() + kTableSize; }
  size_t checksum_at() const { return new_at() + kTableSize; }
  size_t size() const { return checksum_at() + 4; }
};
constexpr size_t kMagicSize = 16;
constexpr size_t kIdAt = kMagicSize;
const Format kFormat = {"paletas-journal2", kIdAt + kIdBytes, true};
const Format kEarlierFormat = {"paletas-journal1", kMagicSize, false};

// What a file's bytes are as a journal.
struct Parsed {
  const Format* format = nullptr;  // null: no journal of this program
  bool has_id = false;             // its identity is there to read
  FileId id;
  Journal journal;
};

Parsed parse(const std::string& bytes) {
  Parsed parsed;
  for (const Format* format : {&kFormat, &kEarlierFormat})
    if (bytes.size() >= kMagicSize && std::memcmp(bytes.data(), format->magic, kMagicSize) == 0)
      parsed.format = format;
  if (!parsed.format) return parsed;
  const Format& f = *parsed.format;
  parsed.journal.records = f.records;
  if (f.records && bytes.size() >= f.layout_at) {
    parsed.has_id = true;
    parsed.id = get_id(bytes, kIdAt);
  }
  if (bytes.size() != f.size() ||
      get_le(bytes, f.checksum_at(), 4) != crc32(bytes.data(), f.checksum_at()) ||
      get_le(bytes, f.layout_at, 4) != kBlocks.size())
    return parsed;
  for (size_t b = 0; b < kBlocks.size(); ++b)
    if (get_le(bytes, f.layout_at + 4 + 8 * b, 4) != kBlocks[b].file_offset ||
        get_le(bytes, f.layout_at + 8 + 8 * b, 4) != kBlocks[b].length)
      return parsed;
  std::memcpy(parsed.journal.old_blocks.data(), &bytes[f.old_at()], kTableSize);
  std::memcpy(parsed.journal.new_blocks.data(), &bytes[f.new_at()], kTableSize);
  parsed.journal.whole = true;
  return parsed;
}

}  // namespace

std::string journal_name(const std::string& name, int n) {
  return n > 1 ? name + "-" + std::to_string(n) + "-journal" : name + "-journal";
}

std::string journal_bytes(const FileId& id, const TeamTable& old_blocks,
                          const TeamTable& new_blocks) {
  const Format& f = kFormat;
  std::string bytes(f.size(), '\0');
  std::memcpy(&bytes[0], f.magic, kMagicSize);
  put_id(bytes, kIdAt, id);
  put_le(bytes, f.layout_at, kBlocks.size(), 4);
  for (size_t b = 0; b < kBlocks.size(); ++b) {
    put_le(bytes, f.layout_at + 4 + 8 * b, kBlocks[b].file_offset, 4);
    put_le(bytes, f.layout_at + 8 + 8 * b, kBlocks[b].length, 4);
  }
  std::memcpy(&bytes[f.old_at()], old_blocks.data(), kTableSize);
  std::memcpy(&bytes[f.new_at()], new_blocks.data(), kTableSize);
  put_le(bytes, f.checksum_at(), crc32(bytes.data(), f.checksum_at()), 4);
  return bytes;
}

bool same_file(const FileId& a, const FileId& b) {
  return a.scheme == b.scheme ? a == b : a.file == b.file;
}

Distrust distrust_of_kind(Kind kind) {
  switch (kind) {
    case Kind::kFolder:
      return Distrust::kFolder;
    case Kind::kPipe:
      return Distrust::kPipe;
    case Kind::kDevice:
      return Distrust::kDevice;
    case Kind::kLink:
      return Distrust::kLink;
    case Kind::kDanglingLink:
      return Distrust::kDanglingLink;
    case Kind::kUnreadable:
      return Distrust::kUnreadable;
    case Kind::kMissing:
    case Kind::kFile:
    case Kind::kOther:
      break;
  }
  return Distrust::kOtherKind;
}

const char* standing_name(Distrust distrust) {
  static const char* const names[] = {
      "",
      "folder",
      "fifo",
      "device",
      "other_kind",
      "link",
      "dangling_link",
      "unreadable",
      "not_journal",
      "other_file",
      "other_owner",
      "open_to_others",
      "owner_unknown",
      "earlier_unfit",
  };
  static_assert(std::size(names) == size_t(Distrust::kEarlierUnfit) + 1, "a name for each");
  return names[size_t(distrust)];
}

Distrust distrust_of(const Keepers& journal, const Keepers& file) {
  if (!journal.owner_is_account) return Distrust::kOwnerUnknown;
  if (!journal.owner_is_user && (file.owner.empty() || journal.owner != file.owner))
    return Distrust::kOtherOwner;
  const bool group_may = !journal.group_writes || file.others_write ||
                         (file.group_writes && !file.group.empty() && journal.group == file.group);
  const bool others_may = !journal.others_write || file.others_write;
  // Each one the access control list lets write the journal may write the file too.
  const bool each_may =
      std::all_of(journal.writers.begin(), journal.writers.end(), [&](const std::string& writer) {
        return writer == journal.owner || writer == file.owner ||
               std::find(file.writers.begin(), file.writers.end(), writer) != file.writers.end();
      });
  return group_may && others_may && each_may ? Distrust::kNone : Distrust::kOpenToOthers;
}

bool may_write(const Keepers& someone, const Keepers& file) {
  const auto among = [](const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };
  return someone.owner_is_user || someone.owner_is_admin ||
         (!file.owner.empty() && someone.owner == file.owner) || file.others_write ||
         (file.group_writes && !file.group.empty() && among(someone.owner_groups, file.group)) ||
         among(file.writers, someone.owner);
}

Beside find_journals(FileSystem& files, const std::string& real, File& file) {
  Beside beside;
  FileId id;
  const bool identified = file.identify(id);
  Keepers keepers;  // not told: only the user's own journals are believed
  if (!file.keepers(keepers)) keepers = Keepers();
  // The journal's own place first, then whatever else of the folder may be one.
  const std::string place = journal_name(real);
  const std::string folder = files.folder_of(real.c_str());
  std::vector<std::string> names{place};
  std::vector<std::string> listed;
  if (files.list_folder(folder.c_str(), "-journal", listed))
    for (const std::string& name : listed)
      if (folder + name != place) names.push_back(folder + name);

  // One journal may be listed under two names (another case of one): the journals believed are
  // kept here, so that none is acted on twice.
  std::vector<FileId> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool at_place = i == 0;
    // `may_be_own`: of one who may write the file, and so perhaps its own journal all the same.
    const auto leave = [&](Distrust why, const std::string& detail, bool may_be_own) {
      const Left left{names[i], why, detail};
      if (beside.left.name.empty()) beside.left = left;
      if (may_be_own && beside.blocking.name.empty()) beside.blocking = left;
    };
    Kind kind = Kind::kMissing;
    std::unique_ptr<File> journal = files.open_unfollowed(names[i].c_str(), kind);
    if (!journal) {
      if (!at_place || kind == Kind::kMissing) continue;
      // A file this program may not read may be a journal of one who may write the file.
      const std::string reason = files.error();
      Keepers there;
      const bool unreadable_own =
          kind == Kind::kUnreadable &&
          (!files.keepers_at(names[i].c_str(), there) || may_write(there, keepers));
      leave(distrust_of_kind(kind), reason, unreadable_own);
      continue;
    }
    // Who may have written it is asked before anything of it is read: once one thing is left
    // alone and said, a file of one who may not write the file has nothing more to say and is
    // not read, however many of them another user put in the folder.
    Keepers journal_keepers;
    const bool told = journal->keepers(journal_keepers);
    const Distrust distrust =
        told ? distrust_of(journal_keepers, keepers) : Distrust::kOwnerUnknown;
    const bool may_be_own = !told || may_write(journal_keepers, keepers);
    if (distrust != Distrust::kNone && !may_be_own && !beside.left.name.empty()) continue;
    const Parsed parsed = parse(read_start(*journal, kFormat.size() + 1));
    if (!parsed.format) {
      if (at_place) leave(Distrust::kNotJournal, "", false);
      continue;
    }
    // Only its own place speaks for a journal that records no identity, or not yet one.
    if (parsed.has_id && !(identified && same_file(parsed.id, id))) {
      if (at_place) leave(Distrust::kOtherFile, "", false);
      continue;
    }
    if (!parsed.has_id && !at_place) continue;
    if (distrust != Distrust::kNone) {
      leave(distrust, told ? journal_keepers.owner : "", may_be_own);
      continue;
    }
    FileId journal_id;
    if (journal->identify(journal_id)) {
      if (std::find(seen.begin(), seen.end(), journal_id) != seen.end()) continue;
      seen.push_back(journal_id);
    }
    beside.journals.push_back(parsed.journal);
    beside.journals.back().name = names[i];
  }
  return beside;
}

Recovery judge(const Journal& journal, const TeamTable& now) {
  if (!journal.whole) return Recovery::kTorn;
  bool is_old = true, is_new = true, each_old_or_new = true;
  for (int team = 1; team <= kTeamCount; ++team)
    for (int at = 0; at < kSlotCount * 2; ++at) {
      const int i = record_offset(team) + at;
      is_old = is_old && now[i] == journal.old_blocks[i];
      is_new = is_new && now[i] == journal.new_blocks[i];
      each_old_or_new =
          each_old_or_new && (now[i] == journal.old_blocks[i] || now[i] == journal.new_blocks[i]);
    }
  if (is_old || is_new) return Recovery::kCleared;
  if (each_old_or_new) return Recovery::kPutBack;
  // Changed since by something else. A journal that records the file is the file's own, and is
  // of no more use; an earlier version's may be another file's, left where a link was followed.
  return journal.records ? Recovery::kForeign : Recovery::kNone;
}

TeamTable with_colour_words(const TeamTable& now, const TeamTable& from) {
  TeamTable table = now;
  for (int team = 1; team <= kTeamCount; ++team)
    std::copy_n(from.begin() + record_offset(team), kSlotCount * 2,
                table.begin() + record_offset(team));
  return table;
}

}  // namespace kit
