/*
 * Checks how a pack that carries base words, those its author started from, meets a file that may
 * have changed since. against_file judges one word from the file's, the pack's and the optional
 * base; apply_pack does so for a whole pack and settles conflicts as OnConflict says.
 */
#include "table/pack_bases.h"

#include <gtest/gtest.h>

namespace {

using table::Against;
using table::OnConflict;

TEST(PackBases, AWordIsHeldNewOrChangedSinceItsBase) {
  EXPECT_EQ(Against::kHeld, table::against_file(7, 7, std::nullopt));
  // Equal words are held even when the base differs from both.
  EXPECT_EQ(Against::kHeld, table::against_file(7, 7, uint16_t(3)));
  EXPECT_EQ(Against::kNew, table::against_file(3, 7, uint16_t(3)));
  EXPECT_EQ(Against::kNew, table::against_file(5, 7, std::nullopt));
  // File 5 is neither the pack's 7 nor the base 3, so something else wrote it.
  EXPECT_EQ(Against::kChangedSince, table::against_file(5, 7, uint16_t(3)));
}

TEST(PackBases, AConflictRefusesThePackWholeOrGoesAsChosen) {
  kit::TeamTable file{};
  kit::set_slot_word(file, 6, kit::kShirt1, 0x7C1F);  // another program's, since the base
  kit::set_slot_word(file, 6, kit::kPants1, 0x0003);  // the base
  const table::Pack pack{{{6, kit::kShirt1, 0x0001}, {6, kit::kPants1, 0x0002}},
                         {{6, kit::kShirt1, 0x0003}, {6, kit::kPants1, 0x0003}}};
  struct Case {
    OnConflict on;
    size_t conflicts;
    uint16_t shirt, pants;
  };
  // Only the shirt conflicts, yet kRefuse leaves the pants at 0x0003 too; kFile keeps the shirt
  // and still sets the pants.
  for (const Case& c :
       {Case{OnConflict::kRefuse, 1, 0x7C1F, 0x0003}, Case{OnConflict::kPack, 0, 0x0001, 0x0002},
        Case{OnConflict::kFile, 0, 0x7C1F, 0x0002}}) {
    kit::TeamTable table = file;
    const std::vector<table::BaseConflict> conflicts = table::apply_pack(table, pack, c.on);
    ASSERT_EQ(c.conflicts, conflicts.size());
    if (!conflicts.empty()) {
      EXPECT_EQ(6, conflicts[0].team);
      EXPECT_EQ(kit::kShirt1, conflicts[0].slot);
      EXPECT_EQ(0x7C1F, conflicts[0].file);
      EXPECT_EQ(0x0001, conflicts[0].pack);
    }
    EXPECT_EQ(c.shirt, kit::slot_word(table, 6, kit::kShirt1));
    EXPECT_EQ(c.pants, kit::slot_word(table, 6, kit::kPants1));
  }
  // Without bases, every word is set as it always was.
  kit::TeamTable table = file;
  // With no base there is nothing to conflict with, so even kRefuse overwrites 0x7C1F.
  EXPECT_TRUE(table::apply_pack(table, {pack.words, {}}, OnConflict::kRefuse).empty());
  EXPECT_EQ(0x0001, kit::slot_word(table, 6, kit::kShirt1));
}

}  // namespace
