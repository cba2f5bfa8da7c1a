#include "kit/history.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "faults/words.h"
#include "kit/checksum.h"
#include "kit/record_bytes.h"

namespace kit {
namespace {

constexpr char kMagic[] = "paletas-history1";
constexpr size_t kMagicSize = 16;
constexpr size_t kIdAt = kMagicSize;
constexpr size_t kThinAt = kIdAt + kIdBytes;
constexpr size_t kHeaderChecksumAt = 44;
constexpr size_t kHeaderSize = 48;
// A record's bytes besides its program's name and its words.
constexpr size_t kRecordFixed = 4 + 8 + 1 + 1 + 2 + 4 + 4;
constexpr size_t kChangeSize = 6;
constexpr size_t kMostRecord = kRecordFixed + kHistoryProgramBytes + kTableSize / 2 * kChangeSize;
constexpr int64_t kDay = 86400;
// Over its most bytes, a history loses its oldest records until it is this size, so that the
// saves after do not each write it all again.
constexpr int64_t kHistoryTrimmedBytes = kHistoryMostBytes / 4 * 3;
// How many names a file whose history's name is another file's history tries for its own.
constexpr int kHistoryNames = 100;

int64_t clock_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A program's name as a record holds it: at most kHistoryProgramBytes, never cut inside a UTF-8
// character.
std::string program_of(const std::string& name) {
  if (name.size() <= kHistoryProgramBytes) return name;
  size_t cut = kHistoryProgramBytes;
  while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

std::string record_bytes(const HistoryRecord& record) {
  const std::string program = program_of(record.program);
  const size_t length = kRecordFixed + program.size() + record.changes.size() * kChangeSize;
  std::string bytes(length, '\0');
  put_le(bytes, 0, length, 4);
  put_le(bytes, 4, uint64_t(record.time), 8);
  bytes[12] = record.day ? 1 : 0;
  bytes[13] = char(program.size());
  std::memcpy(&bytes[14], program.data(), program.size());
  size_t at = 14 + program.size();
  put_le(bytes, at, record.changes.size(), 2);
  at += 2;
  for (const HistoryChange& c : record.changes) {
    bytes[at] = char(c.team);
    bytes[at + 1] = char(c.slot);
    put_le(bytes, at + 2, c.before, 2);
    put_le(bytes, at + 4, c.after, 2);
    at += kChangeSize;
  }
  put_le(bytes, at, crc32(bytes.data(), at), 4);
  put_le(bytes, at + 4, length, 4);
  return bytes;
}

// The record at `at` of `bytes`, when a whole one that checks stands there; its length in
// `length`.
bool parse_record(const std::string& bytes, size_t at, HistoryRecord& record, size_t& length) {
  if (bytes.size() - at < kRecordFixed) return false;
  length = size_t(get_le(bytes, at, 4));
  if (length < kRecordFixed || length > bytes.size() - at || length > kMostRecord) return false;
  const size_t check_at = at + length - 8;
  if (get_le(bytes, check_at, 4) != crc32(bytes.data() + at, length - 8) ||
      get_le(bytes, check_at + 4, 4) != length)
    return false;
  const size_t program = uint8_t(bytes[at + 13]);
  if (kRecordFixed + program > length) return false;
  const size_t count = size_t(get_le(bytes, at + 14 + program, 2));
  if (kRecordFixed + program + count * kChangeSize != length) return false;
  record.time = int64_t(get_le(bytes, at + 4, 8));
  record.day = bytes[at + 12] == 1;
  record.program = bytes.substr(at + 14, program);
  record.changes.clear();
  size_t c = at + 16 + program;
  for (size_t i = 0; i < count; ++i, c += kChangeSize) {
    const uint8_t team = uint8_t(bytes[c]), slot = uint8_t(bytes[c + 1]);
    if (team < 1 || team > kTeamCount || slot >= kSlotCount) return false;
    record.changes.push_back(
        {team, slot, uint16_t(get_le(bytes, c + 2, 2)), uint16_t(get_le(bytes, c + 4, 2))});
  }
  return true;
}

struct Header {
  FileId id;
  int64_t thin_at = 0;
};

bool parse_header(const std::string& bytes, Header& header) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0 ||
      get_le(bytes, kHeaderChecksumAt, 4) != crc32(bytes.data(), kHeaderChecksumAt))
    return false;
  header.id = get_id(bytes, kIdAt);
  header.thin_at = int64_t(get_le(bytes, kThinAt, 8));
  return true;
}

// The history of a file, open: where it is, its header, and what was left alone looking for it.
struct Place {
  std::unique_ptr<File> file;
  std::string name;
  Header header;
  std::string left;
  Distrust distrust = Distrust::kNone;
  std::string detail;
  bool listed = false;  // every "*-history" of the folder was looked at
};

// Whether `name` is the history of the file `id`, kept as `keepers`: then open (with `access`)
// in `place`. What is not is left alone, and said when it stands at the history's own place.
bool try_history(FileSystem& files, const std::string& name, bool own_place, const FileId& id,
                 bool identified, const Keepers& keepers, Access access, Place& place, Kind& kind) {
  const auto leave = [&](Distrust why, const std::string& detail) {
    if (!own_place || !place.left.empty()) return false;
    place.left = name;
    place.distrust = why;
    place.detail = detail;
    return false;
  };
  kind = Kind::kMissing;
  std::unique_ptr<File> file = files.open_unfollowed(name.c_str(), kind, access);
  if (!file) return kind == Kind::kMissing ? false : leave(distrust_of_kind(kind), files.error());
  // Who may have written it is asked before anything of it is read.
  Keepers history_keepers;
  const bool told = file->keepers(history_keepers);
  const Distrust distrust = told ? distrust_of(history_keepers, keepers) : Distrust::kOwnerUnknown;
  if (distrust != Distrust::kNone) return leave(distrust, told ? history_keepers.owner : "");
  Header header;
  if (!parse_header(read_start(*file, kHeaderSize), header))
    return leave(Distrust::kNotJournal, "");
  if (!identified || !same_file(header.id, id)) return leave(Distrust::kOtherFile, "");
  place.file = std::move(file);
  place.name = name;
  place.header = header;
  return true;
}

// Opens the history of the file `id`, kept as `keepers`: its own place first, then every other
// "*-history" of the folder that records it. With nothing at the own place, `name` is that place
// and `file` null, for a first record to make it.
Place open_history(FileSystem& files, const std::string& real, const FileId& id, bool identified,
                   const Keepers& keepers, Access access) {
  Place place;
  const std::string own = history_name(real);
  Kind own_kind;
  // Most saves open this one name and read no folder.
  if (try_history(files, own, true, id, identified, keepers, access, place, own_kind)) return place;
  const std::string folder = files.folder_of(real.c_str());
  std::vector<std::string> listed;
  Kind kind;
  place.listed = files.list_folder(folder.c_str(), "-history", listed);
  if (place.listed)
    for (const std::string& name : listed)
      if (folder + name != own &&
          try_history(files, folder + name, false, id, identified, keepers, access, place, kind)) {
        // Another file's history at the first name, this file's beside it: what a replaced file
        // leaves, and said when this one began.
        if (place.distrust == Distrust::kOtherFile) {
          place.left.clear();
          place.distrust = Distrust::kNone;
        }
        return place;
      }
  if (own_kind == Kind::kMissing) place.name = own;
  return place;
}

// The records of a history's bytes that check, oldest first, and where they end.
size_t parse_records(const std::string& bytes, std::vector<HistoryRecord>& records) {
  size_t at = kHeaderSize;
  HistoryRecord record;
  size_t length;
  while (at < bytes.size() && parse_record(bytes, at, record, length)) {
    records.push_back(record);
    at += length;
  }
  return at;
}

size_t records_size(const std::vector<HistoryRecord>& records) {
  size_t size = 0;
  for (const HistoryRecord& r : records)
    size += kRecordFixed + program_of(r.program).size() + r.changes.size() * kChangeSize;
  return size;
}

// Joins records, oldest first, into one: each word's first "before" and last "after".
HistoryRecord joined(const std::vector<HistoryRecord>& day) {
  HistoryRecord one;
  one.time = day.back().time;
  one.day = true;
  std::map<std::pair<int, int>, HistoryChange> words;
  for (const HistoryRecord& r : day) {
    if (one.program.find(r.program) == std::string::npos)
      one.program += (one.program.empty() ? "" : ", ") + r.program;
    for (const HistoryChange& c : r.changes) {
      auto [it, fresh] = words.insert({{c.team, c.slot}, c});
      if (!fresh) it->second.after = c.after;
    }
  }
  one.program = program_of(one.program);
  for (const auto& [place, change] : words)
    if (change.before != change.after) one.changes.push_back(change);
  return one;
}

// The bound (history.h): the saves of each day before the last kHistoryFullDays joined, the
// oldest records gone while the history is too large. Returns when it is next to be applied.
int64_t thin(std::vector<HistoryRecord>& records, int64_t now) {
  const int64_t cutoff = now - kHistoryFullDays * kDay;
  std::vector<HistoryRecord> kept;
  size_t at = 0;
  while (at < records.size() && records[at].time < cutoff) {
    const int64_t day = records[at].time / kDay;
    std::vector<HistoryRecord> same_day;
    while (at < records.size() && records[at].time < cutoff && records[at].time / kDay == day)
      same_day.push_back(records[at++]);
    HistoryRecord one = joined(same_day);
    if (!one.changes.empty()) kept.push_back(std::move(one));
  }
  kept.insert(kept.end(), records.begin() + at, records.end());
  records = std::move(kept);
  if (int64_t(kHeaderSize + records_size(records)) > kHistoryMostBytes) {
    size_t size = kHeaderSize + records_size(records), drop = 0;
    while (drop < records.size() && int64_t(size) > kHistoryTrimmedBytes)
      size -= records_size({records[drop++]});
    records.erase(records.begin(), records.begin() + drop);
  }
  for (const HistoryRecord& r : records)
    if (!r.day) return r.time + kHistoryFullDays * kDay;
  return now + kHistoryFullDays * kDay;
}

// Why a save is not recorded, in the tool's words.
Recorded unrecorded(const char* phrase, const std::string& history, const std::string& detail) {
  return {faults::tool_phrase(phrase, {{"history", history}, {"reason", detail}}), ""};
}

}  // namespace

