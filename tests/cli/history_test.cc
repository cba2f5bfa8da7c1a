// history and restore: every save of every subcommand kept with its program's name, listed as diff
// --json writes changes, teams put back as they were after any save as a save of its own; the
// history through a real kill at each call of a save, planted, another user's, another file's,
// under a hard link's name, and within its bound.
#include "kit/history.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <set>

#include "cli_fixture.h"
#include "local_user.h"
#include "platform/files.h"

namespace {

using cli_fixture::Bytes;
using cli_fixture::Cli;
using cli_fixture::Outcome;
using cli_fixture::strace_works;
using Json = nlohmann::json;
namespace fs = std::filesystem;

class Histories : public Cli {
 protected:
  void SetUp() override { put("t.1", game_file(70)); }

  Json history(const std::string& args = "t.1") {
    const Outcome run = paletas("history " + args + " --json");
    EXPECT_EQ(0, run.exit) << run.err;
    return Json::parse(run.out.empty() ? "null" : run.out);
  }

  // The words of team `team` as the file holds them.
  std::vector<uint16_t> words(int team) {
    const Bytes file = get("t.1");
    std::vector<uint16_t> w;
    for (int slot = 0; slot < kit::kSlotCount; ++slot) w.push_back(word_at(file, team, slot));
    return w;
  }

  kit::FileId id_of(const char* name) {
    struct stat st;
    EXPECT_EQ(0, ::stat(dir.file(name).c_str(), &st));
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), kit::IdScheme::kDeviceInode};
  }
};

