// pixelart: turns a text picture (one character per palette index, with a legend) into the
// editor's template image or its icon. Built and run on the build machine, for both builds.
//
//   pixelart bmp ART OUT.bmp        the whole picture as an 8-bit BMP: 40-byte information header,
//                                   256-entry colour table, rows bottom first, no compression
//   pixelart ico ART OUT.ico X Y    the 32 x 32 part at (X, Y) as a 256-colour icon
//
// ART holds, after any '#' comment lines:
//   legend lines  "C INDEX #RRGGBB  words"   character C stands for palette index INDEX
//   "picture W H"
//   H lines of W characters, top row first
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Art {
  int width = 0;
  int height = 0;
  uint8_t colours[256][3] = {};  // red, green, blue
  std::vector<uint8_t> indices;  // top row first
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "pixelart: %s\n", what.c_str());
  std::exit(1);
}

Art read_art(const char* path) {
  std::ifstream in(path);
  if (!in) fail(std::string("cannot read ") + path);
  Art art;
  std::map<char, int> legend;
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "picture") {
      words >> art.width >> art.height;
      break;
    }
    int index = -1;
    std::string hex;
    words >> index >> hex;
    if (first.size() != 1 || index < 0 || index > 255 || hex.size() != 7 || hex[0] != '#')
      fail(std::string(path) + ":" + std::to_string(line_number) + ": bad legend line");
    const unsigned long rgb = std::strtoul(hex.c_str() + 1, nullptr, 16);
    legend[first[0]] = index;
    art.colours[index][0] = uint8_t(rgb >> 16);
    art.colours[index][1] = uint8_t(rgb >> 8);
    art.colours[index][2] = uint8_t(rgb);
  }
  if (art.width <= 0 || art.height <= 0) fail(std::string(path) + ": no picture line");
  for (int row = 0; row < art.height; ++row) {
    if (!std::getline(in, line)) fail(std::string(path) + ": picture ends early");
    ++line_number;
    if (int(line.size()) != art.width)
      fail(std::string(path) + ":" + std::to_string(line_number) + ": row is not " +
           std::to_string(art.width) + " characters");
    for (char c : line) {
      auto found = legend.find(c);
      if (found == legend.end())
        fail(std::string(path) + ":" + std::to_string(line_number) + ": '" + c + "' not in legend");
      art.indices.push_back(uint8_t(found->second));
    }
  }
  return art;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// BITMAPINFOHEADER and the 256-entry colour table (blue, green, red, zero).
void put_info_and_table(std::vector<uint8_t>& out, const Art& art, int width, int height,
                        uint32_t image_bytes) {
  put32(out, 40);
  put32(out, uint32_t(width));
  put32(out, uint32_t(height));
  put16(out, 1);
  put16(out, 8);
  put32(out, 0);  // BI_RGB
  put32(out, image_bytes);
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, 256);
  put32(out, 0);
  for (const auto& c : art.colours) {
    out.push_back(c[2]);
    out.push_back(c[1]);
    out.push_back(c[0]);
    out.push_back(0);
  }
}

void write_file(const char* path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) fail(std::string("cannot write ") + path);
}

void write_bmp(const Art& art, const char* path) {
  const int stride = (art.width + 3) / 4 * 4;
  const uint32_t image_bytes = uint32_t(stride * art.height);
  const uint32_t pixel_offset = 14 + 40 + 256 * 4;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  put32(out, pixel_offset + image_bytes);
  put32(out, 0);
  put32(out, pixel_offset);
  put_info_and_table(out, art, art.width, art.height, image_bytes);
  for (int row = art.height - 1; row >= 0; --row) {
    for (int x = 0; x < stride; ++x)
      out.push_back(x < art.width ? art.indices[row * art.width + x] : 0);
  }
  write_file(path, out);
}

void write_ico(const Art& art, const char* path, int left, int top) {
  constexpr int kSide = 32;
  if (left < 0 || top < 0 || left + kSide > art.width || top + kSide > art.height)
    fail("icon square lies outside the picture");
  const uint32_t xor_bytes = kSide * kSide;
  const uint32_t and_bytes = kSide * 4;  // one bit a pixel, rows of 4 bytes
  const uint32_t image_bytes = 40 + 256 * 4 + xor_bytes + and_bytes;
  std::vector<uint8_t> out;
  put16(out, 0);
  put16(out, 1);  // icon
  put16(out, 1);  // one image
  out.push_back(kSide);
  out.push_back(kSide);
  out.push_back(0);  // 256 colours
  out.push_back(0);
  put16(out, 1);
  put16(out, 8);
  put32(out, image_bytes);
  put32(out, 6 + 16);
  put_info_and_table(out, art, kSide, 2 * kSide, xor_bytes + and_bytes);
  for (int row = kSide - 1; row >= 0; --row)
    for (int x = 0; x < kSide; ++x) out.push_back(art.indices[(top + row) * art.width + left + x]);
  for (uint32_t i = 0; i < and_bytes; ++i) out.push_back(0);  // wholly opaque
  write_file(path, out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "bmp" && argc == 4) {
    write_bmp(read_art(argv[2]), argv[3]);
  } else if (mode == "ico" && argc == 6) {
    write_ico(read_art(argv[2]), argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  } else {
    std::fprintf(stderr, "usage: pixelart bmp ART OUT.bmp | pixelart ico ART OUT.ico X Y\n");
    return 2;
  }
  return 0;
}
