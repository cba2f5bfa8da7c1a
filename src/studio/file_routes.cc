// The routes that touch the file: a save (merged at the colour word with what other programs
// saved, asking about words both changed), a reload (asking the same), and the unsaved changes of
// earlier runs brought back (asking about words another program changed since) or dropped.
#include "formats/text.h"
#include "studio/request_fields.h"
#include "studio/routes.h"

namespace studio {
namespace {

using faults::Code;

// The choices for conflicting words of a save or a bring-back: [{"team": 5, "slot": "shirt1",
// "keep": "file"}, ...].
std::vector<ConflictChoice> choices_field(const Json& json) {
  std::vector<ConflictChoice> choices;
  const Json* keep = optional_field(json, "keep", Json::value_t::array, "array");
  if (!keep) return choices;
  for (size_t i = 0; i < keep->size(); ++i) {
    const Json& choice = (*keep)[i];
    const std::string where = "keep[" + std::to_string(i) + "]";
    const int team = team_field(choice, "team", where);
    const int slot = slot_field(choice, where, team);
    const Json side = choice.contains("keep") ? choice["keep"] : Json();
    if (side != "file" && side != "studio")
      throw Refusal{400,
                    Code::kBadKeep,
                    where + ".keep must be \"file\" or \"studio\"",
                    where,
                    {{"field", where + ".keep"}, {"team", team}, {"slot", kit::kSlots[slot].name}}};
    choices.push_back({team, slot, side == "file" ? Keep::kFile : Keep::kStudio});
  }
  return choices;
}

// "overwrite": true, to keep the studio's colour at every conflict.
bool overwrite_field(const Json& json) {
  const Json* overwrite = optional_field(json, "overwrite", Json::value_t::boolean, "boolean");
  return overwrite && overwrite->get<bool>();
}

Json conflicts_json(const std::vector<Conflict>& conflicts) {
  Json list = Json::array();
  for (const Conflict& conflict : conflicts) list.push_back(conflict_json(conflict));
  return list;
}

// The answer of a save or a reload that met words both the file and the studio changed: the same
// question either way.
Response both_changed(const std::string& path, const std::vector<Conflict>& conflicts) {
  const std::string file = file_name(path);
  Json body = fault_json(Code::kSaveConflict, file + " and the studio changed the same colours", "",
                         {{"file", file}, {"count", int64_t(conflicts.size())}});
  body["replaced"] = false;
  body["conflicts"] = conflicts_json(conflicts);
  return json_reply(409, body);
}

// "file": the pack of an earlier run's that a bring-back or a drop is about, as the state shows it.
std::string pack_field(const Json& json) {
  const Json* file = optional_field(json, "file", Json::value_t::string, "string");
  return file ? file->get<std::string>() : "";
}

Refusal nothing_offered(const std::string& file) {
  if (file.empty())
    return {409, Code::kNothingToBringBack,
            "there are no unsaved changes of a last run to bring back (any more)"};
  return {409,
          Code::kNoSuchOffer,
          "no unsaved changes of an earlier run kept in " + formats::echoed(file) +
              " are offered (any more)",
          "",
          {{"file", formats::echoed(file)}}};
}

}  // namespace

std::optional<Response> post_save(RouteContext& context) {
  Session& session = context.session;
  const SaveOutcome outcome =
      session.save(overwrite_field(context.body), choices_field(context.body));
  if (!outcome.saved && !outcome.replaced) return both_changed(session.path(), outcome.conflicts);
  if (!outcome.saved) {
    const std::string file = file_name(session.path());
    Json body = fault_json(Code::kFileReplaced, file + " was replaced by another file", "",
                           {{"file", file}});
    body["replaced"] = true;
    body["conflicts"] = Json::array();
    return json_reply(409, body);
  }
  context.changes = outcome.brought_in;
  context.extras.brought_in = &context.changes;
  context.extras.note = outcome.note;
  context.extras.saved = true;
  return std::nullopt;
}

// What other programs saved, brought in; a word the studio changed too is asked about as a save
// asks, with the same choices.
std::optional<Response> post_reload(RouteContext& context) {
  ReloadOutcome outcome =
      context.session.reload(overwrite_field(context.body), choices_field(context.body));
  if (!outcome.conflicts.empty()) return both_changed(context.session.path(), outcome.conflicts);
  context.changes = std::move(outcome.changes);
  context.extras.brought_in = &context.changes;
  return std::nullopt;
}

// The unsaved changes of an earlier run, offered when this one started ({"file": ...}, the newest
// when none is named). Words another program changed since are asked about as a save asks, with
// the same choices.
std::optional<Response> post_bring_back(RouteContext& context) {
  Session& session = context.session;
  const std::string file = pack_field(context.body);
  BringBackOutcome outcome =
      session.bring_back(file, overwrite_field(context.body), choices_field(context.body));
  if (!outcome.offered) throw nothing_offered(file);
  if (!outcome.conflicts.empty()) {
    const std::string file = file_name(session.path());
    Json body = fault_json(Code::kBringBackConflict,
                           file + " and the last run's unsaved changes changed the same colours",
                           "", {{"file", file}, {"count", int64_t(outcome.conflicts.size())}});
    body["conflicts"] = conflicts_json(outcome.conflicts);
    return json_reply(409, body);
  }
  context.changes = std::move(outcome.changes);
  context.extras.note = outcome.note;
  return std::nullopt;
}

// {"file": ...}: an earlier run's unsaved changes dropped, as the user chose, and their pack gone.
std::optional<Response> post_drop_last_run(RouteContext& context) {
  const std::string file = pack_field(context.body);
  if (file.empty())
    throw Refusal{400,
                  Code::kWrongType,
                  "\"file\" must name the pack to drop",
                  "request body",
                  {{"field", "file"}, {"expected", "string"}}};
  const DropOutcome outcome = context.session.drop_last_run(file);
  if (!outcome.offered) throw nothing_offered(file);
  context.extras.note = outcome.note;
  return std::nullopt;
}

}  // namespace studio