TEST_F(Histories, EverySubcommandThatSavesIsRecordedByItsName) {
  put_text("pack.json", R"({"version": 1, "teams": [{"team": 3, "slots": {"hair": "#102030"}}]})");
  const char* commands[] = {
      "set t.1 1 hair 1 2 3", "copy t.1 1 2 --part hair",
      "import t.1 pack.json", "replace t.1 '#081018' '#F80000' 1-3",
      "check t.1 --fix",      "restore t.1 1 --to 0",
  };
  for (const char* command : commands) ASSERT_EQ(0, paletas(command).exit) << command;
  std::vector<std::string> programs;
  const Json saves = history()["saves"];
  for (const Json& save : saves) programs.push_back(save["program"]);
  EXPECT_EQ(std::vector<std::string>({"paletas set", "paletas copy", "paletas import",
                                      "paletas replace", "paletas check", "paletas restore"}),
            programs);
  EXPECT_EQ(1, paletas("set t.1 5 hair 9 9 9 --dry-run").exit);
  EXPECT_EQ(programs.size(), history()["saves"].size()) << "a dry run is no save";
}

TEST_F(Histories, TheSavesAreListedNumberedFromOneEachWithItsChangesAsDiffJsonWritesThem) {
  EXPECT_EQ(Json({{"file", "t.1"}, {"history", nullptr}, {"saves", Json::array()}}), history());
  EXPECT_EQ("t.1: no save recorded yet\n", paletas("history t.1").out);
  put("before.1", get("t.1"));
  ASSERT_EQ(0, paletas("set t.1 6 shirt1 1 2 40").exit);  // bit 15 set
  put("after.1", get("t.1"));
  ASSERT_EQ(0, paletas("set t.1 7,6 pants1 3 4 5").exit);
  const Json all = history();
  EXPECT_EQ("t.1-history", all["history"]);
  ASSERT_EQ(2u, all["saves"].size());
  const Json& first = all["saves"][0];
  EXPECT_EQ(1, first["save"]);
  EXPECT_EQ("paletas set", first["program"]);
  EXPECT_EQ(false, first["day"]);
  EXPECT_EQ(20u, first["time"].get<std::string>().size());  // 2027-01-04T15:48:12Z
  // The same shape as diff --json gives the same change.
  const Outcome diff = paletas("diff before.1 after.1 --json");
  EXPECT_EQ(Json::parse(diff.out)["changes"], first["changes"]) << diff.out;
  EXPECT_EQ(kit::word_hex(word_at(get("t.1"), 6, 6)), first["changes"][0]["to"]["word"]);
  EXPECT_EQ(true, first["changes"][0]["to"]["bit15"]);
  // The saves that changed team 7, each with team 7's changes alone, numbered as in the whole.
  const Json seven = history("t.1 'irlanda 1'");
  ASSERT_EQ(1u, seven["saves"].size());
  EXPECT_EQ(2, seven["saves"][0]["save"]);
  ASSERT_EQ(1u, seven["saves"][0]["changes"].size());
  EXPECT_EQ(7, seven["saves"][0]["changes"][0]["team"]);
  const Outcome text = paletas("history t.1 7");
  EXPECT_EQ(0u, text.out.find("t.1: 1 of the 2 saves kept in t.1-history changed these teams\n"
                              "save 2  "))
      << text.out;
  EXPECT_NE(std::string::npos, text.out.find(" UTC  paletas set, 1 word\n     7 Irlanda 1 "))
      << text.out;
  EXPECT_EQ(2, paletas("history t.1 90").exit);
  EXPECT_EQ(1, paletas("history - < t.1").exit) << "standard input has no history";
}

TEST_F(Histories, RestoreIsASaveMergedAtTheWordThatPutsTeamsBackAsAfterSaveN) {
  const std::vector<uint16_t> at_start = words(6);
  ASSERT_EQ(0, paletas("set t.1 6 shirt1 1 1 1").exit);  // 1
  const std::vector<uint16_t> after_one = words(6);
  ASSERT_EQ(0, paletas("set t.1 6,7 shirt1 2 2 2").exit);  // 2
  ASSERT_EQ(0, paletas("set t.1 6 pants1 3 3 35").exit);   // 3, bit 15
  const std::vector<uint16_t> seven = words(7);
  const Bytes before = get("t.1");
  // A dry run says what would change and writes nothing.
  Outcome run = paletas("restore t.1 'españa 1' --to 1 --dry-run");
  EXPECT_EQ(1, run.exit) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("2 slots would change; nothing written")) << run.out;
  EXPECT_EQ(before, get("t.1"));
  run = paletas("restore t.1 6 --to 1");
  ASSERT_EQ(0, run.exit) << run.err;
  EXPECT_EQ(after_one, words(6));
  EXPECT_EQ(seven, words(7)) << "the other team's words as another save left them";
  Json saves = history()["saves"];
  ASSERT_EQ(4u, saves.size());
  EXPECT_EQ("paletas restore", saves[3]["program"]);
  // Restored to 0, as the history began; and the restore itself restored away.
  ASSERT_EQ(0, paletas("restore t.1 6 --to 0").exit);
  EXPECT_EQ(at_start, words(6));
  ASSERT_EQ(0, paletas("restore t.1 6 --to 3").exit);
  EXPECT_EQ(word_at(before, 6, 9), words(6)[9]) << "bit 15 as save 3 left it";
  EXPECT_EQ(0, paletas("restore t.1 6 --to 3").exit) << "nothing to change";
  run = paletas("restore t.1 6 --to 9");
  EXPECT_EQ(1, run.exit);
  EXPECT_EQ(
      "paletas: the history of t.1 holds no save 9: it holds 6 saves, numbered from 1 (0 is "
      "as the history began); nothing written\n",
      run.err);
  EXPECT_EQ(2, paletas("restore t.1 6").exit) << "--to is needed";
  EXPECT_EQ(2, paletas("restore t.1 6 --to -1").exit);
}

