// The preview on whatever display the tests run on (test.sh runs this suite at 24, 16 and 8 bits a
// pixel): every pixel of the drawn area equals what a per-pixel painter, one SetPixel a pixel,
// draws on the same display with the same colours. Both windows belong to other processes and are
// read back alike: a process reads its own window on a display with a palette through its own
// view of the palette, which is not what it reads of another's.
#include <gtest/gtest.h>

#include <stdexcept>

#include "depth_fixture.h"
#include "driver.h"
#include "ids.h"

namespace {

using depth_fixture::palette_of;

constexpr int kLeft = 84, kTop = 93, kWidth = 112, kHeight = 124;

// The per-pixel painter of `team`, in a process of its own.
class Reference {
 public:
  explicit Reference(int team) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!driver::start_process(PALETAS_REFERENCE_EXE,
                               "reference_painter.exe " + std::to_string(team), "", false, startup,
                               process_))
      throw std::runtime_error("cannot start the reference painter");
    driver::wait_for([&] {
      window_ = FindWindowA(depth_fixture::kReferenceClass, nullptr);
      return window_ != nullptr && IsWindowVisible(window_);
    });
  }
  ~Reference() {
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    // Wine lists a window of an ended process for a while.
    driver::wait_for(
        [] { return FindWindowA(depth_fixture::kReferenceClass, nullptr) == nullptr; });
  }
  HWND window() const { return window_; }

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

TEST(DisplayDepth, ThePreviewEqualsAPerPixelPainterOnThisDisplay) {
  driver::Folder folder;
  folder.write("mitad.bmp", driver::template_image(depth_fixture::indices(), palette_of(0)));
  driver::Bytes game = driver::random_game_file(60);
  for (int team = 1; team <= 2; ++team) {
    for (int slot = 0; slot < kit::kSlotCount; ++slot) {
      const size_t at = 296386 + (team - 1) * 34 + 2 * slot;
      game[at] = static_cast<unsigned char>(depth_fixture::fixture_word(team, slot) & 0xFF);
      game[at + 1] = static_cast<unsigned char>(depth_fixture::fixture_word(team, slot) >> 8);
    }
  }
  folder.write("tizal.1", game);
  driver::Editor editor(folder);
  HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  SCOPED_TRACE(testing::Message() << "display of " << bits << " bits a pixel");

  for (int team = 1; team <= 2; ++team) {
    SCOPED_TRACE(testing::Message() << "team " << team);
    if (team == 2) editor.click(IDC_TEAM_NEXT);
    Reference reference(team);
    ASSERT_NE(nullptr, reference.window());
    std::vector<COLORREF> want, got;
    driver::wait_for([&] {
      RedrawWindow(reference.window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      want = driver::capture(reference.window(), kLeft, kTop, kWidth, kHeight);
      got = editor.capture(kLeft, kTop, kWidth, kHeight);
      return want == got;
    });
    int differing = 0;
    for (size_t i = 0; i < want.size(); ++i) differing += want[i] != got[i];
    EXPECT_EQ(0, differing);
  }
  EXPECT_EQ(0u, editor.close());
}

}  // namespace