std::string history_name(const std::string& name, int n) {
  return n > 1 ? name + "-" + std::to_string(n) + "-history" : name + "-history";
}

std::string history_bytes(const FileId& id, int64_t thin_at,
                          const std::vector<HistoryRecord>& records) {
  std::string bytes(kHeaderSize, '\0');
  std::memcpy(&bytes[0], kMagic, kMagicSize);
  put_id(bytes, kIdAt, id);
  put_le(bytes, kThinAt, uint64_t(thin_at), 8);
  put_le(bytes, kHeaderChecksumAt, crc32(bytes.data(), kHeaderChecksumAt), 4);
  for (const HistoryRecord& r : records) bytes += record_bytes(r);
  return bytes;
}

std::vector<HistoryChange> changes_of(const TeamTable& before, const TeamTable& after) {
  std::vector<HistoryChange> changes;
  for (int team = 1; team <= kTeamCount; ++team)
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const uint16_t from = slot_word(before, team, slot), to = slot_word(after, team, slot);
      if (from != to) changes.push_back({uint8_t(team), uint8_t(slot), from, to});
    }
  return changes;
}

FoundHistory find_history(FileSystem& files, const std::string& real, File& file) {
  FoundHistory found;
  FileId id;
  const bool identified = file.identify(id);
  Keepers keepers;
  if (!file.keepers(keepers)) keepers = Keepers();
  Place place = open_history(files, real, id, identified, keepers, Access::kRead);
  found.left = place.left;
  found.distrust = place.distrust;
  found.detail = place.detail;
  if (!place.file) return found;
  const std::string bytes = read_start(*place.file, size_t(kHistoryMostBytes) * 2);
  found.name = place.name;
  found.thin_at = place.header.thin_at;
  found.whole_bytes = int64_t(parse_records(bytes, found.records));
  found.length = place.file->length();
  return found;
}

