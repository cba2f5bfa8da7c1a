#include "formats/wrap.h"

#include <vector>

#include "formats/text.h"

namespace formats {
namespace {

// A line's characters, each as its bytes: the width counts characters, not bytes.
std::vector<std::string> characters_of(const std::string& line) {
  std::vector<std::string> characters;
  for (size_t at = 0, length = 0; at < line.size(); at += length) {
    code_point_at(line, at, length);
    characters.push_back(line.substr(at, length));
  }
  return characters;
}

// Where the lines a long line is broken into start: under its second column when it has two (text,
// then two spaces or more, then text, within two thirds of the width), else at its indent.
size_t hanging_indent(const std::vector<std::string>& line, size_t width) {
  const size_t most = width * 2 / 3;
  size_t indent = 0;
  while (indent < line.size() && line[indent] == " ") ++indent;
  for (size_t at = indent; at + 2 < line.size() && at < most; ++at) {
    if (line[at] == " " || line[at + 1] != " " || line[at + 2] != " ") continue;
    size_t second = at + 1;
    while (second < line.size() && line[second] == " ") ++second;
    if (second < most && second < line.size()) return second;
    break;
  }
  return indent < most ? indent : 0;
}

std::string joined(const std::vector<std::string>& characters, size_t from, size_t to) {
  std::string text;
  for (size_t at = from; at < to; ++at) text += characters[at];
  return text;
}

std::string wrapped_line(const std::string& text, size_t width) {
  const std::vector<std::string> line = characters_of(text);
  if (line.size() <= width) return text;
  const size_t indent = hanging_indent(line, width);
  std::string out;
  size_t start = 0;   // the first character of the row being made
  size_t margin = 0;  // the spaces the row starts with
  for (;;) {
    if (line.size() - start + margin <= width) {
      out += std::string(margin, ' ') + joined(line, start, line.size());
      return out;
    }
    size_t words = start;
    while (words < line.size() && line[words] == " ") ++words;
    // The last space that ends the row within the width, past the row's own indent.
    size_t cut = start + width - margin;
    while (cut > words && line[cut] != " ") --cut;
    if (cut <= words) {
      // One word wider than a row: it keeps a row, to the next space.
      cut = words;
      while (cut < line.size() && line[cut] != " ") ++cut;
    }
    size_t end = cut;
    while (end > start && line[end - 1] == " ") --end;
    out += std::string(margin, ' ') + joined(line, start, end);
    start = cut;
    while (start < line.size() && line[start] == " ") ++start;
    if (start == line.size()) return out;
    out += '\n';
    margin = indent;
  }
}

}  // namespace

std::string wrapped(const std::string& text, size_t width) {
  if (width == 0) return text;
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const size_t stop = end == std::string::npos ? text.size() : end;
    out += wrapped_line(text.substr(at, stop - at), width);
    if (end == std::string::npos) break;
    out += '\n';
    at = end + 1;
  }
  return out;
}

}  // namespace formats
