// The rule of the information dialog's palette count, apart from the platform calls it makes:
// count the given palette; with none given but a window, count the one selected into the window's
// device context; with neither, count nothing and touch no device context.
#pragma once

namespace editor {

template <typename Window, typename Palette, typename FindPalette, typename CountEntries>
int count_palette_entries(Window window, Palette palette, FindPalette find_palette,
                          CountEntries count_entries) {
  if (!palette && window) palette = find_palette(window);
  return palette ? count_entries(palette) : 0;
}

}  // namespace editor
