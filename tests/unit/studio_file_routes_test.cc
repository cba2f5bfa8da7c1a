// The routes that touch the file: a save merged with another program's at the colour word, the
// poll's word of what other programs saved, a file replaced under its name, a kill at any step of a
// save, a closed studio, a killed studio's changes brought back, and the file faults' codes.
#include <gtest/gtest.h>

#include "kit/team_names.h"
#include "studio/page_template.h"
#include "studio/recovery.h"
#include "studio_fixture.h"
#include "table/change_json.h"
#include "table/edits.h"
#include "table/pack.h"

namespace {

using namespace studio_test;

// An earlier run's pack as the studio finds it beside FILE.
studio::LastRunOffer left_pack(const std::string& file, std::vector<table::SlotWord> words,
                               std::vector<table::SlotWord> bases, int64_t time = 0) {
  return {file, file, time, time, std::move(words), std::move(bases)};
}

TEST_F(Studio, ASaveMergesWithAnotherProgramsSaveAndAsksOnlyAboutWordsBothChanged) {
  post("/api/edit", edit(2, "pants1", 5, 6, 7));
  ASSERT_EQ(200, post("/api/save", Json::object()).status);
  kit::TeamTable on_disk{};
  ASSERT_EQ(1, editor::LoadFile2(files, "tizal.1", on_disk));
  EXPECT_EQ(session->working(), on_disk);
  EXPECT_TRUE(session->unsaved_teams().empty());

  // Another program saves team 30 and the game's bytes of team 1; the page changes team 4. The
  // save keeps both and says what it brought in.
  other_program_sets(files, 30, 0, 0x1234);
  const size_t game_bytes = kit::kBlocks[0].file_offset + 30;
  files.files["tizal.1"][game_bytes] ^= 0x5A;
  const uint8_t their_game_byte = files.files["tizal.1"][game_bytes];
  post("/api/edit", edit(4, "hair", 1, 1, 1));
  const studio::Response merged = post("/api/save", Json::object());
  ASSERT_EQ(200, merged.status) << merged.body;
  const Json brought = Json::parse(merged.body)["brought_in"];
  ASSERT_EQ(1u, brought.size());
  EXPECT_EQ(30, brought[0]["team"]);
  EXPECT_EQ("hair", brought[0]["slot"]);
  EXPECT_EQ(0x1234, file_word(files, 30, 0));
  EXPECT_EQ(kit::encode_word({1, 1, 1}), file_word(files, 4, 0));
  EXPECT_EQ(their_game_byte, files.files["tizal.1"][game_bytes]);
  EXPECT_EQ(0x1234, word(30, 0));
  EXPECT_TRUE(session->unsaved_teams().empty());

  // The same word changed on both sides: nothing is written until the user says which to keep.
  other_program_sets(files, 5, 6, 0x0101);
  post("/api/edit", edit(5, "shirt1", 31, 0, 0));
  const fakes::Bytes before = files.files["tizal.1"];
  const studio::Response asked = post("/api/save", Json::object());
  EXPECT_EQ(409, asked.status);
  // A place and the word of each side, in the tool's shapes.
  Json conflict = table::place_json({5, kit::kShirt1});
  conflict["file"] = table::word_json(0x0101);
  conflict["studio"] = table::word_json(31);
  EXPECT_EQ(Json::array({conflict}), Json::parse(asked.body)["conflicts"]);
  EXPECT_EQ(before, files.files["tizal.1"]);
  const studio::Response kept_file =
      post("/api/save", {{"keep", {{{"team", 5}, {"slot", "shirt1"}, {"keep", "file"}}}}});
  ASSERT_EQ(200, kept_file.status) << kept_file.body;
  EXPECT_EQ(0x0101, file_word(files, 5, 6));
  EXPECT_EQ(0x0101, word(5, 6));

  // Overwrite keeps the studio's colour at each conflict, and still no other word.
  other_program_sets(files, 5, 6, 0x0202);
  other_program_sets(files, 40, 1, 0x0303);
  post("/api/edit", edit(5, "shirt1", 0, 31, 0));
  ASSERT_EQ(200, post("/api/save", {{"overwrite", true}}).status);
  EXPECT_EQ(kit::encode_word({0, 31, 0}), file_word(files, 5, 6));
  EXPECT_EQ(0x0303, file_word(files, 40, 1));
  EXPECT_EQ(their_game_byte, files.files["tizal.1"][game_bytes]);

  // Reload brings in what was saved elsewhere and keeps the studio's own unsaved words, once the
  // user has said so of a word both changed.
  post("/api/edit", edit(7, "socks1", 2, 2, 2));
  other_program_sets(files, 8, 0, 0x0404);
  other_program_sets(files, 7, 12, 0x0505);
  EXPECT_EQ(409, post("/api/reload", Json::object()).status);
  EXPECT_NE(0x0404, word(8, 0));
  ASSERT_EQ(200,
            post("/api/reload", {{"keep", {{{"team", 7}, {"slot", "socks1"}, {"keep", "studio"}}}}})
                .status);
  EXPECT_EQ(0x0404, word(8, 0));
  EXPECT_EQ(kit::encode_word({2, 2, 2}), word(7, 12));
  EXPECT_EQ(std::vector<int>{7}, session->unsaved_teams());
  post("/api/undo", Json::object());
  EXPECT_NE(0x0404, word(8, 0));

  // A file that cannot be written keeps every change and says why.
  files.lock_held.insert("tizal.1");
  const studio::Response locked = post("/api/save", Json::object());
  EXPECT_EQ(500, locked.status);
  EXPECT_NE(std::string::npos, locked.body.find("is held by another program")) << locked.body;
  EXPECT_FALSE(session->unsaved_teams().empty());
}

TEST_F(Studio, ThePollSaysWhatChangedOnDiskAndASwappedFileIsNeverWritten) {
  const Json first = Json::parse(handler->handle(request("GET", "/api/state")).body);
  EXPECT_FALSE(first.contains("disk") && !first["disk"].is_null());
  other_program_sets(files, 30, 0, 0x1234);
  const std::string since = "/api/state?since=" + first["version"].dump();
  const Json disk = Json::parse(handler->handle(request("GET", since)).body)["disk"];
  ASSERT_EQ(1u, disk["changes"].size()) << disk;
  EXPECT_EQ(30, disk["changes"][0]["team"]);
  EXPECT_EQ(Json(table::change_json({30, 0, kit::slot_word(session->base(), 30, 0), 0x1234})),
            disk["changes"][0]);

  // Another file under the name (a copy renamed over it, a link swapped): a conflict, never a
  // write into it; reload takes the new file on.
  post("/api/edit", edit(3, "hair", 3, 3, 3));
  const fakes::Bytes other = test_files::random_bytes(kit::kMinimumGameFileLength, 99);
  files.swap_in("tizal.1", other);
  EXPECT_TRUE(Json::parse(handler->handle(request("GET", since)).body)["disk"]["replaced"]);
  const studio::Response refused = post("/api/save", Json::object());
  EXPECT_EQ(409, refused.status);
  EXPECT_TRUE(Json::parse(refused.body)["replaced"]);
  EXPECT_NE(std::string::npos, refused.body.find("tizal.1 was replaced by another file"));
  EXPECT_EQ(other, files.files["tizal.1"]);
  // Taking the new file on asks about the word the studio changed, as any reload does.
  const studio::Response asked = post("/api/reload", Json::object());
  ASSERT_EQ(409, asked.status);
  EXPECT_EQ(3, Json::parse(asked.body)["conflicts"][0]["team"]);
  ASSERT_EQ(200, post("/api/reload", {{"overwrite", true}}).status);
  ASSERT_EQ(200, post("/api/save", Json::object()).status);
  EXPECT_EQ(kit::encode_word({3, 3, 3}), file_word(files, 3, 0));
}

TEST_F(Studio, AStudioKilledAtAnyStepOfASaveLeavesTheFileOldOrNewForTheNextProgram) {
  const fakes::Bytes original = files.files["tizal.1"];
  // A save of the whole table, every team changed.
  Json edits = Json::array();
  for (int team = 1; team <= kit::kTeamCount; ++team)
    edits.push_back({{"team", team}, {"slot", "shirt2"}, {"red", 9}, {"green", 9}, {"blue", 9}});
  const int start = files.steps;
  ASSERT_EQ(200, post("/api/edit", {{"edits", edits}}).status);
  ASSERT_EQ(200, post("/api/save", Json::object()).status);
  const fakes::Bytes saved = files.files["tizal.1"];
  const int steps = files.steps - start;
  for (int kill_at = 1; kill_at <= steps; ++kill_at) {
    SCOPED_TRACE("killed at step " + std::to_string(kill_at));
    fakes::MemoryFileSystem disk;
    disk.files["tizal.1"] = original;
    studio::Session killed(disk, "tizal.1", false);
    killed.edit(table::all_words(session->working()), "");
    disk.kill_at = disk.steps + kill_at;
    EXPECT_THROW(killed.save(false), fakes::Killed);
    disk.kill_at = 0;
    const studio::Session next(disk, "tizal.1", false);
    EXPECT_TRUE(disk.files["tizal.1"] == original || disk.files["tizal.1"] == saved);
    EXPECT_EQ(0u, disk.files.count("tizal.1-journal"));
  }
}

TEST_F(Studio, AClosedStudioChangesNothingAndKeepsItsUnsavedPack) {
  post("/api/edit", edit(7, "socks2", 1, 2, 3));
  handler->close();
  EXPECT_EQ(503, post("/api/edit", edit(7, "socks2", 9, 9, 9)).status);
  const auto words = table::read_pack(handler->unsaved_pack(), "unsaved");
  ASSERT_EQ(1u, words.size());
  EXPECT_EQ(kit::encode_word({1, 2, 3}), words[0].word);
}

TEST_F(Studio, AKilledStudiosChangesAreOfferedToEveryPageUntilOneBringsThemBack) {
  const std::vector<table::SlotWord> left = {{5, 0, kit::encode_word({1, 2, 3})},
                                             {9, 0, kit::encode_word({4, 5, 6})}};
  files.files["tizal.1.unsaved.json"] = {'{', '}'};
  EXPECT_EQ(2u, session->offer_last_run(left_pack("tizal.1.unsaved.json", left, {})));
  const Json offer = Json::parse(handler->handle(request("GET", "/api/state")).body)["last_run"];
  EXPECT_EQ("tizal.1.unsaved.json", offer["file"]);
  EXPECT_EQ(2u, offer["teams"].size());
  // This page made one of the two changes meanwhile: only the other is offered, and brought.
  post("/api/edit", edit(5, "hair", 1, 2, 3));
  const Json now = Json::parse(handler->handle(request("GET", "/api/state")).body)["last_run"];
  EXPECT_EQ(Json::array({{{"team", 9}, {"name", kit::team_name(9)}}}), now["teams"]);
  const uint64_t version = session->version();
  session->keep_unsaved_with([] { return true; });
  files.read_only_folder = true;  // the pack cannot be removed: the answer says so
  const studio::Response brought = post("/api/bring-back", Json::object());
  ASSERT_EQ(200, brought.status) << brought.body;
  EXPECT_NE(std::string::npos, Json::parse(brought.body)["note"].get<std::string>().find(
                                   "tizal.1.unsaved.json could not be removed"));
  EXPECT_EQ(kit::encode_word({4, 5, 6}), word(9, 0));
  EXPECT_LT(version, session->version()) << "every page hears the offer is gone";
  EXPECT_FALSE(
      Json::parse(handler->handle(request("GET", "/api/state")).body).contains("last_run"));
  EXPECT_EQ(409, post("/api/bring-back", Json::object()).status);
  post("/api/undo", Json::object());
  EXPECT_NE(kit::encode_word({4, 5, 6}), word(9, 0)) << "one step";
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word(5, 0));
}

