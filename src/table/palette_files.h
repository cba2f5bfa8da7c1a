// The game's palette as a palette file that drawing programs and palette sites take:
//
//   gpl  GIMP's palette: "GIMP Palette", "Name: ...", "Columns: ...", a "#" comment, then one
//        colour a line, "R G B" in decimal 0..255 and its name after a tab
//   pal  JASC's (Paint Shop Pro's): "JASC-PAL", "0100", the number of colours, then one colour
//        a line, "R G B" in decimal, every line ending in CR LF
//   hex  one colour a line as six hex digits, "rrggbb", as Lospec gives its palettes
//
// Each colour as the preview shows it (a level times 8), the most used first; two words that
// differ only in bit 15 show as one colour and stand once, their counts together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "table/palette.h"

namespace table {

enum class PaletteFormat { kGpl, kPal, kHex };

struct PaletteFormatRow {
  PaletteFormat format;
  const char* name;       // as --format and the studio's ?format= take it
  const char* extension;  // of a file written in it
};

inline constexpr PaletteFormatRow kPaletteFormats[] = {
    {PaletteFormat::kGpl, "gpl", ".gpl"},
    {PaletteFormat::kPal, "pal", ".pal"},
    {PaletteFormat::kHex, "hex", ".hex"},
};

std::optional<PaletteFormat> palette_format_named(const std::string& name);
const PaletteFormatRow& palette_format_row(PaletteFormat format);

// A colour as the preview shows it, with how many slots show it and its most used word.
struct ShownColour {
  uint8_t red, green, blue;
  size_t count;
  uint16_t word;
};

// The colours of a palette (table::palette) as they show, each once, the most used first and of
// those shown as often the one of the lower word first.
std::vector<ShownColour> shown_colours(const std::vector<PaletteColour>& colours);

// The palette file of `colours` in `format`; `name` names the palette where the format has a
// name (gpl), with what could end its line left out.
std::string palette_file(const std::vector<PaletteColour>& colours, PaletteFormat format,
                         const std::string& name);

}  // namespace table
