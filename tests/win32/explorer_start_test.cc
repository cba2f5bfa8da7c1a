// paletas.exe started as a Windows program is: from Explorer, with a console of its own and no
// arguments. In a folder with tizal.1 it opens the studio on it in the browser and keeps its
// window, which stops the studio when closed; stopped with Ctrl+C, it says where the unsaved
// changes went and waits for a key; without a game file it can open it says why and waits. Started
// from a console it prints its usage as ever. A console of its own is what CREATE_NEW_CONSOLE
// gives, as Explorer does; the browser is a stub that writes down what it was to open.
#include <gtest/gtest.h>
#include <winsock2.h>
// After winsock2.h:
#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "driver.h"

namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The tool, or cmd.exe, in a console of its own, as Explorer starts a program; ended at the end
// of the test if it is still running.
class OwnConsole {
 public:
  OwnConsole(const char* exe, const std::string& command, const driver::Folder& folder) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    started_ = driver::start_process(exe, command, folder.path(), false, startup, process_,
                                     CREATE_NEW_CONSOLE);
  }
  ~OwnConsole() {
    if (started_ && !ended(0)) {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    if (started_) {
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
  }
  bool started() const { return started_; }
  bool ended(double seconds) const {
    return WaitForSingleObject(process_.hProcess, DWORD(seconds * 1000)) == WAIT_OBJECT_0;
  }
  DWORD exit_code() const {
    DWORD code = 0xDEAD;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  // The console's window, once its title says the tool has made up its mind: no other program
  // may join the console before, or the tool would take it for one it shares.
  bool titled(const char* title, double seconds) const {
    return driver::wait_for(
        [&] {
          const HWND window = FindWindowA(nullptr, title);
          return window && IsWindowVisible(window);
        },
        seconds);
  }
  // Ends it as a kill does.
  void kill() const {
    TerminateProcess(process_.hProcess, 99);
    ended(30.0);
  }
  // Through console_peek.exe: the console's text, a key typed into it, Ctrl+C pressed in it.
  std::string text() const { return peek("text"); }
  bool type_a_key() const { return peek_status("key") == 0; }
  bool press_ctrl_c() const { return peek_status("ctrl-c") == 0; }

 private:
  std::string peek(const char* what) const {
    std::string out;
    driver::run_program(PALETAS_CONSOLE_PEEK_EXE, "",
                        std::to_string(process_.dwProcessId) + " " + what, out);
    return out;
  }
  DWORD peek_status(const char* what) const {
    std::string out;
    return driver::run_program(PALETAS_CONSOLE_PEEK_EXE, "",
                               std::to_string(process_.dwProcessId) + " " + what, out);
  }

  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

// `text`, a whole request, sent to the studio on 127.0.0.1:`port`; all it answers.
std::string send_request(int port, const std::string& text) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(u_short(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    send(s, text.data(), int(text.size()), 0);
    char buffer[4096];
    int n;
    while ((n = recv(s, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, size_t(n));
  }
  closesocket(s);
  return answer;
}

// One request to the studio, with the token as a script sends it; the status line and the body.
std::string request(int port, const std::string& token, const std::string& method,
                    const std::string& target, const std::string& body = "") {
  return send_request(
      port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                "\r\nAuthorization: Bearer " + token +
                "\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

// The sign-in as the sign-in page's form posts it, from a file of no origin.
std::string sign_in(int port, const std::string& token) {
  const std::string body = "token=" + token;
  return send_request(port, "POST /sign-in HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nOrigin: null\r\nContent-Type: "
                                "application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                body);
}

bool exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whom the DACL of `path` lets in at all, as SIDs; under Wine, which makes the DACL of the Unix
// modes, "S-1-1-0" (everyone) stands for any access of others. "?" when it cannot be read.
std::vector<std::string> let_in(const std::string& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return {"?"};
  std::vector<std::string> sids;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE)
      continue;
    char* text = nullptr;
    ConvertSidToStringSidA(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, &text);
    sids.push_back(text ? text : "?");
    LocalFree(text);
  }
  LocalFree(descriptor);
  return sids;
}

std::string user_sid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  unsigned char buffer[256];
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  CloseHandle(token);
  char* text = nullptr;
  ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text);
  std::string sid = text ? text : "";
  LocalFree(text);
  return sid;
}

// The browser the studio opens, for the tool started below: the stub, writing into `log`.
class StubBrowser {
 public:
  explicit StubBrowser(const std::string& log) {
    SetEnvironmentVariableA("PALETAS_BROWSER", PALETAS_BROWSER_STUB_EXE);
    SetEnvironmentVariableA("PALETAS_BROWSER_LOG", log.c_str());
  }
  ~StubBrowser() {
    SetEnvironmentVariableA("PALETAS_BROWSER", nullptr);
    SetEnvironmentVariableA("PALETAS_BROWSER_LOG", nullptr);
  }
};

TEST(ExplorerStart, InTheGameFolderTheStudioOpensInTheBrowserAndItsWindowStaysUntilItStops) {
  driver::Folder folder;
  std::string out;
  ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, folder.path(), "demo .", out)) << out;
  const std::string log = folder.file("browser.txt");
  StubBrowser browser(log);
  OwnConsole tool(PALETAS_CLI_EXE, "paletas.exe", folder);
  ASSERT_TRUE(tool.started());
  ASSERT_TRUE(
      driver::wait_for([&] { return read_text(log).find('\n') != std::string::npos; }, 30.0))
      << "the browser was not opened; the console shows:\n"
      << tool.text();
  // The browser is sent to the sign-in page, which holds the address and the token.
  const std::string target = read_text(log).substr(0, read_text(log).find('\n'));
  const std::string page = read_text(target);
  std::smatch port, token;
  ASSERT_TRUE(std::regex_search(page, port, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/sign-in")))
      << target << ": " << page;
  ASSERT_TRUE(std::regex_search(page, token, std::regex("value=\"([0-9a-f]{32})\"")));
  const int at = std::stoi(port[1]);

  const std::string state = request(at, token[1], "GET", "/api/state");
  EXPECT_EQ(0u, state.find("HTTP/1.1 200")) << state.substr(0, 200);
  EXPECT_NE(std::string::npos, state.find("\"name\":\"Italia 1\""));
  const std::string edit =
      request(at, token[1], "POST", "/api/edit",
              R"({"edits": [{"team": 6, "slot": "shirt1", "red": 31, "green": 0, "blue": 0}]})");
  EXPECT_EQ(0u, edit.find("HTTP/1.1 200")) << edit.substr(0, 200);

  EXPECT_TRUE(tool.titled("paletas studio", 30.0));
  const std::string shown = tool.text();
  const size_t address = shown.find("Studio: http://127.0.0.1:" + std::string(port[1]));
  EXPECT_NE(std::string::npos, address) << shown;
  // How to stop it is said once it serves, after its address.
  EXPECT_LT(address, shown.find("close this window to stop (unsaved changes are kept)")) << shown;

  // Stopped, the studio keeps the unsaved change, says where, and waits for a key so that this
  // can be read. Under Wine a console whose window is closed ends its programs without the close
  // event that Windows sends them (which the studio takes as a stop), so Ctrl+C stands in for
  // closing here.
  ASSERT_TRUE(tool.press_ctrl_c());
  std::string last;
  ASSERT_TRUE(driver::wait_for(
      [&] {
        return (last = tool.text()).find("Press a key to close this window.") != std::string::npos;
      },
      30.0))
      << last;
  EXPECT_NE(std::string::npos, last.find("are kept in tizal.1.studio-unsaved.json")) << last;
  EXPECT_FALSE(tool.ended(0.5)) << "the window went before the message could be read";
  ASSERT_TRUE(tool.type_a_key());
  ASSERT_TRUE(tool.ended(30.0));
  EXPECT_EQ(0u, tool.exit_code());
  // Kept as a kill would leave it, for the next run to offer back.
  EXPECT_NE(std::string::npos,
            read_text(folder.file("tizal.1.studio-unsaved.json")).find("\"team\": 6"));
}

// The sign-in page holds the token: only the user may read it, and it goes once the browser has
// signed in through it, and however the run ends. Under Wine a console's window closed ends its
// programs at once, as a kill does: what they leave goes as the next studio starts.
TEST(ExplorerStart, TheSignInPageIsTheUsersAloneAndGoesHoweverTheRunEnds) {
  enum End { kCtrlC, kCloseTheWindow, kKill };
  const struct {
    const char* what;
    bool signs_in;
    End end;
  } cases[] = {
      {"signed in, then its window closed", true, kCloseTheWindow},
      {"Ctrl+C", false, kCtrlC},
      {"its window closed", false, kCloseTheWindow},
      {"signed in, then killed", true, kKill},
      {"killed", false, kKill},
  };
  const std::string user = user_sid();
  ASSERT_FALSE(user.empty());
  // A studio started from Explorer in a demo folder of its own, and the page its browser opens.
  struct Started {
    driver::Folder folder;
    std::unique_ptr<OwnConsole> tool;
    std::string page;
  };
  const auto start = [](Started& started) {
    std::string out;
    ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, started.folder.path(), "demo .", out));
    const std::string log = started.folder.file("browser.txt");
    StubBrowser browser(log);
    started.tool = std::make_unique<OwnConsole>(PALETAS_CLI_EXE, "paletas.exe", started.folder);
    ASSERT_TRUE(started.tool->started());
    ASSERT_TRUE(
        driver::wait_for([&] { return read_text(log).find('\n') != std::string::npos; }, 30.0));
    started.page = read_text(log).substr(0, read_text(log).find('\n'));
  };
  const auto stop = [](OwnConsole& tool) {
    ASSERT_TRUE(tool.press_ctrl_c());
    ASSERT_TRUE(driver::wait_for(
        [&] { return tool.text().find("Press a key to close this window.") != std::string::npos; },
        30.0));
    ASSERT_TRUE(tool.type_a_key());
    ASSERT_TRUE(tool.ended(30.0));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Started run;
    ASSERT_NO_FATAL_FAILURE(start(run));
    const std::string page = run.page, folder = page.substr(0, page.find_last_of('\\'));
    ASSERT_TRUE(exists(page)) << page;
    for (const std::string& path : {page, folder}) {
      const std::vector<std::string> sids = let_in(path);
      EXPECT_NE(sids.end(), std::find(sids.begin(), sids.end(), user)) << path;
      for (const std::string& sid : sids)
        EXPECT_TRUE(sid == user || sid == "S-1-5-18") << path << " lets in " << sid;
    }
    if (c.signs_in) {
      const std::string text = read_text(page);
      std::smatch port, token;
      ASSERT_TRUE(std::regex_search(text, port, std::regex("127\\.0\\.0\\.1:([0-9]+)/sign-in")));
      ASSERT_TRUE(std::regex_search(text, token, std::regex("value=\"([0-9a-f]{32})\"")));
      const std::string answer = sign_in(std::stoi(port[1]), token[1]);
      EXPECT_EQ(0u, answer.find("HTTP/1.1 200")) << answer.substr(0, 200);
      EXPECT_FALSE(exists(page)) << "the browser has used it";
      EXPECT_FALSE(exists(folder));
    }
    switch (c.end) {
      case kCtrlC:
        ASSERT_NO_FATAL_FAILURE(stop(*run.tool));
        break;
      case kCloseTheWindow: {
        ASSERT_TRUE(run.tool->titled("paletas studio", 30.0));
        PostMessageA(FindWindowA(nullptr, "paletas studio"), WM_CLOSE, 0, 0);
        ASSERT_TRUE(run.tool->ended(30.0));
        break;
      }
      case kKill:
        run.tool->kill();
        break;
    }
    if (c.signs_in || c.end == kCtrlC) {
      EXPECT_FALSE(exists(page));
      continue;
    }
    // Left as it ended: the next studio's start removes it, and keeps its own.
    Started next;
    ASSERT_NO_FATAL_FAILURE(start(next));
    EXPECT_FALSE(exists(page));
    EXPECT_FALSE(exists(folder));
    EXPECT_TRUE(exists(next.page));
    ASSERT_NO_FATAL_FAILURE(stop(*next.tool));
    EXPECT_FALSE(exists(next.page));
  }
}

// How many windows shown have `title`.
int windows_titled(const char* title) {
  struct Count {
    const char* title;
    int windows;
  } count = {title, 0};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        Count& c = *reinterpret_cast<Count*>(data);
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        if (IsWindowVisible(window) && std::string(text) == c.title) ++c.windows;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.windows;
}

// paletas.exe started again from Explorer in the folder whose tizal.1 it serves: the second says
// where the first is and waits for a key, and the first goes on with its unsaved changes its own.
TEST(ExplorerStart, StartedAgainOnTheFileItServesTheSecondSaysWhereTheFirstIs) {
  driver::Folder folder;
  std::string out;
  ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, folder.path(), "demo .", out)) << out;
  const std::string log = folder.file("browser.txt");
  StubBrowser browser(log);
  OwnConsole first(PALETAS_CLI_EXE, "paletas.exe", folder);
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(
      driver::wait_for([&] { return read_text(log).find('\n') != std::string::npos; }, 30.0))
      << first.text();
  const std::string page = read_text(read_text(log).substr(0, read_text(log).find('\n')));
  std::smatch port, token;
  ASSERT_TRUE(std::regex_search(page, port, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/sign-in")));
  ASSERT_TRUE(std::regex_search(page, token, std::regex("value=\"([0-9a-f]{32})\"")));
  const int at = std::stoi(port[1]);
  const std::string edit =
      request(at, token[1], "POST", "/api/edit",
              R"({"edits": [{"team": 6, "slot": "shirt1", "red": 31, "green": 0, "blue": 0}]})");
  ASSERT_EQ(0u, edit.find("HTTP/1.1 200")) << edit.substr(0, 200);
  ASSERT_TRUE(first.titled("paletas studio", 30.0));

  OwnConsole second(PALETAS_CLI_EXE, "paletas.exe", folder);
  ASSERT_TRUE(second.started());
  // Its window is titled once it has made up its mind: then it may be looked into.
  ASSERT_TRUE(driver::wait_for([] { return windows_titled("paletas studio") == 2; }, 30.0));
  std::string shown;
  ASSERT_TRUE(driver::wait_for(
      [&] {
        return (shown = second.text()).find("Press a key to close this window.") !=
               std::string::npos;
      },
      30.0))
      << shown;
  EXPECT_NE(std::string::npos,
            shown.find("paletas: tizal.1: another paletas studio serves it already, at "
                       "http://127.0.0.1:" +
                       std::string(port[1]) + "/; use that one, or stop it and start again"))
      << shown;
  EXPECT_EQ(std::string::npos, shown.find("It opens in the browser")) << shown;
  ASSERT_TRUE(second.type_a_key());
  ASSERT_TRUE(second.ended(30.0));
  EXPECT_EQ(1u, second.exit_code());

  // The first still serves, and keeps its unsaved change where it said.
  EXPECT_EQ(0u, request(at, token[1], "GET", "/api/state").find("HTTP/1.1 200"));
  EXPECT_FALSE(first.ended(0));
  ASSERT_TRUE(first.press_ctrl_c());
  std::string last;
  ASSERT_TRUE(driver::wait_for(
      [&] {
        return (last = first.text()).find("Press a key to close this window.") != std::string::npos;
      },
      30.0))
      << last;
  EXPECT_NE(std::string::npos, last.find("are kept in tizal.1.studio-unsaved.json")) << last;
  ASSERT_TRUE(first.type_a_key());
  ASSERT_TRUE(first.ended(30.0));
  EXPECT_NE(std::string::npos,
            read_text(folder.file("tizal.1.studio-unsaved.json")).find("\"team\": 6"));
  EXPECT_FALSE(folder.exists("tizal.1.studio-unsaved.2.json"));
}

// A studio that cannot start says why, and only that, and waits for a key.
TEST(ExplorerStart, WhereTheStudioCannotStartItSaysWhyAndWaitsForAKey) {
  const struct {
    const char* what;
    long game_file;  // its length; -1 for none
    const char* title;
    const char* says;
  } cases[] = {
      {"no tizal.1", -1, "paletas", "paletas: there is no tizal.1 in "},
      {"a short tizal.1", 1000, "paletas studio", "1000 bytes, shorter than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    driver::Folder folder;
    if (c.game_file >= 0) {
      std::ofstream(folder.file("tizal.1"), std::ios::binary) << std::string(c.game_file, 'x');
    }
    OwnConsole tool(PALETAS_CLI_EXE, "paletas.exe", folder);
    ASSERT_TRUE(tool.started());
    ASSERT_TRUE(tool.titled(c.title, 30.0));
    std::string shown;
    ASSERT_TRUE(driver::wait_for(
        [&] {
          return (shown = tool.text()).find("Press a key to close this window.") !=
                 std::string::npos;
        },
        30.0))
        << shown;
    EXPECT_NE(std::string::npos, shown.find(c.says)) << shown;
    EXPECT_EQ(std::string::npos, shown.find("It opens in the browser")) << shown;
    EXPECT_FALSE(tool.ended(0.5)) << "the window went before the message could be read";
    ASSERT_TRUE(tool.type_a_key());
    ASSERT_TRUE(tool.ended(30.0));
    EXPECT_EQ(1u, tool.exit_code());
    EXPECT_FALSE(folder.exists("tizal.1.studio-unsaved.json"));
  }
}

TEST(ExplorerStart, FromAConsoleWithoutArgumentsItPrintsItsUsage) {
  driver::Folder folder;
  std::string out;
  ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, folder.path(), "demo .", out)) << out;
  // cmd.exe in a console of its own, sharing it with the tool as when typed there.
  OwnConsole shell("C:\\windows\\system32\\cmd.exe",
                   "cmd.exe /c \"" + backslashed(PALETAS_CLI_EXE) + "\" > usage.txt 2>&1", folder);
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(shell.ended(30.0));
  EXPECT_EQ(2u, shell.exit_code());
  const std::string usage = read_text(folder.file("usage.txt"));
  EXPECT_NE(std::string::npos, usage.find("Usage: paletas")) << usage;
  EXPECT_FALSE(folder.exists("tizal.1.unsaved.json"));
}

}  // namespace
