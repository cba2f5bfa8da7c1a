// The four lines of the information dialog, from the display's raw capability values.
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

}  // namespace editor
