#include "cli/user_terms.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {
namespace {

bool explorer = false;

#ifdef _WIN32
std::string utf8_of(const std::wstring& wide) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr,
                      nullptr);
  return utf8;
}

// The full name of the tool's own file.
std::wstring own_file() {
  std::wstring name(32768, L'\0');
  name.resize(GetModuleFileNameW(nullptr, name.data(), DWORD(name.size())));
  return name;
}

std::wstring current_wide_folder() {
  std::wstring folder(32768, L'\0');
  folder.resize(GetCurrentDirectoryW(DWORD(folder.size()), folder.data()));
  return folder;
}

// An argument as cmd.exe and PowerShell both take it whole: in double quotes when it holds a space
// or a character either would read as its own.
std::string quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t&()[]{}^=;!'+,`~%@$#") == std::string::npos)
    return argument;
  return "\"" + argument + "\"";
}

// The exe as a console in the current folder reaches it.
std::string command_name() {
  const std::wstring file = own_file();
  const size_t cut = file.find_last_of(L"\\/");
  const std::wstring folder = cut == std::wstring::npos ? L"" : file.substr(0, cut);
  if (CompareStringOrdinal(folder.c_str(), -1, current_wide_folder().c_str(), -1, TRUE) ==
      CSTR_EQUAL)
    return ".\\" + own_name();
  return quoted(utf8_of(file));
}
#endif

}  // namespace

std::string own_name() {
#ifdef _WIN32
  const std::wstring file = own_file();
  return utf8_of(file.substr(file.find_last_of(L"\\/") + 1));
#else
  return "paletas";
#endif
}

#ifdef _WIN32
std::string current_folder() { return utf8_of(current_wide_folder()); }
#endif

std::string shown_path(const std::string& path) {
#ifdef _WIN32
  std::string shown = path;
  for (char& c : shown)
    if (c == '/') c = '\\';
  return shown;
#else
  return path;
#endif
}

std::string command_line(const std::vector<std::string>& arguments) {
#ifdef _WIN32
  std::string line = command_name();
  for (const std::string& argument : arguments) line += " " + quoted(shown_path(argument));
#else
  std::string line = "paletas";
  for (const std::string& argument : arguments) line += " " + argument;
#endif
  return line;
}

void use_explorer_terms() { explorer = true; }

bool explorer_terms() { return explorer; }

}  // namespace cli
