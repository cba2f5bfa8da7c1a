// A small bitmap font of the project's own, for the labels of the sheet: 5 x 9 pixels a
// character (capitals and digits 7 high, lowercase with accents and descenders), one column
// between characters. It covers the characters of the 89 team names and a little more: the few
// marks of a picture's title and legend.
#pragma once

#include <cstdint>
#include <string>

#include "formats/image.h"

namespace formats {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 9;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Whether the UTF-8 character `character` has a glyph.
bool has_glyph(const std::string& character);

// Width in pixels of `text` (UTF-8) as draw_text draws it.
int text_width(const std::string& text);

// Draws `text` (UTF-8) with its top-left at (left, top) in `colour` (red in the low byte); a
// character without a glyph is drawn as a box. Pixels outside the image are left out.
void draw_text(Image& image, const std::string& text, int left, int top, uint32_t colour);

}  // namespace formats
