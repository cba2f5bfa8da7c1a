// One shape for each fact: the studio's answers give a change and a finding as the tool's
// `diff --json` and `check --json` give them, on the same file.
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "platform/files.h"
#include "studio/assets.h"
#include "studio/handler.h"
#include "studio/session.h"
#include "table/picture.h"

namespace {

using cli_fixture::Cli;
using cli_fixture::Outcome;
using Json = nlohmann::json;

constexpr char kToken[] = "0123456789abcdef0123456789abcdef";

TEST_F(Cli, TheStudioGivesChangesAndFindingsAsTheToolsJsonDoes) {
  ASSERT_EQ(0, shell("\"$P\" demo . >/dev/null && cp tizal.1 before.1").exit);
  platform::Files files;
  studio::Session session(files, dir.file("tizal.1"), false);
  studio::Handler handler(session, {table::builtin_template(), true, ""}, kToken,
                          studio::page_assets());
  handler.set_port(8123);
  const auto api = [&](const char* method, const char* target) {
    studio::Request request{method, target, {}, method == std::string("POST") ? "{}" : ""};
    request.headers = {{"host", "127.0.0.1:8123"},
                       {"authorization", std::string("Bearer ") + kToken},
                       {"content-type", "application/json"}};
    const studio::Response response = handler.handle(request);
    EXPECT_EQ(200, response.status) << response.body;
    return Json::parse(response.body);
  };
  // Another program saves a shirt that clashes with its other kit's and a word with bit 15.
  ASSERT_EQ(0, paletas("set tizal.1 1,37 shirt1 31 0 0").exit);
  ASSERT_EQ(0, paletas("set tizal.1 7 socks1 1 2 40").exit);
  const Outcome diff = paletas("diff before.1 tizal.1 --json");
  ASSERT_EQ(1, diff.exit) << diff.err;
  const Json changes = Json::parse(diff.out)["changes"];
  ASSERT_EQ(3u, changes.size());

  EXPECT_EQ(changes, api("GET", "/api/state")["disk"]["changes"]);
  EXPECT_EQ(changes, api("POST", "/api/reload")["brought_in"]);
  const Outcome check = paletas("check tizal.1 --json");
  ASSERT_EQ(1, check.exit) << check.err;
  const Json problems = Json::parse(check.out)["problems"];
  ASSERT_EQ(6u, problems.size());  // these two, and the demo's own four
  EXPECT_EQ(problems, api("GET", "/api/state")["findings"]);
}

}  // namespace
