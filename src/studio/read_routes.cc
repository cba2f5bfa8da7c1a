// The routes that read the working table and answer it whole: the state, a match, the template,
// a search, the file's colours of a team, the table as a pack, its clashes with their fixes and
// the game's palette.
#include <iterator>

#include "formats/json_writer.h"
#include "kit/template_image.h"
#include "studio/http_fields.h"
#include "studio/request_fields.h"
#include "studio/routes.h"
#include "table/change_json.h"
#include "table/clash.h"
#include "table/fixture_json.h"
#include "table/fixtures.h"
#include "table/kit_code.h"
#include "table/pack.h"
#include "table/palette.h"
#include "table/palette_files.h"
#include "table/palette_json.h"
#include "table/saves.h"
#include "table/selectors.h"

namespace studio {

std::optional<Response> get_state(RouteContext& context) {
  Session& session = context.session;
  const table::Rule rule = rule_query(context.query);
  const Json disk = disk_changes_json(session.look_at_disk());
  const Snapshot snapshot = session.snapshot(rule);
  if (query_value(context.query, "since") == std::to_string(snapshot.version)) {
    Json same = {{"version", snapshot.version}};
    if (!disk.is_null()) same["disk"] = disk;
    return json_reply(200, same);
  }
  Json teams = Json::array();
  for (int team = 1; team <= kit::kTeamCount; ++team)
    teams.push_back(team_words_json(snapshot.working, team));
  Json slots = Json::array();
  for (const kit::ColourSlot& slot : kit::kSlots) slots.push_back(slot.name);
  Json pairs = Json::array();
  for (const auto& [first, second] : table::kit_pairs()) pairs.push_back({first, second});
  Json state = {{"version", snapshot.version},
                {"file", session.path()},
                {"teams", teams},
                {"slots", slots},
                {"pairs", pairs},
                {"unsaved", snapshot.unsaved},
                {"clashes", snapshot.clashes},
                {"undo", snapshot.can_undo},
                {"redo", snapshot.can_redo}};
  state["vision"] = table::visions_name(snapshot.rule.visions);
  state["findings"] = findings_json(snapshot.findings, snapshot.working, snapshot.rule);
  if (!disk.is_null()) state["disk"] = disk;
  if (!snapshot.last_runs.empty()) {
    Json offers = Json::array();
    for (const OfferShown& offer : snapshot.last_runs) offers.push_back(offer_json(offer));
    state["last_runs"] = offers;
    state["last_run"] = offers[0];  // the newest, for a page that shows one
  }
  return json_reply(200, state);
}

// What the away side should wear against the home side in its kit, in a vision, by the rule of a
// fixture: the fixture (its choice, what it wears, the least changes when nothing clears), and
// each choice it had with its distances, for the page to say why.
std::optional<Response> get_match(RouteContext& context) {
  const int home = team_query(context.query, "home");
  const int away = team_query(context.query, "away");
  const table::Rule rule = rule_query(context.query);
  const table::Match match = table::match(context.session.working(), home, away, rule);
  Json choices = Json::array();
  for (const table::Choice& choice : match.choices)
    choices.push_back(Json(table::choice_json(choice)));
  return json_reply(200, {{"vision", table::visions_name(rule.visions)},
                          {"measure", table::kMeasureNames[int(rule.measure)]},
                          {"threshold", rule.threshold},
                          {"home", home},
                          {"away", away},
                          {"fixture", Json(table::fixture_json(match.fixture))},
                          {"choices", choices}});
}

std::optional<Response> get_template(RouteContext& context) {
  const PageTemplate& page_template = context.page_template;
  Json palette = Json::array();
  for (const kit::PaletteEntry& e : page_template.base.Color2)
    palette.push_back({e.red, e.green, e.blue});
  Json entries = Json::array();
  for (const kit::ColourSlot& slot : kit::kSlots) entries.push_back(slot.palette_entry);
  // The note as a refusal gives a fault, for the page to word as it words those.
  const Json notice =
      page_template.note.empty()
          ? Json(nullptr)
          : fault_json(page_template.note_code, page_template.note, "", page_template.note_values);
  // The parts of a kit that a copy or a swap takes, as slot names, for the page to apply to many
  // teams as one edit; and which of them are garments, whose slots a modder sets together.
  Json parts = Json::object();
  for (size_t p = 0; p < std::size(table::kPartNames); ++p) {
    const table::SlotRange slots = table::part_slots(table::Part(p));
    Json names = Json::array();
    for (int slot = slots.first; slot < slots.end; ++slot) names.push_back(kit::kSlots[slot].name);
    parts[table::kPartNames[p]] = names;
  }
  Json garments = Json::array();
  for (table::Part garment : table::kGarments)
    garments.push_back(table::kPartNames[size_t(garment)]);
  // The visions the clash rule sees in and how each sees a colour, for the page to draw as the
  // rule measures: the kinds, each of the three with its severities' matrices, and greyscale's
  // weights.
  Json severities = Json::object();
  for (table::Deficiency kind :
       {table::Deficiency::kDeutan, table::Deficiency::kProtan, table::Deficiency::kTritan})
    severities[table::kVisionNames[int(kind)]] = table::severity_matrices(kind);
  const Json visions = {
      {"kinds", table::kVisionNames}, {"severities", severities}, {"luminance", table::kLuminance}};
  return json_reply(
      200, {{"available", page_template.available},
            {"note", page_template.note},
            {"notice", notice},
            {"width", kit::kTemplateWidth},
            {"height", kit::kTemplateHeight},
            {"indices", page_template.base.pixeles},
            {"palette", palette},
            {"slot_entries", entries},
            {"limits",
             {{"level", kit::kLevelMax}, {"blue", kit::kBlueMax}, {"bit15_blue", kit::kBlueBit15}}},
            {"parts", parts},
            {"garments", garments},
            {"visions", visions}});
}

// The teams a search box's text finds, as the tool's selectors and more ("espana", "1-36"), and
// the nearest names when it finds none.
std::optional<Response> get_find(RouteContext& context) {
  const std::string text = url_decoded(query_value(context.query, "q"));
  const std::vector<int> teams = table::search_teams(text);
  Json answer = {{"teams", teams}};
  if (teams.empty()) {
    Json nearest = Json::array();
    for (int team : table::nearest_to_search(text)) nearest.push_back(Json(table::team_json(team)));
    answer["nearest"] = nearest;
  }
  return json_reply(200, answer);
}

// A team's words as the file held them at the last load, reload or save.
std::optional<Response> get_base(RouteContext& context) {
  return json_reply(200,
                    team_words_json(context.session.base(), team_query(context.query, "team")));
}

// The unsaved changes downloaded get a name of their own, apart from the packs the studio keeps
// them in (FILE.studio-unsaved.json, and FILE.unsaved.json where the next run offers them back),
// so that neither is taken for the other.
constexpr char kUnsavedDownload[] = ".changes.json";

// The whole table, or only what differs from the file.
std::optional<Response> get_export(RouteContext& context) {
  Session& session = context.session;
  const bool unsaved = query_value(context.query, "only") == "unsaved";
  std::string pack =
      unsaved ? session.unsaved_pack() : table::write_pack(table::all_words(session.working()));
  if (pack.empty()) pack = table::write_pack({});
  Response response = reply(200, "application/json; charset=utf-8", pack);
  response.headers.push_back(
      {"Content-Disposition",
       attachment(file_name(session.path()) + (unsaved ? kUnsavedDownload : ".json"))});
  return response;
}

// What the clash rule finds in a vision, each finding with its fix, as `check --json` writes
// them, and the version of the table they are of.
std::optional<Response> get_clashes(RouteContext& context) {
  const table::Rule rule = rule_query(context.query);
  const Snapshot snapshot = context.session.snapshot(rule);
  return json_reply(200, {{"version", snapshot.version},
                          {"vision", table::visions_name(rule.visions)},
                          {"measure", table::kMeasureNames[int(rule.measure)]},
                          {"threshold", rule.threshold},
                          {"problems", findings_json(snapshot.findings, snapshot.working, rule)}});
}

// A group's fixtures in a vision, as `fixtures --json` gives them, and the version of the table
// they are of: the teams of the query ("teams=1,2,37") as a group, each side once.
std::optional<Response> get_fixtures(RouteContext& context) {
  const std::vector<int> teams = teams_query(context.query, "teams");
  const table::Rule rule = rule_query(context.query);
  std::vector<int> sides;
  try {
    sides = table::group_sides(teams);
  } catch (const table::Failure& failure) {
    throw refusal_of(400, failure);
  }
  const Snapshot snapshot = context.session.snapshot();  // the table and its version at once
  Json group = Json::array(), fixtures = Json::array();
  for (int side : sides) group.push_back(Json(table::team_json(side)));
  for (const table::Fixture& f : table::group_fixtures(snapshot.working, sides, rule))
    fixtures.push_back(Json(table::fixture_json(f)));
  return json_reply(200, {{"version", snapshot.version},
                          {"measure", table::kMeasureNames[int(rule.measure)]},
                          {"threshold", rule.threshold},
                          {"vision", table::visions_name(rule.visions)},
                          {"sides", group},
                          {"fixtures", fixtures}});
}

// Every colour of the table with the places that use it, the most used first, as `palette
// --json` writes them; with near=N, the groups of colours at most N levels apart. Written as it
// goes: a document of its 1,335 places costs ten times the writing.
//
// With format=gpl, pal or hex, the palette file of that format (table/palette_files.h), to
// download: of the table as the page shows it, unsaved changes and all.
std::optional<Response> get_palette(RouteContext& context) {
  const std::optional<int> near = number_query(context.query, "near", 0, kit::kLevelMax);
  const std::string format = url_decoded(query_value(context.query, "format"));
  const Snapshot snapshot = context.session.snapshot();  // the table and its version at once
  const std::vector<table::PaletteColour> colours = table::palette(snapshot.working);
  if (!format.empty()) {
    const std::optional<table::PaletteFormat> chosen = table::palette_format_named(format);
    if (!chosen) {
      std::vector<std::string> known;
      for (const table::PaletteFormatRow& row : table::kPaletteFormats) known.push_back(row.name);
      throw Refusal{400,
                    faults::Code::kUnknownPaletteFormat,
                    "format " + studio::quoted(Json(format)) + " is not one of gpl, pal, hex",
                    "",
                    {{"value", studio::quoted(Json(format))}, {"known", known}}};
    }
    const std::string name = file_name(context.session.path());
    Response response =
        reply(200, "text/plain; charset=utf-8", table::palette_file(colours, *chosen, name));
    response.headers.push_back(
        {"Content-Disposition", attachment(name + table::palette_format_row(*chosen).extension)});
    return response;
  }
  std::string text;
  text.reserve(80 << 10);
  formats::JsonWriter json(text, formats::JsonWriter::Layout::kCompact);
  json.begin_object();
  json.member("version", int64_t(snapshot.version));
  table::write_palette(
      json, colours, near,
      near ? table::near_groups(colours, *near) : std::vector<std::vector<uint16_t>>());
  json.end_object();
  return reply(200, "application/json; charset=utf-8", std::move(text));
}

// The kit code of the teams asked (teams=6,42: numbers, names, ranges, as the tool takes them) as
// the page shows them, unsaved changes and all, for the page to copy.
std::optional<Response> get_code(RouteContext& context) {
  const std::string teams = url_decoded(query_value(context.query, "teams"));
  std::vector<int> chosen;
  try {
    chosen = table::parse_teams(teams);
  } catch (const table::Failure& failure) {
    throw refusal_of(400, failure);
  }
  return json_reply(200, {{"code", table::write_code(context.session.working(), chosen)},
                          {"teams", Json(chosen)}});
}

// A team's saves as the file's history keeps them (team=6), oldest first, each with the team's
// words before and after it, for the page's timeline: of the file, not of the page's unsaved
// changes, which no save holds yet.
std::optional<Response> get_timeline(RouteContext& context) {
  const int team = team_query(context.query, "team");
  const table::Saves saves = context.session.saves();
  return json_reply(
      200, {{"team", team},
            {"history", saves.history.empty() ? Json(nullptr) : Json(saves.history)},
            {"saves", table::team_saves_json(table::team_saves(saves.saves, saves.table, team))}});
}

}  // namespace studio
