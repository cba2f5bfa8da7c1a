// The routes that change the working table: edits and their faults, a drag as one step, copy,
// swap and import, a clash's fix, every fix and a colour replaced, the history's bound, the
// answer every change gives and the marks it keeps, in the page's vision.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "kit/team_names.h"
#include "studio_fixture.h"
#include "table/clash.h"
#include "table/clash_fix.h"
#include "table/edits.h"
#include "table/kit_code.h"
#include "table/pack.h"
#include "table/palette.h"

namespace {

using namespace studio_test;

TEST_F(Studio, NumbersAreReportedAsGiven) {
  const studio::Response huge =
      handler->handle(request("POST", "/api/edit",
                              R"({"edits": [{"team": 1, "slot": "hair", "red": 18446744073709551615,
                                  "green": 0, "blue": 0}]})"));
  EXPECT_EQ(400, huge.status);
  EXPECT_EQ("edits[0].red 18446744073709551615 is out of 0..31",
            Json::parse(huge.body)["error"].get<std::string>().substr(0, 50));
}

TEST_F(Studio, APackAsLargeAsTheToolTakesIsTakenAndTheHistoryIsBounded) {
  // A pack of a little under 1 MiB, padded with spaces as a pack may be.
  const std::string pack = table::write_pack({{3, 0, kit::encode_word({1, 2, 3})}});
  const std::string padded = pack.substr(0, pack.size() - 2) +
                             std::string(table::kPackMaxBytes - pack.size() - 10, ' ') + "}\n";
  ASSERT_LE(padded.size(), table::kPackMaxBytes);
  const studio::Response taken = post("/api/import", {{"pack", padded}, {"apply", true}});
  EXPECT_EQ(200, taken.status) << taken.body.substr(0, 200);
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word(3, 0));
  const studio::Response over =
      handler->handle(request("POST", "/api/import", std::string(studio::kMaxImportBody + 1, ' ')));
  EXPECT_EQ(413, over.status);
  EXPECT_NE(std::string::npos, over.body.find(std::to_string(studio::kMaxImportBody)));

  for (size_t i = 0; i < studio::kHistorySteps + 5; ++i)
    session->edit({{1, 0, uint16_t(i & 0x7FFF)}}, "");
  size_t undone = 0;
  while (!session->undo().empty()) ++undone;
  EXPECT_EQ(studio::kHistorySteps, undone);
}

TEST_F(Studio, EditsAreStepsOfOneHistoryAndADragIsOneStep) {
  const uint16_t original = word(6, 6);
  ASSERT_EQ(200, post("/api/edit", edit(6, "shirt1", 31, 0, 0)).status);
  EXPECT_EQ(kit::encode_word({31, 0, 0}), word(6, 6));
  // A drag: many edits of one gesture, one step.
  for (int red = 0; red < 20; ++red) {
    Json drag = edit(6, "shirt1", red, 1, 2);
    drag["coalesce"] = "drag-7";
    ASSERT_EQ(200, post("/api/edit", drag).status);
  }
  const Json answer = Json::parse(post("/api/undo", Json::object()).body);
  EXPECT_EQ(kit::encode_word({31, 0, 0}), word(6, 6)) << "the whole drag undone at once";
  ASSERT_EQ(1u, answer["teams"].size());
  EXPECT_EQ(6, answer["teams"][0]["team"]);
  post("/api/undo", Json::object());
  EXPECT_EQ(original, word(6, 6));
  EXPECT_FALSE(session->can_undo());
  post("/api/redo", Json::object());
  post("/api/redo", Json::object());
  EXPECT_EQ(kit::encode_word({19, 1, 2}), word(6, 6));
  EXPECT_EQ(Json::array({6}), Json::parse(post("/api/redo", Json::object()).body)["unsaved"]);
}