// The last run's pack keeps each word's base: a word the file holds already is dropped, one whose
// slot the file still holds at its base is brought back, and one another program changed since
// is asked about as a save asks, never reverted unasked.
TEST_F(Studio, BringingBackTheLastRunDropsWhatTheFileHoldsAndAsksAboutWhatChangedSince) {
  using faults::Code;
  const uint16_t saved = kit::encode_word({31, 0, 0}), mine = kit::encode_word({1, 2, 3}),
                 theirs = kit::encode_word({7, 7, 7});
  const uint16_t hair5 = word(5, 0), hair9 = word(9, 0), hair12 = word(12, 0);
  other_program_sets(files, 5, 0, saved);    // the last run saved it, then was killed
  other_program_sets(files, 12, 0, theirs);  // another program changed it since
  ASSERT_TRUE(session->reload().conflicts.empty());
  const std::vector<table::SlotWord> left = {{5, 0, saved}, {9, 0, mine}, {12, 0, mine}};
  const std::vector<table::SlotWord> bases = {{5, 0, hair5}, {9, 0, hair9}, {12, 0, hair12}};
  files.files["tizal.1.unsaved.json"] = {'{', '}'};
  EXPECT_EQ(2u, session->offer_last_run(left_pack("tizal.1.unsaved.json", left, bases)));
  const Json offer = Json::parse(handler->handle(request("GET", "/api/state")).body)["last_run"];
  EXPECT_EQ(2u, offer["teams"].size()) << offer;

  session->keep_unsaved_with([] { return true; });
  const studio::Response asked = post("/api/bring-back", Json::object());
  EXPECT_TRUE(
      refused_as(asked, 409, Code::kBringBackConflict, {{"file", "tizal.1"}, {"count", 1}}));
  Json conflict = table::place_json({12, 0});  // hair
  conflict["file"] = table::word_json(theirs);
  conflict["studio"] = table::word_json(mine);
  EXPECT_EQ(Json::array({conflict}), Json::parse(asked.body)["conflicts"]);
  EXPECT_EQ(hair9, word(9, 0)) << "nothing is brought back while a word is undecided";
  EXPECT_EQ(theirs, word(12, 0));

  const Json keep_file = {{"keep", {{{"team", 12}, {"slot", "hair"}, {"keep", "file"}}}}};
  ASSERT_EQ(200, post("/api/bring-back", keep_file).status);
  EXPECT_EQ(mine, word(9, 0));
  EXPECT_EQ(theirs, word(12, 0));
  EXPECT_EQ(saved, word(5, 0));
  EXPECT_EQ(0u, files.files.count("tizal.1.unsaved.json"));

  // With the studio's side kept, the word is the last run's.
  files.files["tizal.1.unsaved.json"] = {'{', '}'};
  ASSERT_EQ(1u, session->offer_last_run(
                    left_pack("tizal.1.unsaved.json", {{12, 0, mine}}, {{12, 0, hair12}})));
  ASSERT_EQ(200, post("/api/bring-back", Json({{"overwrite", true}})).status);
  EXPECT_EQ(mine, word(12, 0));

  // A pack of words the file holds already offers nothing.
  EXPECT_EQ(0u, session->offer_last_run(
                    left_pack("tizal.1.unsaved.json", {{5, 0, saved}}, {{5, 0, hair5}})));
  EXPECT_FALSE(
      Json::parse(handler->handle(request("GET", "/api/state")).body).contains("last_run"));
}

