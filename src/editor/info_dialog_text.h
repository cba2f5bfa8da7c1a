// What the information dialog says about the display: its four lines, from the display's raw
// capability values, and the rule of its palette count. The Windows program asks the device and
// sets the texts; the rule and the wording are here, where they can be tested without a display.
#pragma once

#include <array>
#include <string>

namespace editor {

// The device-capability bit that says the display works through a palette.
inline constexpr int kRasterCapsPalette = 0x0100;

struct DisplayCapabilities {
  int raster_caps;      // RASTERCAPS of the screen
  int num_colors;       // NUMCOLORS of the screen; -1 above 8 bits per pixel
  int size_palette;     // SIZEPALETTE of the screen; 0 on a true-colour display
  int logical_palette;  // entries of the palette selected into the dialog's device context
};

// Lines for controls 103, 104, 105 and 106, in the Windows ANSI code page (1252).
std::array<std::string, 4> info_lines(const DisplayCapabilities& caps);

// The palette count: count the given palette; with none given but a window, count the one
// selected into the window's device context; with neither, count nothing and touch no device
// context.
template <typename Window, typename Palette, typename FindPalette, typename CountEntries>
int count_palette_entries(Window window, Palette palette, FindPalette find_palette,
                          CountEntries count_entries) {
  if (!palette && window) palette = find_palette(window);
  return palette ? count_entries(palette) : 0;
}

}  // namespace editor
