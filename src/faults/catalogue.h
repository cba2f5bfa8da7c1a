// The codes of the catalogue of faults (faults/catalogue.def, which says how to add one) as C++:
// an enumerator each, and a row each of its name, its values and its words, in the order of the
// codes; and the phrases those words share. Plain data that every layer may include: it includes
// nothing of the project.
#pragma once

#include <cstddef>
#include <iterator>

namespace faults {

enum class Code {
#define FAULT(id, name, values, en, es) id,
#include "faults/catalogue.def"
};

struct CodeRow {
  Code code;
  const char* name;    // as the studio's JSON gives it
  const char* values;  // the values it carries, space-separated; "?" after one that only some carry
  const char* en;      // the page's words
  const char* es;
  const char* tool;    // a game file's fault: the tool's line after "FILE: " ("" for the others)
  const char* editor;  // a game file's fault: the editor's box, in code page 1252 ("" for others)
};

inline constexpr CodeRow kCodes[] = {
#define FAULT(id, name, values, en, es) {Code::id, name, values, en, es, "", ""},
#define GAME_FILE_FAULT(id, name, values, en, es, tool, editor) \
  {Code::id, name, values, en, es, tool, editor},
#include "faults/catalogue.def"
};

constexpr bool codes_in_order() {
  for (size_t i = 0; i < std::size(kCodes); ++i)
    if (size_t(kCodes[i].code) != i) return false;
  return true;
}
static_assert(codes_in_order(), "kCodes has one row for each Code, in its order");

constexpr const char* code_name(Code code) { return kCodes[size_t(code)].name; }

// Words that several codes of one language share: `en` and `es` for the page and the tool (a
// phrase of the tool alone has no `es`).
struct Phrase {
  const char* name;
  const char* en;
  const char* es;
};

inline constexpr Phrase kPhrases[] = {
#define PHRASE(name, en, es) {name, en, es},
#include "faults/catalogue.def"
};

// The editor's own, in code page 1252.
struct EditorPhrase {
  const char* name;
  const char* text;
};

inline constexpr EditorPhrase kEditorPhrases[] = {
#define EDITOR_PHRASE(name, text) {name, text},
#include "faults/catalogue.def"
};

}  // namespace faults