TEST_F(Studio, BadEditsAreRefusedWithTheirPlace) {
  const struct {
    Json body;
    const char* message;
  } cases[] = {
      {edit(90, "hair", 1, 1, 1), "edits[0].team 90 is out of 1..89"},
      {edit(0, "hair", 1, 1, 1), "edits[0].team 0 is out of 1..89"},
      {edit(1, "shirt4", 1, 1, 1), "edits[0].slot \"shirt4\" is not a slot"},
      {edit(1, "hair", 32, 1, 1), "edits[0].red 32 is out of 0..31"},
      {edit(1, "hair", 1, 1, 64), "edits[0].blue 64 is out of 0..63"},
      {{{"edits", {{{"team", 1.0}, {"slot", "hair"}, {"red", 1}, {"green", 1}, {"blue", 1}}}}},
       "edits[0].team must be a whole number"},
      {{{"edits", 7}}, "\"edits\" must be an array"},
      {Json::array(), "the body must be a JSON object"},
  };
  for (const auto& c : cases) {
    const studio::Response response = post("/api/edit", c.body);
    EXPECT_EQ(400, response.status);
    const std::string error = Json::parse(response.body)["error"];
    EXPECT_EQ(0u, error.find(c.message)) << error;
  }
  const studio::Response deep = handler->handle(
      request("POST", "/api/edit", std::string(5000, '[') + std::string(5000, ']')));
  EXPECT_EQ(400, deep.status);
  EXPECT_NE(std::string::npos, deep.body.find("nesting too deep"));
  const studio::Response syntax =
      handler->handle(request("POST", "/api/edit", "{\n \"edits\": [,]}"));
  EXPECT_EQ("request body:2:12", Json::parse(syntax.body)["place"]) << syntax.body;
  EXPECT_FALSE(session->can_undo());
}

TEST_F(Studio, CopySwapAndImportAreOneStepEach) {
  const uint16_t italy_shirt = word(1, 6), spain_shirt = word(6, 6);
  post("/api/copy", {{"from", 1}, {"to", 6}, {"part", "uniform"}});
  EXPECT_EQ(italy_shirt, word(6, 6));
  post("/api/undo", Json::object());
  EXPECT_EQ(spain_shirt, word(6, 6));
  post("/api/swap", {{"a", 6}, {"b", 42}});
  EXPECT_EQ(spain_shirt, word(42, 6));
  post("/api/undo", Json::object());

  const std::string pack = table::write_pack({{3, 0, kit::encode_word({1, 2, 3})}});
  const Json preview =
      Json::parse(post("/api/import", {{"pack", pack}, {"name", "mod.json"}}).body);
  ASSERT_EQ(1u, preview["changes"].size());
  EXPECT_EQ("hair", preview["changes"][0]["slot"]);
  EXPECT_EQ(3, preview["changes"][0]["to"]["blue"]);
  EXPECT_NE(kit::encode_word({1, 2, 3}), word(3, 0)) << "a preview changes nothing";
  post("/api/import", {{"pack", pack}, {"name", "mod.json"}, {"apply", true}});
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word(3, 0));
  const studio::Response bad =
      post("/api/import", {{"pack", "{\"version\": 1, \"teams\": [1]}"}, {"name", "bad.json"}});
  EXPECT_EQ(400, bad.status);
  EXPECT_EQ("bad.json:1:26", Json::parse(bad.body)["place"]);
  // A name that holds a NUL is said whole, not cut at it.
  const std::string nul_name("a\0b", 3);
  const Json named = Json::parse(
      post("/api/import", {{"pack", "{\"version\": 1, \"teams\": [1]}"}, {"name", nul_name}}).body);
  EXPECT_EQ(0u, named["error"].get<std::string>().find(nul_name + ":1:26: ")) << named;

  const studio::Response unsaved = handler->handle(request("GET", "/api/export?only=unsaved"));
  // Named apart from the pack a stopping studio keeps them in, FILE.unsaved.json.
  EXPECT_EQ("attachment; filename=\"tizal.1.changes.json\"; filename*=UTF-8''tizal.1.changes.json",
            unsaved.header("content-disposition"));
  const auto words = table::read_pack(unsaved.body, "unsaved");
  ASSERT_EQ(1u, words.size());
  EXPECT_EQ(3, words[0].team);
}