TEST_F(Studio, TheRecoveryPackTakesAFreeNameAndSaysWhenItCannotBeWritten) {
  const studio::PackPlaces beside_only = {"tizal.1", "", ""};
  files.files["tizal.1.unsaved.json"] = {'k', 'e', 'p', 't'};
  EXPECT_EQ("tizal.1.unsaved.2.json",
            studio::write_recovery_pack(files, "tizal.1", beside_only, "pack"));
  EXPECT_EQ("tizal.1.unsaved.3.json",
            studio::write_recovery_pack(files, "tizal.1", beside_only, "pack"));
  EXPECT_EQ(4u, files.files["tizal.1.unsaved.json"].size());  // never replaced
  // Where no name beside FILE can be had, the private folder.
  for (int n = 4; n <= 1000; ++n)
    files.pipes.insert("tizal.1.unsaved." + std::to_string(n) + ".json");
  EXPECT_EQ(
      "state/tizal.1-00ff.unsaved.json",
      studio::write_recovery_pack(files, "tizal.1", {"tizal.1", "state/tizal.1-00ff", ""}, "pack"));
  files.pipes.clear();
  files.writes_left = 0;
  try {
    studio::write_recovery_pack(files, "tizal.1", beside_only, "pack");
    ADD_FAILURE() << "a full disk went unnoticed";
  } catch (const table::Failure& failure) {
    EXPECT_EQ("tizal.1.unsaved.4.json", failure.place());
    EXPECT_NE(std::string::npos, failure.reason().find("No space left on device"));
  }
}

