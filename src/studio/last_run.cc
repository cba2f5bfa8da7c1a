#include "studio/last_run.h"

#include <algorithm>

#include "kit/journal.h"
#include "table/failure.h"
#include "table/files.h"
#include "table/pack.h"
#include "table/pack_bases.h"

namespace studio {
namespace {

// What stands at a pack's name when it is not a file to be read, in words.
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

// Reads the pack at `name` into `offer` when it is provably one of the user's studio's, as
// last_run.h says; otherwise what it is, in words.
std::string read_offer(kit::FileSystem& files, const std::string& name,
                       const kit::Keepers& game_keepers, const std::string& path,
                       LastRunOffer& offer) {
  kit::Kind kind = kit::Kind::kMissing;
  std::unique_ptr<kit::File> file = files.open_unfollowed(name.c_str(), kind);
  if (!file) return kind == kit::Kind::kMissing ? "" : not_a_pack(kind, files.error());
  kit::Keepers keepers;
  if (!file->keepers(keepers)) return "has an owner that the system does not tell";
  if (!keepers.owner_is_user)
    return "is owned by another user (" + keepers.owner +
           "), not by you, so it is no pack your studio left";
  // A pack the studio left has one name, and is written by no one who may not write the file: a
  // file of the user's with other names (a hard link to a key, say) or one that others may change
  // is not read, so that nothing of it is quoted, copied or offered.
  const int64_t names = file->links();
  if (names > 1)
    return "has " + std::to_string(names) +
           " names (hard links), where a pack the studio left has one, so it was not read";
  if (kit::distrust_of(keepers, game_keepers) != kit::Distrust::kNone)
    return "may be written by users who may not write " + path + ", so it was not read";
  table::Pack pack;
  try {
    pack = table::read_whole_pack(table::read_small_file(*file, name, table::kPackMaxBytes), name);
  } catch (const table::Failure& failure) {
    return "is not a pack of the studio's (" + std::string(failure.what()) + ")";
  }
  kit::FileId id;
  kit::FileStatus status;
  if (file->identify(id) && files.status(name.c_str(), status) && status.id == id) {
    offer.time = status.written_at;
    offer.order = status.modified;
  }
  offer.file = name;
  offer.words = std::move(pack.words);
  offer.bases = std::move(pack.bases);
  return "";
}

}  // namespace

LastRuns find_last_runs(kit::FileSystem& files, const std::string& path, const PackPlaces& places) {
  LastRuns last;
  kit::Keepers game_keepers;
  std::unique_ptr<kit::File> game = files.open_existing(path.c_str(), kit::Access::kRead);
  if (!game || !game->keepers(game_keepers)) game_keepers = kit::Keepers();
  game.reset();
  for (const std::string& stem : {places.beside, places.kept}) {
    if (stem.empty()) continue;
    const std::string folder = files.folder_of(stem.c_str());
    std::vector<std::string> names;
    if (!files.list_folder(folder.c_str(), ".json", names)) continue;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (!is_pack_name(name, stem)) continue;
      LastRunOffer offer;
      const std::string said = read_offer(files, folder + name, game_keepers, path, offer);
      if (!said.empty()) {
        last.left_alone.push_back(folder + name + ": " + said + "; it was left as it is");
      } else if (!offer.file.empty()) {
        offer.shown = stem == places.beside ? name : offer.file;
        last.offers.push_back(std::move(offer));
      }
    }
  }
  std::stable_sort(last.offers.begin(), last.offers.end(),
                   [](const LastRunOffer& a, const LastRunOffer& b) { return a.order > b.order; });
  return last;
}

BringBackPlan plan_bring_back(const LastRunOffer& offer, const kit::TeamTable& file, bool overwrite,
                              const std::vector<ConflictChoice>& choices) {
  BringBackPlan plan;
  for (const table::SlotWord& word : offer.words) {
    const uint16_t now = kit::slot_word(file, word.team, word.slot);
    const table::Against against =
        table::against_file(now, word.word, table::base_of(offer.bases, word.team, word.slot));
    if (against == table::Against::kHeld) continue;
    if (against == table::Against::kChangedSince && !overwrite) {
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
