#include "studio/last_run.h"

#include <optional>

#include "kit/journal.h"
#include "studio/recovery.h"
#include "table/failure.h"
#include "table/files.h"
#include "table/pack.h"

namespace studio {
namespace {

// What stands at the running pack's name when it is not a file to be read, in words.
std::string not_a_pack(kit::Kind kind, const std::string& reason) {
  switch (kind) {
    case kit::Kind::kFolder:
      return "is a folder, not a pack of the studio's";
    case kit::Kind::kPipe:
      return "is a FIFO (a named pipe), not a pack of the studio's";
    case kit::Kind::kDevice:
      return "is a device, not a pack of the studio's";
    case kit::Kind::kLink:
      return "is a symbolic link, not a pack of the studio's";
    case kit::Kind::kDanglingLink:
      return "is a symbolic link to nothing, not a pack of the studio's";
    case kit::Kind::kUnreadable:
      return "cannot be read (" + reason + ")";
    case kit::Kind::kMissing:
    case kit::Kind::kFile:
    case kit::Kind::kOther:
      break;
  }
  return "is not a regular file, so not a pack of the studio's";
}

std::optional<uint16_t> base_of(const std::vector<table::SlotWord>& bases, int team, int slot) {
  for (const table::SlotWord& base : bases)
    if (base.team == team && base.slot == slot) return base.word;
  return std::nullopt;
}

}  // namespace

LastRunOffer take_last_run(kit::FileSystem& files, const std::string& path) {
  LastRunOffer last;
  const std::string running = running_pack_name(path);
  const std::string keep =
      ": it was left as it is, and the studio does not start, since its own pack of unsaved "
      "changes would take its name; see what it is, then move it away or remove it";
  kit::Kind kind = kit::Kind::kMissing;
  std::unique_ptr<kit::File> file = files.open_unfollowed(running.c_str(), kind);
  if (!file) {
    if (kind == kit::Kind::kMissing) return last;
    throw table::Failure(running, not_a_pack(kind, files.error()) + keep);
  }
  kit::Keepers keepers;
  if (!file->keepers(keepers))
    throw table::Failure(running, "has an owner that the system does not tell" + keep);
  if (!keepers.owner_is_user)
    throw table::Failure(running, "is owned by another user (" + keepers.owner +
                                      "), not by you, so it is no pack your studio left" + keep);
  // A pack the studio left has one name, and is written by no one who may not write the file: a
  // file of the user's with other names (a hard link to a key, say) or one that others may change
  // is not read, so that nothing of it is quoted, copied or offered.
  const int64_t names = file->links();
  if (names > 1)
    throw table::Failure(running, "has " + std::to_string(names) +
                                      " names (hard links), where a pack the studio left has one, "
                                      "so it was not read" +
                                      keep);
  kit::Keepers game_keepers;
  std::unique_ptr<kit::File> game = files.open_existing(path.c_str(), kit::Access::kRead);
  if (!game || !game->keepers(game_keepers)) game_keepers = kit::Keepers();
  game.reset();
  if (kit::distrust_of(keepers, game_keepers) != kit::Distrust::kNone)
    throw table::Failure(running, "may be written by users who may not write " + path +
                                      ", so it was not read" + keep);
  kit::FileId id;
  const bool identified = file->identify(id);
  table::Pack pack;
  std::string bytes;
  try {
    bytes = table::read_small_file(*file, running, table::kPackMaxBytes);
    pack = table::read_whole_pack(bytes, running);
  } catch (const table::Failure& failure) {
    throw table::Failure(
        running, "is not a pack of the studio's (" + std::string(failure.what()) + ")" + keep);
  }
  file.reset();
  try {
    last.file = write_recovery_pack(files, path, bytes);
  } catch (const table::Failure& failure) {
    throw table::Failure(failure.place(), failure.reason() + "; " + running + keep);
  }
  // Removed only when it is still the file read: whatever took its name meanwhile stays.
  kit::FileId now;
  std::unique_ptr<kit::File> again = files.open_unfollowed(running.c_str(), kind);
  const bool same = again && identified && again->identify(now) && now == id;
  again.reset();
  if (!same || !files.remove(running.c_str())) {
    const std::string reason = same ? files.error() : "it changed while it was read";
    files.remove(last.file.c_str());
    throw table::Failure(running, "cannot be moved (" + reason + ")" + keep);
  }
  last.words = std::move(pack.words);
  last.bases = std::move(pack.bases);
  return last;
}

BringBackPlan plan_bring_back(const LastRunOffer& offer, const kit::TeamTable& file, bool overwrite,
                              const std::vector<ConflictChoice>& choices) {
  BringBackPlan plan;
  for (const table::SlotWord& word : offer.words) {
    const uint16_t now = kit::slot_word(file, word.team, word.slot);
    if (now == word.word) continue;  // the file holds it already
    const std::optional<uint16_t> base = base_of(offer.bases, word.team, word.slot);
    if (base && now != *base && !overwrite) {
      const ConflictChoice* choice = choice_for(choices, word.team, word.slot);
      if (!choice) {
        plan.conflicts.push_back({word.team, word.slot, now, word.word});
        continue;
      }
      if (choice->keep == Keep::kFile) continue;
    }
    plan.words.push_back(word);
  }
  return plan;
}

}  // namespace studio
