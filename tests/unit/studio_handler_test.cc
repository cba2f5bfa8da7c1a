// The studio's request handler in-process, without sockets: every route, error and security rule,
// as tables of cases. A refused request changes neither the working table nor the file.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>

#include "fault_codes.h"
#include "kit/team_names.h"
#include "memory_files.h"
#include "studio/assets.h"
#include "studio/handler.h"
#include "studio/session.h"
#include "table/clash.h"
#include "table/demo.h"
#include "table/edits.h"
#include "table/failure.h"
#include "table/pack.h"
#include "table/picture.h"
#include "test_files.h"

namespace {

using Json = nlohmann::json;

// The token and the cookie value differ on purpose, so that a test can tell which of the two a
// check took: the token sent as the cookie must give 403, while the token sent as a bearer must
// give 200.
constexpr char kToken[] = "0123456789abcdef0123456789abcdef";
constexpr char kSecret[] = "fedcba9876543210fedcba9876543210";  // the session cookie's value
// No socket listens on this port; the handler is merely told of it. The number is also written out
// in the host and origin headers, in the cookie's name and in the expected values below, so
// changing it here alone makes nearly all requests fail with 403.
constexpr int kPort = 8123;

// GoogleTest builds a new fixture for each test, so a test starts with the same file, an empty
// history and an open handler, and may lock, swap or truncate the file without touching its
// neighbours. Tests talk to the handler through requests, and reach into the session or the files
// to check what a request really did.
class Studio : public testing::Test {
 protected:
  // The order matters: the file must be in the memory file system before the session is made on
  // it, and the handler is made on that session. The port comes last but before any request,
  // because the host and the cookie's name are checked against it.
  Studio() {
    files.files["tizal.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 3);
    session = std::make_unique<studio::Session>(files, "tizal.1", false);
    studio::Picture picture{table::builtin_template(), true, ""};
    handler = std::make_unique<studio::Handler>(*session, picture, kToken, studio::page_assets(),
                                                kSecret);
    handler->set_port(kPort);
  }

  // A request as the studio's own page sends it: signed in, to the right host.
  studio::Request request(const std::string& method, const std::string& target,
                          const std::string& body = "") {
    // Header names are written in lower case here, and the tests replace or erase them by these
    // same spellings. The headers start empty and the body is taken as given, so a test may pass
    // text that is no JSON.
    studio::Request r{method, target, {}, body};
    r.headers["host"] = "127.0.0.1:8123";
    // Another cookie stands before the studio's own, so each signed-in request also checks that
    // the right one is picked from a list rather than the header being compared whole.
    r.headers["cookie"] = std::string("other=1; paletas_studio_8123=") + kSecret;
    // Just a POST carries a content type and an origin. GET, HEAD and DELETE go without, and the
    // route tests still expect 200 or 405 for them, so neither header may become a condition of
    // those methods.
    if (method == "POST") {
      r.headers["content-type"] = "application/json";
      r.headers["origin"] = "http://127.0.0.1:8123";
    }
    return r;
  }

  // The body is dumped as compact JSON on one line. To test exact text, such as a syntax fault at
  // a known line and column, build the request by hand instead, since a Json value cannot hold
  // malformed text.
  studio::Response post(const std::string& path, const Json& body) {
    return handler->handle(request("POST", path, body.dump()));
  }

  // The braces build an object whose "edits" is an array holding one object; with one pair fewer
  // the list would become something else. Nothing is checked here, so that a test can pass team 90
  // or red 32 and see the handler refuse it.
  static Json edit(int team, const char* slot, int red, int green, int blue) {
    return {{"edits",
             {{{"team", team}, {"slot", slot}, {"red", red}, {"green", green}, {"blue", blue}}}}};
  }

  // Reads the session's working table, which holds unsaved changes too; file_word below reads what
  // is on disk. Slots go by index: 0 is "hair", 6 is "shirt1" and 12 is "socks1" in the tests that
  // set a slot by name and read it back by number.
  uint16_t word(int team, int slot) { return kit::slot_word(session->working(), team, slot); }

  // Whether `response` refuses with `status` and `code`, carries the values of its code's row
  // and holds each of `values`, and its place is `place` (or none).
  static testing::AssertionResult refused_as(const studio::Response& response, int status,
                                             table::Code code, const Json& values,
                                             const std::string& place = "") {
    // The status is compared before the body is parsed, so an unexpected answer shows its status
    // and raw text instead of a parse error. The result is an AssertionResult rather than a bool,
    // so that EXPECT_TRUE prints which of the checks failed.
    if (response.status != status)
      return testing::AssertionFailure() << "status " << response.status << ": " << response.body;
    const Json body = Json::parse(response.body);
    if (body.value("code", "") != table::code_name(code))
      return testing::AssertionFailure() << "not " << table::code_name(code) << ": " << body;
    // A missing place and an empty one count as the same, which is why the parameter defaults to
    // an empty string. The error text must exist, but its wording is left to other tests.
    if (!body.contains("error") || body.value("place", "") != place)
      return testing::AssertionFailure() << "not placed at \"" << place << "\": " << body;
    // What remains after taking out the five general members are the values that belong to the
    // code. These names go to the shared check of the code's row, so a refusal with a member its
    // code should not carry fails here even if the test did not list it.
    std::set<std::string> names;
    for (const auto& item : body.items())
      if (!std::set<std::string>{"error", "code", "place", "conflicts", "replaced"}.count(
              item.key()))
        names.insert(item.key());
    if (testing::AssertionResult fits = fault_codes::carries_its_fields(code, names); !fits)
      return fits;
    // This is a check of a subset: the caller lists the values it cares about, and the others the
    // answer carries have already been checked by name, not by value.
    for (const auto& item : values.items())
      if (body[item.key()] != item.value())
        return testing::AssertionFailure()
               << item.key() << " is not " << item.value() << ": " << body;
    return testing::AssertionSuccess();
  }

  // The declaration order is the order of dependence: the handler works on the session, and the
  // session on these files, whose later changes it must see. Members are destroyed in reverse, so
  // the handler goes first and the files last.
  fakes::MemoryFileSystem files;
  std::unique_ptr<studio::Session> session;
  std::unique_ptr<studio::Handler> handler;
};

// Each case starts from one request that would succeed and spoils a single thing, so the expected
// status can be put down to that rule alone. To add a rule, add a case that leaves the rest of the
// request good.
TEST_F(Studio, SecurityRulesRefuseAndChangeNothing) {
  const struct {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; the token and the
    // cookie value they use are constants of the namespace. A case that needs a local variable
    // would not compile here.
    void (*spoil)(studio::Request&);
    int status;
  } cases[] = {
      {"no cookie", [](studio::Request& r) { r.headers.erase("cookie"); }, 403},
      {"a wrong cookie",
       [](studio::Request& r) { r.headers["cookie"] = "paletas_studio_8123=0123"; }, 403},
      {"a cookie one character off",
       [](studio::Request& r) {
         // The value differs in its last character alone and has the right length, so a comparison
         // that stopped early or looked at a prefix would let it in.
         r.headers["cookie"] = "paletas_studio_8123=fedcba9876543210fedcba9876543211";
       },
       403},
      {"the token as the cookie: the cookie is a secret of its own",
       [](studio::Request& r) {
         r.headers["cookie"] = std::string("paletas_studio_8123=") + kToken;
       },
       403},
      {"the cookie of the studio on another port",
       [](studio::Request& r) {
         r.headers["cookie"] = std::string("paletas_studio_8124=") + kSecret;
       },
       403},
      {"another host (DNS rebinding)",
       [](studio::Request& r) { r.headers["host"] = "evil.example:8123"; }, 403},
      {"another port", [](studio::Request& r) { r.headers["host"] = "127.0.0.1:8124"; }, 403},
      {"no host", [](studio::Request& r) { r.headers.erase("host"); }, 400},
      {"an empty host", [](studio::Request& r) { r.headers["host"] = ""; }, 400},
      {"a host with userinfo", [](studio::Request& r) { r.headers["host"] = "me@127.0.0.1:8123"; },
       400},
      {"a host with a path", [](studio::Request& r) { r.headers["host"] = "127.0.0.1:8123/x"; },
       400},
      {"a port that is not a number",
       [](studio::Request& r) { r.headers["host"] = "127.0.0.1:81x3"; }, 400},
      {"the asterisk as target", [](studio::Request& r) { r.target = "*"; }, 400},
      {"a target with a fragment", [](studio::Request& r) { r.target = "/api/edit#x"; }, 400},
      {"a target of raw non-ASCII bytes", [](studio::Request& r) { r.target = "/api/\xc3\xa9"; },
       400},
      {"a key given twice",
       [](studio::Request& r) { r.body = R"({"edits": [], "edits": [{"team": 1}]})"; }, 400},
      {"another site's origin",
       [](studio::Request& r) { r.headers["origin"] = "http://evil.example"; }, 403},
      {"a form's content type",
       [](studio::Request& r) { r.headers["content-type"] = "application/x-www-form-urlencoded"; },
       415},
      {"no content type", [](studio::Request& r) { r.headers.erase("content-type"); }, 415},
      {"a body over 1 MiB", [](studio::Request& r) { r.body = std::string((1 << 20) + 1, ' '); },
       413},
      {"malformed JSON", [](studio::Request& r) { r.body = "{\"edits\": [,]}"; }, 400},
      {"a wrong method", [](studio::Request& r) { r.method = "GET"; }, 405},
  };
  // One copy serves all cases: the table is compared once after the loop, so a refused request
  // that changed something shows there, whichever case it was.
  const kit::TeamTable before = session->working();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The request is built afresh for each case, because spoiling changes it in place and a header
    // erased by one case must not be missing in the next.
    studio::Request r = request("POST", "/api/edit", edit(1, "hair", 1, 2, 3).dump());
    c.spoil(r);
    const studio::Response response = handler->handle(r);
    EXPECT_EQ(c.status, response.status) << response.body;
    // "words" is the member under which a team's colours are given in an answer, so its absence
    // shows that a refusal gives none of them away.
    EXPECT_EQ(std::string::npos, response.body.find("\"words\"")) << "no data";
  }
  EXPECT_EQ(before, session->working());
  // An edit that happened to write the word already there would leave the table equal; the empty
  // history shows that no step was recorded either.
  EXPECT_FALSE(session->can_undo());
  // Allowed: localhost as the host, no Origin, a bearer token instead of the cookie, a charset.
  studio::Request allowed = request("POST", "/api/edit", edit(1, "hair", 1, 2, 3).dump());
  // All the allowed departures go into one request. The host is in upper case because host names
  // are compared without regard to case, and the name localhost must count as well as the numeric
  // address.
  allowed.headers["host"] = "LOCALHOST:8123";
  allowed.headers.erase("origin");
  allowed.headers.erase("cookie");
  // The bearer here is the token itself, not the cookie's value; the two credentials are accepted
  // in different places and are not interchangeable.
  allowed.headers["authorization"] = std::string("Bearer ") + kToken;
  allowed.headers["content-type"] = "application/json; charset=utf-8";
  EXPECT_EQ(200, handler->handle(allowed).status);
}

TEST_F(Studio, TheTokenIsTradedOnceForAStrictCookie) {
  // The cookie is erased so that the token in the address is the sole credential; with the cookie
  // left in, the wrong-token request further down could be accepted for the wrong reason.
  studio::Request first = request("GET", std::string("/?token=") + kToken);
  first.headers.erase("cookie");
  const studio::Response welcome = handler->handle(first);
  // With 303 the browser goes on to "/" by GET, so the token does not stay in the address of the
  // page shown. The cookie set along with it carries the next requests.
  EXPECT_EQ(303, welcome.status);
  EXPECT_EQ("/", welcome.header("location"));
  EXPECT_EQ(std::string("paletas_studio_8123=") + kSecret + "; HttpOnly; SameSite=Strict; Path=/",
            welcome.header("set-cookie"));
  // The same request, still without a cookie, now brings a wrong token. The refusal must also set
  // no cookie, or the 403 would sign the browser in for its next request.
  first.target = "/?token=wrong";
  EXPECT_EQ(403, handler->handle(first).status);
  EXPECT_EQ("", handler->handle(first).header("set-cookie"));
  EXPECT_EQ("no-referrer", welcome.header("referrer-policy"));

  // The sign-in form of the local page that opens the browser: the token in the body, never in
  // an address; the answer sends the browser on from this site, so that the strict cookie goes
  // along.
  studio::Request form = request("POST", "/sign-in", std::string("token=") + kToken);
  // The token that was already traded above is used again here and must still work: signing in
  // does not use it up, so the page can be opened in a second browser or tab.
  form.headers.erase("cookie");
  // This route takes the form's content type and the origin "null", both of which the JSON routes'
  // rules would turn down. Tightening those rules for all POST requests at once would break
  // signing in.
  form.headers["content-type"] = "application/x-www-form-urlencoded";
  form.headers["origin"] = "null";
  const studio::Response signed_in = handler->handle(form);
  EXPECT_EQ(200, signed_in.status);
  EXPECT_NE(std::string::npos, signed_in.body.find("http-equiv=\"refresh\" content=\"0;url=/\""));
  // Both ways of signing in must give the very same cookie, attributes included, so a change to
  // one has to be made to the other.
  EXPECT_EQ(welcome.header("set-cookie"), signed_in.header("set-cookie"));
  form.body = "token=wrong";
  const studio::Response wrong = handler->handle(form);
  EXPECT_EQ(403, wrong.status);
  EXPECT_EQ("signed_out", Json::parse(wrong.body)["code"]);

  // Another server of this machine may set a cookie of our name: every one sent is tried.
  studio::Request shadowed = request("GET", "/api/state?since=0");
  // The planted cookie comes first under the same name, so taking the first match would answer 403
  // to a page that is properly signed in. The next request, with the planted one alone, shows that
  // trying each does not mean accepting any.
  shadowed.headers["cookie"] =
      std::string("paletas_studio_8123=planted; paletas_studio_8123=") + kSecret;
  EXPECT_EQ(200, handler->handle(shadowed).status);
  shadowed.headers["cookie"] = "paletas_studio_8123=planted";
  const studio::Response out = handler->handle(shadowed);
  EXPECT_EQ(403, out.status);
  EXPECT_EQ("signed_out", Json::parse(out.body)["code"]);
}

TEST_F(Studio, EveryRouteOfTheTableAnswersAndHeadGivesTheHeadersOfGet) {
  // These paths must work without a body and with no earlier state, since GET and HEAD are sent
  // one after the other and their answers compared.
  for (const char* path : {"/api/state", "/api/match?home=1&away=2", "/api/template", "/api/export",
                           "/", "/studio.js"}) {
    SCOPED_TRACE(path);
    const studio::Response get = handler->handle(request("GET", path));
    const studio::Response head = handler->handle(request("HEAD", path));
    EXPECT_EQ(200, head.status);
    // The handler keeps the body in a HEAD answer and sets this flag, so that whoever sends the
    // answer can announce the body's length and leave the body out. Emptying the body in the
    // handler would announce a length of 0.
    EXPECT_TRUE(head.head);
    EXPECT_EQ(get.header("content-type"), head.header("content-type"));
    EXPECT_EQ(get.body.size(), head.body.size()) << "the length HEAD announces";
  }
  for (const char* path : {"/api/edit", "/api/undo", "/api/redo", "/api/copy", "/api/swap",
                           "/api/import", "/api/save", "/api/reload", "/api/bring-back"}) {
    SCOPED_TRACE(path);
    // An empty object lacks the fields that some of these routes need, so 400 and 409 are fine
    // answers here; what is ruled out is 404 and 405, which would mean that the route or its
    // method is not in the table. Undo, redo, save and reload do run.
    const studio::Response answer = handler->handle(request("POST", path, "{}"));
    EXPECT_NE(404, answer.status);
    EXPECT_NE(405, answer.status);
    const studio::Response head = handler->handle(request("HEAD", path));
    EXPECT_EQ(405, head.status);
    EXPECT_EQ("POST", head.header("allow"));
  }
  // The reverse case: a POST to a route that is read. The Allow header names HEAD beside GET, in
  // this order.
  EXPECT_EQ("GET, HEAD", handler->handle(request("POST", "/api/state", "{}")).header("allow"));
}

TEST_F(Studio, NumbersAndNamesAreReportedAsGivenAndNeverInjectHeaders) {
  // The number is 2^64 - 1, the largest that fits an unsigned 64-bit integer. Converted to a
  // signed one it would become -1, and the message would speak of a number that the user never
  // gave.
  const studio::Response huge =
      handler->handle(request("POST", "/api/edit",
                              R"({"edits": [{"team": 1, "slot": "hair", "red": 18446744073709551615,
                                  "green": 0, "blue": 0}]})"));
  EXPECT_EQ(400, huge.status);
  // The expected text is 49 characters long and up to 50 are compared, so the message must also
  // end there.
  EXPECT_EQ("edits[0].red 18446744073709551615 is out of 0..31",
            Json::parse(huge.body)["error"].get<std::string>().substr(0, 50));
  // The name goes out twice. In the quoted form the quote, CR, LF, backslash and the lone byte E2
  // each become an underscore, so "t\"1" turns into "t_1"; in the second form the same bytes are
  // percent-encoded. A raw CR LF would end the header line and begin a new one.
  EXPECT_EQ("attachment; filename=\"t_1__x_y_.json\"; filename*=UTF-8''t%221%0D%0Ax%5Cy%E2.json",
            studio::attachment("t\"1\r\nx\\y\xe2.json"));
}