Recorded record_save(FileSystem& files, const std::string& real, File& file, const TeamTable& disk,
                     const TeamTable& write, const std::string& program, int64_t now) {
  HistoryRecord record;
  record.changes = changes_of(disk, write);
  if (record.changes.empty()) return {};
  record.time = now ? now : clock_now();
  record.program = program;
  FileId id;
  if (!file.identify(id)) return unrecorded("unrecorded.unknown_file", history_name(real), "");
  Keepers keepers;
  if (!file.keepers(keepers)) keepers = Keepers();
  Place place = open_history(files, real, id, true, keepers, Access::kReadWrite);
  const std::string bytes = record_bytes(record);
  if (!place.file) {
    // The file was replaced by a new one and its history's name holds the old file's, which is
    // kept as it is: this file's begins beside it, where every later save finds it by the file's
    // identity (and so only when the folder could be looked through).
    const bool beside_another =
        place.name.empty() && place.distrust == Distrust::kOtherFile && place.listed;
    const Recorded left = {
        faults::tool_phrase("unrecorded.left",
                            {{"history", place.left},
                             {"standing", std::string(standing_name(place.distrust))},
                             {"owner", place.detail}}),
        ""};
    if (place.name.empty() && !beside_another) return left;
    const std::string first = history_bytes(id, record.time + kHistoryFullDays * kDay,
                                            std::vector<HistoryRecord>{record});
    std::string name = place.name;
    WriteResult made = WriteResult::kNameTaken;
    if (!beside_another)
      made = files.write_file(name.c_str(), first, Replace::kNever, real.c_str());
    for (int n = 2; beside_another && n <= kHistoryNames && made == WriteResult::kNameTaken; ++n) {
      name = history_name(real, n);
      made = files.write_file(name.c_str(), first, Replace::kNever, real.c_str());
    }
    if (made == WriteResult::kNameTaken && beside_another) return left;
    if (made != WriteResult::kWritten)
      return unrecorded("unrecorded.unwritten", name, files.error());
    if (!beside_another) return {};
    return {"", faults::tool_phrase("history.began", {{"history", place.left}, {"began", name}})};
  }
  File& history = *place.file;
  const int64_t length = history.length();
  // The last record checks when the history ends where a whole record ends: the common case, in
  // which the record goes after it, read no further.
  bool whole = length == int64_t(kHeaderSize);
  if (length > int64_t(kHeaderSize)) {
    std::string tail(4, '\0');
    uint32_t done = 0;
    if (history.seek(uint32_t(length - 4)) && history.read(&tail[0], 4, &done) && done == 4) {
      const uint64_t last = get_le(tail, 0, 4);
      if (last >= kRecordFixed && last <= uint64_t(length) - kHeaderSize && last <= kMostRecord) {
        std::string bytes_of_last(size_t(last), '\0');
        HistoryRecord ignored;
        size_t parsed;
        whole = history.seek(uint32_t(length - int64_t(last))) &&
                history.read(&bytes_of_last[0], uint32_t(last), &done) && done == last &&
                parse_record(bytes_of_last, 0, ignored, parsed);
      }
    }
  }
  const bool thin_due =
      record.time >= place.header.thin_at || length + int64_t(bytes.size()) > kHistoryMostBytes;
  if (whole && !thin_due) {
    uint32_t done = 0;
    if (!history.seek(uint32_t(length)) ||
        !history.write(bytes.data(), uint32_t(bytes.size()), &done) || done != bytes.size())
      return unrecorded("unrecorded.unwritten", place.name, history.error());
    if (!history.close()) return unrecorded("unrecorded.unwritten", place.name, history.error());
    return {};
  }
  // A record cut short at the end, or the bound to apply: the history is written again whole.
  std::vector<HistoryRecord> records;
  parse_records(read_start(history, size_t(kHistoryMostBytes) * 2), records);
  history.close();
  records.push_back(record);
  const int64_t thin_at = thin(records, record.time);
  const WriteResult written = files.write_file(
      place.name.c_str(), history_bytes(id, thin_at, records), Replace::kFile, real.c_str());
  if (written != WriteResult::kWritten)
    return unrecorded("unrecorded.unwritten", place.name, files.error());
  return {};
}

