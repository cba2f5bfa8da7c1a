/*
 * Checks how template indices and a palette become a picture: where each block lands, which colour
 * fills it and how that colour is packed.
 */
#include "kit/preview.h"

#include <gtest/gtest.h>

namespace {

using kit::block_origin;
using kit::PreviewFrame;

TEST(Preview, BlockGeometryAtTheCornersOfThePicture) {
  // Blocks are 2 x 2 pixels, 56 to a row, with rows going upwards: 3471 = 61 * 56 + 55, so x = 84
  // + 2 * 55 = 194 and y = 215 - 2 * 61 = 93.
  const struct {
    int k, x, y;
  } cases[] = {{0, 84, 215}, {55, 194, 215}, {56, 84, 213}, {3471, 194, 93}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.x, block_origin(c.k).x) << c.k;
    EXPECT_EQ(c.y, block_origin(c.k).y) << c.k;
  }
}

TEST(Preview, FrameFillsEachBlockAndLimitsIndicesToEntryThirtyNine) {
  kit::TemplateIndices pixeles{};
  kit::Palette palette{};
  for (int i = 0; i < kit::kPaletteEntries; ++i)
    palette[i] = {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 9};
  pixeles[0] = 5;
  // 40 is the first index past the limit and 255 the largest a byte holds.
  pixeles[55] = 40;
  pixeles[56] = 200;
  pixeles[3471] = 255;
  auto frame = std::make_unique<PreviewFrame>();
  kit::build_frame(pixeles, palette, *frame);
  const uint32_t entry5 = kit::colour_reference(palette[5]);
  const uint32_t entry39 = kit::colour_reference(palette[39]);
  for (int dx = 0; dx < 2; ++dx) {
    for (int dy = 0; dy < 2; ++dy) {
      EXPECT_EQ(entry5, frame->at(84 + dx, 215 + dy));
      EXPECT_EQ(entry39, frame->at(194 + dx, 215 + dy));
      EXPECT_EQ(entry39, frame->at(84 + dx, 213 + dy));
      EXPECT_EQ(entry39, frame->at(194 + dx, 93 + dy));
    }
  }
  // Block 1 kept index 0, so block 0 must not spill into it.
  EXPECT_EQ(kit::colour_reference(palette[0]), frame->at(86, 215));
}

TEST(Preview, ColourReferenceIsRedGreenBlueFromTheLowestByte) {
  EXPECT_EQ(0x000800F8u, kit::colour_reference({248, 0, 8, 0xFF}));
}

}  // namespace
