// The picture the display-depth test shows twice: in the editor, and in a per-pixel painter of
// the test's own (reference_painter.exe), so that both windows are read back from another
// process alike.
#pragma once

#include <windows.h>

#include <vector>

#include "kit/colour.h"
#include "kit/kit_record.h"

namespace depth_fixture {

// Template colours that fall between the levels of 15- and 16-bit displays.
inline COLORREF template_colour(int entry) {
  return RGB((entry * 53 + 0x1d) & 0xFF, (entry * 37 + 0x35) & 0xFF, (entry * 91 + 0x0b) & 0xFF);
}

// The word of `team`'s `slot` in the fixture game file.
inline uint16_t fixture_word(int team, int slot) {
  return kit::encode_word(
      {(team * 7 + slot * 3) % 32, (team * 5 + slot * 11) % 32, (team * 13 + slot * 5) % 64});
}

// The preview palette the editor holds for `team` (0: the template's alone): the template's
// colours, and the team's colours times 8, kept to 8 bits, in the kit entries.
inline std::vector<COLORREF> palette_of(int team) {
  std::vector<COLORREF> palette;
  for (int e = 0; e < 40; ++e) palette.push_back(template_colour(e));
  for (int slot = 0; team > 0 && slot < kit::kSlotCount; ++slot) {
    const kit::Components c = kit::decode_word(fixture_word(team, slot));
    palette[kit::kSlots[slot].palette_entry] =
        RGB(kit::preview_level(c.red), kit::preview_level(c.green), kit::preview_level(c.blue));
  }
  return palette;
}

inline std::vector<unsigned char> indices() {
  std::vector<unsigned char> k(3472);
  for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<unsigned char>((i * 7 + i / 56) % 44);
  return k;
}

// The per-pixel painter: four SetPixel calls a template pixel, rows from the bottom.
inline void paint_per_pixel(HDC dc, const std::vector<COLORREF>& palette) {
  const std::vector<unsigned char> k = indices();
  int x = 84, y = 215;
  for (size_t i = 0; i < k.size(); ++i) {
    const COLORREF c = palette[k[i] > 39 ? 39 : k[i]];
    SetPixel(dc, x, y, c);
    SetPixel(dc, x + 1, y, c);
    SetPixel(dc, x, y + 1, c);
    SetPixel(dc, x + 1, y + 1, c);
    x += 2;
    if (x > 194) {
      x = 84;
      y -= 2;
    }
  }
}

inline constexpr char kReferenceClass[] = "PALETAS_REFERENCE_PAINTER";

}  // namespace depth_fixture