// A reload that meets a word both sides changed asks as a save asks, and changes nothing until
// the user has said which to keep; the words only one side changed come in as ever.
TEST_F(Studio, AReloadAsksAboutWordsBothChangedAsASaveDoes) {
  using faults::Code;
  const uint16_t theirs = kit::encode_word({7, 7, 7}), mine = kit::encode_word({31, 0, 0});
  const uint16_t hair8 = kit::encode_word({1, 1, 1});
  const struct {
    const char* what;
    Json choice;
    uint16_t shirt;      // what the working table then holds
    bool still_unsaved;  // and whether team 5 differs from the file
  } cases[] = {
      {"the file's kept",
       {{"keep", {{{"team", 5}, {"slot", "shirt1"}, {"keep", "file"}}}}},
       theirs,
       false},
      {"the studio's kept",
       {{"keep", {{{"team", 5}, {"slot", "shirt1"}, {"keep", "studio"}}}}},
       mine,
       true},
      {"the studio's kept for all", {{"overwrite", true}}, mine, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    post("/api/edit", edit(5, "shirt1", 31, 0, 0));
    other_program_sets(files, 5, kit::kShirt1, theirs);
    other_program_sets(files, 8, 0, hair8);
    const kit::TeamTable working = session->working(), base = session->base();
    const studio::Response asked = post("/api/reload", Json::object());
    ASSERT_TRUE(refused_as(asked, 409, Code::kSaveConflict, {{"file", "tizal.1"}, {"count", 1}}));
    Json conflict = table::place_json({5, kit::kShirt1});
    conflict["file"] = table::word_json(theirs);
    conflict["studio"] = table::word_json(mine);
    EXPECT_EQ(Json::array({conflict}), Json::parse(asked.body)["conflicts"]);
    EXPECT_EQ(working, session->working()) << "nothing brought in while a word is undecided";
    EXPECT_EQ(base, session->base());

    const studio::Response decided = post("/api/reload", c.choice);
    ASSERT_EQ(200, decided.status) << decided.body;
    EXPECT_EQ(c.shirt, word(5, kit::kShirt1));
    EXPECT_EQ(hair8, word(8, 0)) << "a word only the file changed comes in";
    EXPECT_EQ(c.still_unsaved, session->unsaved_teams() == std::vector<int>{5});
    // A save then writes what was chosen, asking nothing more.
    ASSERT_EQ(200, post("/api/save", Json::object()).status);
    EXPECT_EQ(c.shirt, file_word(files, 5, kit::kShirt1));
    EXPECT_EQ(hair8, file_word(files, 8, 0));
    other_program_sets(files, 5, kit::kShirt1, kit::encode_word({0, 0, 9}));
    other_program_sets(files, 8, 0, kit::encode_word({0, 9, 0}));
    post("/api/reload", Json::object());
  }
}

// The pack brought back goes only once its words are kept somewhere else: asked for at once, with
// the words already in the working table; while they cannot be kept, the pack stays.
TEST_F(Studio, ABringBackRemovesThePackOnlyOnceItsWordsAreKeptElsewhere) {
  const uint16_t mine = kit::encode_word({4, 5, 6});
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept" : "not kept");
    files.files["tizal.1.unsaved.json"] = {'{', '}'};
    ASSERT_EQ(1u, session->offer_last_run(left_pack("tizal.1.unsaved.json", {{9, 0, mine}}, {})));
    bool asked = false;
    session->keep_unsaved_with([&] {
      asked = true;
      EXPECT_EQ(1u, files.files.count("tizal.1.unsaved.json")) << "not before they are kept";
      const auto unsaved = table::read_pack(session->unsaved_pack(), "unsaved");
      EXPECT_EQ(1u, unsaved.size());
      return kept;
    });
    const studio::Response brought = post("/api/bring-back", Json::object());
    ASSERT_EQ(200, brought.status) << brought.body;
    EXPECT_TRUE(asked);
    EXPECT_EQ(mine, word(9, 0));
    EXPECT_EQ(kept ? 0u : 1u, files.files.count("tizal.1.unsaved.json"));
    const Json note = Json::parse(brought.body).value("note", Json());
    if (kept) {
      EXPECT_TRUE(note.is_null()) << note;
    } else {
      EXPECT_EQ(
          "tizal.1.unsaved.json stays: the changes brought back could not be kept anywhere "
          "else yet, so it is offered again by the next run unless they are saved",
          note);
    }
    post("/api/undo", Json::object());
  }
}

