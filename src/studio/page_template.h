// What the studio's page draws the players from: the template image, as the editor finds it.
#pragma once

#include <string>

#include "kit/file_io.h"
#include "table/failure.h"
#include "table/picture.h"

namespace studio {

struct PageTemplate {
  table::Template base;
  bool available = false;  // false: no template beside FILE, so everything is drawn black
  std::string note;        // why not, or a warning about the template
  // The note's code and values, for the page to word it in its language.
  faults::Code note_code = faults::Code::kFailed;
  faults::Values note_values = {};
};

// The template `template_path` names, or else mitad.bmp beside the game file at `game_path`, as the
// editor finds it. Without that one the players are drawn black, as in the editor, and the note
// says why; a template named but unreadable throws table::Failure.
PageTemplate load_page_template(kit::FileSystem& files, const std::string& game_path,
                                const std::string& template_path);

}  // namespace studio
