// Words of the catalogue made into text, for the tool and the editor: the template language that
// faults/catalogue.def describes, read at the moment a fault is worded (the page reads the same
// words in web/refusals.js). The filters of the page alone (n, q, given, list, names, slot) are
// the page's: the tool's and the editor's words use the values as they are, system and shown.
#pragma once

#include <set>
#include <string>

#include "faults/fault.h"

namespace faults {

enum class Language {
  kEnglish,  // the tool's, over the phrases' English
  kSpanish,  // the page's Spanish phrases: for tests of the words the page reads
  kEditor,   // the editor's, over its phrases, in code page 1252
};

// `words` in `language` with `values` and then `context` for what `values` do not hold.
std::string render(const char* words, Language language, const Values& values,
                   const Values& context = {});

// The tool's line of a game file's fault, after "FILE: ", given the access of the operation that
// met it ("read" or "write") for codes that do not carry one.
std::string tool_words(const Fault& fault, const char* access);

// The editor's box of a game file's fault, in code page 1252.
std::string editor_words(const Fault& fault);

// The phrase `name` in the tool's English with `values`.
std::string tool_phrase(const char* name, const Values& values);

// The names of the values that `words` speak of in `language`, through every phrase they use,
// and "@p" for a phrase p they use that the language has not: what a test holds against the
// values a code carries.
std::set<std::string> spoken_values(const char* words, Language language);

// A name as the tool shows it: control characters (and the C1 controls of UTF-8) written out as
// escapes, so that a name cannot move the terminal's cursor or hide what follows it.
std::string shown_name(const std::string& name);

}  // namespace faults
