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
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "own_console.h"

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

// The studio a started tool serves, from the sign-in page its browser was sent to.
struct Served {
  int port = 0;
  std::string token;
};

// Once the stub browser of `log` was sent to the sign-in page: where the studio serves.
bool served(const std::string& log, Served& at) {
  if (!driver::wait_for([&] { return read_text(log).find('\n') != std::string::npos; }, 30.0))
    return false;
  const std::string page = read_text(read_text(log).substr(0, read_text(log).find('\n')));
  std::smatch port, token;
  if (!std::regex_search(page, port, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/sign-in")) ||
      !std::regex_search(page, token, std::regex("value=\"([0-9a-f]{32})\"")))
    return false;
  at.port = std::stoi(port[1]);
  at.token = token[1];
  return true;
}

// Team 6's first shirt colour made red, unsaved.
bool edited(const Served& at) {
  return request(at.port, at.token, "POST", "/api/edit",
                 R"({"edits": [{"team": 6, "slot": "shirt1", "red": 31, "green": 0, "blue": 0}]})")
             .find("HTTP/1.1 200") == 0;
}

// The console's text once it holds `words` however its rows broke them; what it held last when
// `seconds` passed.
std::string text_once(const driver::OwnConsole& tool, const std::string& words,
                      double seconds = 30.0) {
  std::string text;
  driver::wait_for(
      [&] { return driver::flat(text = tool.text()).find(words) != std::string::npos; }, seconds);
  return text;
}

std::string utf8_of_ansi(const std::string& ansi) {
  std::wstring wide(ansi.size(), L'\0');
  wide.resize(size_t(MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), wide.data(),
                                         int(wide.size()))));
  std::string utf8(wide.size() * 3, '\0');
  utf8.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(),
                                         int(utf8.size()), nullptr, nullptr)));
  return utf8;
}

const char kPressAKey[] = "Press a key to close this window.";

TEST(ExplorerStart, InTheGameFolderTheStudioOpensInTheBrowserAndItsWindowStaysUntilItStops) {
  driver::Folder folder;
  std::string out;
  ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, folder.path(), "demo .", out)) << out;
  const std::string log = folder.file("browser.txt");
  StubBrowser browser(log);
  driver::OwnConsole tool(PALETAS_CLI_EXE, "paletas.exe", folder);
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
  // How to stop it is said once it serves, after its address; that it is in the browser, once it
  // is.
  const std::string opened =
      "It is open in the browser. Close this window to stop the studio (unsaved changes are kept).";
  std::string shown;
  ASSERT_TRUE(driver::wait_for(
      [&] { return driver::flat(shown = tool.text()).find(opened) != std::string::npos; }, 30.0))
      << shown;
  const size_t address = shown.find("Studio: http://127.0.0.1:" + std::string(port[1]));
  EXPECT_NE(std::string::npos, address) << shown;
  EXPECT_LT(driver::flat(shown.substr(0, address)).size(), driver::flat(shown).find(opened))
      << shown;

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
  // In the words of one who started it from Explorer: what to start again, and the command to
  // type in a console, with the exe where it is (here not in the game's folder).
  EXPECT_NE(std::string::npos,
            driver::flat(last).find(
                "Unsaved changes of 1 team are kept in tizal.1.studio-unsaved.json: start "
                "paletas.exe again and the studio offers them back, or in a console opened in "
                "this folder, " +
                backslashed(PALETAS_CLI_EXE) +
                " import tizal.1 tizal.1.studio-unsaved.json brings them in"))
      << last;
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
    std::unique_ptr<driver::OwnConsole> tool;
    std::string page;
  };
  const auto start = [](Started& started) {
    std::string out;
    ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, started.folder.path(), "demo .", out));
    const std::string log = started.folder.file("browser.txt");
    StubBrowser browser(log);
    started.tool =
        std::make_unique<driver::OwnConsole>(PALETAS_CLI_EXE, "paletas.exe", started.folder);
    ASSERT_TRUE(started.tool->started());
    ASSERT_TRUE(
        driver::wait_for([&] { return read_text(log).find('\n') != std::string::npos; }, 30.0));
    started.page = read_text(log).substr(0, read_text(log).find('\n'));
  };
  const auto stop = [](driver::OwnConsole& tool) {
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

// paletas.exe started again from Explorer in the folder whose tizal.1 it serves: the second says
// where the first is and waits for a key, and the first goes on with its unsaved changes its own.
TEST(ExplorerStart, StartedAgainOnTheFileItServesTheSecondSaysWhereTheFirstIs) {
  driver::Folder folder;
  std::string out;
  ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, folder.path(), "demo .", out)) << out;
  const std::string log = folder.file("browser.txt");
  StubBrowser browser(log);
  driver::OwnConsole first(PALETAS_CLI_EXE, "paletas.exe", folder);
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

  driver::OwnConsole second(PALETAS_CLI_EXE, "paletas.exe", folder);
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
            driver::flat(shown).find(
                "paletas: tizal.1: another paletas studio serves it already, at "
                "http://127.0.0.1:" +
                std::string(port[1]) + "/; use that one, or stop it and start again"))
      << shown;
  EXPECT_EQ(std::string::npos, shown.find("open in the browser")) << shown;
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
    driver::OwnConsole tool(PALETAS_CLI_EXE, "paletas.exe", folder);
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
    EXPECT_NE(std::string::npos, driver::flat(shown).find(c.says)) << shown;
    EXPECT_EQ(std::string::npos, shown.find("open in the browser")) << shown;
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
  driver::OwnConsole shell("C:\\windows\\system32\\cmd.exe",
                           "cmd.exe /c \"" + backslashed(PALETAS_CLI_EXE) + "\" > usage.txt 2>&1",
                           folder);
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(shell.ended(30.0));
  EXPECT_EQ(2u, shell.exit_code());
  const std::string usage = read_text(folder.file("usage.txt"));
  EXPECT_NE(std::string::npos, usage.find("Usage: paletas")) << usage;
  EXPECT_FALSE(folder.exists("tizal.1.unsaved.json"));
}

