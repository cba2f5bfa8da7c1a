/*
 * Checks the four Spanish display lines against literal text, then the rule for which palette has
 * its entries counted. The second test passes in callbacks that count their own calls, so it
 * proves which of them ran as well as the number returned.
 */
#include "editor/info_dialog_text.h"

#include <gtest/gtest.h>

namespace {

TEST(InfoText, LinesForThreeKindsOfDisplay) {
  const struct {
    // The palette line follows bit 0x0100 of the first value: 0x7E99 and 0x7EFF both lack it,
    // 0x0101 has it.
    editor::DisplayCapabilities caps;
    // Accented letters are single bytes here, such as \xe1, not UTF-8 pairs.
    std::array<std::string, 4> lines;
  } cases[] = {
      {{0x7E99, -1, 0, 20},
       {"El dispositivo no soporta paletas",
        "El dispositivo actual tiene m\xe1s de 8 bits por pixel",
        "El contexto de dispositivo actual es true color",
        "N\xfamero de colores en paleta l\xf3gica actual: 20"}},
      {{0x0100 | 0x0001, 20, 256, 1},
       {"El dispositivo soporta paletas", "NUMCOLORS: El tama\xf1o de la tabla de colores es 20",
        "Colores en la paleta de sistema: 256",
        "N\xfamero de colores en paleta l\xf3gica actual: 1"}},
      {{0x7EFF & ~0x0100, 256, 0, 0},
       {"El dispositivo no soporta paletas",
        "NUMCOLORS: El tama\xf1o de la tabla de colores es 256",
        "El contexto de dispositivo actual es true color",
        "N\xfamero de colores en paleta l\xf3gica actual: 0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lines, editor::info_lines(c.caps));
}

TEST(PaletteCount, FindsThePaletteOnlyWhenNoneIsGivenAndThereIsAWindow) {
  int finds = 0, counts = 0;
  auto find = [&](const int*) {
    ++finds;
    // Static, so the returned pointer stays valid after the lambda ends.
    static const int selected = 20;
    return &selected;
  };
  auto count = [&](const int* palette) {
    ++counts;
    return *palette;
  };
  auto entries = [&](const int* window, const int* palette) {
    return editor::count_palette_entries(window, palette, find, count);
  };
  const int window = 1, given = 7;
  EXPECT_EQ(0, entries(nullptr, nullptr));
  EXPECT_EQ(0, finds);
  EXPECT_EQ(0, counts);
  EXPECT_EQ(7, entries(&window, &given));
  EXPECT_EQ(0, finds);
  EXPECT_EQ(20, entries(&window, nullptr));
  EXPECT_EQ(1, finds);
  // The counters run on across the calls: one count gave 7, the other 20.
  EXPECT_EQ(2, counts);
}

}  // namespace