TEST_F(Studio, APackAsLargeAsTheToolTakesIsTakenAndTheHistoryIsBounded) {
  // A pack of a little under 1 MiB, padded with spaces as a pack may be.
  const std::string pack = table::write_pack({{3, 0, kit::encode_word({1, 2, 3})}});
  // The pack ends in a closing brace and a newline; these two characters are cut off and put back
  // after the spaces, so that it stays valid JSON. The length comes to (size - 2) + (max - size -
  // 10) + 2 = max - 10, ten bytes under the limit.
  const std::string padded = pack.substr(0, pack.size() - 2) +
                             std::string(table::kPackMaxBytes - pack.size() - 10, ' ') + "}\n";
  ASSERT_LE(padded.size(), table::kPackMaxBytes);
  // Inside the request the pack is a JSON string whose quotes and newlines are escaped, so the
  // body is longer than the pack. That is why the import route has a body limit of its own, above
  // what a pack may measure.
  const studio::Response taken = post("/api/import", {{"pack", padded}, {"apply", true}});
  EXPECT_EQ(200, taken.status) << taken.body.substr(0, 200);
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word(3, 0));
  // The body is one byte over and consists of spaces, which is no JSON at all. That 413 comes back
  // and not 400 shows that the length is judged before anything is parsed.
  const studio::Response over =
      handler->handle(request("POST", "/api/import", std::string(studio::kMaxImportBody + 1, ' ')));
  EXPECT_EQ(413, over.status);
  EXPECT_NE(std::string::npos, over.body.find(std::to_string(studio::kMaxImportBody)));

  // Each edit is given an empty gesture key, so none is merged into the one before, and successive
  // values differ, so each changes the word. The mask keeps bit 15 clear. With the import above,
  // the session is given more steps than it may keep.
  for (size_t i = 0; i < studio::kHistorySteps + 5; ++i)
    session->edit({{1, 0, uint16_t(i & 0x7FFF)}}, "");
  // An undo with nothing left returns an empty list, which ends the loop. The count must be
  // exactly the bound: fewer would mean that steps were lost early, more that the oldest were not
  // dropped.
  size_t undone = 0;
  while (!session->undo().empty()) ++undone;
  EXPECT_EQ(studio::kHistorySteps, undone);
}

