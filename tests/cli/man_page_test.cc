// The man page made from the command line, as man shows it on a terminal of 80 columns.
#include "cli_fixture.h"

namespace {

using cli_fixture::Cli;
using cli_fixture::Outcome;

// How many characters wide a line of UTF-8 is: every byte but a continuation byte.
size_t columns(const std::string& line) {
  size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80;
  return n;
}

TEST_F(Cli, TheManPageHasItsSectionsWithinEightyColumns) {
  // groff as man runs it for an 80-column terminal, as plain text without overstrikes.
  const Outcome shown = shell("groff -t -man -Tutf8 -rLL=80n -P-cbou " PALETAS_MAN " 2>&1");
  ASSERT_EQ(0, shown.exit) << shown.out;
  std::string heading, sections;
  size_t start = 0, wide = 0;
  while (start < shown.out.size()) {
    const size_t end = shown.out.find('\n', start);
    const std::string line = shown.out.substr(start, end - start);
    start = end == std::string::npos ? shown.out.size() : end + 1;
    if (columns(line) > 80) {
      ++wide;
      ADD_FAILURE() << "past 80 columns: " << line;
    }
    if (!line.empty() && line[0] >= 'A' && line[0] <= 'Z') sections += line + "\n";
  }
  EXPECT_EQ(0u, wide);
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "SUBCOMMANDS", "TEAMS AND SLOTS",
                              "KIT PACKS", "FILES", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"})
    EXPECT_NE(std::string::npos, sections.find(std::string(section) + "\n")) << sections;
  for (const char* text :
       {"paletas set FILE TEAMS SLOT", "paletas studio FILE", "FILE-journal", "FILE.bak",
        "FILE.studio-unsaved.json", "FILE.unsaved.json", "PALETAS_LOCK_SECONDS", "range A-B",
        "\"version\": 1", "paletas diff tizal.1.bak tizal.1 --pack -o mod.json"})
    EXPECT_NE(std::string::npos, shown.out.find(text)) << text;
}

}  // namespace
