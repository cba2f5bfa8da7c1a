// Writes faults.js, the studio page's module of the catalogue of faults (src/faults/catalogue.def):
// each code's values and its English and Spanish words, and the phrases they share, as the page's
// refusals.js reads them. Run at build time on the build machine: faults_js OUT.
#include <cstdio>
#include <string>

#include "faults/catalogue.h"

namespace {

// A JSON string: the words are UTF-8 and go as they are, but for quotes, backslashes and
// control characters.
std::string quoted(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += char(byte);
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += char(byte);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: faults_js OUT\n");
    return 2;
  }
  std::string js =
      "// Generated from src/faults/catalogue.def; do not edit. The codes of the studio's\n"
      "// refusals with their values and words, and the phrases the words share.\n"
      "export const codes = {\n";
  for (const faults::CodeRow& row : faults::kCodes)
    js += std::string("  ") + row.name + ": { values: " + quoted(row.values) +
          ", en: " + quoted(row.en) + ", es: " + quoted(row.es) + " },\n";
  js += "};\n\nexport const phrases = {\n";
  for (const char* language : {"en", "es"}) {
    js += std::string("  ") + language + ": {\n";
    for (const faults::Phrase& phrase : faults::kPhrases) {
      const char* words = std::string(language) == "en" ? phrase.en : phrase.es;
      // A phrase of the tool alone, which has no Spanish, is none of the page's.
      if (*phrase.es)
        js += std::string("    ") + quoted(phrase.name) + ": " + quoted(words) + ",\n";
    }
    js += "  },\n";
  }
  js += "};\n";
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(js.data(), 1, js.size(), out) == js.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
