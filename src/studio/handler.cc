#include "studio/handler.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "kit/colour.h"
#include "kit/team_names.h"
#include "kit/template_image.h"
#include "platform/system.h"
#include "table/change_json.h"
#include "table/edits.h"
#include "table/failure.h"
#include "table/pack.h"
#include "table/selectors.h"
#include "table/text.h"

namespace studio {
namespace {

using Json = nlohmann::json;

// A request refused with its status and its reason (and the place in its body, if any).
struct Refusal {
  int status;
  std::string reason;
  std::string place;
};

// Whether `given` is the secret, in a time that depends on nothing but the length of `given`.
bool same_secret(const std::string& given, const std::string& secret) {
  if (secret.empty()) return false;
  unsigned char difference = given.size() == secret.size() ? 0 : 1;
  for (size_t i = 0; i < given.size(); ++i)
    difference |= uint8_t(given[i] ^ secret[i % secret.size()]);
  return difference == 0;
}

std::string header(const Request& request, const char* name) {
  auto found = request.headers.find(name);
  return found == request.headers.end() ? "" : found->second;
}

// The value of `name` in a query string "a=1&b=2", "" when missing.
std::string query_value(const std::string& query, const std::string& name) {
  size_t start = 0;
  while (start <= query.size()) {
    const size_t end = std::min(query.find('&', start), query.size());
    const std::string part = query.substr(start, end - start);
    if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
    start = end + 1;
  }
  return "";
}

std::string cookie_value(const std::string& cookies, const std::string& name) {
  size_t start = 0;
  while (start < cookies.size()) {
    size_t end = cookies.find(';', start);
    if (end == std::string::npos) end = cookies.size();
    std::string part = cookies.substr(start, end - start);
    const size_t first = part.find_first_not_of(' ');
    part = first == std::string::npos ? "" : part.substr(first);
    if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
    start = end + 1;
  }
  return "";
}

Response reply(int status, const std::string& type, std::string body) {
  Response response;
  response.status = status;
  response.headers = {{"Content-Type", type},
                      {"Cache-Control", "no-store"},
                      {"X-Content-Type-Options", "nosniff"},
                      {"Referrer-Policy", "no-referrer"},
                      {"X-Frame-Options", "DENY"},
                      {"Content-Security-Policy",
                       "default-src 'self'; img-src 'self' data: blob:; frame-ancestors 'none'"}};
  response.body = std::move(body);
  return response;
}

// A message may quote a request's bytes, which need not be UTF-8: those become U+FFFD.
Response json_reply(int status, const Json& body) {
  return reply(status, "application/json; charset=utf-8",
               body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Response refused(const Refusal& refusal) {
  Json body = {{"error", refusal.reason}};
  if (!refusal.place.empty()) body["place"] = refusal.place;
  return json_reply(refusal.status, body);
}

// The body as JSON; refused with the place of a fault. Nesting is limited as in packs.
Json parse_body(const std::string& body) {
  const size_t bad = table::first_bad_byte(body);
  if (bad != std::string::npos)
    throw Refusal{400, "malformed JSON: byte " + std::to_string(bad) + " is not UTF-8",
                  table::place_name("request body", table::place_of(body, bad))};
  struct TooDeep {};
  try {
    return Json::parse(body, [](int depth, Json::parse_event_t, Json&) {
      if (depth > 16) throw TooDeep{};
      return true;
    });
  } catch (const Json::parse_error& e) {
    const size_t at = e.byte > 0 ? e.byte - 1 : 0;
    throw Refusal{400,
                  at >= body.size()
                      ? "malformed JSON: the body ends before its JSON does"
                      : "malformed JSON: unexpected " + table::describe_character(body, at),
                  table::place_name("request body", table::place_of(body, at))};
  } catch (const Json::exception&) {
    throw Refusal{400, "malformed JSON: a number too large", "request body"};
  } catch (const TooDeep&) {
    throw Refusal{400, "malformed JSON: nesting too deep", "request body"};
  }
}

int whole_field(const Json& object, const char* name, int min, int max, const std::string& where) {
  if (!object.is_object() || !object.contains(name))
    throw Refusal{400, where + " has no \"" + name + "\"", where};
  const Json& value = object[name];
  if (!value.is_number_integer())
    throw Refusal{400, where + "." + name + " must be a whole number, not " + value.dump(), where};
  const int64_t n = value.get<int64_t>();
  if (n < min || n > max)
    throw Refusal{400,
                  where + "." + name + " " + std::to_string(n) + " is out of " +
                      std::to_string(min) + ".." + std::to_string(max),
                  where};
  return int(n);
}

int team_field(const Json& object, const char* name, const std::string& where) {
  return whole_field(object, name, 1, kit::kTeamCount, where);
}

Json team_json(const kit::TeamTable& table, int team) {
  Json words = Json::array();
  for (int slot = 0; slot < kit::kSlotCount; ++slot)
    words.push_back(kit::slot_word(table, team, slot));
  return {{"team", team}, {"name", kit::team_name(team)}, {"words", words}};
}

// The file's own name, without its folder.
std::string file_name(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// Changes with their team's name, for the page to say what came in.
Json changes_with_names(const std::vector<table::Change>& changes) {
  Json list = Json::array();
  for (const table::Change& c : changes)
    list.push_back({{"team", c.team},
                    {"name", kit::team_name(c.team)},
                    {"slot", kit::kSlots[c.slot].name},
                    {"before", c.before},
                    {"after", c.after}});
  return list;
}

// A save's choices for conflicting words: [{"team": 5, "slot": "shirt1", "keep": "file"}, ...].
std::vector<Choice> choices_field(const Json& json) {
  std::vector<Choice> choices;
  if (!json.contains("keep")) return choices;
  if (!json["keep"].is_array()) throw Refusal{400, "\"keep\" must be an array", "request body"};
  for (size_t i = 0; i < json["keep"].size(); ++i) {
    const Json& choice = json["keep"][i];
    const std::string where = "keep[" + std::to_string(i) + "]";
    const int team = team_field(choice, "team", where);
    const auto slot = choice.contains("slot") && choice["slot"].is_string()
                          ? table::slot_by_name(choice["slot"].get<std::string>())
                          : std::nullopt;
    if (!slot) throw Refusal{400, where + ".slot must be a slot name", where};
    const Json side = choice.contains("keep") ? choice["keep"] : Json();
    if (side != "file" && side != "studio")
      throw Refusal{400, where + ".keep must be \"file\" or \"studio\"", where};
    choices.push_back({team, *slot, side == "file" ? Keep::kFile : Keep::kStudio});
  }
  return choices;
}

// What other programs saved since the studio's base, for the page to offer to bring in; null
// when there is nothing to say.
Json news_json(const DiskNews& news) {
  if (!news.replaced && news.changes.empty()) return nullptr;
  return {{"replaced", news.replaced}, {"changes", changes_with_names(news.changes)}};
}

// The two kits of a country: the same name ending in 1 and in 2.
Json pairs_json() {
  Json pairs = Json::array();
  for (int team = 1; team <= kit::kTeamCount; ++team) {
    std::string name = kit::team_name(team);
    if (name.empty() || name.back() != '1') continue;
    name.back() = '2';
    if (auto other = kit::team_by_name(name)) pairs.push_back({team, *other});
  }
  return pairs;
}

}  // namespace

std::string ascii_lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

Picture load_picture(kit::FileSystem& files, const std::string& game_path,
                     const std::string& template_path) {
  Picture picture;
  const size_t slash = game_path.find_last_of("/\\");
  const std::string beside =
      (slash == std::string::npos ? std::string() : game_path.substr(0, slash + 1)) +
      kit::kTemplateFileName;
  try {
    picture.base =
        table::load_template(files, template_path.empty() ? beside : template_path, picture.note);
    picture.available = true;
  } catch (const table::Failure& failure) {
    if (!template_path.empty()) throw;
    picture.note = failure.what();
  }
  return picture;
}

std::string new_token() {
  unsigned char secret[16];
  if (!platform::secure_random(secret, sizeof secret))
    throw table::Failure("the system gives no secure random numbers for the studio's token");
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : secret) {
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return token;
}

std::string Response::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (ascii_lower(key) == ascii_lower(name)) return value;
  return "";
}

Handler::Handler(Session& session, Picture picture, std::string token, std::vector<Asset> assets)
    : session_(session),
      picture_(std::move(picture)),
      token_(std::move(token)),
      assets_(std::move(assets)) {}

void Handler::set_port(int port) {
  std::lock_guard<std::mutex> lock(mutex_);
  port_ = port;
}

void Handler::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
}

std::string Handler::unsaved_pack() {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_.unsaved_pack();
}

std::vector<int> Handler::unsaved_teams() {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_.unsaved_teams();
}

bool Handler::authorised(const Request& request) const {
  const std::string bearer = header(request, "authorization");
  if (bearer.rfind("Bearer ", 0) == 0 && same_secret(bearer.substr(7), token_)) return true;
  return same_secret(cookie_value(header(request, "cookie"), kCookie), token_);
}

Response Handler::handle(const Request& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    if (closed_) throw Refusal{503, "the studio is stopping", ""};
    // The Host a browser sends names the site it thinks it is on: a page of another site that
    // resolves its name to this machine (DNS rebinding) is refused here.
    const std::string host = ascii_lower(header(request, "host"));
    const std::string port = std::to_string(port_);
    if (host != "127.0.0.1:" + port && host != "localhost:" + port)
      throw Refusal{403, "the studio answers only at 127.0.0.1:" + port, ""};
    if (request.body.size() > kMaxBody) throw Refusal{413, "the body is over 1 MiB", ""};
    const size_t question = request.target.find('?');
    const std::string path = request.target.substr(0, question);
    const std::string query =
        question == std::string::npos ? "" : request.target.substr(question + 1);
    const std::string token = query_value(query, "token");
    if (request.method == "GET" && path == "/" && !token.empty()) {
      if (!same_secret(token, token_)) throw Refusal{403, "wrong token", ""};
      // The token leaves the address bar and the history: from here on the cookie is the key.
      Response response = reply(303, "text/plain; charset=utf-8", "");
      response.headers.push_back({"Location", "/"});
      response.headers.push_back({"Set-Cookie", std::string(kCookie) + "=" + token_ +
                                                    "; HttpOnly; SameSite=Strict; Path=/"});
      return response;
    }
    if (!authorised(request))
      throw Refusal{403, "not signed in: open the address the studio printed", ""};
    return route(request, path, query);
  } catch (const Refusal& refusal) {
    return refused(refusal);
  } catch (const table::Failure& failure) {
    return refused({500, failure.what(), failure.place()});
  }
}

Response Handler::route(const Request& request, const std::string& path, const std::string& query) {
  static const char* const kPosts[] = {"/api/edit", "/api/undo",   "/api/redo", "/api/copy",
                                       "/api/swap", "/api/import", "/api/save", "/api/reload"};
  static const char* const kGets[] = {"/api/state", "/api/template", "/api/export"};
  const bool is_post = std::find(std::begin(kPosts), std::end(kPosts), path) != std::end(kPosts);
  const bool is_get = std::find(std::begin(kGets), std::end(kGets), path) != std::end(kGets);
  const std::string asset_path = path == "/" ? "/index.html" : path;
  const Asset* asset = nullptr;
  for (const Asset& a : assets_)
    if (asset_path == a.path) asset = &a;
  if (!is_post && !is_get && !asset) throw Refusal{404, "no such page: " + path, ""};
  const char* allowed = is_post ? "POST" : "GET";
  if (request.method != allowed) {
    Response response = refused({405, request.method + " is not for " + path, ""});
    response.headers.push_back({"Allow", allowed});
    return response;
  }
  if (asset)
    return reply(200, asset->type,
                 std::string(reinterpret_cast<const char*>(asset->bytes), asset->size));

  if (is_post) {
    // Changes come only from this studio's own page, as JSON: a form or a page of another site
    // can send neither.
    const std::string type = ascii_lower(header(request, "content-type"));
    if (type.substr(0, type.find(';')) != "application/json")
      throw Refusal{415, "a change must be sent as application/json", ""};
    const std::string origin = ascii_lower(header(request, "origin"));
    const std::string port = std::to_string(port_);
    if (!origin.empty() && origin != "http://127.0.0.1:" + port &&
        origin != "http://localhost:" + port)
      throw Refusal{403, "a change from another site is refused", ""};
    return post(path, request.body);
  }

  if (path == "/api/state") {
    const std::string since = query_value(query, "since");
    const Json news = news_json(session_.look_at_disk());
    if (since == std::to_string(session_.version())) {
      Json same = {{"version", session_.version()}};
      if (!news.is_null()) same["disk"] = news;
      return json_reply(200, same);
    }
    Json teams = Json::array();
    for (int team = 1; team <= kit::kTeamCount; ++team)
      teams.push_back(team_json(session_.working(), team));
    Json slots = Json::array();
    for (const kit::ColourSlot& slot : kit::kSlots) slots.push_back(slot.name);
    return json_reply(200, {{"version", session_.version()},
                            {"file", session_.path()},
                            {"teams", teams},
                            {"slots", slots},
                            {"pairs", pairs_json()},
                            {"unsaved", session_.unsaved_teams()},
                            {"clashes", session_.clash_teams()},
                            {"undo", session_.can_undo()},
                            {"redo", session_.can_redo()},
                            {"disk", news}});
  }
  if (path == "/api/template") {
    Json palette = Json::array();
    for (const kit::PaletteEntry& e : picture_.base.Color2)
      palette.push_back({e.red, e.green, e.blue});
    Json entries = Json::array();
    for (const kit::ColourSlot& slot : kit::kSlots) entries.push_back(slot.palette_entry);
    return json_reply(200, {{"available", picture_.available},
                            {"note", picture_.note},
                            {"width", kit::kTemplateWidth},
                            {"height", kit::kTemplateHeight},
                            {"indices", picture_.base.pixeles},
                            {"palette", palette},
                            {"slot_entries", entries}});
  }
  // /api/export: the whole table, or only what differs from the file.
  const bool unsaved = query_value(query, "only") == "unsaved";
  std::string pack =
      unsaved ? session_.unsaved_pack() : table::write_pack(table::all_words(session_.working()));
  if (pack.empty()) pack = table::write_pack({});
  Response response = reply(200, "application/json; charset=utf-8", pack);
  const std::string name = file_name(session_.path()) + (unsaved ? ".unsaved.json" : ".json");
  response.headers.push_back({"Content-Disposition", "attachment; filename=\"" + name + "\""});
  return response;
}

Response Handler::post(const std::string& path, const std::string& body) {
  const Json json = parse_body(body.empty() ? "{}" : body);
  if (!json.is_object()) throw Refusal{400, "the body must be a JSON object", "request body"};
  std::vector<table::Change> changes;
  Json extra = Json::object();
  if (path == "/api/edit") {
    if (!json.contains("edits") || !json["edits"].is_array())
      throw Refusal{400, "\"edits\" must be an array", "request body"};
    std::vector<table::SlotWord> words;
    for (size_t i = 0; i < json["edits"].size(); ++i) {
      const Json& edit = json["edits"][i];
      const std::string where = "edits[" + std::to_string(i) + "]";
      const int team = team_field(edit, "team", where);
      if (!edit.contains("slot") || !edit["slot"].is_string())
        throw Refusal{400, where + ".slot must be a slot name", where};
      const auto slot = table::slot_by_name(edit["slot"].get<std::string>());
      if (!slot)
        throw Refusal{400,
                      where + ".slot " + edit["slot"].dump() + " is not a slot (slots are " +
                          table::slot_names() + ")",
                      where};
      int levels[3];
      for (int c = 0; c < 3; ++c) {
        const kit::Component component = kit::kComponentsInOrder[c];
        levels[c] = whole_field(edit, kit::component_name(component), 0,
                                kit::component_max(component), where);
      }
      words.push_back({team, *slot, kit::encode_word({levels[0], levels[1], levels[2]})});
    }
    std::string coalesce;
    if (json.contains("coalesce") && json["coalesce"].is_string()) coalesce = json["coalesce"];
    changes = session_.edit(words, coalesce);
  } else if (path == "/api/undo") {
    changes = session_.undo();
  } else if (path == "/api/redo") {
    changes = session_.redo();
  } else if (path == "/api/copy") {
    const int from = team_field(json, "from", "request body");
    const int to = team_field(json, "to", "request body");
    const std::string part =
        json.contains("part") && json["part"].is_string() ? json["part"].get<std::string>() : "all";
    const auto named = std::find(std::begin(table::kPartNames), std::end(table::kPartNames), part);
    if (named == std::end(table::kPartNames))
      throw Refusal{400, "part " + part + " is not uniform, hair-and-skin or all", "request body"};
    changes = session_.edit(table::copy_words(session_.working(), from, {to},
                                              table::Part(named - std::begin(table::kPartNames))),
                            "");
  } else if (path == "/api/swap") {
    const int a = team_field(json, "a", "request body");
    const int b = team_field(json, "b", "request body");
    std::vector<table::SlotWord> words;
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      words.push_back({a, slot, kit::slot_word(session_.working(), b, slot)});
      words.push_back({b, slot, kit::slot_word(session_.working(), a, slot)});
    }
    changes = session_.edit(words, "");
  } else if (path == "/api/import") {
    if (!json.contains("pack") || !json["pack"].is_string())
      throw Refusal{400, "\"pack\" must be the pack's text", "request body"};
    const std::string name = json.contains("name") && json["name"].is_string()
                                 ? json["name"].get<std::string>()
                                 : "pack.json";
    std::vector<table::SlotWord> words;
    try {
      words = table::read_pack(json["pack"].get<std::string>(), name);
    } catch (const table::Failure& failure) {
      throw Refusal{400, failure.what(), failure.place()};
    }
    if (!(json.contains("apply") && json["apply"] == true)) {
      kit::TeamTable after = session_.working();
      return json_reply(200, {{"changes", table::changes_json(table::apply(after, words))}});
    }
    changes = session_.edit(words, "");
  } else if (path == "/api/save") {
    const bool overwrite = json.contains("overwrite") && json["overwrite"] == true;
    const SaveOutcome outcome = session_.save(overwrite, choices_field(json));
    if (!outcome.saved) {
      const std::string file = file_name(session_.path());
      Json conflicts = Json::array();
      for (const Conflict& c : outcome.conflicts)
        conflicts.push_back({{"team", c.team},
                             {"name", kit::team_name(c.team)},
                             {"slot", kit::kSlots[c.slot].name},
                             {"file", c.file},
                             {"studio", c.studio}});
      return json_reply(
          409, {{"error", outcome.replaced ? file + " was replaced by another file"
                                           : file + " and the studio changed the same colours"},
                {"replaced", outcome.replaced},
                {"conflicts", conflicts}});
    }
    extra["saved"] = true;
    extra["brought_in"] = changes_with_names(outcome.brought_in);
    if (!outcome.note.empty()) extra["note"] = outcome.note;
    changes = outcome.brought_in;
  } else if (path == "/api/reload") {
    changes = session_.reload();
    extra["brought_in"] = changes_with_names(changes);
  }
  // What changed, for the page to draw again; the rest it has.
  std::vector<int> teams;
  for (const table::Change& c : changes)
    if (std::find(teams.begin(), teams.end(), c.team) == teams.end()) teams.push_back(c.team);
  Json changed = Json::array();
  for (int team : teams) changed.push_back(team_json(session_.working(), team));
  extra["version"] = session_.version();
  extra["teams"] = changed;
  extra["unsaved"] = session_.unsaved_teams();
  extra["clashes"] = session_.clash_teams();
  extra["undo"] = session_.can_undo();
  extra["redo"] = session_.can_redo();
  extra["disk"] = news_json(session_.look_at_disk());
  return json_reply(200, extra);
}

}  // namespace studio
