// Where the packs of a studio's unsaved changes on FILE are kept, and by what names: beside FILE,
// named after it, and, where a name there cannot be had, in the user's private folder
// (platform/private_state.h), named after FILE's full name, so that two files of one name do not
// meet there:
//
//   FILE.studio-unsaved.json, FILE.studio-unsaved.2.json, ...   a running studio's pack
//                                           (recovery.h), left as it is however the run ends
//   FILE.unsaved.json, FILE.unsaved.2.json, ...   a pack written on stopping when the running one
//                                           could not be kept, or moved there by an earlier version
//
// and in the private folder the same names with "NAME-HASH" for FILE: NAME its last part, HASH 16
// hexadecimal digits of its full name. Beside them there, the claims that a running studio holds on
// FILE (one studio on a file at a time: run.h): one named after FILE's full name, and one after
// the file's identity, which every name of the file shares, hard links included.
#pragma once

#include <string>

#include "kit/file_io.h"

namespace studio {

struct PackPlaces {
  std::string beside;  // FILE: the stem of the packs beside it
  std::string kept;    // the stem of the packs in the private folder; "" when there is none
  std::string claim;   // the claim's name; "" when there is none
};

// The places of FILE's packs; without a private folder `kept` and `claim` are "", and `warning`
// says why.
PackPlaces pack_places(const std::string& path, std::string& warning);

// The name of the claim on the file of identity `id` beside the claim `claim` ("" when that is
// "").
std::string identity_claim(const std::string& claim, const kit::FileId& id);

// The stem of FILE's packs in `folder` (the private folder, its name with no separator at the
// end), from FILE's full name.
std::string kept_stem(const std::string& folder, const std::string& full_name);

// The name of the `n`th running pack of `stem` (n from 1: FILE.studio-unsaved.json, then
// FILE.studio-unsaved.2.json, ...) and of the `n`th pack written on stopping.
std::string running_pack_name(const std::string& stem, int n = 1);
std::string stopped_pack_name(const std::string& stem, int n = 1);

// Whether `name`, a name in the folder of `stem` without the folder, is one of the two kinds of
// pack names of `stem`.
bool is_pack_name(const std::string& name, const std::string& stem);

// The first running pack name of `stem` that nothing has now (not even a link to nothing); ""
// when the first thousand are all taken.
std::string free_running_pack_name(kit::FileSystem& files, const std::string& stem);

}  // namespace studio