// A browser that cannot be started is said in the system's words, not a number, and the window
// says how to stop the studio without claiming that the browser opened.
TEST(ExplorerStart, ABrowserThatCannotBeOpenedIsSaidInWordsAndTheStudioStillServes) {
  driver::Folder folder;
  std::string out;
  ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, folder.path(), "demo .", out)) << out;
  SetEnvironmentVariableA("PALETAS_BROWSER", folder.file("no-such-browser.exe").c_str());
  driver::OwnConsole tool(PALETAS_CLI_EXE, "paletas.exe", folder);
  SetEnvironmentVariableA("PALETAS_BROWSER", nullptr);
  ASSERT_TRUE(tool.started());
  ASSERT_TRUE(tool.titled("paletas studio", 30.0));
  const std::string stop = "Close this window to stop the studio (unsaved changes are kept).";
  const std::string shown = driver::flat(text_once(tool, stop));
  ASSERT_NE(std::string::npos, shown.find(stop)) << shown;
  std::smatch said;
  ASSERT_TRUE(std::regex_search(
      shown, said,
      std::regex("paletas: warning: no browser could be opened \\(([^)]*)\\); open "
                 "the address above ")))
      << shown;
  EXPECT_TRUE(std::regex_search(said[1].str(), std::regex("[a-z]{3,} [a-z]{3,}"))) << said[1];
  EXPECT_FALSE(std::regex_search(said[1].str(), std::regex("[0-9]"))) << said[1];
  EXPECT_LT(said.position(0), long(shown.find(stop)));
  EXPECT_EQ(std::string::npos, shown.find("open in the browser")) << shown;
  std::smatch address;
  ASSERT_TRUE(std::regex_search(
      shown, address,
      std::regex("Studio: http://127\\.0\\.0\\.1:([0-9]+)/\\?token=([0-9a-f]{32})")));
  EXPECT_EQ(0u,
            request(std::stoi(address[1]), address[2], "GET", "/api/state").find("HTTP/1.1 200"));
  ASSERT_TRUE(tool.press_ctrl_c());
  ASSERT_NE(std::string::npos, driver::flat(text_once(tool, kPressAKey)).find(kPressAKey));
  ASSERT_TRUE(tool.type_a_key());
  ASSERT_TRUE(tool.ended(30.0));
  EXPECT_EQ(0u, tool.exit_code());
}

