// The bash completion made from the command line: sourced in bash, asked as bash asks it.
#include "cli_fixture.h"

namespace {

using cli_fixture::Cli;
using cli_fixture::Outcome;

// The lines of `text` in order: file names come in the order of the folder.
std::string sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at + 1));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const std::string& line : lines) sorted += line;
  return sorted;
}

class Completion : public Cli {
 protected:
  // What the completion offers in the folder "game" for `words` (bash words, the last one being
  // completed), one offer a line.
  std::string complete(const std::string& words) {
    put_text("complete.sh", "cd game && . " PALETAS_COMPLETION "\nCOMP_WORDS=(" + words +
                                ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_paletas\n"
                                "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
    const Outcome run = shell("LANG=C.UTF-8 bash complete.sh");
    EXPECT_EQ(0, run.exit) << run.err;
    EXPECT_EQ("", run.err) << words;
    return sorted_lines(run.out == "\n" ? "" : run.out);
  }
};

TEST_F(Completion, OffersWhatEachPlaceTakes) {
  std::filesystem::create_directories(dir.file("game/folder"));
  put("game/t.1", {});
  put("game/mitad.bmp", {});
  // The words as a bash script writes them: "\"'Ital\"" is the word 'Ital.
  const struct {
    const char* words;
    const char* offered;
  } cases[] = {
      {"paletas set t.1 Esp", "España\\ 1\nEspaña\\ 2\n"},
      // Case, accents, spaces and punctuation set aside, as the tool's search sets them aside.
      {"paletas set t.1 bel", "Bélgica\\ 1\nBélgica\\ 2\n"},
      {"paletas set t.1 BÉLGICA2", "Bélgica\\ 2\n"},
      {"paletas show t.1 espana", "España\\ 1\nEspaña\\ 2\n"},
      {"paletas show t.1 2,ESPAÑA-1", "2,España\\ 1\n"},
      {"paletas show t.1 \"'coreasur\"", "Corea Sur 1\nCorea Sur 2\n"},
      {"paletas set --dry-run t.1 corea", "Corea\\ Sur\\ 1\nCorea\\ Sur\\ 2\n"},
      {"paletas show t.1 \"'Ital\"", "Italia 1\nItalia 2\n"},  // inside a quote, as they are
      {"paletas show t.1 1,gal", "1,Gales\n1,Gales2\n"},
      {"paletas show - \"Corea\\ S\"", "Corea\\ Sur\\ 1\nCorea\\ Sur\\ 2\n"},
      {"paletas copy t.1 Italia\\ 1 ALL", "all\nAll\\ Star\\ 1\nAll\\ Star\\ 2\n"},
      {"paletas set t.1 1 sh", "shirt1\nshirt2\nshirt3\n"},
      {"paletas set t.1 1 hair \"\"", ""},  // red, green and blue
      {"paletas set t.1 1 hair --hex \"\"", ""},
      {"paletas render t.1 1 --scale \"\"", ""},
      {"paletas sheet t.1 --columns \"\"", ""},
      {"paletas check t.1 --threshold \"\"", ""},
      {"paletas studio t.1 --port \"\"", ""},
      {"paletas render t.1 1 -o x.png --template m", "mitad.bmp\n"},
      {"paletas show \"\"", "folder\nmitad.bmp\nt.1\n"},
      {"paletas demo \"\"", "folder\n"},
      {"paletas copy t.1 1 2 --part hair-", "hair-and-skin\n"},
      {"paletas copy t.1 1 2 --part so", "socks\nsocks1\nsocks2\nsocks3\n"},
      {"paletas check t.1 --th", "--threshold\n"},
      {"paletas im", "import\n"},
      {"paletas pa", "palette\n"},
      {"paletas palette \"\"", "folder\nmitad.bmp\nt.1\n"},
      {"paletas palette t.1 --near \"\"", ""},
      {"paletas check t.1 --f", "--fix\n"},
      {"paletas check t.1 --fix --d", "--dry-run\n"},
      {"paletas replace \"\"", "folder\nmitad.bmp\nt.1\n"},
      {"paletas replace t.1 \"\"", ""},  // a colour
      {"paletas replace t.1 0x7BDE \"\"", ""},
      {"paletas replace t.1 0x7BDE 0x8000 Esp", "España\\ 1\nEspaña\\ 2\n"},
      {"paletas replace --dry-run t.1 0x7BDE 0x8000 1,gal", "1,Gales\n1,Gales2\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(sorted_lines(c.offered), complete(c.words)) << c.words;
}

}  // namespace
