/*
 * Turns template words into text by recursive descent. render() makes a Reader for one reading:
 * text() copies plain characters and hands each brace to braces(), which puts in a value, a
 * filtered value, a phrase or one of two branches, going back to text() for the branches and the
 * phrases' own words. One position, passed by reference, moves through the words, so each step
 * must leave it where its caller goes on. spoken_values() makes the same reading with a set to
 * fill, and discards the text.
 */
#include "faults/words.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

namespace faults {
namespace {

const Value* find(const Values& values, std::string_view name) {
  for (const auto& [key, value] : values)
    if (key == name) return &value;
  return nullptr;
}

const char* phrase_of(Language language, std::string_view name) {
  if (language == Language::kEditor) {
    for (const EditorPhrase& phrase : kEditorPhrases)
      if (name == phrase.name) return phrase.text;
    return nullptr;
  }
  for (const Phrase& phrase : kPhrases)
    if (name == phrase.name) return language == Language::kEnglish ? phrase.en : phrase.es;
  return nullptr;
}

std::string text_of(const Value& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  // A list as the page's script writes one into text: its items joined by commas.
  std::string joined;
  for (const std::string& item : std::get<std::vector<std::string>>(value))
    joined += (joined.empty() ? "" : ",") + item;
  return joined;
}

// The character at `i`, or '\0' past the end: words that end too soon read as ending there.
char at_or_end(std::string_view w, size_t i) { return i < w.size() ? w[i] : '\0'; }

bool is_number(std::string_view text) {
  if (text.empty()) return false;
  for (size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return text != "-";
}

// One reading of words: renders them, and notes each value they speak of when asked.
class Reader {
 public:
  Reader(Language language, const Values& values, const Values& context,
         std::set<std::string>* spoken)
      : language_(language), values_(values), context_(context), spoken_(spoken) {}

  std::string words(std::string_view w) {
    size_t at = 0;
    std::string out = text(w, at, false);
    assert(at == w.size() && "a closing brace without its opening one");
    return out;
  }

 private:
  // Text up to the end, or to the '}' (or, in a branch, the '|') that ends it; `at` is left on it.
  std::string text(std::string_view w, size_t& at, bool branch) {
    std::string out;
    // Outside a branch '|' is plain text; a phrase's own words are read so even when a branch uses
    // the phrase.
    while (at < w.size() && w[at] != '}' && !(branch && w[at] == '|')) {
      if (w[at] == '{') {
        out += braces(w, ++at);
      } else {
        out += w[at++];
      }
    }
    return out;
  }

  // What stands in braces, from just after the '{' to just after its '}'.
  std::string braces(std::string_view w, size_t& at) {
    if (at_or_end(w, at) == '@') {
      // A missing '}' gives npos, so both clamps keep `at` within the words. In "{@who}" `at` is 1
      // and `end` 5: the name is the 3 characters from 2, and reading goes on at 6.
      const size_t end = std::min(w.find('}', at), w.size());
      const std::string name(w.substr(at + 1, end - at - 1));
      at = std::min(end + 1, w.size());
      return phrase(name);
    }
    const size_t start = at;
    while (at < w.size() && std::strchr("}:?=", w[at]) == nullptr) ++at;
    const std::string path(w.substr(start, at - start));
    const char sign = at_or_end(w, at);
    if (sign == '}' || sign == '\0') {
      at = std::min(at + 1, w.size());
      const Value* value = lookup(path);
      return value ? text_of(*value) : "";
    }
    if (sign == ':') {
      const size_t end = std::min(w.find('}', at), w.size());
      const std::string filter(w.substr(at + 1, end - at - 1));
      at = std::min(end + 1, w.size());
      return filtered(path, filter);
    }
    bool holds = false;
    if (sign == '=') {
      const bool other = at_or_end(w, at + 1) == '=';
      const size_t from = at + (other ? 2 : 1);
      at = std::min(w.find('?', from), w.size());
      const std::string_view operand = w.substr(from, at - from);
      const Value* value = lookup(path);
      if (other) {
        const Value* second = lookup(std::string(operand));
        // Two missing values count as equal, one missing does not; the types must match too, so
        // the number 1 differs from the text "1".
        holds = value && second ? *value == *second : value == second;
      } else if (is_number(operand)) {
        const auto* number = value ? std::get_if<int64_t>(value) : nullptr;
        // Compared as text, so an operand too long for an int64_t is unequal and cannot overflow;
        // "07" does not match 7.
        holds = number && std::to_string(*number) == operand;
      } else {
        const auto* string = value ? std::get_if<std::string>(value) : nullptr;
        holds = string && *string == operand;
      }
      at = std::min(at + 1, w.size());
    } else if (at_or_end(w, at + 1) == '?') {
      holds = lookup(path) != nullptr;
      at += 2;
    } else {
      holds = set(lookup(path));
      ++at;
    }
    // Both branches are read whichever holds: that moves `at` past them, and lets spoken_values()
    // note the names in each. With n = 1, "{n=1?one|many}" reads both and returns "one".
    const std::string yes = text(w, at, true);
    std::string no;
    if (at_or_end(w, at) == '|') no = text(w, ++at, true);
    assert(at_or_end(w, at) == '}' && "a condition's words end in a closing brace");
    at = std::min(at + 1, w.size());
    return holds ? yes : no;
  }

  static bool set(const Value* value) {
    if (!value) return false;
    if (const auto* number = std::get_if<int64_t>(value)) return *number != 0;
    if (const auto* text = std::get_if<std::string>(value)) return !text->empty();
    // A list counts as set even when it has no items.
    return true;
  }

  const Value* lookup(const std::string& path) {
    // Only the part before the first '.' is looked up, and it is noted before the search, so a
    // name is noted even when no value has it.
    const std::string name = path.substr(0, path.find('.'));
    if (spoken_) spoken_->insert(name);
    const Value* value = find(values_, name);
    return value ? value : find(context_, name);
  }

  std::string filtered(const std::string& path, const std::string& filter) {
    const Value* value = lookup(path);
    const std::string text = value ? text_of(*value) : "";
    if (filter == "system") return text.empty() ? "" : " (" + text + ")";
    if (filter == "shown") return shown_name(text);
    // A table of phrases: "standing.folder", "standing.*" when the value has none of its own.
    if (spoken_) {
      // When noting there is no value to choose by, so every phrase of the table is read for the
      // names it speaks of. The dot in the prefix keeps out tables whose names merely begin alike.
      const std::string prefix = filter + ".";
      for (const Phrase& phrase : kPhrases)
        if (std::string_view(phrase.name).substr(0, prefix.size()) == prefix)
          phrase_words(phrase.name);
      return "";
    }
    const std::string own = filter + "." + text;
    return phrase(value && phrase_of(language_, own) ? own : filter + ".*");
  }

  std::string phrase(const std::string& name) { return phrase_words(name.c_str()); }

  std::string phrase_words(const char* name) {
    const char* words = phrase_of(language_, name);
    if (!words && spoken_) spoken_->insert(std::string("@") + name);
    assert((words || spoken_) && "a phrase the catalogue has");
    assert(depth_ < 16 && "a phrase that speaks of itself");
    // Where asserts are compiled out, a missing phrase renders as nothing, and the depth limit
    // ends a phrase that leads back to itself.
    if (!words || depth_ >= 16) return "";
    ++depth_;
    size_t at = 0;
    const std::string_view w(words);
    std::string out = text(w, at, false);
    --depth_;
    return out;
  }

  Language language_;
  // Held by reference: both must outlive the reading.
  const Values& values_;
  const Values& context_;
  std::set<std::string>* spoken_;
  int depth_ = 0;
};

}  // namespace

std::string render(const char* words, Language language, const Values& values,
                   const Values& context) {
  return Reader(language, values, context, nullptr).words(words);
}

std::string tool_words(const Fault& fault, const char* access) {
  return render(kCodes[size_t(fault.code)].tool, Language::kEnglish, fault.values,
                {{"access", std::string(access)}});
}

std::string editor_words(const Fault& fault) {
  return render(kCodes[size_t(fault.code)].editor, Language::kEditor, fault.values,
                {{"access", std::string("write")}});
}

std::string tool_phrase(const char* name, const Values& values) {
  return render((std::string("{@") + name + "}").c_str(), Language::kEnglish, values);
}

std::set<std::string> spoken_values(const char* words, Language language) {
  std::set<std::string> spoken;
  // The empty Values are temporaries that last until the end of this statement, so the reading
  // must happen within it.
  Reader(language, {}, {}, &spoken).words(words);
  return spoken;
}

std::string shown_name(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    if (c < 0x20 || c == 0x7F) {
      shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      shown += std::string("\\u00") + kHex[next >> 4] + kHex[next & 15];
      ++i;
    } else {
      shown += char(c);
    }
  }
  return shown;
}

}  // namespace faults
