/*
 * Compares the four Spanish lines built from a set of display capabilities with literal text, one
 * row for each kind of display.
 */
#include "editor/info_text.h"

#include <gtest/gtest.h>

namespace {

TEST(InfoText, LinesForThreeKindsOfDisplay) {
  const struct {
    // The second value decides the second line: -1 gives the sentence about more than 8 bits,
    // while 20 and 256 are printed as the table size.
    editor::DisplayCapabilities caps;
    std::array<std::string, 4> lines;
  } cases[] = {
      {{0x7E99, -1, 0, 20},
       {"El dispositivo no soporta paletas", "El dispositivo actual tiene m\xe1s de 8 bits por pixel",
        "El contexto de dispositivo actual es true color",
        "N\xfamero de colores en paleta l\xf3gica actual: 20"}},
      {{0x0100 | 0x0001, 20, 256, 1},
       {"El dispositivo soporta paletas", "NUMCOLORS: El tama\xf1o de la tabla de colores es 20",
        "Colores en la paleta de sistema: 256", "N\xfamero de colores en paleta l\xf3gica actual: 1"}},
      {{0x7EFF & ~0x0100, 256, 0, 0},
       {"El dispositivo no soporta paletas", "NUMCOLORS: El tama\xf1o de la tabla de colores es 256",
        "El contexto de dispositivo actual es true color",
        "N\xfamero de colores en paleta l\xf3gica actual: 0"}},
  };
  // Whole arrays are compared, so lines in the wrong order fail too.
  for (const auto& c : cases) EXPECT_EQ(c.lines, editor::info_lines(c.caps));
}

}  // namespace
