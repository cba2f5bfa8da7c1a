// Another local user of the machine, made for one test and removed after it, for showing what
// the tool does with files that someone else put beside the user's own. Only root can make one:
// elsewhere tests that need it are skipped with the reason.
#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace local_user {

class LocalUser {
 public:
  // Makes the user, with a group of its own name. useradd refuses while another test's useradd
  // holds /etc/passwd: it is asked again until it answers something else.
  LocalUser() {
    if (::geteuid() != 0) {
      why_not_ = "making another local user needs root";
      return;
    }
    name_ = "paletas_t" + std::to_string(::getpid());
    for (int attempt = 0; attempt < 600; ++attempt) {
      const int status =
          std::system(("useradd -M -U -s /usr/sbin/nologin " + name_ + " >/dev/null 2>&1").c_str());
      // 10: the passwd file is locked by another useradd.
      if (WIFEXITED(status) && WEXITSTATUS(status) == 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        const struct passwd* entry = ::getpwnam(name_.c_str());
        if (entry) {
          uid_ = entry->pw_uid;
          gid_ = entry->pw_gid;
          made_ = true;
          give_the_tool();
          return;
        }
      }
      break;
    }
    why_not_ = "useradd could not make " + name_;
  }
  ~LocalUser() {
    std::error_code ignored;
    if (!tool_folder_.empty()) std::filesystem::remove_all(tool_folder_, ignored);
    if (!made_) return;
    for (int attempt = 0; attempt < 600; ++attempt) {
      const int status = std::system(("userdel " + name_ + " >/dev/null 2>&1").c_str());
      if (!(WIFEXITED(status) && WEXITSTATUS(status) == 10)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  LocalUser(const LocalUser&) = delete;
  LocalUser& operator=(const LocalUser&) = delete;

  bool made() const { return made_; }
  const std::string& why_not() const { return why_not_; }
  const std::string& name() const { return name_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }
  // `command` for sh, run as this user (with no single quote in it); "$P" there is the tool, a
  // copy of it that this user can reach.
  std::string as(const std::string& command) const {
    return "runuser -u " + name_ + " -- env P='" + tool_ + "' sh -c '" + command + "'";
  }

 private:
  // The tool lies wherever the build is, which may be a folder others cannot pass (a clone in a
  // folder of mktemp -d): this user gets a copy in a folder of the temporary files', which all may
  // pass through, as through /tmp.
  void give_the_tool() {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary && *temporary ? temporary : "/tmp") + "/paletas-user-tool-XXXXXX";
    if (!::mkdtemp(pattern.data())) return;
    tool_folder_ = pattern;
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(tool_folder_, fs::perms(0755), error);
    tool_ = tool_folder_ + "/paletas";
    fs::copy_file(PALETAS_EXE, tool_, error);
    fs::permissions(tool_, fs::perms(0755), error);
  }

  std::string name_;
  std::string why_not_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool made_ = false;
  std::string tool_folder_, tool_;
};

}  // namespace local_user