TEST_F(Studio, RoutesAnswerAndUnknownOnesDoNot) {
  const struct {
    const char* method;
    const char* target;
    int status;
    const char* type;
  } cases[] = {
      {"GET", "/", 200, "text/html"},
      {"GET", "/studio.js", 200, "text/javascript"},
      {"GET", "/style.css", 200, "text/css"},
      {"GET", "/api/state", 200, "application/json"},
      {"GET", "/api/template", 200, "application/json"},
      {"GET", "/api/export", 200, "application/json"},
      {"GET", "/nowhere", 404, "application/json"},
      {"GET", "/../etc/passwd", 404, "application/json"},
      {"POST", "/api/state", 405, "application/json"},
      {"DELETE", "/api/save", 405, "application/json"},
      {"GET", "/api/undo", 405, "application/json"},
  };
  for (const auto& c : cases) {
    // Each request has the body "{}", GET ones too, so a body sent with a GET must not disturb the
    // answer.
    const studio::Response response = handler->handle(request(c.method, c.target, "{}"));
    EXPECT_EQ(c.status, response.status) << c.method << " " << c.target;
    // Found at position 0 means that the content type starts with the expected text; a charset
    // after it is allowed.
    EXPECT_EQ(0u, response.header("content-type").find(c.type)) << c.target;
  }
  const Json state = Json::parse(handler->handle(request("GET", "/api/state")).body);
  // The list is zero-based while teams count from 1, so index 5 is team 6. The name is split into
  // two literals because a hex escape takes in all hex digits that follow, and the "a" after the
  // escape is one.
  ASSERT_EQ(89u, state["teams"].size());
  EXPECT_EQ(
      "Espa\xc3\xb1"
      "a 1",
      state["teams"][5]["name"]);
  EXPECT_EQ(15u, state["slots"].size());
  // A pair names a side's two kits by team number. Here they are 36 apart, as are teams 1 and 37
  // and teams 20 and 56 in the tests below.
  EXPECT_EQ(Json::array({6, 42}), state["pairs"][5]);
  // When the page already has the current version, the answer must be the version and nothing
  // else. Comparing the whole document catches a member added to this small answer, which the page
  // asks for again and again.
  EXPECT_EQ(
      Json({{"version", state["version"]}}),
      Json::parse(
          handler->handle(request("GET", "/api/state?since=" + state["version"].dump())).body));
  const Json picture = Json::parse(handler->handle(request("GET", "/api/template")).body);
  EXPECT_EQ(3472u, picture["indices"].size());
  EXPECT_EQ(40u, picture["palette"].size());
  // Blue runs to 63 where red and green stop at 31. The page takes its limits from here, and they
  // must agree with the ranges the edit route enforces.
  EXPECT_EQ(Json({{"level", 31}, {"blue", 63}, {"bit15_blue", 32}}), picture["limits"]);
  EXPECT_EQ(Json::array({"shirt1", "shirt2", "shirt3", "pants1", "pants2", "pants3", "socks1",
                         "socks2", "socks3"}),
            picture["parts"]["uniform"]);
  // The nine uniform slots above and these six make up the fifteen of the whole, so a slot added
  // to the table has to be put into one of the two parts.
  EXPECT_EQ(6u, picture["parts"]["hair-and-skin"].size());
  EXPECT_EQ(15u, picture["parts"]["all"].size());
}

TEST_F(Studio, TheSearchAnswersTeamsOrTheNearestNames) {
  // Null has a meaning of its own in each column: for the teams it stands for all 89, as an empty
  // search gives, and for the nearest names it says that the answer has no such member. An empty
  // array is different: the member is there and nothing was found.
  const struct {
    const char* target;
    Json teams;
    Json nearest;
  } cases[] = {
      {"/api/find?q=espana", {6, 42}, nullptr},
      {"/api/find?q=Espa%C3%B1a+1", {6}, nullptr},
      {"/api/find?q=1-3", {1, 2, 3}, nullptr},
      {"/api/find?q=", nullptr, nullptr},
      {"/api/find?q=japn",
       Json::array(),
       {{{"team", 20}, {"name", "Jap\xc3\xb3n 1"}}, {{"team", 56}, {"name", "Jap\xc3\xb3n 2"}}}},
      {"/api/find?q=%FF", Json::array(), Json::array()},
  };
  for (const auto& c : cases) {
    const studio::Response response = handler->handle(request("GET", c.target));
    ASSERT_EQ(200, response.status) << c.target;
    const Json answer = Json::parse(response.body);
    if (c.teams.is_null())
      EXPECT_EQ(89u, answer["teams"].size()) << c.target;
    else
      EXPECT_EQ(c.teams, answer["teams"]) << c.target;
    // A missing member is read as null, so that it compares equal to a case without nearest names.
    // For the byte FF, which is not UTF-8, the member must be there but empty: the search answers
    // 200 and offers no name.
    EXPECT_EQ(c.nearest.is_null() ? Json() : c.nearest, answer.value("nearest", Json()))
        << c.target;
  }
}

TEST_F(Studio, TheFilesColoursOfATeamStayUntilASave) {
  const uint16_t original = word(6, 6);
  post("/api/edit", edit(6, "shirt1", 31, 0, 0));
  // The request is made anew at each call, so the same expression shows the file's colour before
  // and after the save. Index 6 is the slot "shirt1".
  const auto base_shirt = [&] {
    return Json::parse(handler->handle(request("GET", "/api/base?team=6")).body)["words"][6];
  };
  // The edit has changed the working table but not the base, so the original must still be given;
  // after the save the base moves on to the saved word.
  EXPECT_EQ(original, base_shirt());
  ASSERT_EQ(200, post("/api/save", Json::object()).status);
  EXPECT_EQ(kit::encode_word({31, 0, 0}), base_shirt());
  // Out of range on both sides, not a number, missing, and a fraction: each must be refused, not
  // rounded or taken as some default team.
  for (const char* target : {"/api/base?team=0", "/api/base?team=90", "/api/base?team=x",
                             "/api/base", "/api/base?team=6.5"})
    EXPECT_EQ(400, handler->handle(request("GET", target)).status) << target;
}

// A red and a green of about one lightness (#C82020, #409020): apart to most eyes, alike to a
// viewer without green cones.
constexpr int kRed[] = {25, 4, 4};
// A level times 8 gives the byte of the colour named above: 18 * 8 = 144, which is hex 90, and 25
// * 8 = 200, which is hex C8.
constexpr int kGreen[] = {8, 18, 4};

TEST_F(Studio, TheStateGivesTheClashRulesFindingsInTheVisionAskedFor) {
  // Teams 1 and 37 are the two kits of one side, so their shirts are compared with each other by
  // the clash rule. The other teams keep their random words and bring findings of their own.
  post("/api/edit", edit(1, "shirt1", kRed[0], kRed[1], kRed[2]));
  post("/api/edit", edit(37, "shirt1", kGreen[0], kGreen[1], kGreen[2]));
  // The empty string sends the parameter without a value, which must mean normal vision and not an
  // unknown name.
  for (const char* vision : {"", "normal", "deutan", "protan"}) {
    SCOPED_TRACE(vision);
    const studio::Response response =
        handler->handle(request("GET", std::string("/api/state?vision=") + vision));
    ASSERT_EQ(200, response.status) << response.body;
    const Json state = Json::parse(response.body);
    const table::Vision seen = table::vision_by_name(*vision ? vision : "normal").value();
    EXPECT_EQ(table::vision_name(seen), state["vision"]);
    // The expected findings come from running the rule over the whole working table, so the test
    // pins no counts. It checks that the state gives the same findings in the same order and for
    // the same vision.
    const std::vector<table::Finding> expected =
        table::check_table(session->working(), table::kDefaultClashThreshold, seen);
    ASSERT_EQ(expected.size(), state["findings"].size());
    // A set, because a team may be in several findings; it also gives the numbers in rising order,
    // which is how the state must list them.
    std::set<int> clashing;
    bool red_against_green = false;
    for (size_t i = 0; i < expected.size(); ++i) {
      const table::Finding& f = expected[i];
      const Json& found = state["findings"][i];
      EXPECT_EQ(f.team, found["team"]);
      clashing.insert(f.team);
      // Each kind is compared as a whole object, so a member that belongs to another kind, such as
      // a slot in a finding about two shirts, makes the test fail.
      switch (f.kind) {
        case table::Finding::Kind::kBit15:
          EXPECT_EQ(Json({{"kind", "bit15"},
                          {"team", f.team},
                          {"slot", kit::kSlots[f.slot].name},
                          {"word", f.word}}),
                    found);
          break;
        case table::Finding::Kind::kShirtAndPants:
          EXPECT_EQ(Json({{"kind", "shirt_and_pants"}, {"team", f.team}, {"distance", f.distance}}),
                    found);
          break;
        case table::Finding::Kind::kShirtsOfTwoKits:
          EXPECT_EQ(Json({{"kind", "shirts_of_two_kits"},
                          {"team", f.team},
                          {"other", f.other_team},
                          {"distance", f.distance}}),
                    found);
          // A finding about two kits marks both teams, though it is listed under the first. The
          // state's list of clashes must hold the second as well.
          clashing.insert(f.other_team);
          red_against_green |= f.team == 1;
          break;
      }
    }
    EXPECT_EQ(Json(std::vector<int>(clashing.begin(), clashing.end())), state["clashes"]);
    // This is an equality, not a one-way check: the red and the green must clash for a deutan, and
    // must not do so in normal vision or for a protan.
    EXPECT_EQ(seen == table::Vision::kDeutan, red_against_green);
  }
}

