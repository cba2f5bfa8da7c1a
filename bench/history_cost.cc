// What an edit costs the studio as its history grows, as instruction counts: run under callgrind,
// which counts only what runs inside measured(): 100 edits through the handler, each a step of
// its own, once 10, 10,000 or 100,000 edits are in the history (which keeps the last 10,000).
// Every team is unsaved from the first step on, so that the answers are as large in each case.
// bench/instruction_cost.sh runs every case and prints the table.
// Usage: history_cost CASE, CASE one of the names kCases lists (no argument: the list).
#include <cstdio>
#include <cstring>
#include <string>

#include "memory_files.h"
#include "studio/assets.h"
#include "studio/handler.h"
#include "studio/session.h"
#include "table/demo.h"
#include "table/picture.h"

namespace {

constexpr char kToken[] = "00112233445566778899aabbccddeeff";
constexpr int kPort = 4242;

// The edit number `i`: a word of a team that changes at every edit, so that each is a step.
studio::Request edit(int i) {
  studio::Request request{"POST", "/api/edit", {}, ""};
  request.headers = {{"host", "127.0.0.1:4242"},
                     {"authorization", std::string("Bearer ") + kToken},
                     {"content-type", "application/json"}};
  request.body = "{\"edits\":[{\"team\":" + std::to_string(1 + i % 89) +
                 ",\"slot\":\"shirt2\",\"red\":" + std::to_string(i % 32) +
                 ",\"green\":" + std::to_string(i / 89 % 32) + ",\"blue\":4}]}";
  return request;
}

struct Case {
  const char* name;
  int before;  // edits in the history before the measured ones
};

const Case kCases[] = {
    {"edit-after-10", 10},
    {"edit-after-10000", 10000},
    {"edit-after-100000", 100000},
};

}  // namespace

// Not inlined, so that callgrind's --toggle-collect finds it.
extern "C" __attribute__((noinline)) void measured(studio::Handler& handler, int from) {
  for (int i = from; i < from + 100; ++i)
    if (handler.handle(edit(i)).status != 200) std::abort();
}

int main(int argc, char** argv) {
  for (const Case& c : kCases) {
    if (argc < 2) {
      std::printf("%s\n", c.name);
    } else if (std::strcmp(argv[1], c.name) == 0) {
      fakes::MemoryFileSystem files;
      const std::string game = table::game_file_bytes(table::demo_table());
      files.files["tizal.1"].assign(game.begin(), game.end());
      studio::Session session(files, "tizal.1", false);
      studio::Handler handler(session, studio::PageTemplate{table::builtin_template(), true, ""},
                              kToken, studio::page_assets());
      handler.set_port(kPort);
      studio::Request every_team = edit(0);
      every_team.body = "{\"edits\":[";
      for (int team = 1; team <= kit::kTeamCount; ++team)
        every_team.body += (team > 1 ? ",{\"team\":" : "{\"team\":") + std::to_string(team) +
                           ",\"slot\":\"shirt3\",\"red\":1,\"green\":2,\"blue\":3}";
      every_team.body += "]}";
      handler.handle(every_team);
      for (int i = 1; i < c.before; ++i) handler.handle(edit(i));
      measured(handler, c.before);
      std::printf("%s: 100 edits\n", c.name);
      return 0;
    }
  }
  return argc < 2 ? 0 : 2;
}
