/*
 * Turns the palette of a team table into the text of a gpl, pal or hex palette file. palette_file
 * first passes the colours through shown_colours, which joins words that look alike, then writes
 * the format's header, if it has one, and a line for each joined colour. The two format look-ups
 * scan kPaletteFormats, one by name and one by enum value.
 */
#include "table/palette_files.h"

#include <algorithm>
#include <cstdio>

#include "kit/colour.h"

namespace table {

std::optional<PaletteFormat> palette_format_named(const std::string& name) {
  for (const PaletteFormatRow& row : kPaletteFormats)
    if (name == row.name) return row.format;
  return std::nullopt;
}

const PaletteFormatRow& palette_format_row(PaletteFormat format) {
  for (const PaletteFormatRow& row : kPaletteFormats)
    if (row.format == format) return row;
  // A value with no row falls back to the gpl row, so the reference is valid either way.
  return kPaletteFormats[0];
}

std::vector<ShownColour> shown_colours(const std::vector<PaletteColour>& colours) {
  std::vector<ShownColour> shown;
  for (const PaletteColour& colour : colours) {
    const kit::Components c = kit::decode_word(colour.word);
    const ShownColour seen{kit::preview_level(c.red), kit::preview_level(c.green),
                           kit::preview_level(c.blue), colour.places.size(), colour.word};
    const auto same = std::find_if(shown.begin(), shown.end(), [&](const ShownColour& s) {
      return s.red == seen.red && s.green == seen.green && s.blue == seen.blue;
    });
    // The palette is the most used first: the word already there is used at least as often.
    if (same != shown.end())
      same->count += seen.count;
    else
      shown.push_back(seen);
  }
  // Joining can lift a colour past one before it: counts 7, 6 and 3, where the last two look
  // alike, become 7 and 9, so the order has to be made again.
  std::stable_sort(shown.begin(), shown.end(), [](const ShownColour& a, const ShownColour& b) {
    return a.count != b.count ? a.count > b.count : a.word < b.word;
  });
  return shown;
}

std::string palette_file(const std::vector<PaletteColour>& colours, PaletteFormat format,
                         const std::string& name) {
  const std::vector<ShownColour> shown = shown_colours(colours);
  std::string text;
  char line[96];
  switch (format) {
    case PaletteFormat::kGpl: {
      std::string title;
      // The cast keeps bytes from 0x80 up, as in UTF-8 letters, from being negative where char is
      // signed and so turning into question marks.
      for (char c : name) title += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
      text = "GIMP Palette\nName: " + title + "\nColumns: 8\n#\n";
      for (const ShownColour& c : shown) {
        std::snprintf(line, sizeof line, "%3d %3d %3d\t%s %s, %zu slot%s\n", c.red, c.green, c.blue,
                      kit::preview_hex(c.word).c_str(), kit::word_hex(c.word).c_str(), c.count,
                      c.count == 1 ? "" : "s");
        text += line;
      }
      break;
    }
    case PaletteFormat::kPal:
      // The count is of the joined colours, since it has to match the lines that follow.
      text = "JASC-PAL\r\n0100\r\n" + std::to_string(shown.size()) + "\r\n";
      for (const ShownColour& c : shown) {
        std::snprintf(line, sizeof line, "%d %d %d\r\n", c.red, c.green, c.blue);
        text += line;
      }
      break;
    case PaletteFormat::kHex:
      for (const ShownColour& c : shown) {
        std::snprintf(line, sizeof line, "%02x%02x%02x\n", c.red, c.green, c.blue);
        text += line;
      }
      break;
  }
  return text;
}

}  // namespace table