TEST_F(Studio, TheMatchSaysWhichKitTheAwaySideShouldWear) {
  // Team 7 plays at home in green; its opponent has a red first kit as team 6 and a black second
  // kit as team 42. The shirts are set explicitly because the file's words are random and the
  // choice would depend on them.
  post("/api/edit", edit(7, "shirt1", kGreen[0], kGreen[1], kGreen[2]));
  post("/api/edit", edit(6, "shirt1", kRed[0], kRed[1], kRed[2]));
  post("/api/edit", edit(42, "shirt1", 0, 0, 0));
  const auto match = [&](const std::string& query) {
    const studio::Response response = handler->handle(request("GET", "/api/match?" + query));
    EXPECT_EQ(200, response.status) << response.body;
    return Json::parse(response.body);
  };
  // The expected distance is computed from the words in the working table, not written down as a
  // number, so the test holds if the distance formula is tuned, as long as the order of the two
  // kits stays.
  const auto distance = [&](int a, int b, table::Vision vision) {
    return table::colour_distance(word(a, kit::kShirt1), word(b, kit::kShirt1), vision);
  };
  // In normal vision the red first kit is the farther from green; a deutan sees it almost as the
  // home shirt, and takes the black one.
  EXPECT_EQ(Json({{"vision", "normal"},
                  {"threshold", 48},
                  {"home", 7},
                  {"away", 6},
                  {"kits",
                   {{{"team", 6},
                     {"name", kit::team_name(6)},
                     {"distance", distance(6, 7, table::Vision::kNormal)},
                     {"clash", false}},
                    {{"team", 42},
                     {"name", kit::team_name(42)},
                     {"distance", distance(42, 7, table::Vision::kNormal)},
                     {"clash", false}}}},
                  {"choice", 6}}),
            match("home=7&away=6"));
  // The parameters come in another order and the away side is named by its second kit. Both kits
  // must still be offered, first kit first, while "away" repeats the number that was asked for.
  const Json deutan = match("away=42&vision=deutan&home=7");
  EXPECT_EQ(42, deutan["away"]);
  EXPECT_EQ("deutan", deutan["vision"]);
  ASSERT_EQ(2u, deutan["kits"].size());
  EXPECT_EQ(6, deutan["kits"][0]["team"]);
  // For a deutan the red kit is marked as a clash and the black is not, so the choice moves from 6
  // to 42 although the shirts are the same as in the request before.
  EXPECT_EQ(true, deutan["kits"][0]["clash"]);
  EXPECT_EQ(distance(6, 7, table::Vision::kDeutan), deutan["kits"][0]["distance"]);
  EXPECT_EQ(false, deutan["kits"][1]["clash"]);
  EXPECT_EQ(42, deutan["choice"]);
  // Team 88 has no second kit, so the list has one entry and it is the choice. Its shirt is still
  // a random word, which is why neither distance nor clash is checked.
  const Json referee = match("home=7&away=88");
  ASSERT_EQ(1u, referee["kits"].size());
  EXPECT_EQ(88, referee["choice"]);
}

TEST_F(Studio, BadParametersOfTheStateAndTheMatchAreRefusedWithWhatIsWrong) {
  using table::Code;
  // The error column holds the beginning of the message, so a longer list or a hint may follow it.
  // The cases also fix how a query is read: "%39%30" is decoded to 90 before the range check, an
  // empty value counts as missing, names of visions are case-sensitive, and hexadecimal is not a
  // number.
  const struct {
    const char* target;
    const char* error;
    Code code;
  } cases[] = {
      {"/api/state?vision=deuteranopia", "vision deuteranopia is not one of normal, deutan, protan",
       Code::kUnknownVision},
      {"/api/state?since=1&vision=Deutan", "vision Deutan is not one of", Code::kUnknownVision},
      {"/api/match?away=2", "the query has no home (home=1..89)", Code::kMissingField},
      {"/api/match?home=1", "the query has no away (away=1..89)", Code::kMissingField},
      {"/api/match?home=0&away=2", "home 0 is out of 1..89", Code::kUnknownTeam},
      {"/api/match?home=1&away=90", "away 90 is out of 1..89", Code::kUnknownTeam},
      {"/api/match?home=0x1&away=2", "home 0x1 is not a decimal number", Code::kNotDecimal},
      {"/api/match?home=1&away=2&vision=x", "vision x is not one of", Code::kUnknownVision},
      {"/api/base?team=", "the query has no team (team=1..89)", Code::kMissingField},
      {"/api/base?team=%39%30", "team 90 is out of 1..89", Code::kUnknownTeam},
      {"/api/state?vision=deut%61", "vision deuta is not one of", Code::kUnknownVision},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const studio::Response response = handler->handle(request("GET", c.target));
    EXPECT_EQ(400, response.status);
    const Json body = Json::parse(response.body);
    EXPECT_EQ(0u, body["error"].get<std::string>().find(c.error)) << response.body;
    EXPECT_EQ(table::code_name(c.code), body["code"]) << response.body;
  }
}

TEST_F(Studio, EditsAreStepsOfOneHistoryAndADragIsOneStep) {
  const uint16_t original = word(6, 6);
  ASSERT_EQ(200, post("/api/edit", edit(6, "shirt1", 31, 0, 0)).status);
  EXPECT_EQ(kit::encode_word({31, 0, 0}), word(6, 6));
  // A drag: many edits of one gesture, one step.
  for (int red = 0; red < 20; ++red) {
    // All twenty edits carry the same gesture key, which makes the session fold them into one
    // step. The last of them leaves the colour at 19, 1, 2.
    Json drag = edit(6, "shirt1", red, 1, 2);
    drag["coalesce"] = "drag-7";
    ASSERT_EQ(200, post("/api/edit", drag).status);
  }
  // One undo must go back past the whole gesture to 31, 0, 0, not to the drag's previous position
  // at 18, 1, 2. The answer names just the team that changed.
  const Json answer = Json::parse(post("/api/undo", Json::object()).body);
  EXPECT_EQ(kit::encode_word({31, 0, 0}), word(6, 6)) << "the whole drag undone at once";
  ASSERT_EQ(1u, answer["teams"].size());
  EXPECT_EQ(6, answer["teams"][0]["team"]);
  post("/api/undo", Json::object());
  EXPECT_EQ(original, word(6, 6));
  EXPECT_FALSE(session->can_undo());
  // The two steps are put back in order, the first edit and then the drag, which returns as its
  // final colour and not as its first one.
  post("/api/redo", Json::object());
  post("/api/redo", Json::object());
  EXPECT_EQ(kit::encode_word({19, 1, 2}), word(6, 6));
  // This third redo has nothing left to redo. It must still answer normally with the current
  // state, where team 6 differs from the file.
  EXPECT_EQ(Json::array({6}), Json::parse(post("/api/redo", Json::object()).body)["unsaved"]);
}

TEST_F(Studio, BadEditsAreRefusedWithTheirPlace) {
  // The messages are beginnings, compared at position 0. The team given as 1.0 is refused although
  // its value is whole: written as a fraction it reaches the handler as a floating-point number,
  // and those are not taken for team numbers.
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
  // Five thousand nested arrays must be turned down by the depth limit before a recursive reader
  // goes down into them.
  const studio::Response deep = handler->handle(
      request("POST", "/api/edit", std::string(5000, '[') + std::string(5000, ']')));
  EXPECT_EQ(400, deep.status);
  EXPECT_NE(std::string::npos, deep.body.find("nesting too deep"));
  const studio::Response syntax =
      handler->handle(request("POST", "/api/edit", "{\n \"edits\": [,]}"));
  // Line and column count from 1. On the second line the space is column 1, the name with its
  // quotes fills 2 to 8, then come colon, space and bracket, and the stray comma stands at 12.
  EXPECT_EQ("request body:2:12", Json::parse(syntax.body)["place"]) << syntax.body;
  EXPECT_FALSE(session->can_undo());
}

