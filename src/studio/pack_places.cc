/*
 * Joins stems, kinds and numbers into pack names and recognises such names again, so what
 * numbered() writes and what numbered_ending() accepts must change together. pack_places() derives
 * the stems and the claim's name once, and the other functions work on the strings they are given.
 * The code keeps no state between calls, and only free_running_pack_name() looks at packs on disk.
 */
#include "studio/pack_places.h"

#include <cstdint>

#include "platform/private_state.h"

namespace studio {
namespace {

constexpr char kRunning[] = ".studio-unsaved";
constexpr char kStopped[] = ".unsaved";
constexpr int kMostNames = 1000;

std::string numbered(const std::string& stem, const char* kind, int n) {
  return stem + kind + (n == 1 ? "" : "." + std::to_string(n)) + ".json";
}

// The last part of a name, after its last separator.
std::string last_part(const std::string& name) { return name.substr(name.find_last_of("/\\") + 1); }

// Whether `rest` is ".json" or ".N.json", N a whole number from 2 written as such.
bool numbered_ending(const std::string& rest) {
  if (rest == ".json") return true;
  // The shortest numbered ending, ".2.json", has 7 characters. The first digit may not be 0, so
  // ".02.json" is refused.
  if (rest.size() < 7 || rest[0] != '.' || rest[1] < '1' || rest[1] > '9') return false;
  size_t at = 1;
  while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9') ++at;
  // For ".12.json" the loop stops at 3, leaving ".json" and the digits "12". A written 1 is
  // refused because numbered() leaves that number out.
  return rest.substr(at) == ".json" && rest.substr(1, at - 1) != "1";
}

// FNV-1a, 64 bits: a short, fixed name for a long one, not a secret.
uint64_t fnv1a(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  // The bytes are taken as unsigned: where char is signed, one above 127 would be sign-extended
  // and give another hash, and so another name for the same file.
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// 16 hexadecimal digits of the hash of `text`.
std::string hash_hex(const std::string& text) {
  std::string hex(16, '0');
  uint64_t hash = fnv1a(text);
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[size_t(i)] = "0123456789abcdef"[hash & 15];
  return hex;
}

}  // namespace

std::string kept_stem(const std::string& folder, const std::string& full_name) {
  const char separator = folder.find('\\') != std::string::npos ? '\\' : '/';
  return folder + separator + last_part(full_name) + "-" + hash_hex(full_name);
}

PackPlaces pack_places(const std::string& path, std::string& warning) {
  PackPlaces places;
  places.beside = path;
  std::string error;
  const std::string folder = platform::private_folder(error);
  // `kept` and `claim` stay empty here, which callers must take as having no such place.
  if (folder.empty()) {
    warning = "no private folder for the studio's state (" + error +
              "): unsaved changes are kept only beside " + path +
              ", and a second studio on it is not told from the first";
    return places;
  }
  places.kept = kept_stem(folder, platform::full_name(path));
  places.claim = places.kept + ".studio-running";
  return places;
}

std::string identity_claim(const std::string& claim, const kit::FileId& id) {
  if (claim.empty()) return "";
  // The colons keep device 1, file 23 apart from device 12, file 3.
  const std::string identity = std::to_string(int(id.scheme)) + ":" + std::to_string(id.device) +
                               ":" + std::to_string(id.file);
  const size_t separator = claim.find_last_of("/\\");
  // Without a separator, npos + 1 wraps to 0 and the name gets no folder.
  return claim.substr(0, separator + 1) + "file-" + hash_hex(identity) + ".studio-running";
}

std::string running_pack_name(const std::string& stem, int n) {
  return numbered(stem, kRunning, n);
}

std::string stopped_pack_name(const std::string& stem, int n) {
  return numbered(stem, kStopped, n);
}

bool is_pack_name(const std::string& name, const std::string& stem) {
  const std::string base = last_part(stem);
  if (name.compare(0, base.size(), base) != 0) return false;
  const std::string rest = name.substr(base.size());
  // With the stem "a/T", "T.unsaved.2.json" leaves ".2.json" after the kind and is accepted;
  // "T.unsaved.json.bak" is not.
  for (const std::string kind : {kRunning, kStopped})
    if (rest.compare(0, kind.size(), kind) == 0 && numbered_ending(rest.substr(kind.size())))
      return true;
  return false;
}

std::string free_running_pack_name(kit::FileSystem& files, const std::string& stem) {
  for (int n = 1; n <= kMostNames; ++n) {
    const std::string name = running_pack_name(stem, n);
    kit::Kind kind = kit::Kind::kMissing;
    const bool taken = files.open_unfollowed(name.c_str(), kind) != nullptr;
    // A failed open alone does not make a name free: the kind must also say that nothing is there.
    // The name is not reserved, so it can be taken before the caller writes.
    if (!taken && kind == kit::Kind::kMissing) return name;
  }
  return "";
}

}  // namespace studio