void unrecord_save(FileSystem& files, const std::string& real, File& file,
                   const TeamTable& old_blocks, const TeamTable& new_blocks) {
  const std::vector<HistoryChange> changes = changes_of(old_blocks, new_blocks);
  if (changes.empty()) return;
  FoundHistory found = find_history(files, real, file);
  if (found.name.empty() || found.records.empty()) return;
  const HistoryRecord& last = found.records.back();
  const auto same = [](const HistoryChange& a, const HistoryChange& b) {
    return a.team == b.team && a.slot == b.slot && a.before == b.before && a.after == b.after;
  };
  if (last.day || last.changes.size() != changes.size() ||
      !std::equal(changes.begin(), changes.end(), last.changes.begin(), same))
    return;
  found.records.pop_back();
  FileId id;
  if (!file.identify(id)) return;
  files.write_file(found.name.c_str(), history_bytes(id, found.thin_at, found.records),
                   Replace::kFile, real.c_str());
}

TeamTable table_after(const std::vector<HistoryRecord>& records, size_t number,
                      const TeamTable& now) {
  TeamTable table = now;
  // Each word's state after `number`: its last change up to it, else its first change after it
  // undone, else as it stands.
  bool settled[kTeamCount + 1][kSlotCount] = {};
  for (size_t i = std::min(number, records.size()); i > 0; --i)
    for (const HistoryChange& c : records[i - 1].changes)
      if (!settled[c.team][c.slot]) {
        set_slot_word(table, c.team, c.slot, c.after);
        settled[c.team][c.slot] = true;
      }
  for (size_t i = number; i < records.size(); ++i)
    for (const HistoryChange& c : records[i].changes)
      if (!settled[c.team][c.slot]) {
        set_slot_word(table, c.team, c.slot, c.before);
        settled[c.team][c.slot] = true;
      }
  return table;
}

}  // namespace kit