TEST_F(Studio, CopySwapAndImportAreOneStepEach) {
  const uint16_t italy_shirt = word(1, 6), spain_shirt = word(6, 6);
  // The part "uniform" includes the shirts, so slot 6 must change; the swap below names no part
  // and must move the shirt as well.
  post("/api/copy", {{"from", 1}, {"to", 6}, {"part", "uniform"}});
  EXPECT_EQ(italy_shirt, word(6, 6));
  // Copying nine slots is a single step, so one undo is enough to get the old shirt back. The
  // later checks rely on the copy and the swap both being undone.
  post("/api/undo", Json::object());
  EXPECT_EQ(spain_shirt, word(6, 6));
  post("/api/swap", {{"a", 6}, {"b", 42}});
  EXPECT_EQ(spain_shirt, word(42, 6));
  post("/api/undo", Json::object());

  const std::string pack = table::write_pack({{3, 0, kit::encode_word({1, 2, 3})}});
  // Without "apply" an import is a preview: it lists what would change, with the new colour split
  // into channels, and leaves the table alone.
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
  // The fault is the 1 in the array, at column 26 of the pack's single line. The place is built
  // from the name the page gave, so a user sees their own file's name rather than that of the
  // request.
  EXPECT_EQ("bad.json:1:26", Json::parse(bad.body)["place"]);
  // A name that holds a NUL is said whole, not cut at it.
  const std::string nul_name("a\0b", 3);
  const Json named = Json::parse(
      post("/api/import", {{"pack", "{\"version\": 1, \"teams\": [1]}"}, {"name", nul_name}}).body);
  EXPECT_EQ(0u, named["error"].get<std::string>().find(nul_name + ":1:26: ")) << named;

  const studio::Response unsaved = handler->handle(request("GET", "/api/export?only=unsaved"));
  EXPECT_EQ("attachment; filename=\"tizal.1.unsaved.json\"; filename*=UTF-8''tizal.1.unsaved.json",
            unsaved.header("content-disposition"));
  const auto words = table::read_pack(unsaved.body, "unsaved");
  // Exactly one word is exported: the copy and the swap were undone, so the import's word for team
  // 3 is all that still differs from the file.
  ASSERT_EQ(1u, words.size());
  EXPECT_EQ(3, words[0].team);
}

// Another program's save, straight into the file's bytes: a word of `team`, or its game bytes.
void other_program_sets(fakes::MemoryFileSystem& files, int team, int slot, uint16_t word) {
  kit::TeamTable table{};
  ASSERT_EQ(1, kit::LoadFile2(files, "tizal.1", table));
  kit::set_slot_word(table, team, slot, word);
  kit::TeamTable base = table;
  base.fill(0);  // every word "changed": the whole table goes in
  ASSERT_TRUE(kit::guardaarchivo(files, "tizal.1", table, base).ok());
}

// A change's answer is written as text: it must be the document json_reply would give, members
// in order, whatever it carries (news from the disk, a save's own members, several teams).
TEST_F(Studio, AChangesAnswerIsTheCompactDocumentOfItsMembers) {
  // EXPECT is used inside because an ASSERT cannot stand in a lambda that returns a value.
  const auto answer = [&](const char* path, const Json& body) {
    const studio::Response response = post(path, body);
    EXPECT_EQ(200, response.status) << response.body;
    const Json parsed = Json::parse(response.body);
    // Parsing and dumping again gives the library's compact form with the keys in alphabetical
    // order. The text must match it byte for byte, so a new member written by hand has to be put
    // at its alphabetical place, without spaces.
    EXPECT_EQ(parsed.dump(), response.body);
    return parsed;
  };
  Json edited = answer("/api/edit", edit(42, "shirt1", 31, 0, 0));
  EXPECT_EQ("España 2", edited["teams"][0]["name"]);
  EXPECT_EQ(kit::encode_word({31, 0, 0}), edited["teams"][0]["words"][6]);
  EXPECT_EQ(Json::array({42}), edited["unsaved"]);
  EXPECT_EQ(true, edited["undo"]);
  EXPECT_EQ(false, edited["redo"]);
  // The disk member must be absent as long as the file has not changed; the page may take its
  // presence as news.
  EXPECT_FALSE(edited.contains("disk"));
  EXPECT_EQ(true, answer("/api/undo", Json::object())["redo"]);
  other_program_sets(files, 30, 0, 0x1234);
  // A swap touches two teams and so lists both, and the same answer reports the other program's
  // word in team 30, although the request had nothing to do with that team.
  const Json with_news = answer("/api/swap", {{"a", 6}, {"b", 42}});
  EXPECT_EQ(2u, with_news["teams"].size());
  EXPECT_EQ(30, with_news["disk"]["changes"][0]["team"]);
  const Json saved = answer("/api/save", Json::object());
  EXPECT_EQ(true, saved["saved"]);
  EXPECT_TRUE(saved.contains("brought_in"));
  EXPECT_TRUE(saved.contains("version"));
}

// Loads the file anew at each call, so it sees what is on disk and not the session's copy. EXPECT
// is used because the function returns a value; if the load fails, the word comes from a table of
// zeros.
uint16_t file_word(fakes::MemoryFileSystem& files, int team, int slot) {
  kit::TeamTable table{};
  EXPECT_EQ(1, kit::LoadFile2(files, "tizal.1", table));
  return kit::slot_word(table, team, slot);
}

TEST_F(Studio, ASaveMergesWithAnotherProgramsSaveAndAsksOnlyAboutWordsBothChanged) {
  post("/api/edit", edit(2, "pants1", 5, 6, 7));
  ASSERT_EQ(200, post("/api/save", Json::object()).status);
  kit::TeamTable on_disk{};
  ASSERT_EQ(1, kit::LoadFile2(files, "tizal.1", on_disk));
  EXPECT_EQ(session->working(), on_disk);
  EXPECT_TRUE(session->unsaved_teams().empty());

  // Another program saves team 30 and the game's bytes of team 1; the page changes team 4. The
  // save keeps both and says what it brought in.
  other_program_sets(files, 30, 0, 0x1234);
  // A team has 15 slots of two bytes each, 30 bytes in all, so this offset lands on the first byte
  // after the colour words of the block's first team, which the save must not disturb.
  const size_t game_bytes = kit::kBlocks[0].file_offset + 30;
  // The exclusive or with a nonzero value changes the byte whatever it held, so a save that wrote
  // an old copy of the whole file back would be noticed.
  files.files["tizal.1"][game_bytes] ^= 0x5A;
  const uint8_t their_game_byte = files.files["tizal.1"][game_bytes];
  post("/api/edit", edit(4, "hair", 1, 1, 1));
  const studio::Response merged = post("/api/save", Json::object());
  ASSERT_EQ(200, merged.status) << merged.body;
  const Json brought = Json::parse(merged.body)["brought_in"];
  // One entry, not two: the other program's word is reported, while the changed game byte is kept
  // in the file without being listed.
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
  // The word 0x0101 is 257 in decimal, and pure red at level 31 encodes to 31, red being in the
  // lowest bits. Both sides are given as raw words, for the page to show and the user to choose
  // from.
  EXPECT_EQ(Json::parse(R"([{"team": 5, "name": "Grecia 1", "slot": "shirt1", "file": 257,
                             "studio": 31}])"),
            Json::parse(asked.body)["conflicts"]);
  // The whole file is compared, because a refused save must not write the words without a conflict
  // either.
  EXPECT_EQ(before, files.files["tizal.1"]);
  const studio::Response kept_file =
      post("/api/save", {{"keep", {{{"team", 5}, {"slot", "shirt1"}, {"keep", "file"}}}}});
  ASSERT_EQ(200, kept_file.status) << kept_file.body;
  EXPECT_EQ(0x0101, file_word(files, 5, 6));
  // Keeping the file's side also changes the working table; otherwise the studio's colour would
  // still stand there as unsaved and the next save would ask again.
  EXPECT_EQ(0x0101, word(5, 6));

  // Overwrite keeps the studio's colour at each conflict, and still no other word.
  other_program_sets(files, 5, 6, 0x0202);
  // Team 40 was changed by the other program alone, so it is no conflict. Overwriting must not put
  // the session's older word over it.
  other_program_sets(files, 40, 1, 0x0303);
  post("/api/edit", edit(5, "shirt1", 0, 31, 0));
  ASSERT_EQ(200, post("/api/save", {{"overwrite", true}}).status);
  EXPECT_EQ(kit::encode_word({0, 31, 0}), file_word(files, 5, 6));
  EXPECT_EQ(0x0303, file_word(files, 40, 1));
  EXPECT_EQ(their_game_byte, files.files["tizal.1"][game_bytes]);

  // Reload brings in what was saved elsewhere and keeps the studio's own unsaved words.
  post("/api/edit", edit(7, "socks1", 2, 2, 2));
  other_program_sets(files, 8, 0, 0x0404);
  // This is the slot the page has just edited, so both sides differ. A reload does not ask as a
  // save does: the studio's word stays and team 7 is still listed as unsaved, while team 8 simply
  // takes the file's word.
  other_program_sets(files, 7, 12, 0x0505);
  post("/api/reload", Json::object());
  EXPECT_EQ(0x0404, word(8, 0));
  EXPECT_EQ(kit::encode_word({2, 2, 2}), word(7, 12));
  EXPECT_EQ(std::vector<int>{7}, session->unsaved_teams());
  // The reload is a step in the history, so one undo takes back the word that it brought into team
  // 8.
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
  // The version is the one from before the other program's save. News from the disk must come even
  // to a page whose version is up to date, so the short answer cannot be decided on the version
  // alone.
  const std::string since = "/api/state?since=" + first["version"].dump();
  const Json news = Json::parse(handler->handle(request("GET", since)).body)["disk"];
  ASSERT_EQ(1u, news["changes"].size()) << news;
  EXPECT_EQ(30, news["changes"][0]["team"]);
  EXPECT_EQ(0x1234, news["changes"][0]["after"]);

  // Another file under the name (a copy renamed over it, a link swapped): a conflict, never a
  // write into it; reload takes the new file on.
  post("/api/edit", edit(3, "hair", 3, 3, 3));
  const fakes::Bytes other = test_files::random_bytes(kit::kMinimumGameFileLength, 99);
  // Unlike the helper that saves into the same file, this puts a different file under the name.
  // The poll must report it as replaced and not as a long list of changed words.
  files.swap_in("tizal.1", other);
  EXPECT_TRUE(Json::parse(handler->handle(request("GET", since)).body)["disk"]["replaced"]);
  const studio::Response refused = post("/api/save", Json::object());
  EXPECT_EQ(409, refused.status);
  EXPECT_TRUE(Json::parse(refused.body)["replaced"]);
  EXPECT_NE(std::string::npos, refused.body.find("tizal.1 was replaced by another file"));
  EXPECT_EQ(other, files.files["tizal.1"]);
  // After the reload the new file is the base, and the edit made before the swap is still there as
  // unsaved; the save that was refused now goes through and writes it.
  post("/api/reload", Json::object());
  ASSERT_EQ(200, post("/api/save", Json::object()).status);
  EXPECT_EQ(kit::encode_word({3, 3, 3}), file_word(files, 3, 0));
}