// A file dropped on the exe in Explorer arrives as its full name, the one argument, whatever
// folder Explorer starts the exe in: the studio opens on it as a double click in its folder does,
// and keeps its unsaved changes beside it.
TEST(ExplorerStart, AFileDroppedOnTheExeOpensTheStudioOnItInItsFolder) {
  const char* folders[] = {"juego", "Mis juegos \xf1"};  // ANSI, as the test's names are
  for (const char* name : folders) {
    SCOPED_TRACE(name);
    driver::Folder elsewhere, root;
    const std::string game = root.file(name);
    ASSERT_TRUE(CreateDirectoryA(game.c_str(), nullptr));
    std::string out;
    ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, game, "demo .", out)) << out;
    const std::string log = root.file("browser.txt");
    StubBrowser browser(log);
    // The release's own, where it was unpacked.
    const std::string exe = std::string(PALETAS_RELEASE_DIR) + "\\paletas.exe";
    driver::OwnConsole tool(exe.c_str(), "paletas.exe \"" + game + "\\tizal.1\"", elsewhere);
    ASSERT_TRUE(tool.started());
    Served at;
    ASSERT_TRUE(served(log, at)) << tool.text();
    ASSERT_TRUE(edited(at));
    ASSERT_TRUE(tool.titled("paletas studio", 30.0));
    EXPECT_NE(std::string::npos, driver::flat(text_once(tool, "It is open in the browser"))
                                     .find("paletas studio on tizal.1 in " + utf8_of_ansi(game)))
        << tool.text();
    ASSERT_TRUE(tool.press_ctrl_c());
    const std::string last = driver::flat(text_once(tool, kPressAKey));
    EXPECT_NE(std::string::npos,
              last.find("are kept in tizal.1.studio-unsaved.json: start paletas.exe again"))
        << last;
    ASSERT_TRUE(tool.type_a_key());
    ASSERT_TRUE(tool.ended(30.0));
    EXPECT_EQ(0u, tool.exit_code());
    EXPECT_NE(std::string::npos,
              read_text(game + "\\tizal.1.studio-unsaved.json").find("\"team\": 6"));
    EXPECT_FALSE(elsewhere.exists("tizal.1.studio-unsaved.json"));
  }
}

// Anything else given as a drop gives words that say what the exe takes, which wait for a key; a
// subcommand given so (a shortcut's, say) runs as from a console.
TEST(ExplorerStart, AnythingElseDroppedGetsWordsThatWaitForAKey) {
  driver::Folder folder;
  std::string out;
  ASSERT_EQ(0u, driver::run_program(PALETAS_CLI_EXE, folder.path(), "demo .", out)) << out;
  const std::string tizal = folder.file("tizal.1");
  const struct {
    const char* what;
    std::string arguments;
    std::string says;
  } cases[] = {
      {"a folder", "\"" + folder.path() + "\"",
       "paletas: " + folder.path() + " is a folder, not the game's data file"},
      {"two files", "\"" + tizal + "\" \"" + folder.file("mitad.bmp") + "\"",
       "paletas: paletas.exe was given 2 files or folders at once; it opens one game file at a "
       "time"},
      {"a file that is not there", "\"" + folder.file("tizal.2") + "\"",
       "paletas: there is no file " + folder.file("tizal.2")},
  };
  const std::string takes =
      "Put paletas.exe in the game's folder, beside tizal.1, and start it there, or drop tizal.1 "
      "on it: either opens the studio on it in the browser. In a console (cmd.exe, PowerShell), " +
      backslashed(PALETAS_CLI_EXE) + " --help says what else it does.";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The window of the case before goes first: this one's is known by its title.
    ASSERT_TRUE(driver::wait_for([] { return windows_titled("paletas") == 0; }, 30.0));
    driver::OwnConsole tool(PALETAS_CLI_EXE, "paletas.exe " + c.arguments, folder);
    ASSERT_TRUE(tool.started());
    ASSERT_TRUE(tool.titled("paletas", 30.0));
    const std::string text = text_once(tool, kPressAKey), shown = driver::flat(text);
    EXPECT_NE(std::string::npos, shown.find(c.says + " " + takes + " " + kPressAKey)) << shown;
    // Broken at words in the console's 80 columns, none cut.
    EXPECT_GT(80u, driver::longest_line(text)) << text;
    EXPECT_FALSE(tool.ended(0.5)) << "the window went before the message could be read";
    ASSERT_TRUE(tool.type_a_key());
    ASSERT_TRUE(tool.ended(30.0));
    EXPECT_EQ(2u, tool.exit_code());
  }
  // A subcommand, through a console of its own: done, and gone, as from a console.
  driver::OwnConsole tool(PALETAS_CLI_EXE, "paletas.exe set tizal.1 6 shirt1 31 0 0", folder);
  ASSERT_TRUE(tool.started());
  ASSERT_TRUE(tool.ended(30.0));
  EXPECT_EQ(0u, tool.exit_code());
  EXPECT_EQ(0x001F, folder.read("tizal.1")[296386 + 5 * 34 + 12]);
}

