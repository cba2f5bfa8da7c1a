// Pictures of the editor's preview: one team's, or all 89 in a grid, as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/preview.h"
#include "kit/file_io.h"
#include "kit/kit_record.h"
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
                editor::PreviewFrame& frame);

// RGB bytes, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// The preview of `team`, each preview pixel `scale` x `scale` pixels.
Image render_team(const Template& base, const kit::TeamTable& table, int team, int scale);
// All 89 previews, `columns` a row, each under its team's number.
Image render_sheet(const Template& base, const kit::TeamTable& table, int columns);

// The image as a PNG file's bytes. Throws Failure when it cannot be encoded.
std::string png_bytes(const Image& image);

}  // namespace table
