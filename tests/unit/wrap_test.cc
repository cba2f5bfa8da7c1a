// Lines broken at words for a console of a given width.
#include "formats/wrap.h"

#include <gtest/gtest.h>

namespace {

// The width counts characters, so España fits in 6 although it takes 7 bytes, and a line may fill
// the width exactly. A break swallows the spaces around it, and a word longer than the width stays
// whole on its own line.
TEST(Wrap, LongLinesBreakAtWordsWithinTheWidth) {
  const struct {
    const char* what;
    const char* text;
    size_t width;
    const char* want;
  } cases[] = {
      {"short enough", "paletas studio on tizal.1\n", 30, "paletas studio on tizal.1\n"},
      {"exactly the width", "abc def\n", 7, "abc def\n"},
      {"a word that would be cut", "paletas studio on tizal.1 in C:\\games\n", 12,
       "paletas\nstudio on\ntizal.1 in\nC:\\games\n"},
      {"a space falling on the last column", "aaaa bbbb cccc\n", 4, "aaaa\nbbbb\ncccc\n"},
      {"a word wider than a row keeps one", "see http://127.0.0.1:5000/?token=00ff now\n", 10,
       "see\nhttp://127.0.0.1:5000/?token=00ff\nnow\n"},
      {"runs of spaces at a break go", "one    two\n", 5, "one\ntwo\n"},
      {"spaces at the end of a long line go", "one two   \n", 5, "one\ntwo\n"},
      {"an indented line keeps its indent", "    a bb cc dd\n", 9, "    a bb\n    cc dd\n"},
      {"a help's second column", "  --port NUMBER   Port on 127.0.0.1 (0: any)\n", 30,
       "  --port NUMBER   Port on\n                  127.0.0.1\n                  (0: any)\n"},
      {"a second column too far right goes on at the indent",
       "  -x                        the rest of it\n", 32,
       "  -x                        the\n  rest of it\n"},
      {"characters, not bytes", "Espa\u00f1a Espa\u00f1a\n", 6, "Espa\u00f1a\nEspa\u00f1a\n"},
      {"every line on its own, the last without its end", "aa bb\n\ncc dd", 2, "aa\nbb\n\ncc\ndd"},
      {"a width of 0 leaves it", "aa bb cc\n", 0, "aa bb cc\n"},
  };
  // A failed case is reported by its description and the remaining ones still run.
  for (const auto& c : cases) EXPECT_EQ(c.want, formats::wrapped(c.text, c.width)) << c.what;
}

}  // namespace