// A copy takes a part of a kit or one slot, by the names the tool's copy --part takes, and
// nothing beside it; a swap takes the same names.
TEST_F(Studio, CopyTakesAGarmentOrOneSlotAsOneStep) {
  const struct {
    const char* part;
    int first, end;  // the slots it takes
  } cases[] = {
      {"shirt", 6, 9}, {"pants", 9, 12}, {"socks", 12, 15}, {"shirt2", 7, 8}, {"hair", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    // Team 1 made unlike team 5 in every slot, so that each slot copied shows.
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      session->edit({{1, slot, uint16_t(word(5, slot) ^ 0x0421)}}, "");
    const kit::TeamTable before = session->working();
    ASSERT_EQ(200, post("/api/copy", {{"from", 1}, {"to", 5}, {"part", c.part}}).status);
    for (int slot = 0; slot < kit::kSlotCount; ++slot)
      EXPECT_EQ(slot >= c.first && slot < c.end ? word(1, slot) : kit::slot_word(before, 5, slot),
                word(5, slot))
          << "slot " << slot;
    post("/api/undo", Json::object());
    EXPECT_EQ(before, session->working()) << "one step";
  }
  const uint16_t spain_socks = word(6, 13), spain2_socks = word(42, 13);
  post("/api/swap", {{"a", 6}, {"b", 42}, {"part", "socks2"}});
  EXPECT_EQ(spain2_socks, word(6, 13));
  EXPECT_EQ(spain_socks, word(42, 13));
  // The page learns the garments, and the slots of every part, from the template's answer.
  const Json picture = Json::parse(handler->handle(request("GET", "/api/template")).body);
  EXPECT_EQ(Json::array({"shirt", "pants", "socks"}), picture["garments"]);
  EXPECT_EQ(Json::array({"socks1", "socks2", "socks3"}), picture["parts"]["socks"]);
}

// A change's answer is written as text: it must be the document json_reply would give, members
// in order, whatever it carries (what other programs saved, a save's own members, several teams).
TEST_F(Studio, AChangesAnswerIsTheCompactDocumentOfItsMembers) {
  const auto answer = [&](const char* path, const Json& body) {
    const studio::Response response = post(path, body);
    EXPECT_EQ(200, response.status) << response.body;
    const Json parsed = Json::parse(response.body);
    EXPECT_EQ(parsed.dump(), response.body);
    return parsed;
  };
  Json edited = answer("/api/edit", edit(42, "shirt1", 31, 0, 0));
  EXPECT_EQ("España 2", edited["teams"][0]["name"]);
  EXPECT_EQ(kit::encode_word({31, 0, 0}), edited["teams"][0]["words"][6]);
  EXPECT_EQ(Json::array({42}), edited["unsaved"]);
  EXPECT_EQ(true, edited["undo"]);
  EXPECT_EQ(false, edited["redo"]);
  EXPECT_FALSE(edited.contains("disk"));
  EXPECT_EQ(true, answer("/api/undo", Json::object())["redo"]);
  other_program_sets(files, 30, 0, 0x1234);
  const Json with_disk = answer("/api/swap", {{"a", 6}, {"b", 42}});
  EXPECT_EQ(2u, with_disk["teams"].size());
  EXPECT_EQ(30, with_disk["disk"]["changes"][0]["team"]);
  const Json saved = answer("/api/save", Json::object());
  EXPECT_EQ(true, saved["saved"]);
  EXPECT_TRUE(saved.contains("brought_in"));
  EXPECT_TRUE(saved.contains("version"));
}

// The marks are kept up to date team by team: after any run of changes they are what the whole
// table says.
TEST_F(Studio, TheMarksAreWhatTheWholeTableSaysAfterAnyRunOfChanges) {
  std::mt19937 random(5);
  for (int step = 0; step < 400; ++step) {
    const int team = 1 + int(random() % kit::kTeamCount);
    switch (random() % 8) {
      case 0:
        session->undo();
        break;
      case 1:
        session->redo();
        break;
      case 2:
        session->swap(team, 1 + int(random() % kit::kTeamCount),
                      table::part_slots(table::Part::kAll));
        break;
      case 3:
        if (step % 50 == 3) session->save(true);
        break;
      default: {
        // Shirts and pants alike now and then, so that clashes come and go; bit 15 too.
        const int slot = int(random() % 3) == 0 ? kit::kPants1 : kit::kShirt1;
        session->edit({{team, slot, uint16_t(random() % 4 * 0x2108 | (random() % 9 == 0) << 15)}},
                      "");
      }
    }
    const studio::Snapshot view = session->snapshot();
    kit::TeamTable base{};
    ASSERT_EQ(1, editor::LoadFile2(files, "tizal.1", base));
    std::vector<int> unsaved;
    for (const table::Change& c : table::changes_between(base, view.working))
      if (unsaved.empty() || unsaved.back() != c.team) unsaved.push_back(c.team);
    std::set<int> clashing;
    for (const table::Finding& f : table::check_table(view.working, table::default_rule())) {
      clashing.insert(f.team);
      if (f.other_team) clashing.insert(f.other_team);
    }
    ASSERT_EQ(unsaved, view.unsaved) << "step " << step;
    ASSERT_EQ(std::vector<int>(clashing.begin(), clashing.end()), view.clashes) << "step " << step;
    // The findings themselves, kept one team or pair at a time, in the order of the whole rule.
    const std::vector<table::Finding> expected =
        table::check_table(view.working, table::default_rule());
    ASSERT_EQ(expected.size(), view.findings.size()) << "step " << step;
    for (size_t i = 0; i < expected.size(); ++i) {
      const table::Finding &a = expected[i], &b = view.findings[i];
      ASSERT_TRUE(a.kind == b.kind && a.team == b.team && a.other_team == b.other_team &&
                  a.slot == b.slot && a.word == b.word && a.distance == b.distance)
          << "step " << step << ", finding " << i;
    }
  }
}

// A red and a green of about one lightness (#C82020, #409020): apart to most eyes, alike to a
// viewer without green cones.
constexpr int kRed[] = {25, 4, 4};
constexpr int kGreen[] = {8, 18, 4};

// A clash's fix is the one suggest_fix gives for the table as it stands, set as one step; once
// the clash is gone it is refused, and nothing changes.
TEST_F(Studio, AClashsFixIsOneStepWorkedOutOnTheTableAsItStands) {
  post("/api/edit", edit(6, "shirt1", 31, 0, 0));
  post("/api/edit", edit(6, "pants1", 30, 0, 0));
  const kit::TeamTable clashing = session->working();
  const table::Finding finding = *table::current_finding(
      clashing, {table::Finding::Kind::kShirtAndPants, 6, 0, 0, 0, 0}, table::default_rule());
  const table::Change fix =
      *table::suggest_fix(clashing, finding, table::default_rule({table::Vision::kNormal}));
  const studio::Response fixed = post("/api/fix", {{"kind", "shirt-and-pants"}, {"team", 6}});
  ASSERT_EQ(200, fixed.status) << fixed.body;
  EXPECT_EQ(fix.after, word(fix.team, fix.slot));
  EXPECT_EQ(6, Json::parse(fixed.body)["teams"][0]["team"]);
  EXPECT_TRUE(table::check_table(session->working(), table::default_rule()).size() <
              table::check_table(clashing, table::default_rule()).size());
  EXPECT_TRUE(refused_as(post("/api/fix", {{"kind", "shirt-and-pants"}, {"team", 6}}), 409,
                         faults::Code::kNoSuchClash, {{"kind", "shirt-and-pants"}, {"team", 6}}));
  post("/api/undo", Json::object());
  EXPECT_EQ(clashing, session->working()) << "one step";

  // Two kits named either way round, fixed in the page's vision: red against green is a clash
  // only to a deutan, whose fix leaves the two apart in both visions; the answer's marks are a
  // deutan's too.
  post("/api/edit", edit(1, "shirt1", kRed[0], kRed[1], kRed[2]));
  post("/api/edit", edit(37, "shirt1", kGreen[0], kGreen[1], kGreen[2]));
  const Json pair = {{"kind", "shirts-of-two-kits"}, {"team", 37}, {"other_team", 1}};
  EXPECT_TRUE(refused_as(post("/api/fix", pair), 409, faults::Code::kNoSuchClash,
                         {{"team", 37}, {"other_team", 1}}));
  const studio::Response deutan =
      handler->handle(request("POST", "/api/fix?vision=deutan", pair.dump()));
  ASSERT_EQ(200, deutan.status) << deutan.body;
  for (const table::Vision vision : {table::Vision::kNormal, table::Vision::kDeutan})
    EXPECT_LE(table::kCiede2000Threshold,
              table::colour_distance(word(1, kit::kShirt1), word(37, kit::kShirt1), vision,
                                     table::Measure::kCiede2000));
  std::vector<int> deutan_marks;
  for (const table::Finding& f :
       table::check_table(session->working(), table::default_rule({table::Vision::kDeutan})))
    for (int team : {f.team, f.other_team})
      if (team && std::find(deutan_marks.begin(), deutan_marks.end(), team) == deutan_marks.end())
        deutan_marks.push_back(team);
  std::sort(deutan_marks.begin(), deutan_marks.end());
  EXPECT_EQ(Json(deutan_marks), Json::parse(deutan.body)["clashes"]);
}

TEST_F(Studio, EveryFixIsOneStepAndAReplaceIsOneStepInTheTeamsGiven) {
  for (int team : {2, 3, 4}) {
    post("/api/edit", edit(team, "shirt1", 31, 0, 0));
    post("/api/edit", edit(team, "pants1", 31, 0, 0));
  }
  const kit::TeamTable before = session->working();
  ASSERT_EQ(200, post("/api/fix-all", Json::object()).status);
  EXPECT_EQ(table::fix_table(before, table::default_rule({table::Vision::kNormal})).left.size(),
            table::check_table(session->working(), table::default_rule()).size());
  EXPECT_TRUE(table::check_table(session->working(), table::default_rule()).empty());
  post("/api/undo", Json::object());
  EXPECT_EQ(before, session->working());

  // Red made blue in two of the three teams: their shirts and pants both, in one step.
  const uint16_t red = kit::encode_word({31, 0, 0}), blue = kit::encode_word({0, 0, 31});
  const studio::Response replaced =
      post("/api/replace",
           {{"from", {kit::word_hex(red)}}, {"to", kit::word_hex(blue)}, {"teams", {4, 2}}});
  ASSERT_EQ(200, replaced.status) << replaced.body;
  for (int team : {2, 4})
    for (int slot : {kit::kShirt1, kit::kPants1}) EXPECT_EQ(blue, word(team, slot));
  EXPECT_EQ(red, word(3, kit::kShirt1));
  post("/api/undo", Json::object());
  EXPECT_EQ(before, session->working());
  // Several words into one, everywhere: a near group merged.
  const uint16_t dark = kit::encode_word({29, 0, 0});
  post("/api/edit", edit(5, "hair", 29, 0, 0));
  post("/api/replace",
       {{"from", {kit::word_hex(red), kit::word_hex(dark)}}, {"to", kit::word_hex(blue)}});
  EXPECT_TRUE(table::replace_words(session->working(), {red, dark}, blue, {1, 2, 3, 4, 5}).empty());
  EXPECT_EQ(blue, word(5, 0));
}

}  // namespace