TEST_F(Studio, AStudioKilledAtAnyStepOfASaveLeavesTheFileOldOrNewForTheNextProgram) {
  const fakes::Bytes original = files.files["tizal.1"];
  // A save of the whole table, every team changed.
  Json edits = Json::array();
  for (int team = 1; team <= kit::kTeamCount; ++team)
    edits.push_back({{"team", team}, {"slot", "shirt2"}, {"red", 9}, {"green", 9}, {"blue", 9}});
  // The steps are counted over a complete edit and save by the fixture's own session. That number
  // sets how many points of interruption the loop below has to try.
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
    // The new session is given the saved working table as one edit, so that its save, if it got
    // through, would leave exactly the bytes in `saved`; the comparison below rests on that.
    killed.edit(table::all_words(session->working()), "");
    // The kill point is an absolute count of steps, so those already used to open the session are
    // added. Without them the first rounds would aim at steps that have passed.
    disk.kill_at = disk.steps + kill_at;
    EXPECT_THROW(killed.save(false), fakes::Killed);
    disk.kill_at = 0;
    // Opening the file again is part of the test: old or new is promised to the next program that
    // opens it, so the bytes are compared after this line. The journal must be gone by then too.
    const studio::Session next(disk, "tizal.1", false);
    EXPECT_TRUE(disk.files["tizal.1"] == original || disk.files["tizal.1"] == saved);
    EXPECT_EQ(0u, disk.files.count("tizal.1-journal"));
  }
}

// The marks are kept up to date team by team: after any run of changes they are what the whole
// table says.
TEST_F(Studio, TheMarksAreWhatTheWholeTableSaysAfterAnyRunOfChanges) {
  // A fixed seed makes the run repeat, so a step number in a failure message leads to the same
  // state again.
  std::mt19937 random(5);
  for (int step = 0; step < 400; ++step) {
    const int team = 1 + int(random() % kit::kTeamCount);
    // Half of the draws, 4 to 7, are edits; undo, redo and swap get one in eight each. Undo and
    // redo may come with nothing to do and must then leave the marks right as well.
    switch (random() % 8) {
      case 0:
        session->undo();
        break;
      case 1:
        session->redo();
        break;
      case 2:
        session->swap(team, 1 + int(random() % kit::kTeamCount), table::Part::kAll);
        break;
      case 3:
        // Most draws of this case do nothing: a save happens only if it falls on step 3, 53, 103
        // and so on up to 353, at most eight times. Saving more often would keep the list of
        // unsaved teams short and test it less.
        if (step % 50 == 3) session->save(true);
        break;
      default: {
        // Shirts and pants alike now and then, so that clashes come and go; bit 15 too.
        const int slot = int(random() % 3) == 0 ? kit::kPants1 : kit::kShirt1;
        // The constant sets 8 in each of the three five-bit channels, so the factor 0 to 3 gives
        // black or one of three greys, at 8, 16 or 24. With four colours to draw from, equal
        // shirts and pants are frequent. About one word in nine also gets bit 15.
        session->edit({{team, slot, uint16_t(random() % 4 * 0x2108 | (random() % 9 == 0) << 15)}},
                      "");
      }
    }
    const studio::View view = session->view();
    kit::TeamTable base{};
    // Nobody else writes the file in this test, so what is on disk is what the session last read
    // or saved, and can serve as the base for the expected list.
    ASSERT_EQ(1, kit::LoadFile2(files, "tizal.1", base));
    std::vector<int> unsaved;
    // Comparing with the last entry is enough to avoid duplicates as long as the changes come
    // grouped by team.
    for (const table::Change& c : table::changes_between(base, view.working))
      if (unsaved.empty() || unsaved.back() != c.team) unsaved.push_back(c.team);
    std::set<int> clashing;
    for (const table::Finding& f :
         table::check_table(view.working, table::kDefaultClashThreshold)) {
      clashing.insert(f.team);
      // A finding about a single team has 0 as its other team, which is no team number and must
      // not get into the set.
      if (f.other_team) clashing.insert(f.other_team);
    }
    // These are ASSERTs so that the first step that goes wrong ends the test; later steps would
    // repeat the same difference.
    ASSERT_EQ(unsaved, view.unsaved) << "step " << step;
    ASSERT_EQ(std::vector<int>(clashing.begin(), clashing.end()), view.clashes) << "step " << step;
    // The findings themselves, kept one team or pair at a time, in the order of the whole rule.
    const std::vector<table::Finding> expected =
        table::check_table(view.working, table::kDefaultClashThreshold);
    // The lengths are checked first, because the loop below reads both lists by one index.
    ASSERT_EQ(expected.size(), view.findings.size()) << "step " << step;
    for (size_t i = 0; i < expected.size(); ++i) {
      const table::Finding &a = expected[i], &b = view.findings[i];
      ASSERT_TRUE(a.kind == b.kind && a.team == b.team && a.other_team == b.other_team &&
                  a.slot == b.slot && a.word == b.word && a.distance == b.distance)
          << "step " << step << ", finding " << i;
    }
  }
}

TEST_F(Studio, AClosedStudioChangesNothingAndKeepsItsUnsavedPack) {
  post("/api/edit", edit(7, "socks2", 1, 2, 3));
  handler->close();
  // The refused edit aims at the same slot with another colour, so if it got through after the
  // close, the pack below would show 9, 9, 9.
  EXPECT_EQ(503, post("/api/edit", edit(7, "socks2", 9, 9, 9)).status);
  // The pack must still be available after closing, since that is when the unsaved changes have to
  // be written out.
  const auto words = table::read_pack(handler->unsaved_pack(), "unsaved");
  ASSERT_EQ(1u, words.size());
  EXPECT_EQ(kit::encode_word({1, 2, 3}), words[0].word);
}

TEST_F(Studio, AKilledStudiosChangesAreOfferedToEveryPageUntilOneBringsThemBack) {
  const std::vector<table::SlotWord> left = {{5, 0, kit::encode_word({1, 2, 3})},
                                             {9, 0, kit::encode_word({4, 5, 6})}};
  // The content does not matter, because the words are handed to the session directly; the file
  // has to exist so that bringing them back has something to remove.
  files.files["tizal.1.unsaved.json"] = {'{', '}'};
  session->offer({"tizal.1.unsaved.json", left});
  const Json offer = Json::parse(handler->handle(request("GET", "/api/state")).body)["offer"];
  EXPECT_EQ("tizal.1.unsaved.json", offer["file"]);
  EXPECT_EQ(2u, offer["teams"].size());
  // This page made one of the two changes meanwhile: only the other is offered, and brought.
  post("/api/edit", edit(5, "hair", 1, 2, 3));
  const Json now = Json::parse(handler->handle(request("GET", "/api/state")).body)["offer"];
  // The page's edit gave team 5 the very word on offer, so there is nothing left to bring back for
  // it. The offer is worked out against the working table at each request, not fixed when it was
  // made.
  EXPECT_EQ(Json::array({{{"team", 9}, {"name", kit::team_name(9)}}}), now["teams"]);
  const uint64_t version = session->version();
  files.read_only_folder = true;  // the pack cannot be removed: the answer says so
  const studio::Response brought = post("/api/bring-back", Json::object());
  // A pack that cannot be removed is a note and not a failure: the colours have been brought back,
  // and an error status would suggest that they were not.
  ASSERT_EQ(200, brought.status) << brought.body;
  EXPECT_NE(std::string::npos, Json::parse(brought.body)["note"].get<std::string>().find(
                                   "tizal.1.unsaved.json could not be removed"));
  EXPECT_EQ(kit::encode_word({4, 5, 6}), word(9, 0));
  EXPECT_LT(version, session->version()) << "every page hears the offer is gone";
  EXPECT_FALSE(Json::parse(handler->handle(request("GET", "/api/state")).body).contains("offer"));
  // The offer is used up although its file is still there, so a second page that clicks later gets
  // a conflict and does not apply the words twice.
  EXPECT_EQ(409, post("/api/bring-back", Json::object()).status);
  post("/api/undo", Json::object());
  EXPECT_NE(kit::encode_word({4, 5, 6}), word(9, 0)) << "one step";
  // Team 5 was edited by hand before, as a step of its own, so undoing the bring-back must leave
  // it alone.
  EXPECT_EQ(kit::encode_word({1, 2, 3}), word(5, 0));
}

