// What the studio's handler tests share: a studio in memory on a file of random words, with a
// known token, page key and port, requests as its own page sends them, and another program
// that saves the same file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "editor/team_file.h"
#include "fault_codes.h"
#include "kit/game_file.h"
#include "kit/game_save.h"
#include "memory_files.h"
#include "studio/assets.h"
#include "studio/handler.h"
#include "studio/session.h"
#include "table/failure.h"
#include "table/picture.h"
#include "test_files.h"

namespace studio_test {

using Json = nlohmann::json;

constexpr char kToken[] = "0123456789abcdef0123456789abcdef";
constexpr char kPageKey[] = "fedcba9876543210fedcba9876543210";  // what the sign-in gives the page
constexpr int kPort = 8123;

class Studio : public testing::Test {
 protected:
  Studio() {
    files.files["tizal.1"] = test_files::random_bytes(kit::kMinimumGameFileLength, 3);
    session = std::make_unique<studio::Session>(files, "tizal.1", false);
    studio::PageTemplate picture{table::builtin_template(), true, ""};
    handler = std::make_unique<studio::Handler>(*session, picture, kToken, studio::page_assets(),
                                                kPageKey);
    handler->set_port(kPort);
  }

  // A request as the studio's own page sends it: signed in, to the right host.
  studio::Request request(const std::string& method, const std::string& target,
                          const std::string& body = "") {
    studio::Request r{method, target, {}, body};
    r.headers["host"] = "127.0.0.1:8123";
    r.headers["authorization"] = std::string("Bearer ") + kPageKey;
    if (method == "POST") {
      r.headers["content-type"] = "application/json";
      r.headers["origin"] = "http://127.0.0.1:8123";
    }
    return r;
  }

  studio::Response post(const std::string& path, const Json& body) {
    return handler->handle(request("POST", path, body.dump()));
  }

  static Json edit(int team, const char* slot, int red, int green, int blue) {
    return {{"edits",
             {{{"team", team}, {"slot", slot}, {"red", red}, {"green", green}, {"blue", blue}}}}};
  }

  uint16_t word(int team, int slot) { return kit::slot_word(session->working(), team, slot); }

  // Whether `response` refuses with `status` and `code`, carries the values of its code's row
  // and holds each of `values`, and its place is `place` (or none).
  static testing::AssertionResult refused_as(const studio::Response& response, int status,
                                             faults::Code code, const Json& values,
                                             const std::string& place = "") {
    if (response.status != status)
      return testing::AssertionFailure() << "status " << response.status << ": " << response.body;
    const Json body = Json::parse(response.body);
    if (body.value("code", "") != faults::code_name(code))
      return testing::AssertionFailure() << "not " << faults::code_name(code) << ": " << body;
    if (!body.contains("error") || body.value("place", "") != place)
      return testing::AssertionFailure() << "not placed at \"" << place << "\": " << body;
    std::set<std::string> names;
    for (const auto& item : body.items())
      if (!std::set<std::string>{"error", "code", "place", "conflicts", "replaced"}.count(
              item.key()))
        names.insert(item.key());
    if (testing::AssertionResult fits = fault_codes::carries_its_fields(code, names); !fits)
      return fits;
    for (const auto& item : values.items())
      if (body[item.key()] != item.value())
        return testing::AssertionFailure()
               << item.key() << " is not " << item.value() << ": " << body;
    return testing::AssertionSuccess();
  }

  fakes::MemoryFileSystem files;
  std::unique_ptr<studio::Session> session;
  std::unique_ptr<studio::Handler> handler;
};

// Another program's save, straight into the file's bytes: a word of `team`, or its game bytes.
inline void other_program_sets(fakes::MemoryFileSystem& files, int team, int slot, uint16_t word) {
  kit::TeamTable table{};
  ASSERT_EQ(1, editor::LoadFile2(files, "tizal.1", table));
  kit::set_slot_word(table, team, slot, word);
  kit::TeamTable base = table;
  base.fill(0);  // every word "changed": the whole table goes in
  ASSERT_TRUE(editor::guardaarchivo(files, "tizal.1", table, base).ok());
}

inline uint16_t file_word(fakes::MemoryFileSystem& files, int team, int slot) {
  kit::TeamTable table{};
  EXPECT_EQ(1, editor::LoadFile2(files, "tizal.1", table));
  return kit::slot_word(table, team, slot);
}

}  // namespace studio_test
