// The studio's state as JSON, as the page is told it: a team, changes, what other programs saved,
// the clash rule's findings, and the answer every change gives.
#pragma once

#include <string>
#include <vector>

#include "studio/reply.h"
#include "studio/session.h"

namespace studio {

// The file's own name, without its folder.
std::string file_name(const std::string& path);

// A team's number, name and words.
Json team_json(const kit::TeamTable& table, int team);
// Changes with their team's name, for the page to say what came in.
Json changes_with_names(const std::vector<table::Change>& changes);
// What other programs saved since the studio's base, for the page to offer to bring in; null
// when there is nothing to say.
Json disk_changes_json(const DiskChanges& changes);
Json finding_json(const table::Finding& finding);

// What a save or a reload answers beside what every change answers: the words it brought in,
// a note, and that it saved.
struct ChangeExtras {
  const std::vector<table::Change>* brought_in = nullptr;
  std::string note;
  bool saved = false;
};

// What a change answers: the changed teams, the marks and the version, with what other programs
// saved when there is anything (`disk`), and `extras`; the members in the order of their keys, as
// json_reply writes a document. Written as text rather than built as a document: an edit answers at
// every step of a drag.
std::string change_answer(const Snapshot& snapshot, const std::vector<int>& teams, const Json& disk,
                          const ChangeExtras& extras);

}  // namespace studio