TEST_F(Studio, TheRecoveryPackTakesAFreeNameAndSaysWhenItCannotBeWritten) {
  files.files["tizal.1.unsaved.json"] = {'k', 'e', 'p', 't'};
  // The first name is taken, so the number 2 goes in before the extension; the call after it finds
  // that taken as well and moves on to 3.
  EXPECT_EQ("tizal.1.unsaved.2.json", studio::write_recovery_pack(files, "tizal.1", "pack"));
  EXPECT_EQ("tizal.1.unsaved.3.json", studio::write_recovery_pack(files, "tizal.1", "pack"));
  EXPECT_EQ(4u, files.files["tizal.1.unsaved.json"].size());  // never replaced
  // From here on the memory file system refuses to write, like a full disk. The failure must name
  // the file that was being tried, which is number 4, and give the system's reason.
  files.writes_left = 0;
  try {
    studio::write_recovery_pack(files, "tizal.1", "pack");
    ADD_FAILURE() << "a full disk went unnoticed";
  } catch (const table::Failure& failure) {
    EXPECT_EQ("tizal.1.unsaved.4.json", failure.place());
    EXPECT_NE(std::string::npos, failure.reason().find("No space left on device"));
  }
}

// Each kind of refusal, with its code and the values the page words it with. A refused request
// changes nothing.
TEST_F(Studio, EachKindOfRefusalCarriesItsCodeAndTheValuesItSpeaksOf) {
  using table::Code;
  // Starts from a good edit of team 6 and replaces one field. Because the rest is valid, the
  // refusal can name the team and the slot along with the bad value, as several cases expect.
  auto edit_with = [&](const char* key, Json value) {
    Json body = edit(6, "shirt1", 1, 2, 3);
    body["edits"][0][key] = std::move(value);
    return request("POST", "/api/edit", body.dump());
  };
  // Takes a std::function and returns the spoilt request, unlike the first test's table: here the
  // cases hold finished requests, so routes other than the edit can stand beside them.
  auto spoilt = [&](std::function<void(studio::Request&)> spoil) {
    studio::Request r = request("POST", "/api/edit", edit(1, "hair", 1, 2, 3).dump());
    spoil(r);
    return r;
  };
  // The red of 40 is the sole fault in this pack. Its expected column is found by searching for
  // "40", so that digit pair must not appear earlier in the text.
  const std::string pack =
      R"({"version": 1, "teams": [{"team": 6, "slots": {"shirt1": [40, 0, 0]}}]})";
  // Values lists what the answer must at least carry; an empty place means that there must be
  // none. Bytes count from 0 and columns from 1: in the case that is not UTF-8, ten bytes come
  // before the bad one, so it is byte 11 less nothing skipped, index 11, and column 12.
  const struct {
    const char* what;
    studio::Request request;
    int status;
    Code code;
    Json values;
    std::string place;
  } cases[] = {
      {"no host", spoilt([](studio::Request& r) { r.headers.erase("host"); }), 400, Code::kBadHost,
       Json::object(), ""},
      {"another host",
       spoilt([](studio::Request& r) { r.headers["host"] = "evil.example:8123"; }),
       403,
       Code::kWrongHost,
       {{"port", 8123}},
       ""},
      {"a target that is no path", spoilt([](studio::Request& r) { r.target = "*"; }), 400,
       Code::kBadTarget, Json::object(), ""},
      {"no cookie", spoilt([](studio::Request& r) { r.headers.erase("cookie"); }), 403,
       Code::kSignedOut, Json::object(), ""},
      {"no such page",
       request("GET", "/nowhere"),
       404,
       Code::kNoSuchPage,
       {{"path", "/nowhere"}},
       ""},
      {"a wrong method",
       request("GET", "/api/undo"),
       405,
       Code::kWrongMethod,
       {{"method", "GET"}, {"path", "/api/undo"}},
       ""},
      {"a form", spoilt([](studio::Request& r) { r.headers["content-type"] = "text/plain"; }), 415,
       Code::kWrongContentType, Json::object(), ""},
      {"another site",
       spoilt([](studio::Request& r) { r.headers["origin"] = "http://evil.example"; }), 403,
       Code::kWrongOrigin, Json::object(), ""},
      {"a body too large",
       spoilt([](studio::Request& r) { r.body.resize((1 << 20) + 1, ' '); }),
       413,
       Code::kBodyTooLarge,
       {{"max", 1 << 20}},
       ""},
      {"not UTF-8",
       spoilt([](studio::Request& r) { r.body = "{\"edits\": \"\xff\"}"; }),
       400,
       Code::kNotUtf8,
       {{"byte", 11}},
       "request body:1:12"},
      {"malformed JSON",
       spoilt([](studio::Request& r) { r.body = "{\n \"edits\": [,]}"; }),
       400,
       Code::kMalformedJson,
       {{"found", "','"}},
       "request body:2:12"},
      {"JSON cut short", spoilt([](studio::Request& r) { r.body = "{\"edits\": ["; }), 400,
       Code::kJsonEndsEarly, Json::object(), "request body:1:12"},
      {"a number too large", spoilt([](studio::Request& r) { r.body = "{\"edits\": 1e999}"; }), 400,
       Code::kNumberTooLarge, Json::object(), "request body"},
      {"nesting too deep",
       spoilt([](studio::Request& r) { r.body = std::string(100, '['); }),
       400,
       Code::kTooDeep,
       {{"max", studio::kMaxBodyDepth}},
       "request body"},
      {"a key twice",
       spoilt([](studio::Request& r) { r.body = R"({"edits": [], "edits": []})"; }),
       400,
       Code::kGivenTwice,
       {{"field", "edits"}},
       "request body"},
      {"a NUL byte in the body",
       spoilt([](studio::Request& r) { r.body += std::string(1, '\0'); }),
       400,
       Code::kNulByte,
       {{"byte", int64_t(edit(1, "hair", 1, 2, 3).dump().size())}},
       "request body:1:" + std::to_string(edit(1, "hair", 1, 2, 3).dump().size() + 1)},
      {"a gesture's key longer than a page's",
       [&] {
         Json body = edit(6, "shirt1", 1, 2, 3);
         // One character over the limit, in an otherwise good edit. The lambda is called on the
         // spot because building this body takes several statements.
         body["coalesce"] = std::string(studio::kMaxCoalesceKey + 1, 'k');
         return request("POST", "/api/edit", body.dump());
       }(),
       400,
       Code::kCoalesceTooLong,
       {{"max", int64_t(studio::kMaxCoalesceKey)}},
       "request body"},
      {"an optional field of the wrong kind",
       request("POST", "/api/save", R"({"overwrite": "yes"})"),
       400,
       Code::kWrongType,
       {{"field", "overwrite"}, {"expected", "boolean"}, {"value", "\"yes\""}},
       "request body"},
      {"an import's apply that is no boolean",
       request("POST", "/api/import", R"({"pack": "{}", "apply": "yes"})"),
       400,
       Code::kWrongType,
       {{"field", "apply"}, {"expected", "boolean"}},
       "request body"},
      {"a part that is no text",
       request("POST", "/api/swap", R"({"a": 6, "b": 42, "part": 1})"),
       400,
       Code::kWrongType,
       {{"field", "part"}, {"expected", "string"}, {"value", "1"}},
       "request body"},
      {"a key twice among many, in an inner object",
       spoilt([](studio::Request& r) {
         r.body = R"({"edits": [{)";
         // Writes the keys k0 to k39 and then k3 once more, so the repeat is far from its first
         // use and inside an inner object; a check of neighbours or of the outermost keys would
         // miss it.
         for (int i = 0; i < 40; ++i) r.body += "\"k" + std::to_string(i) + "\": 0, ";
         r.body += R"("k3": 1}]})";
       }),
       400,
       Code::kGivenTwice,
       {{"field", "k3"}},
       "request body"},
      {"a body that is no object", spoilt([](studio::Request& r) { r.body = "[]"; }), 400,
       Code::kBodyNotObject, Json::object(), "request body"},
      {"edits that are no array",
       request("POST", "/api/edit", R"({"edits": 7})"),
       400,
       Code::kWrongType,
       {{"field", "edits"}, {"expected", "array"}},
       "request body"},
      {"a colour without green",
       request("POST", "/api/edit", R"({"edits": [{"team": 6, "slot": "shirt1", "red": 1}]})"),
       400,
       Code::kMissingField,
       {{"field", "edits[0].green"}, {"team", 6}, {"slot", "shirt1"}, {"channel", "green"}},
       "edits[0]"},
      {"a team that is no whole number",
       edit_with("team", 1.5),
       400,
       Code::kWrongType,
       {{"field", "edits[0].team"}, {"expected", "whole_number"}, {"value", "1.5"}},
       "edits[0]"},
      {"no such team",
       edit_with("team", 90),
       400,
       Code::kUnknownTeam,
       {{"value", 90}, {"min", 1}, {"max", 89}, {"field", "edits[0].team"}},
       "edits[0]"},
      {"a slot that is no name",
       edit_with("slot", 3),
       400,
       Code::kWrongType,
       {{"field", "edits[0].slot"}, {"expected", "slot_name"}, {"team", 6}},
       "edits[0]"},
      {"no such slot",
       edit_with("slot", "shirt4"),
       400,
       Code::kUnknownSlot,
       {{"slot", "shirt4"}, {"team", 6}, {"field", "edits[0].slot"}},
       "edits[0]"},
      {"red out of range",
       edit_with("red", 40),
       400,
       Code::kOutOfRange,
       {{"team", 6},
        {"slot", "shirt1"},
        {"channel", "red"},
        {"value", 40},
        {"min", 0},
        {"max", 31}},
       "edits[0]"},
      {"blue past 64 bits",
       edit_with("blue", Json::parse("18446744073709551615")),
       400,
       Code::kOutOfRange,
       {{"channel", "blue"}, {"value", "18446744073709551615"}, {"max", 63}},
       "edits[0]"},
      {"no such part",
       request("POST", "/api/copy", R"({"from": 1, "to": 2, "part": "legs"})"),
       400,
       Code::kUnknownPart,
       {{"part", "legs"}},
       "request body"},
      {"no such team to copy from",
       request("POST", "/api/copy", R"({"from": 0, "to": 2})"),
       400,
       Code::kUnknownTeam,
       {{"value", 0}, {"field", "from"}},
       "request body"},
      {"choices that are no array",
       request("POST", "/api/save", R"({"keep": 1})"),
       400,
       Code::kWrongType,
       {{"field", "keep"}, {"expected", "array"}},
       "request body"},
      {"a choice of neither side",
       request("POST", "/api/save", R"({"keep": [{"team": 5, "slot": "shirt1", "keep": "mine"}]})"),
       400,
       Code::kBadKeep,
       {{"field", "keep[0].keep"}, {"team", 5}, {"slot", "shirt1"}},
       "keep[0]"},
      {"a pack that is no text",
       request("POST", "/api/import", R"({"pack": 1})"),
       400,
       Code::kWrongType,
       {{"field", "pack"}, {"expected", "string"}},
       "request body"},
      {"a pack's fault",
       request("POST", "/api/import", Json({{"pack", pack}, {"name", "pack_bad.json"}}).dump()),
       400,
       Code::kOutOfRange,
       {{"team", 6}, {"slot", "shirt1"}, {"channel", "red"}, {"value", 40}, {"max", 31}},
       "pack_bad.json:1:" + std::to_string(pack.find("40") + 1)},
      {"nothing to bring back", request("POST", "/api/bring-back", "{}"), 409,
       Code::kNothingToBringBack, Json::object(), ""},
  };
  // All requests in the table were built before this point and none has been handled yet, so this
  // is the state that they must leave untouched.
  const kit::TeamTable before = session->working();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(refused_as(handler->handle(c.request), c.status, c.code, c.values, c.place));
  }
  EXPECT_EQ(before, session->working());
  EXPECT_FALSE(session->can_undo());
  // The transport's own refusals, and a studio that is stopping.
  EXPECT_TRUE(refused_as(studio::refusal(431, "the header section is over 16384 bytes"), 431,
                         Code::kHttp, {{"status", 431}}));
  // Closing comes last, because a closed handler answers 503 and the cases above would no longer
  // reach their own refusals.
  handler->close();
  EXPECT_TRUE(refused_as(post("/api/edit", edit(1, "hair", 1, 2, 3)), 503, Code::kStopping, {}));
}