// The tool killed for real at each call that changes a file, in a save that adds to a history and
// in the save that makes one: the next program finds the history whole, and holding the save
// when, and only when, the file holds it.
TEST_F(Histories, AKillAtEachCallOfASaveLeavesTheHistoryWholeAndTrueToTheFile) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (no ptrace)";
  std::string pack = "{\"version\": 1, \"teams\": [";
  for (int team = 1; team <= kit::kTeamCount; ++team)
    pack += std::string(team > 1 ? ", " : "") + "{\"team\": " + std::to_string(team) +
            ", \"slots\": {\"socks2\": [9, 8, 7]}}";
  put_text("pack.json", pack + "]}");
  const char* calls[] = {"openat", "write",  "pwrite64",  "fsync",  "fdatasync",
                         "rename", "linkat", "renameat2", "unlink", "unlinkat"};
  const Bytes original = game_file(71);
  for (bool first : {true, false}) {
    for (const char* call : calls) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(first ? "first save, " : "a later save, ") + "killed at " + call +
                     " #" + std::to_string(n));
        put("t.1", original);
        ::unlink(dir.file("t.1-journal").c_str());
        ::unlink(dir.file("t.1-history").c_str());
        if (!first) {
          ASSERT_EQ(0, paletas("set t.1 1 hair 1 2 3").exit);
        }
        const Bytes start = get("t.1");
        const Outcome killed =
            shell("strace -f -o /dev/null -e trace=" + std::string(call) + " -e inject=" + call +
                  ":signal=KILL:when=" + std::to_string(n) +
                  " \"$P\" import t.1 pack.json >/dev/null "
                  "2>&1; echo $?");
        const bool was_killed = killed.out == "137\n";
        ASSERT_EQ(0, paletas("show t.1 1").exit);
        const bool is_new = word_at(get("t.1"), 50, 13) == kit::encode_word({9, 8, 7});
        EXPECT_TRUE(is_new || get("t.1") == start);
        const Json saves = history()["saves"];
        const size_t earlier = first ? 0 : 1;
        ASSERT_EQ(earlier + (is_new ? 1 : 0), saves.size()) << saves.dump();
        if (is_new) {
          EXPECT_EQ("paletas import", saves.back()["program"]);
          EXPECT_EQ(89u, saves.back()["changes"].size());
        }
        // And the next save adds to it.
        ASSERT_EQ(0, paletas("set t.1 2 hair 4 5 6").exit);
        EXPECT_EQ(saves.size() + 1, history()["saves"].size());
        if (!was_killed) break;  // the call came no more often: every one was tried
        ASSERT_LT(n, 200) << killed.out;
      }
    }
  }
}

// What is not provably the file's own history is left as it is: a save goes on and says it is
// not recorded, and history refuses to read it, both naming it.
TEST_F(Histories, APlantedOrForeignHistoryIsLeftAloneAndSaid) {
  ASSERT_EQ(0, paletas("set t.1 1 hair 1 2 3").exit);
  put("other.1", game_file(72));
  ASSERT_EQ(0, paletas("set other.1 1 hair 1 2 3").exit);
  const struct {
    const char* what;
    const char* plant;
    const char* says;
  } cases[] = {
      {"a link to the file's own", "ln -s t.1-history.real t.1-history",
       "t.1-history is not a regular file of its own"},
      {"a folder", "mkdir t.1-history", "t.1-history is not a regular file of its own"},
      {"a history others may write", "cp t.1-history.real t.1-history && chmod 666 t.1-history",
       "t.1-history may be written by users who may not write the file"},
  };
  int level = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.file("t.1-history"));
    fs::remove(dir.file("t.1-history.real"));
    ++level;
    ASSERT_EQ(0, paletas("set t.1 2 hair 1 2 " + std::to_string(level)).exit);
    fs::rename(dir.file("t.1-history"), dir.file("t.1-history.real"));
    ASSERT_EQ(0, shell(c.plant).exit);
    const Outcome saved = paletas("set t.1 3 hair 4 5 " + std::to_string(level));
    EXPECT_EQ(0, saved.exit) << saved.err;
    EXPECT_NE(std::string::npos,
              saved.err.find(std::string("paletas: warning: t.1: ") + c.says +
                             "; it was left as it is, and this save is not in a history"))
        << saved.err;
    const Outcome listed = paletas("history t.1");
    EXPECT_EQ(1, listed.exit);
    EXPECT_EQ(std::string("paletas: t.1: ") + c.says +
                  "; it was left as it is: see what it is, then move it away or remove it; the "
                  "history of t.1 was not read\n",
              listed.err);
    const Outcome restored = paletas("restore t.1 3 --to 0");
    EXPECT_EQ(1, restored.exit) << "a restore reads no history it does not trust";
  }
}

