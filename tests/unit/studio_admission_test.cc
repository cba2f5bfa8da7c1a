// Who the studio lets in, decided on a request's header section: the Host, the target, the
// credential, the sign-in that trades the token for the cookie, the content type and Origin of a
// change, and the route table's methods. A refused request changes nothing.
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
      {"no cookie", [](studio::Request& r) { r.headers.erase("cookie"); }, 403},
      {"a wrong cookie",
       [](studio::Request& r) { r.headers["cookie"] = "paletas_studio_8123=0123"; }, 403},
      {"a cookie one character off",
       [](studio::Request& r) {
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
  // Allowed: localhost as the host, no Origin, a bearer token instead of the cookie, a charset.
  studio::Request allowed = request("POST", "/api/edit", edit(1, "hair", 1, 2, 3).dump());
  allowed.headers["host"] = "LOCALHOST:8123";
  allowed.headers.erase("origin");
  allowed.headers.erase("cookie");
  allowed.headers["authorization"] = std::string("Bearer ") + kToken;
  allowed.headers["content-type"] = "application/json; charset=utf-8";
  EXPECT_EQ(200, handler->handle(allowed).status);
}

TEST_F(Studio, TheTokenIsTradedOnceForAStrictCookie) {
  studio::Request first = request("GET", std::string("/?token=") + kToken);
  first.headers.erase("cookie");
  const studio::Response welcome = handler->handle(first);
  EXPECT_EQ(303, welcome.status);
  EXPECT_EQ("/", welcome.header("location"));
  EXPECT_EQ(std::string("paletas_studio_8123=") + kSecret + "; HttpOnly; SameSite=Strict; Path=/",
            welcome.header("set-cookie"));
  first.target = "/?token=wrong";
  EXPECT_EQ(403, handler->handle(first).status);
  EXPECT_EQ("", handler->handle(first).header("set-cookie"));
  EXPECT_EQ("no-referrer", welcome.header("referrer-policy"));

  // The sign-in form of the local page that opens the browser: the token in the body, never in
  // an address; the answer sends the browser on from this site, so that the strict cookie goes
  // along.
  studio::Request form = request("POST", "/sign-in", std::string("token=") + kToken);
  form.headers.erase("cookie");
  form.headers["content-type"] = "application/x-www-form-urlencoded";
  form.headers["origin"] = "null";
  const studio::Response signed_in = handler->handle(form);
  EXPECT_EQ(200, signed_in.status);
  EXPECT_NE(std::string::npos, signed_in.body.find("http-equiv=\"refresh\" content=\"0;url=/\""));
  EXPECT_EQ(welcome.header("set-cookie"), signed_in.header("set-cookie"));
  form.body = "token=wrong";
  const studio::Response wrong = handler->handle(form);
  EXPECT_EQ(403, wrong.status);
  EXPECT_EQ("signed_out", Json::parse(wrong.body)["code"]);

  // Another server of this machine may set a cookie of our name: every one sent is tried.
  studio::Request shadowed = request("GET", "/api/state?since=0");
  shadowed.headers["cookie"] =
      std::string("paletas_studio_8123=planted; paletas_studio_8123=") + kSecret;
  EXPECT_EQ(200, handler->handle(shadowed).status);
  shadowed.headers["cookie"] = "paletas_studio_8123=planted";
  const studio::Response out = handler->handle(shadowed);
  EXPECT_EQ(403, out.status);
  EXPECT_EQ("signed_out", Json::parse(out.body)["code"]);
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
    const studio::Response response = handler->handle(request(c.method, c.target, "{}"));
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
      {"GET", "/api/state?since=1", To::kRoute, "/api/state", studio::kMaxBody},
      {"HEAD", "/api/template", To::kRoute, "/api/template", studio::kMaxBody},
      {"POST", "/api/edit", To::kRoute, "/api/edit", studio::kMaxBody},
      {"POST", "/api/import", To::kRoute, "/api/import", studio::kMaxImportBody},
      {"GET", "/", To::kPageFile, nullptr, studio::kMaxBody},
      {"GET", "/studio.js", To::kPageFile, nullptr, studio::kMaxBody},
      {"POST", "/sign-in", To::kSignIn, nullptr, studio::kSignInBody},
      {"GET", "/?token=0", To::kTokenLink, nullptr, studio::kMaxBody},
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
