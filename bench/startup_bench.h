// What the start-up probe and the minimal window agree on: the colour the minimal window fills
// the preview's place with, so that the probe waits for the same events in both programs.
#pragma once

#include <windows.h>

namespace startup_bench {

inline constexpr COLORREF kMinimalColour = RGB(0x30, 0x90, 0x60);
inline constexpr char kMinimalClass[] = "PALETAS_MINIMAL_WINDOW";

}  // namespace startup_bench
