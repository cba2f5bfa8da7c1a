// Pictures of the editor's preview: one team's, or all 89 side by side, as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/preview.h"
#include "kit/kit_record.h"
#include "kit/template_image.h"

namespace cli {

// The template from `path`, or the one built into the tool when `path` is empty. Throws Failure
// when the file cannot be opened.
struct Template {
  kit::TemplateIndices pixeles{};
  kit::Palette Color2{};
};
Template load_template(const std::string& path);

// The frame the editor draws for `team`.
void team_frame(const Template& base, const kit::TeamTable& table, int team,
                editor::PreviewFrame& frame);

// RGB bytes, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

Image render_team(const Template& base, const kit::TeamTable& table, int team, int scale);
Image render_sheet(const Template& base, const kit::TeamTable& table, int columns);

// Throws Failure when the file cannot be written.
void write_png(const Image& image, const std::string& path);

}  // namespace cli
