/*
 * Turns a request into a response in two stages: the admission decides from the headers where it
 * may go, then the answer is made by the sign-in, a page file or a row of the route table. A route
 * either returns a whole response or leaves its changes in the context, from which one shared
 * ending builds the reply. Refusals and failures thrown on the way through a route are turned into
 * responses here, so route functions can simply throw.
 */
#include "studio/handler.h"

#include <algorithm>
#include <iterator>

#include "formats/text.h"
#include "studio/request_body.h"
#include "studio/request_fields.h"
#include "studio/routes.h"

namespace studio {
namespace {

using faults::Code;

// Columns are method, path, whether it changes state, body limit and function. The third column
// also decides whether the body is parsed and the rule read from the query. A limit of 0 means a
// GET with any body at all is refused.
constexpr Route kRoutes[] = {
    {"GET", "/api/state", false, 0, get_state},
    {"GET", "/api/match", false, 0, get_match},
    {"GET", "/api/template", false, 0, get_template},
    {"GET", "/api/export", false, 0, get_export},
    {"GET", "/api/find", false, 0, get_find},
    {"GET", "/api/base", false, 0, get_base},
    {"GET", "/api/clashes", false, 0, get_clashes},
    {"GET", "/api/fixtures", false, 0, get_fixtures},
    {"GET", "/api/palette", false, 0, get_palette},
    {"GET", "/api/code", false, 0, get_code},
    {"GET", "/api/timeline", false, 0, get_timeline},
    {"POST", "/api/edit", true, kMaxBody, post_edit},
    {"POST", "/api/undo", true, kMaxBody, post_undo},
    {"POST", "/api/redo", true, kMaxBody, post_redo},
    {"POST", "/api/copy", true, kMaxBody, post_copy},
    {"POST", "/api/swap", true, kMaxBody, post_swap},
    {"POST", "/api/import", true, kMaxImportBody, post_import},
    {"POST", "/api/fix", true, kMaxBody, post_fix},
    {"POST", "/api/fix-all", true, kMaxBody, post_fix_all},
    {"POST", "/api/fix-group", true, kMaxBody, post_fix_group},
    {"POST", "/api/replace", true, kMaxBody, post_replace},
    {"POST", "/api/save", true, kMaxBody, post_save},
    {"POST", "/api/reload", true, kMaxBody, post_reload},
    {"POST", "/api/bring-back", true, kMaxBody, post_bring_back},
    {"POST", "/api/drop-last-run", true, kMaxBody, post_drop_last_run},
};
static_assert(std::size(kRoutes) == 25,
              "twenty-five routes besides the page's files and the sign-in");

Response page_file_answer(const Asset& asset, bool head) {
  Response response =
      reply(200, asset.type, std::string(reinterpret_cast<const char*>(asset.bytes), asset.size));
  response.head = head;
  return response;
}

}  // namespace

// Null has two meanings that `allowed` tells apart: it stays empty for an unknown path and names
// the right method for a known one. GET on "/api/edit" gives null with `allowed` "POST".
const Route* match_route(const std::string& path, const std::string& method, std::string& allowed) {
  const Route* route = nullptr;
  allowed.clear();
  for (const Route& r : kRoutes) {
    if (path != r.path) continue;
    allowed = r.method;
    if (method == r.method) route = &r;
  }
  return route;
}

// Members are initialised in the order the class declares them, so `assets_` is filled before
// `admission_` is given it. Moving `admission_` above it in the class would hand over a vector not
// yet constructed.
Handler::Handler(Session& session, PageTemplate page_template, std::string token,
                 std::vector<Asset> assets, std::string page_key)
    : session_(session),
      page_template_(std::move(page_template)),
      assets_(std::move(assets)),
      admission_(std::move(token), page_key.empty() ? new_token() : std::move(page_key), assets_) {}

Response Handler::handle(const Request& request) {
  Admitted admitted;
  if (std::optional<Response> refusal = admit_headers(request, admitted)) return *refusal;
  return answer(request, admitted);
}

Response Handler::answer(const Request& request, const Admitted& admitted) {
  // Checked here as well as being told to the caller through `admitted`, so a body of exactly the
  // limit passes and one byte more is refused before any parsing.
  if (request.body.size() > admitted.body_limit) return body_over_limit(admitted.body_limit);
  const bool head = request.method == "HEAD";
  switch (admitted.to) {
    case Admitted::To::kSignIn: {
      Response signed_in = admission_.sign_in(request, admitted);
      // The callback is optional and runs before the response is returned. Signing in by a token
      // link, below, does not call it.
      if (signed_in.status == 200 && signed_in_) signed_in_();
      return signed_in;
    }
    case Admitted::To::kTokenLink:
      if (!query_value(target_query(request.target), "token").empty())
        return admission_.sign_in(request, admitted);
      break;  // "/?token=" with no token: the page, as any other
    case Admitted::To::kPageFile:
      break;
    case Admitted::To::kRoute:
      return answer_route(request, *admitted.route);
  }
  // Both cases that break out of the switch arrive here, and without an asset the path names
  // nothing to serve.
  if (!admitted.asset) {
    const std::string path = target_path(request.target);
    return refused(
        {404, Code::kNoSuchPage, "no such page: " + formats::echoed(path), "", {{"path", path}}});
  }
  return page_file_answer(*admitted.asset, head);
}

Response Handler::answer_route(const Request& request, const Route& route) {
  try {
    // A body is read, and a pack in it, before any lock is taken.
    RouteContext context{
        session_, page_template_, request, target_query(request.target),
        route.changes_state ? parse_body(request.body.empty() ? "{}" : request.body) : Json()};
    // An empty body was read as "{}", so an undo can be posted with none; a valid JSON array such
    // as [] still stops here.
    if (route.changes_state && !context.body.is_object())
      throw Refusal{400, Code::kBodyNotObject, "the body must be a JSON object", "request body"};
    // Read before anything changes: a vision refused afterwards would refuse a change made.
    if (route.changes_state) context.rule = rule_query(context.query);
    // Besides the reads, a changing route ends here when it has its own answer, such as an
    // import's preview or a save's 409 with conflicts.
    if (std::optional<Response> whole = route.answer(context)) {
      whole->head = request.method == "HEAD";
      return std::move(*whole);
    }
    // Every change answers with what it changed, for the page to draw again, and the marks; the
    // rest the page has.
    const Snapshot snapshot = session_.snapshot(context.rule);
    // Each team once, in order of first appearance: changes to teams 5, 2, 5 give 5, 2.
    std::vector<int> teams;
    for (const table::Change& c : context.changes)
      if (std::find(teams.begin(), teams.end(), c.team) == teams.end()) teams.push_back(c.team);
    // After a save or a reload, `extras.brought_in` points at `context.changes`, so the context
    // must stay alive and its changes unmoved until this answer is built.
    return reply(
        200, "application/json; charset=utf-8",
        change_answer(snapshot, teams, disk_changes_json(session_.look_at_disk()), context.extras));
  } catch (const Refusal& refusal) {
    return refused(refusal);
  } catch (const table::Failure& failure) {
    // Routes that expect a failure from what the user sent, such as a bad pack, turn it into a 400
    // themselves; one that gets this far is answered as 500.
    return refused(refusal_of(500, failure));
  }
}

}  // namespace studio
