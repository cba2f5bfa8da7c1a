// The catalogue of faults as the tool and the editor read it: each form of its words, and the
// words every fault of the game file has for both.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "faults/catalogue.h"
#include "faults/words.h"

namespace {

using faults::Language;
using faults::Values;

TEST(FaultWords, EachFormOfTheWordsReadsAsTheCatalogueSays) {
  const Values values = {{"file", std::string("tizal.1")},
                         {"count", int64_t(1)},
                         {"none", int64_t(0)},
                         {"empty", std::string("")},
                         {"list", std::vector<std::string>{}},
                         {"names", std::vector<std::string>{"a", "b"}},
                         {"holder", std::string("reader")},
                         {"same", std::string("tizal.1")},
                         {"standing", std::string("folder")},
                         {"odd", std::string("nothing of the kind")},
                         {"seconds", int64_t(5)},
                         {"journal", std::string("t\x1b[2J\xc2\x85-journal")}};
  const struct {
    const char* words;
    const char* read;
  } cases[] = {
      {"plain text; no braces", "plain text; no braces"},
      {"{file}: {count} and {names}", "tizal.1: 1 and a,b"},
      {"[{missing}]", "[]"},
      {"{file:system}|{empty:system}|{missing:system}", " (tizal.1)||"},
      // Set: not missing, empty or 0; a list is set even when empty.
      {"{file?yes|no} {empty?yes|no} {none?yes|no} {list?yes|no} {missing?yes|no}",
       "yes no no yes no"},
      {"{empty??given|not} {none??given|not} {missing??given|not}", "given given not"},
      {"{count?one}{missing?two}.", "one."},
      {"{count=1?one|many} {seconds=1?one|many} {holder=reader?read|held} {file=1?x|y}",
       "one many read y"},
      {"{file==same?same|other} {file==holder?same|other} {missing==absent?both|one}",
       "same other both"},
      {"{holder=reader?{count=1?a {file}|b}|c}", "a tizal.1"},
      {"{@seconds}; {@nothing}", "waited 5 seconds; nothing written"},
      {"{standing:standing}", "is a folder, not a journal"},
      {"{odd:standing}", "is not a journal to trust"},
      {"{journal:shown}", "t\\x1B[2J\\u0085-journal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(c.read, faults::render(c.words, Language::kEnglish, values,
                                     {{"access", std::string("write")}}));
  }
}

std::set<std::string> may_carry(const faults::CodeRow& row) {
  std::set<std::string> names;
  std::istringstream words(row.values);
  for (std::string word; words >> word;)
    names.insert(word.back() == '?' ? word.substr(0, word.size() - 1) : word);
  return names;
}

// Whether `text` holds a byte of UTF-8's multi-byte forms after one at or above 0x80: code page
// 1252 writes each letter in one byte.
bool looks_like_utf8(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if ((text[i] & 0x80) && (text[i + 1] & 0xC0) == 0x80) return true;
  return false;
}

// A fault of the game file is worded by the tool and the editor from the catalogue too: each has
// both words, speaking of no value its code does not carry but the access they are given, the
// editor's in its code page.
TEST(FaultWords, EveryFaultOfTheGameFileHasTheToolsAndTheEditorsWords) {
  int worded = 0;
  for (const faults::CodeRow& row : faults::kCodes) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(*row.tool == '\0', *row.editor == '\0');
    if (*row.tool == '\0') continue;
    ++worded;
    std::set<std::string> may = may_carry(row);
    may.insert("access");
    const struct {
      const char* words;
      Language language;
    } words[] = {{row.tool, Language::kEnglish}, {row.editor, Language::kEditor}};
    for (const auto& [text, language] : words) {
      SCOPED_TRACE(text);
      for (const std::string& name : faults::spoken_values(text, language))
        EXPECT_TRUE(may.count(name)) << name;
    }
    EXPECT_FALSE(looks_like_utf8(faults::editor_words({row.code, {}})));
    EXPECT_FALSE(looks_like_utf8(row.editor));
  }
  EXPECT_LT(0, worded);
}

// The tool's line and the editor's box of one fault, from the same code and values.
TEST(FaultWords, TheToolAndTheEditorWordOneFaultEachInItsOwnWords) {
  const faults::Fault locked = {faults::Code::kLocked,
                                {{"file", std::string("tizal.1")},
                                 {"access", std::string("write")},
                                 {"seconds", int64_t(5)}}};
  EXPECT_EQ(
      "No se ha guardado nada: \"tizal.1\" lo tiene bloqueado otro programa; se esper\xf3 5 "
      "segundos. Los cambios siguen en el editor.",
      faults::editor_words(locked));
  EXPECT_EQ("is held by another program; waited 5 seconds; nothing written",
            faults::tool_words(locked, "write"));
  // A code that carries no access of its own is told the operation's.
  const faults::Fault too_short = {
      faults::Code::kTooShort,
      {{"file", std::string("tizal.1")}, {"bytes", int64_t(12)}, {"min", int64_t(300246)}}};
  EXPECT_EQ("12 bytes, shorter than the 300246 of the game's data file; nothing read",
            faults::tool_words(too_short, "read"));
}

// A file another program holds, or one marked read-only, in the terms of what was tried: a read is
// refused because nobody else may read it; a save, because the file may not be written.
TEST(FaultWords, HeldAndReadOnlyFilesAreSaidInTheTermsOfWhatWasTried) {
  const auto fault = [](faults::Code code, const char* access) {
    return faults::Fault{code,
                         {{"file", std::string("tizal.1")},
                          {"access", std::string(access)},
                          {"seconds", int64_t(5)}}};
  };
  const struct {
    faults::Fault fault;
    const char* access;
    const char* tool;
    const char* page_es;
  } cases[] = {
      {fault(faults::Code::kHeldOpen, "read"), "read",
       "is held open by another program that lets nobody else read it; waited 5 seconds; nothing "
       "read",
       "otro programa tiene tizal.1 abierto sin dejar que nadie m\xc3\xa1s lo lea; se esperaron 5 "
       "segundos; no se ley\xc3\xb3 nada"},
      {fault(faults::Code::kHeldOpen, "write"), "write",
       "is held open by another program that lets nobody else write it; waited 5 seconds; "
       "nothing written",
       "otro programa tiene tizal.1 abierto sin dejar que nadie m\xc3\xa1s lo escriba; se "
       "esperaron 5 segundos; no se escribi\xc3\xb3 nada"},
      {{faults::Code::kReadOnly, {{"file", std::string("tizal.1")}}},
       "write",
       "is read-only; nothing written",
       "tizal.1 es de solo lectura; no se escribi\xc3\xb3 nada"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.tool, faults::tool_words(c.fault, c.access));
    EXPECT_EQ(c.page_es, faults::render(faults::kCodes[size_t(c.fault.code)].es,
                                        faults::Language::kSpanish, c.fault.values));
  }
  // The editor's box, in its Spanish and code page 1252.
  EXPECT_EQ(
      "No se ha guardado nada: \"tizal.1\" es de solo lectura. Los cambios siguen en el editor.",
      faults::editor_words({faults::Code::kReadOnly, {{"file", std::string("tizal.1")}}}));
}

}  // namespace
