// A game file's saves as its history keeps them (kit/history.h), for the tool and the studio:
// each save numbered from 1 (the oldest kept), with its time, its program and what it changed;
// the saves that changed some teams; and teams put back as they were just after a save.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "formats/json_writer.h"
#include "kit/file_io.h"
#include "kit/history.h"
#include "kit/kit_record.h"
#include "table/edits.h"
#include "table/game_io.h"

namespace table {

struct Save {
  size_t number = 0;  // from 1, the oldest kept
  int64_t time = 0;   // seconds since 1970, UTC
  bool day = false;   // the saves of one day, joined as the history's bound joins them
  std::string program;
  std::vector<Change> changes;  // in team and slot order
};

struct Saves {
  std::string history;      // the history's file, "" when the file has none yet
  std::vector<Save> saves;  // every save kept, oldest first
  kit::TeamTable table{};   // the file as it stands
};

// The saves of a history read.
std::vector<Save> saves_of(const kit::FoundHistory& history);

// Reads FILE and its history under one shared lock. Throws Failure as load_game does, and with
// kHistoryUntrusted when what stands at the history's place is not provably the file's own.
Saves load_saves(kit::FileSystem& files, const std::string& path,
                 double lock_seconds = kLockSeconds);

// Those of `saves` that changed any of `teams`, each with the changes of those teams alone.
std::vector<Save> saves_of_teams(const std::vector<Save>& saves, const std::vector<int>& teams);

// A time as the tool writes it: "2026-01-04 15:48:12 UTC", or with `iso` "2026-01-04T15:48:12Z".
std::string time_text(int64_t seconds, bool iso);

// A save as `history --json` lists it: {"save": N, "time": "...Z", "program": "...", "day":
// false, "changes": [a change, as diff --json writes one]}; and a list of them.
nlohmann::ordered_json save_json(const Save& save);
nlohmann::ordered_json saves_json(const std::vector<Save>& saves);
// The same list written as it goes, laid out as saves_json's dump(2) is: a history of 10,000
// saves is a document of 20,000 changes.
void write_saves(formats::JsonWriter& json, const std::vector<Save>& saves);

// A save of one team: its changes of that team alone, and all the team's words just before and
// just after it.
struct TeamSave {
  Save save;
  std::array<uint16_t, kit::kSlotCount> before{}, after{};
};

// The saves that changed `team`, oldest first, each with the team's words before and after it,
// the file standing as `now` after the last.
std::vector<TeamSave> team_saves(const std::vector<Save>& saves, const kit::TeamTable& now,
                                 int team);

// As team_saves lists a team's saves: a save's shape, and "before" and "after", the team's
// fifteen words as numbers in slot order (as the studio's teams carry them).
nlohmann::ordered_json team_saves_json(const std::vector<TeamSave>& saves);

// The words that put `teams` back as they were just after save `number` of `history` (0: as the
// history began), the table standing as `now`. Throws Failure, placed at `path`, with
// kHistoryUntrusted when the history's place holds what is not provably the file's own, and with
// kNoSuchSave for a number past its last save.
std::vector<SlotWord> restore_words(const kit::FoundHistory& history, const kit::TeamTable& now,
                                    const std::vector<int>& teams, size_t number,
                                    const std::string& path);

}  // namespace table
