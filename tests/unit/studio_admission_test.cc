// Who the studio lets in, decided on a request's header section: the Host, the target, the
// credential, the sign-in that trades the token for the page's key, the content type and Origin of
// a change, and the route table's methods. A refused request changes nothing.
#include <gtest/gtest.h>

#include "studio_fixture.h"

namespace {

using namespace studio_test;

TEST_F(Studio, SecurityRulesRefuseAndChangeNothing) {
  const struct {
    const char* what;
    void (*spoil)(studio::Request&);
    int status;
  } cases[] = {
      {"no credential", [](studio::Request& r) { r.headers.erase("authorization"); }, 403},
      {"a wrong key", [](studio::Request& r) { r.headers["authorization"] = "Bearer 0123"; }, 403},
      {"a key one character off",
       [](studio::Request& r) {
         r.headers["authorization"] = "Bearer fedcba9876543210fedcba9876543211";
       },
       403},
      {"the key without its scheme",
       [](studio::Request& r) { r.headers["authorization"] = kPageKey; }, 403},
      {"the key in a cookie: no cookie carries a credential",
       [](studio::Request& r) {
         r.headers.erase("authorization");
         r.headers["cookie"] = std::string("paletas_studio_8123=") + kPageKey;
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
  const kit::TeamTable before = session->working();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    studio::Request r = request("POST", "/api/edit", edit(1, "hair", 1, 2, 3).dump());
    c.spoil(r);
    const studio::Response response = handler->handle(r);
    EXPECT_EQ(c.status, response.status) << response.body;
    EXPECT_EQ(std::string::npos, response.body.find("\"words\"")) << "no data";
  }
  EXPECT_EQ(before, session->working());
  EXPECT_FALSE(session->can_undo());
  // Allowed: localhost as the host, no Origin, the token instead of the page's key, a charset.
  studio::Request allowed = request("POST", "/api/edit", edit(1, "hair", 1, 2, 3).dump());
  allowed.headers["host"] = "LOCALHOST:8123";
  allowed.headers.erase("origin");
  allowed.headers["authorization"] = std::string("Bearer ") + kToken;
  allowed.headers["content-type"] = "application/json; charset=utf-8";
  EXPECT_EQ(200, handler->handle(allowed).status);
}

// The sign-in answers, for the token, a page of the studio's origin that keeps the page's key in
// that origin's storage; no answer sets a cookie, and the key works only as a header, which a page
// of another origin cannot send without a preflight, and the preflight is refused.
TEST_F(Studio, TheTokenIsTradedForAKeyThatOnlyThePagesOwnOriginHolds) {
  const std::string key_meta = std::string("<meta name=\"paletas-key\" content=\"") + kPageKey;
  studio::Request link = request("GET", std::string("/?token=") + kToken);
  link.headers.erase("authorization");
  const studio::Response welcome = handler->handle(link);
  EXPECT_EQ(200, welcome.status);
  EXPECT_NE(std::string::npos, welcome.body.find(key_meta)) << welcome.body;
  EXPECT_NE(std::string::npos, welcome.body.find("<script type=\"module\" src=\"/sign-in.js\">"));
  EXPECT_EQ("no-store", welcome.header("cache-control"));
  EXPECT_EQ("DENY", welcome.header("x-frame-options"));
  EXPECT_EQ("no-referrer", welcome.header("referrer-policy"));
  link.target = "/?token=wrong";
  const studio::Response wrong_link = handler->handle(link);
  EXPECT_EQ(403, wrong_link.status);
  EXPECT_EQ(std::string::npos, wrong_link.body.find(kPageKey));

  // The sign-in form of the local page that opens the browser: the token in the body, never in
  // an address.
  studio::Request form = request("POST", "/sign-in", std::string("token=") + kToken);
  form.headers.erase("authorization");
  form.headers["content-type"] = "application/x-www-form-urlencoded";
  form.headers["origin"] = "null";
  const studio::Response signed_in = handler->handle(form);
  EXPECT_EQ(200, signed_in.status);
  EXPECT_EQ(welcome.body, signed_in.body);
  form.body = "token=wrong";
  const studio::Response wrong = handler->handle(form);
  EXPECT_EQ(403, wrong.status);
  EXPECT_EQ("signed_out", Json::parse(wrong.body)["code"]);
  for (const studio::Response* answer : {&welcome, &signed_in, &wrong, &wrong_link})
    EXPECT_EQ("", answer->header("set-cookie"));

  // The page's files hold no secret and need no credential; the API does.
  studio::Request page = request("GET", "/studio.js");
  page.headers.erase("authorization");
  EXPECT_EQ(200, handler->handle(page).status);
  page.target = "/";
  const studio::Response index = handler->handle(page);
  EXPECT_EQ(200, index.status);
  EXPECT_EQ(std::string::npos, index.body.find(kPageKey));
  EXPECT_EQ(std::string::npos, index.body.find(kToken));
  page.target = "/api/state";
  EXPECT_EQ(403, handler->handle(page).status);

  // A page of another origin that would send the header asks first, without it: refused, and
  // with nothing that would let the browser send the request itself.
  studio::Request preflight = request("OPTIONS", "/api/state");
  preflight.headers.erase("authorization");
  preflight.headers["origin"] = "http://127.0.0.1:8124";
  preflight.headers["access-control-request-method"] = "GET";
  preflight.headers["access-control-request-headers"] = "authorization";
  const studio::Response asked = handler->handle(preflight);
  EXPECT_EQ(403, asked.status);
  for (const auto& [name, value] : asked.headers)
    EXPECT_NE(0u, studio::ascii_lower(name).rfind("access-control-", 0)) << name;
}

TEST_F(Studio, EveryRouteOfTheTableAnswersAndHeadGivesTheHeadersOfGet) {
  for (const char* path : {"/api/state", "/api/match?home=1&away=2", "/api/template", "/api/export",
                           "/", "/studio.js"}) {
    SCOPED_TRACE(path);
    const studio::Response get = handler->handle(request("GET", path));
    const studio::Response head = handler->handle(request("HEAD", path));
    EXPECT_EQ(200, head.status);
    EXPECT_TRUE(head.head);
    EXPECT_EQ(get.header("content-type"), head.header("content-type"));
    EXPECT_EQ(get.body.size(), head.body.size()) << "the length HEAD announces";
  }
  for (const char* path : {"/api/edit", "/api/undo", "/api/redo", "/api/copy", "/api/swap",
                           "/api/import", "/api/save", "/api/reload", "/api/bring-back"}) {
    SCOPED_TRACE(path);
    const studio::Response answer = handler->handle(request("POST", path, "{}"));
    EXPECT_NE(404, answer.status);
    EXPECT_NE(405, answer.status);
    const studio::Response head = handler->handle(request("HEAD", path));
    EXPECT_EQ(405, head.status);
    EXPECT_EQ("POST", head.header("allow"));
  }
  EXPECT_EQ("GET, HEAD", handler->handle(request("POST", "/api/state", "{}")).header("allow"));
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
    const bool takes_body = std::string(c.method) != "GET";
    const studio::Response response =
        handler->handle(request(c.method, c.target, takes_body ? "{}" : ""));
    EXPECT_EQ(c.status, response.status) << c.method << " " << c.target;
    EXPECT_EQ(0u, response.header("content-type").find(c.type)) << c.target;
  }
  const Json state = Json::parse(handler->handle(request("GET", "/api/state")).body);
  ASSERT_EQ(89u, state["teams"].size());
  EXPECT_EQ(
      "Espa\xc3\xb1"
      "a 1",
      state["teams"][5]["name"]);
  EXPECT_EQ(15u, state["slots"].size());
  EXPECT_EQ(Json::array({6, 42}), state["pairs"][5]);
  EXPECT_EQ(
      Json({{"version", state["version"]}}),
      Json::parse(
          handler->handle(request("GET", "/api/state?since=" + state["version"].dump())).body));
  const Json picture = Json::parse(handler->handle(request("GET", "/api/template")).body);
  EXPECT_EQ(3472u, picture["indices"].size());
  EXPECT_EQ(40u, picture["palette"].size());
  EXPECT_EQ(Json({{"level", 31}, {"blue", 63}, {"bit15_blue", 32}}), picture["limits"]);
  EXPECT_EQ(Json::array({"shirt1", "shirt2", "shirt3", "pants1", "pants2", "pants3", "socks1",
                         "socks2", "socks3"}),
            picture["parts"]["uniform"]);
  EXPECT_EQ(6u, picture["parts"]["hair-and-skin"].size());
  EXPECT_EQ(15u, picture["parts"]["all"].size());
}

// A request is admitted once, on its header section: the admission names what it lets the request
// in to and how much body it may have, and the answer follows from that alone.
TEST_F(Studio, TheHeaderSectionAloneAdmitsARequestToItsRouteAndItsBodyLimit) {
  using To = studio::Admitted::To;
  const struct {
    const char* method;
    const char* target;
    To to;
    const char* route;  // its path, when a route
    size_t body_limit;
  } cases[] = {
      {"GET", "/api/state?since=1", To::kRoute, "/api/state", 0},
      {"HEAD", "/api/template", To::kRoute, "/api/template", 0},
      {"POST", "/api/edit", To::kRoute, "/api/edit", studio::kMaxBody},
      {"POST", "/api/import", To::kRoute, "/api/import", studio::kMaxImportBody},
      {"GET", "/", To::kPageFile, nullptr, 0},
      {"GET", "/studio.js", To::kPageFile, nullptr, 0},
      {"POST", "/sign-in", To::kSignIn, nullptr, studio::kSignInBody},
      {"GET", "/?token=0", To::kTokenLink, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    studio::Request headers = request(c.method, c.target);
    studio::Admitted admitted;
    ASSERT_FALSE(handler->admit_headers(headers, admitted).has_value());
    EXPECT_EQ(c.to, admitted.to);
    EXPECT_EQ(c.route ? std::string(c.route) : "", admitted.route ? admitted.route->path : "");
    EXPECT_EQ(c.body_limit, admitted.body_limit);
    EXPECT_EQ(c.to == To::kPageFile || c.to == To::kTokenLink, admitted.asset != nullptr);
  }
  studio::Admitted admitted;
  studio::Request outside = request("POST", "/api/edit");
  outside.headers["origin"] = "http://evil.example";
  const std::optional<studio::Response> refused = handler->admit_headers(outside, admitted);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(403, refused->status);
}

}  // namespace
