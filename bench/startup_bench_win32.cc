// Start-up under Windows (or Wine): editor_paletas.exe against minimal_window.exe, a bare window of
// the same build, in a demo game folder. Each run starts the program, waits until its top-level
// window is visible and then until the preview shows its colours (every colour of the picture at
// one known point, read with GetPixel), and closes it. Each round runs the two as a pair, each in
// turns first; the medians of each are printed, and the median of the pairs' ratios.
//
// startup_bench.exe [RUNS]    RUNS of each, 11 by default; needs a display.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor.h"
#include "kit/kit_record.h"
#include "kit/preview.h"
#include "platform/files.h"
#include "startup_bench.h"
#include "table/demo.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Point {
  int x, y;
  COLORREF colour;
};

// One point of each colour the editor's preview shows of the demo's team 1 at start-up, as the
// editor itself computes it.
std::vector<Point> editor_points(const std::string& folder) {
  platform::Files files;
  editor::Editor state;
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  editor::load_files(state, files);
  std::filesystem::current_path(here);
  kit::cargamemoria(state.equipos, state.ch, state.buffer_raw, state.Color2);
  auto frame = std::make_unique<kit::PreviewFrame>();
  kit::build_frame(state.pixeles, state.Color2, *frame);
  std::vector<Point> points;
  std::set<uint32_t> seen;
  for (int y = kit::kPreviewTop; y < kit::kPreviewTop + kit::kPreviewHeight; ++y)
    for (int x = kit::kPreviewLeft; x < kit::kPreviewLeft + kit::kPreviewWidth; ++x)
      if (seen.insert(frame->at(x, y)).second) points.push_back({x, y, frame->at(x, y)});
  return points;
}

// As many points, in the same places, of the one colour the minimal window paints.
std::vector<Point> minimal_points(std::vector<Point> points) {
  for (Point& p : points) p.colour = startup_bench::kMinimalColour;
  return points;
}

struct Search {
  DWORD pid;
  const std::set<HWND>* before;
  HWND found;
};

BOOL CALLBACK list_window(HWND window, LPARAM param) {
  static_cast<std::set<HWND>*>(reinterpret_cast<void*>(param))->insert(window);
  return TRUE;
}

// A visible top-level window of `pid` that was not there before the start: Wine reuses small
// process ids and goes on listing an ended process's windows for a while. The windows that were
// there are passed over first, since asking the server whose window one is would slow the very
// start being measured.
BOOL CALLBACK match_window(HWND window, LPARAM param) {
  Search* search = reinterpret_cast<Search*>(param);
  if (search->before->count(window)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

bool shows(HWND window, const std::vector<Point>& points) {
  HDC dc = GetDC(window);
  bool all = true;
  for (const Point& p : points) {
    if (GetPixel(dc, p.x, p.y) != p.colour) {
      all = false;
      break;
    }
  }
  ReleaseDC(window, dc);
  return all;
}

struct Times {
  double shown_ms = 0;
  double painted_ms = 0;
};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool start_once(const char* exe, const std::string& folder, const std::vector<Point>& points,
                Times& times) {
  std::set<HWND> before;
  EnumWindows(list_window, reinterpret_cast<LPARAM>(&before));
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string command = "program.exe";
  const Clock::time_point start = Clock::now();
  if (!CreateProcessA(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process)) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", exe, GetLastError());
    return false;
  }
  const Clock::time_point deadline = start + std::chrono::seconds(15);
  Search search{process.dwProcessId, &before, nullptr};
  while (!search.found && Clock::now() < deadline) {
    EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(1);
  }
  times.shown_ms = ms_since(start);
  bool painted = false;
  while (search.found && !(painted = shows(search.found, points)) && Clock::now() < deadline)
    Sleep(1);
  times.painted_ms = ms_since(start);
  if (search.found) PostMessageA(search.found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 99);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (!painted) std::fprintf(stderr, "%s: %s\n", exe, search.found ? "no colours" : "no window");
  return painted;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// "median ms (fastest-slowest)"
std::string summary(const std::vector<double>& values) {
  char text[64];
  std::snprintf(text, sizeof text, "%6.1f ms (%.0f-%.0f)", median(values),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
  return text;
}

struct Program {
  const char* name;
  const char* exe;
  std::vector<Point> points;
  std::vector<double> shown, painted;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  if (bits < 24)
    std::fprintf(stderr, "a display of %d bits a pixel: the expected colours hold at 24\n", bits);

  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string folder = std::string(temp) + "paletas-startup-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64());
  platform::Files files;
  table::write_demo_folder(files, folder, true);
  const std::vector<Point> points = editor_points(folder);

  Program programs[] = {
      {"editor_paletas.exe", EDITOR_EXE, points, {}, {}},
      {"minimal window", MINIMAL_EXE, minimal_points(points), {}, {}},
  };
  bool ok = true;
  // Each round a pair, each program in turns first, and the ratio of the pair kept, so that a slow
  // moment of the machine weighs on both sides of it. One round first, unmeasured: the files into
  // the cache, the desktop up.
  std::vector<double> shown_ratios, painted_ratios;
  for (int round = -1; round < runs && ok; ++round) {
    Times times[2];
    for (int k = 0; k < 2 && ok; ++k) {
      const int i = round % 2 == 0 ? k : 1 - k;
      ok = start_once(programs[i].exe, folder, programs[i].points, times[i]);
      // Let Wine finish with the ended process (its windows, the desktop's notices) first.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (!ok || round < 0) continue;
    for (int i = 0; i < 2; ++i) {
      programs[i].shown.push_back(times[i].shown_ms);
      programs[i].painted.push_back(times[i].painted_ms);
    }
    shown_ratios.push_back(times[0].shown_ms / times[1].shown_ms);
    painted_ratios.push_back(times[0].painted_ms / times[1].painted_ms);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (!ok) return 1;

  std::printf(
      "start-up, %d pairs, each in turns first: median (fastest-slowest); %zu preview points, "
      "%d bits a pixel\n",
      runs, points.size(), bits);
  std::printf("%-20s %-24s %s\n", "", "window shown", "preview painted");
  for (const Program& p : programs)
    std::printf("%-20s %-24s %s\n", p.name, summary(p.shown).c_str(), summary(p.painted).c_str());
  std::printf("%-20s %5.2fx %24.2fx (target <= 1.3x; medians of the pairs' ratios)\n",
              "editor / minimal", median(shown_ratios), median(painted_ratios));
  return 0;
}
