// The user's private folder on Linux, a file's one full name, and the claim one program holds
// while it runs: real folders, real links and real locks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/private_state.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// $XDG_STATE_HOME set for one test and put back after it.
class StateHome {
 public:
  explicit StateHome(const std::string& value) {
    if (const char* was = std::getenv("XDG_STATE_HOME")) was_ = was, had_ = true;
    ::setenv("XDG_STATE_HOME", value.c_str(), 1);
  }
  ~StateHome() {
    if (had_)
      ::setenv("XDG_STATE_HOME", was_.c_str(), 1);
    else
      ::unsetenv("XDG_STATE_HOME");
  }

 private:
  std::string was_;
  bool had_ = false;
};

mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(PrivateState, TheFolderIsMadeClosedToOthersAndOnlyAClosedFolderOfTheUsersIsBelieved) {
  test_files::TempDir dir;
  const std::string state = dir.file("state");
  StateHome home(state + "/");
  std::string error;
  EXPECT_EQ(state + "/paletas", platform::private_folder(error)) << error;
  EXPECT_EQ(0700u, mode_of(state));
  EXPECT_EQ(0700u, mode_of(state + "/paletas"));

  const struct {
    const char* what;
    void (*plant)(const std::string& folder);
  } cases[] = {
      {"open to others", [](const std::string& f) { ::chmod(f.c_str(), 0755); }},
      {"a link to a folder",
       [](const std::string& f) {
         fs::remove(f);
         fs::create_directory(f + "-elsewhere");
         fs::create_directory_symlink(f + "-elsewhere", f);
       }},
      {"a file", [](const std::string& f) { test_files::write_file(f, {'x'}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(state);
    fs::remove_all(state + "/paletas-elsewhere");
    fs::create_directories(state);
    fs::create_directory(state + "/paletas");
    ::chmod((state + "/paletas").c_str(), 0700);
    if (std::string(c.what) == "a file") fs::remove(state + "/paletas");
    c.plant(state + "/paletas");
    error.clear();
    EXPECT_EQ("", platform::private_folder(error));
    EXPECT_EQ(state + "/paletas: is not a folder of yours that only you may enter", error);
  }
}

TEST(PrivateState, OneFileHasOneFullNameHoweverItIsReached) {
  test_files::TempDir dir;
  fs::create_directory(dir.file("games"));
  test_files::write_file(dir.file("games/tizal.1"), {1});
  fs::create_symlink(dir.file("games/tizal.1"), dir.file("link"));
  fs::create_directory_symlink(dir.file("games"), dir.file("folder-link"));
  const std::string full = platform::full_name(dir.file("games/tizal.1"));
  EXPECT_EQ(fs::canonical(dir.file("games/tizal.1")).string(), full);
  EXPECT_EQ(full, platform::full_name(dir.file("link")));
  EXPECT_EQ(full, platform::full_name(dir.file("folder-link") + "/../games/./tizal.1"));
}

TEST(PrivateState, AClaimIsHeldByOneAtATimeAndTheOthersReadWhoHoldsIt) {
  test_files::TempDir dir;
  const std::string name = dir.file("tizal.1-00ff.studio-running");
  platform::Claim first, second;
  ASSERT_EQ(platform::Claim::Taken::kTaken, first.take(name, "http://127.0.0.1:8123/"));
  EXPECT_EQ(0600u, mode_of(name));
  EXPECT_EQ(platform::Claim::Taken::kHeld, second.take(name, "http://127.0.0.1:9000/"));
  EXPECT_EQ("http://127.0.0.1:8123/", second.held_by());
  first.let_go();
  EXPECT_FALSE(fs::exists(name)) << "it goes with its holder";
  ASSERT_EQ(platform::Claim::Taken::kTaken, second.take(name, "http://127.0.0.1:9000/"));
  EXPECT_EQ(platform::Claim::Taken::kHeld, first.take(name, "http://127.0.0.1:8123/"));
  EXPECT_EQ("http://127.0.0.1:9000/", first.held_by());

  // A link at the name is not followed: the claim cannot be had there.
  const std::string linked = dir.file("linked.studio-running");
  fs::create_symlink(dir.file("elsewhere"), linked);
  platform::Claim third;
  EXPECT_EQ(platform::Claim::Taken::kFailed, third.take(linked, "x"));
  EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
}

}  // namespace
