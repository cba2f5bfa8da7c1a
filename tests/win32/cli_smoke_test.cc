// paletas.exe runs under Windows too.
#include <gtest/gtest.h>

#include "driver.h"

namespace {

// Runs paletas.exe with `arguments` in `folder`; returns its exit code and puts its output in
// `out`.
DWORD run_cli(const driver::Folder& folder, const std::string& arguments, std::string& out) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end, write_end;
  CreatePipe(&read_end, &write_end, &inherit, 0);
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  PROCESS_INFORMATION process = {};
  std::string command = "paletas.exe " + arguments;
  if (!CreateProcessA(PALETAS_CLI_EXE, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      folder.path().c_str(), &startup, &process))
    return 0xDEAD;
  CloseHandle(write_end);
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(read_end, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
  CloseHandle(read_end);
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = 0xDEAD;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

TEST(CliSmoke, TeamsDemoAndShowRunOnWindows) {
  driver::Folder folder;
  std::string out;
  EXPECT_EQ(0u, run_cli(folder, "teams", out));
  EXPECT_NE(std::string::npos, out.find("Espa\xc3\xb1"
                                        "a 1"))
      << out;
  EXPECT_NE(std::string::npos, out.find("89  Arbitro3")) << out;
  out.clear();
  EXPECT_EQ(0u, run_cli(folder, "demo .", out)) << out;
  EXPECT_EQ(300246u, folder.read("tizal.1").size());
  out.clear();
  EXPECT_EQ(0u, run_cli(folder, "set tizal.1 1 shirt1 31 0 0", out)) << out;
  out.clear();
  EXPECT_EQ(0u, run_cli(folder, "show tizal.1 1", out));
  EXPECT_NE(std::string::npos, out.find("shirt1   r 31 g  0 b  0 (0x001F)")) << out;
}

}  // namespace
