// A reader of palette files written from their published descriptions alone, for tests to read
// back what the tool writes: GIMP's palette format (as GIMP's documentation gives it: a first line
// "GIMP Palette", then optional "Name:" and "Columns:" lines, "#" comments, and a colour a line,
// three decimal numbers 0..255 and an optional name), JASC's PAL (Paint Shop Pro's: "JASC-PAL",
// the version "0100", the number of colours, then that many lines of three decimal numbers, each
// line ending in CR LF) and the hex list Lospec gives (a colour a line, six hex digits).
#pragma once

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace palette_reader {

struct Colour {
  int red, green, blue;
  std::string name;  // gpl only
};

struct Read {
  std::vector<Colour> colours;
  std::string name;   // gpl's Name:
  std::string fault;  // empty when the file is well formed
};

inline std::vector<std::string> lines_of(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t next = text.find(end, at);
    if (next == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return lines;
}

inline bool channel(const std::string& text, int& value) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoi(text);
  return value <= 255;
}

inline Read gpl(const std::string& text) {
  Read read;
  const std::vector<std::string> lines = lines_of(text, "\n");
  if (lines.empty() || lines[0] != "GIMP Palette") return {{}, "", "no GIMP Palette line"};
  const std::regex colour(R"(^\s*(\d+)\s+(\d+)\s+(\d+)(?:\s+(.*))?$)");
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("Name:", 0) == 0) {
      read.name = line.substr(line.find_first_not_of(' ', 5));
      continue;
    }
    if (line.rfind("Columns:", 0) == 0) continue;
    std::smatch m;
    Colour c;
    if (!std::regex_match(line, m, colour) || !channel(m[1], c.red) || !channel(m[2], c.green) ||
        !channel(m[3], c.blue))
      return {{}, "", "line " + std::to_string(i + 1) + " is no colour: " + line};
    c.name = m[4];
    read.colours.push_back(c);
  }
  return read;
}

inline Read jasc(const std::string& text) {
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
    return {{}, "", "the last line does not end in CR LF"};
  std::vector<std::string> lines = lines_of(text, "\r\n");
  for (const std::string& line : lines)
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
      return {{}, "", "a line ends otherwise than in CR LF"};
  if (lines.size() < 3 || lines[0] != "JASC-PAL" || lines[1] != "0100")
    return {{}, "", "no JASC-PAL 0100 header"};
  int count = 0;
  if (lines[2].empty() || lines[2].find_first_not_of("0123456789") != std::string::npos)
    return {{}, "", "no count"};
  count = std::stoi(lines[2]);
  if (lines.size() != size_t(count) + 3)
    return {{}, "", std::to_string(lines.size() - 3) + " colours, not " + lines[2]};
  Read read;
  for (size_t i = 3; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string r, g, b, extra;
    Colour c;
    if (!(words >> r >> g >> b) || (words >> extra) || !channel(r, c.red) || !channel(g, c.green) ||
        !channel(b, c.blue))
      return {{}, "", "line " + std::to_string(i + 1) + " is no colour: " + lines[i]};
    read.colours.push_back(c);
  }
  return read;
}

inline Read hex(const std::string& text) {
  Read read;
  const std::regex colour("^[0-9A-Fa-f]{6}$");
  std::vector<std::string> lines = lines_of(text, "\n");
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!std::regex_match(lines[i], colour))
      return {{}, "", "line " + std::to_string(i + 1) + " is no colour: " + lines[i]};
    const int v = std::stoi(lines[i], nullptr, 16);
    read.colours.push_back({v >> 16, (v >> 8) & 0xFF, v & 0xFF, ""});
  }
  return read;
}

}  // namespace palette_reader
