// The template image "mitad.bmp": a 56 x 62 picture of a player, 8 bits per pixel, whose palette
// indices pick the colours of the preview palette `Color2`.
//
// It is read at fixed offsets and no header field is looked at:
//   offset   54, 160 bytes   colour-table entries 0..39 (blue, green, red, fourth byte)
//   offset 1077, 3472 bytes  palette indices, 62 rows of 56, bottom row first
// The indices start at 1077, one byte before where the rows of an 8-bit picture with a full
// 256-entry table begin; templates made for this editor are laid out for that.
//
// The editor's names, kept from the game's own editor:
//   LoadFile  read the template into pixeles and Color2
//   pixeles   the template's palette indices
//   Color2    the preview palette (kit/kit_record.h)
#pragma once

#include <array>
#include <cstdint>

#include "kit/file_io.h"
#include "kit/kit_record.h"

namespace kit {

inline constexpr char kTemplateFileName[] = "mitad.bmp";
inline constexpr int kTemplateWidth = 56;
inline constexpr int kTemplateHeight = 62;
inline constexpr int kTemplatePixels = kTemplateWidth * kTemplateHeight;  // 3472
inline constexpr uint32_t kColourTableOffset = 54;
inline constexpr uint32_t kIndicesOffset = 1077;

// Bottom row first.
using TemplateIndices = std::array<uint8_t, kTemplatePixels>;

// Reads indices then colour table and turns entries 0..39 from blue-green-red into red-green-blue.
// Returns 1 when the file was opened and a read succeeded, 0 when it cannot be opened (then nothing
// changes). A short file gives what it holds; the rest stays as it was.
int LoadFile(FileSystem& files, const char* name, TemplateIndices& pixeles, Palette& Color2);

}  // namespace kit
