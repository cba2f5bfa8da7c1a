// Lines broken at words to fit a console's width, for the tool's words in a console window, which
// would otherwise cut them wherever its last column falls ("pale" at the end of one row, "tas" at
// the start of the next).
#pragma once

#include <cstddef>
#include <string>

namespace formats {

// `text`, UTF-8 lines each ending with '\n' (the last may end without one), with every line of
// more than `width` characters broken at spaces into lines of at most `width` where its words
// allow: a word longer than that keeps a line of its own. The lines a line is broken into keep
// its indent; a line laid out in two columns, as a help's options are ("  --port NUMBER   Port on
// ..."), goes on under its second column when that starts within two thirds of the width. The
// spaces at a break go. A width of 0 leaves the text as it is.
std::string wrapped(const std::string& text, size_t width);

}  // namespace formats
