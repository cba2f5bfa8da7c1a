/*
 * Picks or formats each of the four lines on its own from the capability values; accented letters
 * are single-byte escapes, so the strings are not UTF-8.
 */
#include "editor/info_dialog_text.h"

#include <cstdio>

namespace editor {
namespace {

std::string format(const char* pattern, int value) {
  char text[96];
  // snprintf cuts whatever passes 95 characters; the patterns used here stay well below that even
  // with an 11-character number such as -2147483648.
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

std::array<std::string, 4> info_lines(const DisplayCapabilities& caps) {
  return {
      (caps.raster_caps & kRasterCapsPalette) ? "El dispositivo soporta paletas"
                                              : "El dispositivo no soporta paletas",
      caps.num_colors == -1
          ? "El dispositivo actual tiene m\xe1s de 8 bits por pixel"
          : format("NUMCOLORS: El tama\xf1o de la tabla de colores es %d", caps.num_colors),
      caps.size_palette == 0 ? "El contexto de dispositivo actual es true color"
                             : format("Colores en la paleta de sistema: %d", caps.size_palette),
      format("N\xfamero de colores en paleta l\xf3gica actual: %d", caps.logical_palette),
  };
}

}  // namespace editor
