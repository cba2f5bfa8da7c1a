// What the strict JSON readers cost on a real input and on hostile ones, as instruction counts:
// run under callgrind, which counts only what runs inside measured(). bench/reader_cost.sh runs
// every case and prints the table.
// Usage: reader_cost CASE, CASE one of the names kCases lists (no argument: the list).
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "studio/request_body.h"
#include "table/demo.h"
#include "table/edits.h"
#include "table/failure.h"
#include "table/pack.h"

namespace {

// A pack of all 89 teams, as `paletas export` writes it.
std::string full_pack() { return table::write_pack(table::all_words(table::demo_table())); }

// An object of `count` members, each `member`.
std::string repeated(const std::string& member, size_t count) {
  std::string text = "{";
  for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + member;
  return text + "}";
}

std::string distinct_keys(size_t count) {
  std::string text = "{";
  for (size_t i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  return text + "}";
}

std::string edit_body() {
  return R"({"edits":[{"team":6,"slot":"shirt1","red":31,"green":4,"blue":2}],"coalesce":"d7"})";
}

void read_as_pack(const std::string& text) {
  try {
    table::read_pack(text, "pack.json");
  } catch (const table::Failure&) {
  }
}

void read_as_body(const std::string& text) {
  try {
    studio::parse_body(text);
  } catch (const studio::Refusal&) {
  }
}

struct Case {
  const char* name;
  std::function<std::string()> input;
  void (*read)(const std::string&);
};

const Case kCases[] = {
    {"pack-full", full_pack, read_as_pack},
    {"pack-nested", [] { return std::string(1 << 20, '['); }, read_as_pack},
    {"pack-repeated-root-keys", [] { return repeated("\"version\": 1", 80000); }, read_as_pack},
    {"pack-distinct-root-keys", [] { return distinct_keys(80000); }, read_as_pack},
    {"body-edit", edit_body, read_as_body},
    {"body-nested", [] { return std::string(1 << 20, '['); }, read_as_body},
    {"body-repeated-keys", [] { return repeated("\"edits\": 1", 80000); }, read_as_body},
    {"body-distinct-keys", [] { return distinct_keys(80000); }, read_as_body},
};

}  // namespace

// Not inlined, so that callgrind's --toggle-collect finds it.
extern "C" __attribute__((noinline)) void measured(const Case& c, const std::string& input) {
  c.read(input);
}

int main(int argc, char** argv) {
  for (const Case& c : kCases) {
    if (argc < 2) {
      std::printf("%s\n", c.name);
    } else if (std::strcmp(argv[1], c.name) == 0) {
      const std::string input = c.input();
      measured(c, input);
      std::printf("%s: %zu bytes\n", c.name, input.size());
      return 0;
    }
  }
  return argc < 2 ? 0 : 2;
}
