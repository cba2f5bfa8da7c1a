// The studio's routes: what each gets and gives, and the functions that answer them, grouped by
// what they touch (read_routes.cc: reading the table; change_routes.cc: changing it;
// file_routes.cc: the file). Their table is in handler.cc.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "studio/http_message.h"
#include "studio/page_template.h"
#include "studio/reply.h"
#include "studio/session.h"
#include "studio/state_json.h"
#include "table/clash.h"

namespace studio {

// What a route's function gets: the studio, the request and, for a change, its body as JSON; and
// what a change leaves for the answer that follows it.
struct RouteContext {
  Session& session;
  const PageTemplate& page_template;
  const Request& request;
  std::string query;
  Json body;
  // For a change: the clash rule in the vision the page sees in (?vision=), by which its answer's
  // marks are measured, and a fix too.
  table::Rule rule = table::default_rule();
  // Set by a change: what changed, and what its answer says beside what every change's does.
  std::vector<table::Change> changes = {};
  ChangeExtras extras = {};
};

// Answers a route whole, or, for a change, nothing: then the handler answers with what changed
// (change_answer). Throws Refusal or table::Failure to refuse.
using RouteFunction = std::optional<Response> (*)(RouteContext& context);

struct Route {
  const char* method;
  const char* path;
  bool changes_state;
  size_t body_limit;
  RouteFunction answer;
};

// The route of `method` at `path`, or null; `allowed` is set to the method the path takes, ""
// when no route has it.
const Route* match_route(const std::string& path, const std::string& method, std::string& allowed);

// Reading the table.
std::optional<Response> get_state(RouteContext& context);
std::optional<Response> get_match(RouteContext& context);
std::optional<Response> get_template(RouteContext& context);
std::optional<Response> get_find(RouteContext& context);
std::optional<Response> get_base(RouteContext& context);
std::optional<Response> get_export(RouteContext& context);
std::optional<Response> get_clashes(RouteContext& context);
std::optional<Response> get_fixtures(RouteContext& context);
std::optional<Response> get_palette(RouteContext& context);
std::optional<Response> get_code(RouteContext& context);
std::optional<Response> get_timeline(RouteContext& context);
// Changing it.
std::optional<Response> post_edit(RouteContext& context);
std::optional<Response> post_undo(RouteContext& context);
std::optional<Response> post_redo(RouteContext& context);
std::optional<Response> post_copy(RouteContext& context);
std::optional<Response> post_swap(RouteContext& context);
std::optional<Response> post_import(RouteContext& context);
std::optional<Response> post_fix(RouteContext& context);
std::optional<Response> post_fix_all(RouteContext& context);
std::optional<Response> post_fix_group(RouteContext& context);
std::optional<Response> post_replace(RouteContext& context);
// The file.
std::optional<Response> post_save(RouteContext& context);
std::optional<Response> post_reload(RouteContext& context);
std::optional<Response> post_bring_back(RouteContext& context);
std::optional<Response> post_drop_last_run(RouteContext& context);

}  // namespace studio