TEST_F(Studio, TheFileFaultsOfASaveOrReloadAndTheTemplatesNoteCarryTheirCodes) {
  using table::Code;
  // This one unsaved edit lasts through all the faults that follow. It gives each save something
  // to write, and the check after the last fault shows that none of them lost it.
  post("/api/edit", edit(5, "shirt1", 31, 0, 0));
  files.lock_held.insert("tizal.1");
  EXPECT_TRUE(refused_as(post("/api/save", Json::object()), 500, Code::kLocked,
                         {{"file", "tizal.1"}, {"access", "write"}, {"seconds", 5}}, "tizal.1"));
  // The lock must go before the other program's save below, which writes the same file; that save
  // then changes the very word edited above and so makes a conflict.
  files.lock_held.clear();
  other_program_sets(files, 5, 6, 0x0101);
  EXPECT_TRUE(refused_as(post("/api/save", Json::object()), 409, Code::kSaveConflict,
                         {{"file", "tizal.1"}, {"count", 1}}));
  // The replaced file is reported ahead of any conflict in its words, for its content is not a
  // later state of the file that the session knew.
  files.swap_in("tizal.1", test_files::random_bytes(kit::kMinimumGameFileLength, 9));
  EXPECT_TRUE(refused_as(post("/api/save", Json::object()), 409, Code::kFileReplaced,
                         {{"file", "tizal.1"}}));
  // One hundred bytes are too few for a game file, so the reload has nothing to take over and must
  // leave the session as it was.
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
    // The file stays once it has been put there, so the missing case has to come first in the
    // list.
    if (c.exists) files.files["mitad.bmp"] = {'x'};
    // The template is loaded when a handler is made, so each case needs a new one; it shares the
    // fixture's session. The note does not stop the handler from serving.
    studio::Handler with(*session, studio::load_picture(files, "tizal.1", ""), kToken,
                         studio::page_assets(), kSecret);
    with.set_port(kPort);
    const Json notice = Json::parse(with.handle(request("GET", "/api/template")).body)["notice"];
    // The notice has the members of a refusal but comes inside a 200 answer. Wrapping it in a
    // response lets the same check be used, with 200 as the status.
    studio::Response as_refusal;
    as_refusal.status = 200;
    as_refusal.body = notice.dump();
    EXPECT_TRUE(refused_as(as_refusal, 200, c.code, c.values));
  }
}

// The page words every code in each of its languages, with every value the code must carry:
// the list in web/refusals.js, as the studio serves it, is the list of table::kCodes.
TEST(RefusalTexts, EveryCodeIsWordedInBothLanguagesWithTheValuesItMustCarry) {
  // The script is read from the assets built into the studio, so the test checks what is really
  // served. The bytes are copied with their size, as they need not end in a NUL.
  std::string page;
  for (const studio::Asset& asset : studio::page_assets())
    if (std::string(asset.path) == "/refusals.js")
      page.assign(reinterpret_cast<const char*>(asset.bytes), asset.size);
  ASSERT_FALSE(page.empty()) << "the studio serves /refusals.js";
  for (const char* language : {"es", "en"}) {
    SCOPED_TRACE(language);
    // The table of a language: "const es = {", one entry a code at two spaces in, "};".
    const size_t start = page.find(std::string("\nconst ") + language + " = {\n");
    ASSERT_NE(std::string::npos, start);
    // The table ends at the first closing brace at the start of a line, so a line of that form
    // inside an entry would cut off the rest, and the missing codes would fail the last check.
    const size_t end = page.find("\n};\n", start);
    const std::string table = page.substr(start, end - start);
    std::map<std::string, std::string> entries;  // code -> its text
    // Exactly two spaces are matched after the newline, so deeper lines of an entry are not taken
    // for codes. The layout of the script is therefore part of what the test depends on.
    const std::regex key("\n  ([a-z0-9_]+): ");
    std::string last;
    size_t last_at = 0;
    for (auto m = std::sregex_iterator(table.begin(), table.end(), key);
         m != std::sregex_iterator(); ++m) {
      // An entry's end is not known until the next code is found, so each match stores the text of
      // the one before it.
      if (!last.empty()) entries[last] = table.substr(last_at, size_t(m->position()) - last_at);
      last = (*m)[1];
      last_at = size_t(m->position());
    }
    // No match follows the last entry, so it is stored here; without this line the last code in
    // each language would count as missing.
    if (!last.empty()) entries[last] = table.substr(last_at);
    std::set<std::string> worded, codes;
    for (const auto& [name, text] : entries) worded.insert(name);
    for (const table::CodeRow& row : table::kCodes) {
      codes.insert(row.name);
      // A code without text is skipped here, since it has no fields to look for; the comparison of
      // the two sets reports it.
      if (!entries.count(row.name)) continue;
      // The team and slot a fault is about are worded by about(v), at the sentence's start.
      const std::string& text = entries[row.name];
      // A value counts as worded if the entry's text refers to it as a member of v. Nothing is
      // run, so this shows that the value is used, not how the sentence reads.
      for (const std::string& field : fault_codes::fields_of(row.code).must)
        EXPECT_TRUE(
            text.find("v." + field) != std::string::npos ||
            ((field == "team" || field == "slot") && text.find("h.about(v)") != std::string::npos))
            << row.name << " does not word its " << field;
    }
    // Equality works in both directions: a new code without a text fails, and so does a text left
    // behind for a code that has been removed.
    EXPECT_EQ(codes, worded);
  }
}

}  // namespace