// The release's read-me texts say where a stop of the studio leaves the unsaved changes, and give
// the command that brings them in: both hold for paletas.exe of the release copied into a game
// folder, as they say, and stopped either way. (Under Wine the window's close ends the programs at
// once, as a kill: what the studio keeps as it goes is what stays.)
TEST(ExplorerStart, TheReleasesTextsSayWhatAStopLeavesAndTheirCommandBringsItBack) {
  const std::string release = PALETAS_RELEASE_DIR;
  // The command each text gives, on a line of its own.
  std::string command;
  for (const char* text : {"LEEME.txt", "README.txt"}) {
    std::istringstream lines(read_text(release + "\\" + text));
    std::string line, found;
    while (std::getline(lines, line))
      if (line.find(".\\paletas.exe import") != std::string::npos &&
          line.find("unsaved") != std::string::npos)
        found = line.substr(line.find_first_not_of(' '));
    if (!found.empty() && found.back() == '\r') found.pop_back();
    ASSERT_FALSE(found.empty()) << text;
    if (command.empty()) command = found;
    EXPECT_EQ(command, found) << text;
  }
  ASSERT_EQ(0u, command.find(".\\paletas.exe "));
  const std::string arguments = command.substr(std::string(".\\paletas.exe ").size());
  const std::string pack = arguments.substr(arguments.find_last_of(' ') + 1);
  enum Stop { kCtrlC, kWindowClosed };
  for (const Stop stop : {kCtrlC, kWindowClosed}) {
    SCOPED_TRACE(stop == kCtrlC ? "Ctrl+C" : "the window closed");
    driver::Folder folder;
    const std::string exe = folder.file("paletas.exe");
    ASSERT_TRUE(CopyFileA((release + "\\paletas.exe").c_str(), exe.c_str(), TRUE));
    std::string out;
    ASSERT_EQ(0u, driver::run_program(exe.c_str(), folder.path(), "demo .", out)) << out;
    const std::string log = folder.file("browser.txt");
    StubBrowser browser(log);
    driver::OwnConsole tool(exe.c_str(), "paletas.exe", folder);
    ASSERT_TRUE(tool.started());
    Served at;
    ASSERT_TRUE(served(log, at)) << tool.text();
    ASSERT_TRUE(edited(at));
    ASSERT_TRUE(tool.titled("paletas studio", 30.0));
    if (stop == kCtrlC) {
      ASSERT_TRUE(tool.press_ctrl_c());
      const std::string last = driver::flat(text_once(tool, kPressAKey));
      // The window gives the texts' command, word for word.
      EXPECT_NE(std::string::npos,
                last.find("in a console opened in this folder, " + command + " brings them in"))
          << last;
      ASSERT_TRUE(tool.type_a_key());
    } else {
      ASSERT_TRUE(driver::wait_for(
          [&] {
            return read_text(folder.file(pack.c_str())).find("\"team\": 6") != std::string::npos;
          },
          30.0));
      PostMessageA(FindWindowA(nullptr, "paletas studio"), WM_CLOSE, 0, 0);
    }
    ASSERT_TRUE(tool.ended(30.0));
    ASSERT_TRUE(folder.exists(pack.c_str())) << pack;
    out.clear();
    EXPECT_EQ(0u, driver::run_program(exe.c_str(), folder.path(), arguments, out)) << out;
    out.clear();
    ASSERT_EQ(0u, driver::run_program(exe.c_str(), folder.path(), "show tizal.1 6", out));
    EXPECT_NE(std::string::npos, out.find("shirt1   r 31 g  0 b  0")) << out;
  }
}

}  // namespace
