// The tool's conventions: "-" for standard input and output, exit codes that tell "found" from
// "trouble", JSON where a script wants it, and subcommands that say what they did.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/run.h"
#include "cli/subcommands.h"
#include "cli_fixture.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;

TEST_F(Cli, DashIsStandardInputAndOutput) {
  const Bytes original = game_file(50);
  put("t.1", original);
  // The pack holds one slot of one team, so reading team 3's pants1 back as 5, 6, 7 shows that the
  // import took the pack from standard input and wrote it into t.1; the show below then reads t.1
  // the same way.
  put_text("pack.json",
           "{\"version\": 1, \"teams\": [{\"team\": 3, \"slots\": {\"pants1\": [5, 6, 7]}}]}");
  EXPECT_EQ(0, shell("\"$P\" import t.1 - < pack.json").exit);
  EXPECT_EQ(kit::encode_word({5, 6, 7}), word_at(get("t.1"), 3, kit::kPants1));

  const Outcome from_stdin = shell("\"$P\" show - 3 < t.1");
  EXPECT_EQ(0, from_stdin.exit) << from_stdin.err;
  EXPECT_NE(std::string::npos, from_stdin.out.find("pants1   r  5 g  6 b  7")) << from_stdin.out;
  const Outcome png = paletas("render t.1 3 -o -");
  ASSERT_EQ(0, png.exit);
  // A find() result of 0 puts the signature at the very start: no message went to standard output
  // ahead of the picture.
  EXPECT_EQ(0u, png.out.find("\x89PNG\r\n"));
  EXPECT_EQ(paletas("export t.1").out, paletas("export t.1 -o -").out);
  EXPECT_EQ(2, paletas("set - 1 hair 1 1 1").exit);  // changed in place: cannot be a stream
}