namespace {

// A kit code pasted on the page goes where a pack goes: previewed, then applied as one step; a
// pack with several faults is refused with them all.
TEST_F(Studio, AKitCodeInAPastedTextIsImportedAsAPackIs) {
  kit::TeamTable table = session->working();
  kit::set_slot_word(table, 6, kit::kShirt1, 0x8421);  // bit 15 kept
  kit::set_slot_word(table, 42, kit::kPants1, kit::encode_word({3, 4, 5}));
  const std::string post_text =
      "Spain, both kits:\n" + table::write_code(table, {6, 42}) + "\nenjoy";
  const Json preview =
      Json::parse(post("/api/import", {{"pack", post_text}, {"name", "the code"}}).body);
  ASSERT_EQ(2u, preview["changes"].size()) << preview;
  EXPECT_EQ("0x8421", preview["changes"][0]["to"]["word"]);
  EXPECT_NE(0x8421, word(6, kit::kShirt1)) << "a preview changes nothing";
  ASSERT_EQ(200, post("/api/import", {{"pack", post_text}, {"apply", true}}).status);
  EXPECT_EQ(0x8421, word(6, kit::kShirt1));
  EXPECT_EQ(kit::encode_word({3, 4, 5}), word(42, kit::kPants1));
  post("/api/undo", Json::object());
  EXPECT_NE(0x8421, word(6, kit::kShirt1));
  EXPECT_NE(kit::encode_word({3, 4, 5}), word(42, kit::kPants1)) << "one step undoes the code";

  std::string damaged = table::write_code(table, {6});
  damaged[20] = damaged[20] == 'A' ? 'B' : 'A';
  const Json refused =
      Json::parse(post("/api/import", {{"pack", damaged}, {"name", "the code"}}).body);
  EXPECT_EQ("code_damaged", refused["code"]);
  EXPECT_EQ("the code:1:10", refused["place"]);
  EXPECT_EQ(1, refused["code_part"]);

  std::string teams;
  for (int team = 1; team <= 12; ++team)
    teams += std::string(team > 1 ? ", " : "") + "{\"team\": " + std::to_string(team) +
             ", \"slots\": {\"hair\": [40, 0, 0]}}";
  const Json many = Json::parse(
      post("/api/import", {{"pack", "{\"version\": 1, \"teams\": [" + teams + "]}"}}).body);
  EXPECT_EQ("out_of_range", many["code"]);
  ASSERT_EQ(table::kPackMostFaults - 1, many["others"].size()) << many;
  EXPECT_EQ(2, many["others"][0]["team"]);
  EXPECT_EQ("out_of_range", many["others"][0]["code"]);
  EXPECT_EQ(2u, many["more"]);
}

}  // namespace
