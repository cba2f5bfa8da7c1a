// Every picture, pack, listing and game file the tool makes from the demo folder, against what it
// made before its outputs were made faster: speed may change, bytes may not. A picture's bytes
// may, as its compression does: its pixels, as a PNG reader decodes them, may not.
#include <stb/stb_image.h>

#include <cstdint>
#include <sstream>

#include "cli_fixture.h"

namespace {

using cli_fixture::Cli;
using cli_fixture::Outcome;

// The pixels of a PNG file, as red, green and blue bytes a PNG reader decodes, and its size, as a
// 64-bit FNV-1a digest in hex; "" when it cannot be decoded.
std::string pixel_digest(const std::string& path) {
  int width = 0, height = 0, channels = 0;
  unsigned char* rgb = stbi_load(path.c_str(), &width, &height, &channels, 3);
  if (!rgb) return "";
  uint64_t digest = 0xcbf29ce484222325ull;
  const auto add = [&](uint8_t byte) { digest = (digest ^ byte) * 0x100000001b3ull; };
  for (int v : {width, height})
    for (int shift = 0; shift < 32; shift += 8) add(uint8_t(v >> shift));
  for (size_t i = 0; i < size_t(width) * height * 3; ++i) add(rgb[i]);
  stbi_image_free(rgb);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  return hex;
}

TEST_F(Cli, OutputsAreByteForByteWhatTheyWere) {
  const Outcome made = shell(
      "\"$P\" demo . >/dev/null && cp tizal.1 b.1 && cp tizal.1 c.1 && "
      "\"$P\" set b.1 1-20 shirt2 3 4 5 >/dev/null && "
      "\"$P\" render tizal.1 1 -o r1.png && "
      "\"$P\" render tizal.1 6 --scale 16 -o r6x16.png && "
      "\"$P\" render tizal.1 89 --scale 3 -o r89x3.png && "
      "\"$P\" sheet tizal.1 -o sheet.png && "
      "\"$P\" sheet tizal.1 --columns 7 -o sheet7.png && "
      "\"$P\" export tizal.1 -o all.json && "
      "\"$P\" show tizal.1 all --json >show.json && "
      "\"$P\" diff tizal.1 b.1 --pack -o diff.json; "
      "\"$P\" check tizal.1 --json >check.json; "
      "\"$P\" diff tizal.1 b.1 --json >diffjson.json; "
      "\"$P\" import c.1 all.json >/dev/null && \"$P\" import c.1 diff.json >import.txt && "
      "sha256sum all.json show.json diff.json check.json diffjson.json c.1 import.txt b.1");
  ASSERT_EQ(0, made.exit) << made.err;
  const struct {
    const char* file;
    const char* pixels;
  } kPictures[] = {
      {"r1.png", "3755f3e0ba7b7429"},     {"r6x16.png", "2a2ef9273e9a48b5"},
      {"r89x3.png", "fe44966371d73089"},  {"sheet.png", "c1da7250667c81e1"},
      {"sheet7.png", "6a4f12493ec31911"},
  };
  for (const auto& picture : kPictures)
    EXPECT_EQ(picture.pixels, pixel_digest(dir.file(picture.file))) << picture.file;
  const char* const kBefore[] = {
      "9a209618bb2db0446e3e5064529022635b161f4be930755223476e1d27bb1231  all.json",
      "deaaf3beaeba66ee51a3a6553c5f7683e9d73b746e2f00cb0e052f6d23f448fc  show.json",
      "2476081e30311b24c34f6c989a80f739ba75294b1cc712cd093dc613d927195c  diff.json",
      // check's measure is CIEDE2000 now, which finds the demo's four low contrasts, and it says
      // its measure; by rgb its figures are those of before.
      "8b991b88c6ec96c033efdd6ebbdb74dd81736eb88688efa748b59129ed2a24cd  check.json",
      "c4820ff476e6290001a1635fb7012935e548b35d54a5bc5a11ce1762082fc279  diffjson.json",
      "9bfe5f25e1ca2be4cf0e2bfafae7373a9d61def77aacac4de94be823627d2654  c.1",
      "1d4782b8371b684783071f8cde04c2d59d13576aefe01a8c8156de7525379a39  import.txt",
      "9bfe5f25e1ca2be4cf0e2bfafae7373a9d61def77aacac4de94be823627d2654  b.1",
  };
  std::istringstream now(made.out);
  std::string line;
  for (const char* before : kBefore) {
    ASSERT_TRUE(std::getline(now, line));
    EXPECT_EQ(before, line);
  }
}

}  // namespace
