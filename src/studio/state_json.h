// The studio's state as JSON, as the page is told it: a team with its words, what other programs
// saved, the clash rule's findings, a conflict, and the answer every change gives. A team, a word,
// a change and a finding have the shapes the tool's --json gives them (table/change_json.h,
// table/finding_json.h), written by the same functions.
#pragma once

#include <string>
#include <vector>

#include "studio/reply.h"
#include "studio/session.h"

namespace studio {

// The file's own name, without its folder.
std::string file_name(const std::string& path);

// A team (its number and name) and its words, as numbers in slot order: the page draws from them.
Json team_words_json(const kit::TeamTable& table, int team);
// What other programs saved since the studio's base, as changes, for the page to offer to bring
// in; null when there is nothing to say.
Json disk_changes_json(const DiskChanges& changes);
// The findings, each with its fix in `table` as it stands by the rule they were found by.
Json findings_json(const std::vector<table::Finding>& findings, const kit::TeamTable& table,
                   const table::Rule& rule);
// A word both sides changed: its place, and the word of each side, "file" and "studio".
Json conflict_json(const Conflict& conflict);

// An earlier run's pack offered back: {"file": ..., "time": seconds since 1970, "teams": [{"team":
// 6, "name": ...}, ...]}.
Json offer_json(const OfferShown& offer);

// What a save or a reload answers beside what every change answers: the changes it brought in,
// a note, and that it saved.
struct ChangeExtras {
  const std::vector<table::Change>* brought_in = nullptr;
  Json left = nullptr;  // a group's fixtures that its fixes leave flagged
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