// The file replaced by a new one (a new inode at its name) finds the old file's history there. It
// is kept as it is, never read as the new file's, and stays the old file's wherever that file
// went; the new file's history begins beside it under the first free name, said once, and
// writers started together after the replacement all add to that one.
TEST_F(Histories, AFileReplacedByANewOneKeepsTheOldHistoryAndRecordsItsSavesAnew) {
  put("fresh.1", game_file(74));
  put("other.1", game_file(72));
  ASSERT_EQ(0, paletas("set other.1 1 hair 1 2 3").exit);
  const struct {
    const char* what;
    const char* replace;   // in the case's folder, where t.1 has one save
    const char* old_name;  // the old file's name after, "" when it is gone
    bool is_new;
  } cases[] = {
      {"copied over by a rename", "cp ../fresh.1 new.1 && mv new.1 t.1", "", true},
      // The old file held open while the new one is made, so that its inode is not reused.
      {"removed and made again", "exec 3<t.1 && rm t.1 && cp ../fresh.1 t.1 && exec 3<&-", "",
       true},
      {"moved aside and a copy put in its place", "mv t.1 old.1 && cp old.1 t.1", "old.1", true},
      // Another file's history copied in: the same to the file.
      {"another file's history at its name", "cp ../other.1-history t.1-history", "", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "case" + std::to_string(++n);
    fs::create_directory(dir.file(folder.c_str()));
    put((folder + "/t.1").c_str(), game_file(70));
    ASSERT_EQ(0, paletas("set " + folder + "/t.1 1 hair 1 2 3").exit);
    const kit::FileId before = id_of((folder + "/t.1").c_str());
    ASSERT_EQ(0, shell("cd " + folder + " && " + c.replace).exit);
    if (c.is_new) {
      ASSERT_NE(before.file, id_of((folder + "/t.1").c_str()).file) << "a new file";
    }
    const Bytes old_history = get((folder + "/t.1-history").c_str());

    // Six writers at once, each of its own team.
    std::string script;
    for (int i = 0; i < 6; ++i)
      script += "( \"$P\" set " + folder + "/t.1 " + std::to_string(10 + i) +
                " hair 4 5 6 >/dev/null 2>" + folder + "/err." + std::to_string(i) +
                "; echo $? > " + folder + "/rc." + std::to_string(i) + " ) &\n";
    shell(script + "wait");
    const std::string began = "paletas: " + folder + "/t.1: " + folder +
                              "/t.1-history is the history of another file, which the file "
                              "replaced; it was left as it is, and this file's saves are kept from "
                              "now on in " +
                              folder + "/t.1-2-history\n";
    int said = 0;
    for (int i = 0; i < 6; ++i) {
      const auto text = [&](const char* name) {
        const Bytes bytes = get((folder + "/" + name + std::to_string(i)).c_str());
        return std::string(bytes.begin(), bytes.end());
      };
      EXPECT_EQ("0\n", text("rc.")) << text("err.");
      const std::string err = text("err.");
      if (err == began) {
        ++said;
      } else {
        EXPECT_EQ("", err);
      }
    }
    EXPECT_EQ(1, said) << "the save that began the history says so, and only it";
    EXPECT_EQ(old_history, get((folder + "/t.1-history").c_str())) << "kept as it was";
    EXPECT_FALSE(fs::exists(dir.file((folder + "/t.1-3-history").c_str())));
    const Json now = history(folder + "/t.1");
    EXPECT_EQ(folder + "/t.1-2-history", now["history"]);
    std::set<int> teams;
    for (const Json& save : now["saves"]) teams.insert(save["changes"][0]["team"].get<int>());
    EXPECT_EQ(std::set<int>({10, 11, 12, 13, 14, 15}), teams) << "every save, none of the old";
    ASSERT_EQ(0, paletas("set " + folder + "/t.1 20 hair 1 1 1").exit);
    EXPECT_EQ(7u, history(folder + "/t.1")["saves"].size());

    if (*c.old_name) {
      // The old file's history is still its own, found by the old file's identity.
      const std::string old_file = folder + "/" + c.old_name;
      ASSERT_EQ(0, paletas("set " + old_file + " 2 hair 7 7 7").exit);
      const Json old = history(old_file);
      EXPECT_EQ(folder + "/t.1-history", old["history"]);
      EXPECT_EQ(2u, old["saves"].size());
    }
  }
}

TEST_F(Histories, AnotherUsersHistoryInASharedFolderIsLeftAloneAndSaid) {
  const local_user::LocalUser user;
  if (!user.made()) GTEST_SKIP() << user.why_not();
  fs::create_directory(dir.file("shared"));
  ASSERT_EQ(0, ::chmod(dir.file("shared").c_str(), 01777));
  put("shared/t.1", game_file(73));
  ASSERT_EQ(0, paletas("set shared/t.1 1 hair 1 2 3").exit);
  fs::rename(dir.file("shared/t.1-history"), dir.file("history"));
  // The file's own history in every byte, copied into place by the other user.
  ASSERT_EQ(0, ::chmod(dir.file("history").c_str(), 0644));
  ASSERT_EQ(0, shell(user.as("cp history shared/t.1-history")).exit);
  const Bytes planted = get("shared/t.1-history");
  const std::string says =
      "shared/t.1-history is owned by another user (uid " + std::to_string(user.uid()) + ")";
  const Outcome saved = paletas("set shared/t.1 2 hair 4 5 6");
  EXPECT_EQ(0, saved.exit) << saved.err;
  EXPECT_NE(std::string::npos, saved.err.find("warning: shared/t.1: " + says)) << saved.err;
  EXPECT_EQ(planted, get("shared/t.1-history"));
  const Outcome listed = paletas("history shared/t.1");
  EXPECT_EQ(1, listed.exit);
  EXPECT_EQ(0u, listed.err.find("paletas: shared/t.1: " + says)) << listed.err;
}

// A save through a hard link in the same folder adds to the file's one history, found by the
// file's identity whatever name it was made under.
TEST_F(Histories, SavesThroughAHardLinkAddToTheOneHistory) {
  ASSERT_EQ(0, paletas("set t.1 1 hair 1 2 3").exit);
  ASSERT_EQ(0, ::link(dir.file("t.1").c_str(), dir.file("copia.1").c_str()));
  ASSERT_EQ(0, paletas("set copia.1 2 hair 1 2 3").exit);
  EXPECT_FALSE(fs::exists(dir.file("copia.1-history")));
  EXPECT_EQ(2u, history("t.1")["saves"].size());
  EXPECT_EQ(2u, history("copia.1")["saves"].size());
}

// The bound: every save of the last 60 days, then one state a day; past 4 MiB the oldest go.
TEST_F(Histories, OldSavesAreJoinedADayAtATimeAsASaveAppends) {
  const int64_t now = int64_t(std::time(nullptr));
  std::vector<kit::HistoryRecord> records;
  uint16_t word = 1;
  for (int days_ago = 90; days_ago >= 1; --days_ago)
    for (int save = 0; save < 4; ++save, ++word)
      records.push_back({now - days_ago * 86400 + 3600 + save * 60,
                         false,
                         "paletas set",
                         {{9, 0, word, uint16_t(word + 1)}}});
  const std::string bytes = kit::history_bytes(id_of("t.1"), now - 1, records);
  put("t.1-history", Bytes(bytes.begin(), bytes.end()));
  ASSERT_EQ(0, paletas("set t.1 10 hair 1 2 3").exit);
  const Json saves = history()["saves"];
  size_t days = 0, whole = 0;
  for (const Json& save : saves) (save["day"].get<bool>() ? days : whole) += 1;
  EXPECT_EQ(30u, days) << "the days of 90 to 61 days ago, one record each";
  EXPECT_EQ(4u * 60 + 1, whole) << "every save of the last 60 days, and the new one";
  EXPECT_EQ(saves.size(), saves.back()["save"].get<size_t>());
}

}  // namespace
