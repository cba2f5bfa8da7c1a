// Every picture, pack, listing and game file the tool makes from the demo folder, against the
// SHA-256 of what it made before its outputs were made faster: speed may change, bytes may not.
#include <sstream>

#include "cli_fixture.h"

namespace {

using cli_fixture::Cli;
using cli_fixture::Outcome;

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
      "sha256sum r1.png r6x16.png r89x3.png sheet.png sheet7.png all.json show.json diff.json "
      "check.json diffjson.json c.1 import.txt b.1");
  ASSERT_EQ(0, made.exit) << made.err;
  const char* const kBefore[] = {
      "10c5a85758dca8dc65b8d93e143ce78134b0d4297e0cd18375de17291d518ecf  r1.png",
      "9b63d51d2483b25cdda1db870611e87c967d425bd04a8a311a26f8125576cb89  r6x16.png",
      "d5c1361fe616591aeab3e75fa0f96bff6dd5c944a8046999951aaded8468fdb7  r89x3.png",
      "3249a6e60d567ebe589d3269454eb131dbac61ed7a6e70acf431fb602718e86e  sheet.png",
      "e38f465433c2034fad856580add5e82948a4f23efe10400355754b503ec7a0ef  sheet7.png",
      "9a209618bb2db0446e3e5064529022635b161f4be930755223476e1d27bb1231  all.json",
      "deaaf3beaeba66ee51a3a6553c5f7683e9d73b746e2f00cb0e052f6d23f448fc  show.json",
      "2476081e30311b24c34f6c989a80f739ba75294b1cc712cd093dc613d927195c  diff.json",
      "b21ad81ab7a5b1d20d78886065db1ed3841004a94adde4471aa1207379eb8e5c  check.json",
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