TEST_F(Cli, ExitCodesTellFoundFromTrouble) {
  put("a.1", game_file(51));
  put("b.1", get("a.1"));
  put_text("same.json", "{\"version\": 1, \"teams\": []}");
  put_text("bad.json", "{\"version\": 1, \"teams\": [1]}");
  ASSERT_EQ(0, paletas("demo demo").exit);
  const struct {
    const char* args;
    int exit;
  } cases[] = {
      {"diff a.1 b.1", 0},
      {"diff a.1 missing.1", 2},
      // The demo folder passes its own check by the first measure; CIEDE2000 finds its sky blue
      // against white and its yellow over white.
      {"check demo/tizal.1 --measure rgb", 0},
      {"check demo/tizal.1", 1},
      {"check a.1", 1},
      {"check missing.1", 2},
      {"import a.1 same.json --dry-run", 0},
      {"set a.1 1 hair 31 31 31 --dry-run", 1},
      {"copy a.1 1 2 --dry-run", 1},
      {"import a.1 bad.json --dry-run", 2},
      {"import a.1 bad.json", 1},
      {"diff a.1 b.1 -o x.json", 2},  // -o needs --pack
      {"demo ''", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.exit, paletas(c.args).exit) << c.args;
  EXPECT_EQ(get("a.1"), get("b.1")) << "dry runs write nothing";
  for (const cli::Subcommand& sub : cli::kSubcommands)
    EXPECT_NE(std::string::npos,
              paletas(std::string(sub.name) + " --help").out.find("Exit status:"))
        << sub.name;
}

// The tool makes only the subcommand it runs; each one's help is still the help that the whole
// command line, which the man page and the completion are made from, gives it, and a wrong
// command line is still told as the whole one tells it.
TEST_F(Cli, EachSubcommandAloneIsAsInTheWholeCommandLine) {
  CLI::App whole;
  cli::build_command_line(whole);
  for (const cli::Subcommand& sub : cli::kSubcommands) {
    SCOPED_TRACE(sub.name);
    EXPECT_EQ(whole.get_subcommand(sub.name)->help("paletas"),
              paletas(std::string(sub.name) + " --help").out);
    CLI::App alone;
    const std::vector<cli::Action> actions = cli::build_command_line(alone, sub.name);
    ASSERT_EQ(1u, alone.get_subcommands({}).size());
    for (size_t i = 0; i < actions.size(); ++i)
      EXPECT_EQ(cli::kSubcommands[i].name == std::string(sub.name), bool(actions[i])) << i;
  }
  EXPECT_EQ(whole.help(), paletas("--help").out);
  const Outcome wrong = paletas("teams show");
  EXPECT_EQ(2, wrong.exit);
  EXPECT_EQ(
      "paletas: The following argument was not expected: show\nUsage: paletas teams [OPTIONS]\n",
      wrong.err);
}

TEST_F(Cli, JsonForScriptsAndEachTeamOnce) {
  put("a.1", game_file(52));
  put("b.1", get("a.1"));
  ASSERT_EQ(0, paletas("set b.1 5 skin2 1 2 3").exit);
  const auto teams = nlohmann::json::parse(paletas("teams --json").out);
  ASSERT_EQ(89u, teams.size());
  EXPECT_EQ("Arbitro3", teams[88]["name"]);
  const auto diff = nlohmann::json::parse(paletas("diff a.1 b.1 --json").out);
  ASSERT_EQ(1u, diff["changes"].size());
  EXPECT_EQ("skin2", diff["changes"][0]["slot"]);
  EXPECT_EQ(3, diff["changes"][0]["to"]["blue"]);
  // With a threshold of 0 the problems left must be of the kind bit15 alone. Whether a.1 has such
  // problems is left open: the loop passes on an empty list, and the exit code must then be 0,
  // otherwise 1.
  const Outcome check = paletas("check a.1 --json --threshold 0");
  const auto findings = nlohmann::json::parse(check.out);
  EXPECT_EQ(300246, findings["bytes"]);
  for (const auto& problem : findings["problems"]) EXPECT_EQ("bit15", problem["kind"]);
  EXPECT_EQ(findings["problems"].empty() ? 0 : 1, check.exit);

  // The range gives teams 1, 2 and 3; the second 2 and Italia 1 must add no fourth, as both are in
  // that range already. The backslash keeps the name one word for the shell.
  const auto shown = nlohmann::json::parse(paletas("show a.1 1-3 2 Italia\\ 1 --json").out);
  ASSERT_EQ(3u, shown["teams"].size());
  const auto pack = nlohmann::json::parse(paletas("export a.1 '80,2'").out);
  ASSERT_EQ(2u, pack["teams"].size());
  EXPECT_EQ(2, pack["teams"][0]["team"]);  // in team order
  EXPECT_EQ(15u, pack["teams"][0]["slots"].size());
}

TEST_F(Cli, DemoSaysWhatItMadeAndKeepsWhatWasThere) {
  Outcome run = paletas("demo game");
  ASSERT_EQ(0, run.exit);
  EXPECT_EQ("made game/tizal.1\nmade game/mitad.bmp\n", run.out);
  std::filesystem::create_directory(dir.file("own"));
  put_text("own/mitad.bmp", "my own template");
  run = paletas("demo own");
  EXPECT_EQ(0, run.exit) << run.err;
  EXPECT_EQ("made own/tizal.1\nkept own/mitad.bmp, which was there already\n", run.out);
  const Bytes kept = get("own/mitad.bmp");
  EXPECT_EQ("my own template", std::string(kept.begin(), kept.end()));
  EXPECT_EQ(1, paletas("demo own").exit);  // tizal.1 is there now
  EXPECT_EQ(0, paletas("demo own --force").exit);
  EXPECT_EQ(get("game/mitad.bmp"), get("own/mitad.bmp"));
}

TEST_F(Cli, ATemplateNotShapedLikeTheEditorsIsDrawnWithAWarning) {
  put("t.1", game_file(53));
  put_text("odd.bmp", "not a picture at all, but drawn from as the editor would");
  const Outcome odd = paletas("render t.1 1 -o odd.png --template odd.bmp");
  EXPECT_EQ(0, odd.exit);
  EXPECT_NE(std::string::npos, odd.err.find("warning: odd.bmp: not a 56 x 62 BMP")) << odd.err;
  const Outcome good = paletas("render t.1 1 -o good.png --template " PALETAS_TEMPLATE);
  EXPECT_EQ(0, good.exit);
  EXPECT_EQ("", good.err);
}

TEST_F(Cli, JsonIsJsonWhateverBytesTheFileNamesHold) {
  // A Latin-1 "ñ": a name that is not UTF-8, as file names on Linux may be.
  put("espa\xf1"
      "a.1",
      game_file(54));
  put("b.1", game_file(55));
  // The literals are broken after \xf1 because a hex escape takes in all the hex digits that
  // follow it, and the a of the name is one.
  for (const char* args : {"show espa\xf1"
                           "a.1 1 --json",
                           "check espa\xf1"
                           "a.1 --json",
                           "diff espa\xf1"
                           "a.1 b.1 --json"}) {
    const Outcome run = paletas(args);
    EXPECT_EQ("", run.err) << args;
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << args << ": " << run.out.substr(0, 200);
    // show and check name their file under "file", diff its first one under "a". The byte 0xF1
    // must come out as U+FFFD, the replacement character, which keeps the JSON valid UTF-8.
    EXPECT_EQ("espa\ufffda.1", json.contains("file") ? json["file"] : json["a"]) << args;
  }
}

}  // namespace
