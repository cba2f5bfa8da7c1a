// Pictures of the editor's preview: one team's, or all 89 in a grid with their numbers and names
// (PNG files of them, written by formats/png.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/image.h"
#include "kit/file_io.h"
#include "kit/kit_record.h"
#include "kit/preview.h"
#include "kit/template_image.h"

namespace table {

// A template image as the editor holds it: its indices and the palette it gives.
struct Template {
  kit::TemplateIndices pixeles{};
  kit::Palette Color2{};
};

// The template built into the program (the one the demo folder gets).
Template builtin_template();
// The template in file `path`, read as the editor reads it whatever it holds. Throws Failure when
// it cannot be opened. When it is not a 56 x 62 BMP of 8 bits a pixel, `warning` says so.
Template load_template(kit::FileSystem& files, const std::string& path, std::string& warning);

// The frame the editor draws for `team`.
void team_frame(const Template& base, const kit::TeamTable& table, int team,
                kit::PreviewFrame& frame);

// The preview of `team`, each preview pixel `scale` x `scale` pixels.
formats::Image render_team(const Template& base, const kit::TeamTable& table, int team, int scale);
// The same a row at a time: the palette of `team`'s preview (its 40 entries), and the rows of
// palette indices, which are every team's, given top first to `row` (each frame row `scale` times
// in a row, from one buffer), so that a large picture need not be held whole.
std::vector<uint32_t> team_palette(const Template& base, const kit::TeamTable& table, int team);
void team_rows(const Template& base, int scale, const std::function<void(const uint8_t*)>& row);
// The sheet: all 89 previews, `columns` a row, each under its team's number and name. It is drawn
// one band at a time (a row of teams with the gap above it; the last band ends with the gap
// under it), each band as wide as the sheet and with its palette, so that a sheet need not be
// held whole; `sheet_height` is the sum of the bands' heights.
int sheet_height(int columns);
void draw_sheet(const Template& base, const kit::TeamTable& table, int columns,
                const std::function<void(const formats::Image& band)>& band);
// The whole sheet, its bands one under the other.
formats::Image render_sheet(const Template& base, const kit::TeamTable& table, int columns);

// The PNG file of render_team's picture, drawn and compressed a row at a time.
std::string team_png(const Template& base, const kit::TeamTable& table, int team, int scale);

// The PNG file of the sheet (render_sheet), drawn and compressed a band at a time.
std::string sheet_png(const Template& base, const kit::TeamTable& table, int columns);

}  // namespace table
