// check --fix and each problem's fix in check --json: found and set under FILE's lock as set sets
// a colour, with set's exit codes, and check without --fix as it always was. The cases written
// before CIEDE2000 was the measure run by --measure rgb, whose figures they keep to the byte.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "cli_fixture.h"

namespace {

using cli_fixture::Background;
using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;

class CheckFix : public Cli {
 protected:
  // The demo file with three problems: bit 15 in Francia 1's socks3, Irlanda 1 in green over green
  // and Grecia 2 the same as Grecia 1.
  void SetUp() override {
    ASSERT_EQ(0, shell("\"$P\" demo . >/dev/null && \"$P\" copy tizal.1 5 41 >/dev/null && "
                       "\"$P\" set tizal.1 7 pants1 --hex 209040 >/dev/null && "
                       "\"$P\" set tizal.1 3 socks3 1 1 40 >/dev/null && mv tizal.1 t.1")
                     .exit);
    original = get("t.1");
  }
  Bytes original;
};

const char kFound[] =
    "t.1: 300246 bytes, the 89 team records load\n"
    "bit 15:   3 Francia 1        socks3   0xA021 (the editor shows blue 40)\n"
    "clash:    7 Irlanda 1        shirt1 and pants1 are 0 apart\n"
    "clash:    5 Grecia 1         and 41 Grecia 2        : shirts 0 apart\n"
    "3 problems (colour distance threshold 48)\n";

const char kFixes[] =
    " 3 Francia 1        socks3   r  1 g  1 b 40 (0xA021) bit 15 -> r  1 g  1 b  8 (0x2021)\n"
    " 7 Irlanda 1        pants1   r  4 g 18 b  8 (0x2244) -> r  4 g 18 b  2 (0x0A44)\n"
    "41 Grecia 2         shirt1   r  4 g 10 b 24 (0x6144) -> r  4 g 10 b 18 (0x4944)\n";

TEST_F(CheckFix, SetsEachFixThenSaysWhatItChanged) {
  Outcome run = paletas("check t.1 --measure rgb");
  EXPECT_EQ(1, run.exit);
  EXPECT_EQ(kFound, run.out);  // as check always printed it

  run = paletas("check t.1 --measure rgb --fix --dry-run");
  EXPECT_EQ(1, run.exit) << run.err;
  EXPECT_EQ(std::string(kFixes) +
                "3 slots would change; nothing written (dry run)\n"
                "0 problems would be left (colour distance threshold 48)\n",
            run.out);
  EXPECT_EQ(original, get("t.1"));

  run = paletas("check t.1 --measure rgb --fix --backup");
  EXPECT_EQ(0, run.exit) << run.err;
  EXPECT_EQ(std::string("backup: t.1.bak\n") + kFixes +
                "3 slots changed in t.1\n"
                "0 problems left (colour distance threshold 48)\n",
            run.out);
  EXPECT_EQ(original, get("t.1.bak"));
  const Bytes fixed = get("t.1");
  for (size_t at : differing(original, fixed)) {
    const bool fix_word = (at & ~size_t(1)) == record_at(3) + 2 * 14 ||
                          (at & ~size_t(1)) == record_at(7) + 2 * kit::kPants1 ||
                          (at & ~size_t(1)) == record_at(41) + 2 * kit::kShirt1;
    EXPECT_TRUE(fix_word) << "byte " << at;
  }
  EXPECT_EQ(0, paletas("check t.1 --measure rgb").exit);

  run = paletas("check t.1 --measure rgb --fix --dry-run");
  EXPECT_EQ(0, run.exit);
  EXPECT_EQ("no changes\n0 problems would be left (colour distance threshold 48)\n", run.out);
}

// A red first kit against a green second kit clashes to a deutan only; fixed for a deutan it
// stays clear to everyone else.
TEST_F(CheckFix, FixesInTheVisionAskedFor) {
  ASSERT_EQ(0, shell("\"$P\" check t.1 --measure rgb --fix >/dev/null && "
                     "\"$P\" set t.1 1 shirt1 --hex C82020 >/dev/null && "
                     "\"$P\" set t.1 37 shirt1 --hex 409020 >/dev/null")
                   .exit);
  EXPECT_EQ(0, paletas("check t.1 --measure rgb").exit);
  // Irlanda 1's fix in normal vision, six levels of blue, is less than 48 apart to a deutan.
  const Outcome run = paletas("check t.1 --measure rgb --fix --vision deutan");
  EXPECT_EQ(0, run.exit) << run.err;
  EXPECT_EQ(
      " 1 Italia 1         shirt1   r 25 g  4 b  4 (0x1099) -> r 24 g  4 b  2 (0x0898)\n"
      " 7 Irlanda 1        shirt1   r  4 g 18 b  8 (0x2244) -> r  4 g 18 b 10 (0x2A44)\n"
      "2 slots changed in t.1\n"
      "0 problems left (colour distance threshold 48, deutan vision)\n",
      run.out);
  EXPECT_EQ(0, paletas("check t.1 --measure rgb --vision deutan").exit);
  EXPECT_EQ(0, paletas("check t.1 --measure rgb").exit);
}

// By CIEDE2000 in every vision at once, --fix fixes each clash in the vision it is seen in and in
// normal vision, and makes none in any: what is left is what no colour clears, and normal vision
// is left with nothing.
TEST_F(CheckFix, FixesInEveryVisionAtOnceAndNormalVisionIsLeftClear) {
  EXPECT_EQ(1, paletas("check t.1").exit);
  const auto before = nlohmann::json::parse(paletas("check t.1 --vision all --json").out);
  const Outcome run = paletas("check t.1 --fix --vision all");
  EXPECT_EQ(0, run.exit) << run.err;
  const std::string summary = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
  const auto left = nlohmann::json::parse(paletas("check t.1 --vision all --json").out);
  EXPECT_EQ(std::to_string(left["problems"].size()) +
                " problems left (CIEDE2000 threshold 35, all visions)\n",
            summary);
  EXPECT_LT(left["problems"].size(), before["problems"].size());
  for (const auto& problem : left["problems"]) {
    EXPECT_TRUE(problem["fix"].is_null()) << problem;
    EXPECT_NE(std::string::npos, run.out.find(" apart (" + problem["vision"].get<std::string>() +
                                              " vision); no fix clears it\n"))
        << problem;
  }
  EXPECT_EQ(0, paletas("check t.1").exit);
}

// A fix in one vision stays clear in normal vision: by CIEDE2000 a deutan sees Italia 1's red
// shirt as its green second shirt, and the fix parts them for everyone.
TEST_F(CheckFix, AFixInOneVisionStaysClearInNormalVision) {
  ASSERT_EQ(0, shell("\"$P\" check t.1 --fix >/dev/null && "
                     "\"$P\" set t.1 1 shirt1 --hex C82020 >/dev/null && "
                     "\"$P\" set t.1 37 shirt1 --hex 409020 >/dev/null")
                   .exit);
  EXPECT_EQ(0, paletas("check t.1").exit);
  EXPECT_EQ(1, paletas("check t.1 --vision deutan:0.6").exit);
  const Outcome run = paletas("check t.1 --fix --vision deutan:0.6");
  EXPECT_EQ(0, run.exit) << run.err;
  EXPECT_NE(std::string::npos,
            run.out.find(" 1 Italia 1         shirt1   r 25 g  4 b  4 (0x1099) -> "))
      << run.out;
  EXPECT_EQ(0, paletas("check t.1 --vision deutan:0.6").exit);
  EXPECT_EQ(0, paletas("check t.1").exit);
}

// Each problem's fix is a change as diff --json writes one: the same change that --fix makes.
TEST_F(CheckFix, JsonGivesEachProblemItsFixOrNull) {
  const auto found = nlohmann::json::parse(paletas("check t.1 --measure rgb --json").out);
  ASSERT_EQ(3u, found["problems"].size());
  ASSERT_EQ(0, paletas("check t.1 --measure rgb --fix --backup").exit);
  const auto diff = nlohmann::json::parse(paletas("diff t.1.bak t.1 --json").out);
  ASSERT_EQ(3u, diff["changes"].size());
  // The problems in check's order (bit 15 and team by team, then the kit pairs), the changes in
  // team order: Francia 1, Irlanda 1, Grecia 2 in both.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(diff["changes"][i], found["problems"][i]["fix"]) << i;

  // Past black and white nothing clears, but bit 15 is still cleared.
  const auto none =
      nlohmann::json::parse(paletas("check t.1.bak --measure rgb --json --threshold 440").out);
  ASSERT_EQ(132u, none["problems"].size());
  for (const auto& problem : none["problems"])
    EXPECT_EQ(problem["kind"] == "bit15", !problem["fix"].is_null()) << problem;
}

TEST_F(CheckFix, WhatNoFixClearsIsLeftAndSaid) {
  const Outcome run = paletas("check t.1 --measure rgb --fix --threshold 440");
  EXPECT_EQ(0, run.exit) << run.err;
  EXPECT_EQ(0u, run.out.find(std::string(kFixes).substr(0, std::string(kFixes).find('\n') + 1) +
                             "1 slot changed in t.1\n"
                             "clash:    1 Italia 1         shirt1 and pants1 are 266 apart; no "
                             "fix clears it\n"))
      << run.out;
  EXPECT_NE(std::string::npos,
            run.out.find("\n131 problems left (colour distance threshold 440)\n"));
}

TEST_F(CheckFix, WrongCommandLinesAndTroubleAreSetsExitCodes) {
  const struct {
    const char* args;
    int exit;
    const char* message;
  } cases[] = {
      {"check t.1 --dry-run", 2, "--dry-run requires --fix"},
      {"check t.1 --backup", 2, "--backup requires --fix"},
      {"check t.1 --fix --json", 2, "excludes"},
      {"check - --fix", 2, "FILE: is changed in place by --fix, so it cannot be standard input"},
      {"check t.1 --fix --threshold x", 2, "the threshold x"},
      {"check missing.1 --fix", 1, "missing.1: cannot be opened"},
      {"check missing.1 --fix --dry-run", 2, "missing.1: cannot be opened"},
      {"check missing.1", 2, "missing.1: cannot be opened"},
  };
  for (const auto& c : cases) {
    const Outcome run = paletas(c.args);
    EXPECT_EQ(c.exit, run.exit) << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.args << ": " << run.err;
  }
  EXPECT_EQ(original, get("t.1"));
}

// Both changes wait for another program's lock, then work on what is on disk then: a clash and a
// colour written there under the lock are fixed and replaced.
TEST_F(CheckFix, AFixAndAReplaceWaitForTheLockAndWorkOnWhatIsThenOnDisk) {
  const int held = cli_fixture::hold_lock(dir.file("t.1"), LOCK_EX);
  ASSERT_LE(0, held);
  const int fd = ::open(dir.file("t.1").c_str(), O_RDWR | O_CLOEXEC);
  Background fix(dir.path().string(), "check t.1 --fix");
  Background replace(dir.path().string(), "replace t.1 0x0001 0x0002");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // Under our lock: team 9's pants made its shirt's colour, team 2's hair 0x0001.
  const uint8_t shirt[2] = {original[record_at(9) + 2 * kit::kShirt1],
                            original[record_at(9) + 2 * kit::kShirt1 + 1]};
  ASSERT_EQ(2, ::pwrite(fd, shirt, 2, off_t(record_at(9) + 2 * kit::kPants1)));
  const uint8_t one[2] = {1, 0};
  ASSERT_EQ(2, ::pwrite(fd, one, 2, off_t(record_at(2))));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::close(fd);
  ::close(held);
  std::string fix_said, replace_said;
  EXPECT_EQ(0, fix.finish(fix_said)) << fix_said;
  EXPECT_EQ(0, replace.finish(replace_said)) << replace_said;
  EXPECT_NE(std::string::npos, fix_said.find(" 9 ")) << fix_said;
  EXPECT_NE(std::string::npos, replace_said.find("1 slot changed")) << replace_said;
  const Bytes after = get("t.1");
  EXPECT_EQ(0x0002, word_at(after, 2, 0));
  EXPECT_EQ(0, paletas("check t.1").exit);
}

}  // namespace
