// The information dialog about the display's palette capabilities, and its palette helpers.
//
// The names kept from the game's own editor:
//   DlgProcInfo    the dialog procedure
//   ObtenerPaleta  find the logical palette selected into a window's device context
//   NumeroColores  count the entries of a palette
#pragma once

#include <windows.h>

namespace win32 {

// The logical palette selected into the window's device context, or null when it cannot be found.
// The palette belongs to the device context; the caller does not delete it.
HPALETTE ObtenerPaleta(HWND window);

// Entries of `palette`; for a null palette and a window, of the window's selected palette; else 0.
int NumeroColores(HWND window, HPALETTE palette);

INT_PTR CALLBACK DlgProcInfo(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void open_info_dialog(HINSTANCE instance, HWND owner);

}  // namespace win32