// Every earlier run's pack is offered, newest first with its time and teams, until it is brought
// back or dropped by name; a pack no longer offered is refused by name.
TEST_F(Studio, EveryEarlierPackIsOfferedUntilBroughtBackOrDropped) {
  using faults::Code;
  session->keep_unsaved_with([] { return true; });
  for (const char* name :
       {"tizal.1.studio-unsaved.json", "tizal.1.unsaved.json", "tizal.1.unsaved.2.json"})
    files.files[name] = {'{', '}'};
  ASSERT_EQ(1u, session->offer_last_run(left_pack("tizal.1.studio-unsaved.json",
                                                  {{3, 0, kit::encode_word({3, 3, 3})}}, {}, 300)));
  ASSERT_EQ(2u, session->offer_last_run(left_pack(
                    "tizal.1.unsaved.2.json",
                    {{4, 0, kit::encode_word({4, 4, 4})}, {6, 1, kit::encode_word({6, 6, 6})}}, {},
                    200)));
  ASSERT_EQ(1u, session->offer_last_run(left_pack("tizal.1.unsaved.json",
                                                  {{5, 0, kit::encode_word({5, 5, 5})}}, {}, 100)));
  const auto offers = [&] {
    return Json::parse(handler->handle(request("GET", "/api/state")).body)
        .value("last_runs", Json::array());
  };
  ASSERT_EQ(3u, offers().size());
  EXPECT_EQ((Json{{"file", "tizal.1.unsaved.2.json"},
                  {"time", 200},
                  {"teams",
                   {{{"team", 4}, {"name", kit::team_name(4)}},
                    {{"team", 6}, {"name", kit::team_name(6)}}}}}),
            offers()[1]);

  ASSERT_EQ(200, post("/api/bring-back", {{"file", "tizal.1.unsaved.2.json"}}).status);
  EXPECT_EQ(kit::encode_word({4, 4, 4}), word(4, 0));
  EXPECT_EQ(0u, files.files.count("tizal.1.unsaved.2.json"));
  const uint64_t version = session->version();
  const studio::Response dropped = post("/api/drop-last-run", {{"file", "tizal.1.unsaved.json"}});
  ASSERT_EQ(200, dropped.status) << dropped.body;
  EXPECT_LT(version, session->version()) << "every page hears the offer is gone";
  EXPECT_EQ(0u, files.files.count("tizal.1.unsaved.json"));
  EXPECT_NE(kit::encode_word({5, 5, 5}), word(5, 0)) << "nothing of it brought in";
  ASSERT_EQ(1u, offers().size());
  EXPECT_EQ("tizal.1.studio-unsaved.json", offers()[0]["file"]);

  for (const char* route : {"/api/bring-back", "/api/drop-last-run"}) {
    SCOPED_TRACE(route);
    EXPECT_TRUE(refused_as(post(route, {{"file", "tizal.1.unsaved.json"}}), 409, Code::kNoSuchOffer,
                           {{"file", "tizal.1.unsaved.json"}}));
  }
  EXPECT_TRUE(refused_as(post("/api/drop-last-run", Json::object()), 400, Code::kWrongType,
                         {{"field", "file"}, {"expected", "string"}}, "request body"));
  EXPECT_EQ(1u, files.files.count("tizal.1.studio-unsaved.json")) << "only what was chosen goes";
}

