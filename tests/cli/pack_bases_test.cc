// A pack that gives its slots' bases (as the studio's packs of unsaved changes do), imported over
// another program's save of the same slots: refused, or as the user chooses.
#include <gtest/gtest.h>

#include <string>

#include "cli_fixture.h"
#include "kit/kit_record.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;

// Team 6's shirt1 and pants1 changed by the pack from their words in `file`; shirt1 then saved by
// another program as 0x7C1F.
TEST_F(Cli, APackOverAnotherProgramsSaveSinceItsBaseIsRefusedOrImportedAsChosen) {
  const Bytes original = game_file(5);
  put("orig.1", original);
  const uint16_t shirt = word_at(original, 6, kit::kShirt1);
  const uint16_t pants = word_at(original, 6, kit::kPants1);
  auto colour = [](uint16_t w) {
    return "[" + std::to_string(w & 31) + ", " + std::to_string((w >> 5) & 31) + ", " +
           std::to_string(((w >> 10) & 31) | ((w >> 15) << 5)) + "]";
  };
  put_text("pack.json",
           "{\"version\": 1, \"teams\": [{\"team\": 6, \"slots\": {\"shirt1\": [1, "
           "2, 3], \"pants1\": [4, 5, 6]}, \"base\": {\"shirt1\": " +
               colour(shirt) + ", \"pants1\": " + colour(pants) + "}}]}");
  const uint16_t pack_shirt = 1 | 2 << 5 | 3 << 10, pack_pants = 4 | 5 << 5 | 6 << 10;
  struct Case {
    const char* options;
    int exit;
    uint16_t shirt;  // -1: nothing written
  };
  for (const Case& c : {Case{"", 1, 0}, Case{" --dry-run", 2, 0},
                        Case{" --overwrite", 0, pack_shirt}, Case{" --keep-file", 0, 0x7C1F}}) {
    put("t.1", original);
    ASSERT_EQ(0, paletas("set t.1 6 shirt1 31 0 31").exit);  // another program's save
    const Bytes between = get("t.1");
    const Outcome run = paletas(std::string("import t.1 pack.json") + c.options);
    EXPECT_EQ(c.exit, run.exit) << c.options << run.err;
    const Bytes after = get("t.1");
    if (c.shirt == 0) {
      EXPECT_EQ(between, after) << c.options;
      EXPECT_NE(std::string::npos,
                run.err.find("another program changed a colour of t.1 since the pack was made, "
                             "and the pack changes it too; nothing written"))
          << run.err;
      EXPECT_NE(std::string::npos,
                run.err.find("pack.json: team 6 (Espa\xc3\xb1"
                             "a 1) shirt1: the file holds #F800F8 (0x7C1F), the pack #081018 "
                             "(0x0C41)"))
          << run.err;
      EXPECT_NE(std::string::npos, run.err.find("--overwrite")) << run.err;
      EXPECT_NE(std::string::npos, run.err.find("--keep-file")) << run.err;
      EXPECT_EQ(std::string::npos, run.err.find("pants1")) << "its base stands: no conflict";
    } else {
      EXPECT_EQ(c.shirt, word_at(after, 6, kit::kShirt1)) << c.options;
      EXPECT_EQ(pack_pants, word_at(after, 6, kit::kPants1)) << c.options;
    }
  }
  // Where the file holds the base, or the pack's word already, the pack imports as without bases.
  put("t.1", original);
  EXPECT_EQ(0, paletas("import t.1 pack.json").exit);
  EXPECT_EQ(pack_shirt, word_at(get("t.1"), 6, kit::kShirt1));
  EXPECT_EQ(0, paletas("set t.1 6 pants1 31 31 31").exit);
  EXPECT_EQ(1, paletas("import t.1 pack.json").exit) << "pants1: neither base nor pack's";
  EXPECT_EQ(0, paletas("import t.1 pack.json --overwrite").exit);
  const Outcome again = paletas("import t.1 pack.json");
  EXPECT_EQ(0, again.exit) << again.err;
  EXPECT_NE(std::string::npos, again.out.find("no changes")) << again.out;
}

}  // namespace
