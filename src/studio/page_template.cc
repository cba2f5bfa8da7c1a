/*
 * Chooses the template's path, loads it, and turns a failure into a note only when the caller
 * named no path.
 */
#include "studio/page_template.h"

#include "kit/template_image.h"

namespace studio {

PageTemplate load_page_template(kit::FileSystem& files, const std::string& game_path,
                                const std::string& template_path) {
  PageTemplate page_template;
  const size_t slash = game_path.find_last_of("/\\");
  // "games/T" gives "games/" before the file name; a path without a separator gives the bare name.
  const std::string beside =
      (slash == std::string::npos ? std::string() : game_path.substr(0, slash + 1)) +
      kit::kTemplateFileName;
  const std::string path = template_path.empty() ? beside : template_path;
  try {
    page_template.base = table::load_template(files, path, page_template.note);
    // Reached only when the load did not throw, so a note beside a true `available` is a warning.
    page_template.available = true;
    if (!page_template.note.empty()) {
      page_template.note_code = faults::Code::kTemplateOdd;
      page_template.note_values = {{"file", path}};
    }
  } catch (const table::Failure& failure) {
    if (!template_path.empty()) throw;
    page_template.note = failure.what();
    page_template.note_code = failure.code();
    page_template.note_values = failure.values();
  }
  return page_template;
}

}  // namespace studio