TEST_F(Studio, TheFileFaultsOfASaveOrReloadAndTheTemplatesNoteCarryTheirCodes) {
  using faults::Code;
  post("/api/edit", edit(5, "shirt1", 31, 0, 0));
  files.lock_held.insert("tizal.1");
  EXPECT_TRUE(refused_as(post("/api/save", Json::object()), 500, Code::kLocked,
                         {{"file", "tizal.1"}, {"access", "write"}, {"seconds", 5}}, "tizal.1"));
  files.lock_held.clear();
  other_program_sets(files, 5, 6, 0x0101);
  EXPECT_TRUE(refused_as(post("/api/save", Json::object()), 409, Code::kSaveConflict,
                         {{"file", "tizal.1"}, {"count", 1}}));
  files.swap_in("tizal.1", test_files::random_bytes(kit::kMinimumGameFileLength, 9));
  EXPECT_TRUE(refused_as(post("/api/save", Json::object()), 409, Code::kFileReplaced,
                         {{"file", "tizal.1"}}));
  files.files["tizal.1"].resize(100);
  EXPECT_TRUE(refused_as(post("/api/reload", Json::object()), 500, Code::kTooShort,
                         {{"file", "tizal.1"}, {"bytes", 100}}, "tizal.1"));
  EXPECT_FALSE(session->unsaved_teams().empty()) << "the changes stay";

  // No template beside the file, and one that is not the BMP it should be: the page is told the
  // note as it is told a refusal.
  const struct {
    const char* what;
    bool exists;
    Code code;
    Json values;
  } notes[] = {
      {"missing",
       false,
       Code::kNotOpened,
       {{"file", "mitad.bmp"}, {"access", "read"}, {"reason", "No such file or directory"}}},
      {"not a BMP", true, Code::kTemplateOdd, {{"file", "mitad.bmp"}}},
  };
  for (const auto& c : notes) {
    SCOPED_TRACE(c.what);
    if (c.exists) files.files["mitad.bmp"] = {'x'};
    studio::Handler with(*session, studio::load_page_template(files, "tizal.1", ""), kToken,
                         studio::page_assets(), kPageKey);
    with.set_port(kPort);
    const Json notice = Json::parse(with.handle(request("GET", "/api/template")).body)["notice"];
    studio::Response as_refusal;
    as_refusal.status = 200;
    as_refusal.body = notice.dump();
    EXPECT_TRUE(refused_as(as_refusal, 200, c.code, c.values));
  }
}

}  // namespace

