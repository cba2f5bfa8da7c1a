/*
 * Loads the template image from the given path or from beside the game file, and keeps the reason
 * for a failure only when the path was the default one.
 */
#include "studio/picture.h"

#include "kit/template_image.h"

namespace studio {

Picture load_picture(kit::FileSystem& files, const std::string& game_path,
                     const std::string& template_path) {
  Picture picture;
  // The cut is after the last separator of either kind, so "x/y/z" gives "x/y/".
  const size_t slash = game_path.find_last_of("/\\");
  const std::string beside =
      (slash == std::string::npos ? std::string() : game_path.substr(0, slash + 1)) +
      kit::kTemplateFileName;
  const std::string path = template_path.empty() ? beside : template_path;
  try {
    picture.base = table::load_template(files, path, picture.note);
    picture.available = true;
    if (!picture.note.empty()) {
      picture.note_code = table::Code::kTemplateOdd;
      picture.note_values = {{"file", path}};
    }
  } catch (const table::Failure& failure) {
    // The bare throw passes the same failure on, its code and values intact.
    if (!template_path.empty()) throw;
    picture.note = failure.what();
    picture.note_code = failure.code();
    picture.note_values = failure.values();
  }
  return picture;
}

}  // namespace studio