namespace {

// Each program's saves are in the file's one history under its own name: the studio's and the
// editor's beside each other.
TEST_F(Studio, TheStudiosSavesAreInTheFilesHistoryUnderItsName) {
  other_program_sets(files, 9, 0, 0x1234);  // the editor's save
  ASSERT_EQ(200, post("/api/reload", Json::object()).status);
  ASSERT_EQ(200, post("/api/edit", edit(6, "shirt1", 1, 2, 3)).status);
  ASSERT_EQ(200, post("/api/save", {{"overwrite", false}}).status);
  kit::TeamTable table{};
  kit::FoundHistory history;
  ASSERT_TRUE(kit::read_game_file(files, "tizal.1", table, kit::kLockSeconds, &history).ok());
  ASSERT_EQ(2u, history.records.size());
  EXPECT_EQ("editor_paletas", history.records[0].program);
  EXPECT_EQ("paletas studio", history.records[1].program);
  ASSERT_EQ(1u, history.records[1].changes.size());
  EXPECT_EQ(6, history.records[1].changes[0].team);
  EXPECT_EQ(kit::encode_word({1, 2, 3}), history.records[1].changes[0].after);
}

}  // namespace

namespace {

// A team's timeline: each save of it as the file's history keeps it, with all its words before
// and after, whichever program made it; the file's, not the page's unsaved changes.
TEST_F(Studio, ATeamsTimelineHasEachSaveOfItWithItsWordsBeforeAndAfter) {
  std::vector<uint16_t> start;
  for (int slot = 0; slot < kit::kSlotCount; ++slot) start.push_back(file_word(files, 6, slot));
  ASSERT_EQ(200, post("/api/edit", edit(6, "shirt1", 1, 2, 3)).status);
  ASSERT_EQ(200, post("/api/save", {{"overwrite", false}}).status);
  other_program_sets(files, 6, 9, 0x8421);  // the editor's, bit 15 set
  other_program_sets(files, 7, 9, 0x0001);  // not of team 6
  ASSERT_EQ(200, post("/api/reload", Json::object()).status);
  ASSERT_EQ(200, post("/api/edit", edit(6, "hair", 4, 5, 6)).status);  // unsaved
  const studio::Response answer = handler->handle(request("GET", "/api/timeline?team=6"));
  ASSERT_EQ(200, answer.status) << answer.body;
  const Json timeline = Json::parse(answer.body);
  EXPECT_EQ(6, timeline["team"]);
  EXPECT_EQ("tizal.1-history", timeline["history"]);
  const Json& saves = timeline["saves"];
  ASSERT_EQ(2u, saves.size());
  EXPECT_EQ(1, saves[0]["save"]);
  EXPECT_EQ("paletas studio", saves[0]["program"]);
  EXPECT_EQ(2, saves[1]["save"]);
  EXPECT_EQ("editor_paletas", saves[1]["program"]);
  EXPECT_EQ(Json(start), saves[0]["before"]);
  EXPECT_EQ(saves[0]["after"], saves[1]["before"]);
  EXPECT_EQ(kit::encode_word({1, 2, 3}), saves[0]["after"][kit::kShirt1]);
  EXPECT_EQ(0x8421, saves[1]["after"][kit::kPants1]);
  EXPECT_EQ(file_word(files, 6, 0), saves[1]["after"][0]) << "the file's hair, not the page's";
  EXPECT_EQ("shirt1", saves[0]["changes"][0]["slot"]);
  EXPECT_EQ(400, handler->handle(request("GET", "/api/timeline?team=90")).status);
}

}  // namespace
