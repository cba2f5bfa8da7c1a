/*
 * Shows the display's palette capabilities in a dialog. On WM_INITDIALOG the device's figures and
 * the palette size from NumeroColores go to editor::info_lines, whose four texts fill the dialog's
 * controls. NumeroColores gets ObtenerPaleta to find the window's palette when it is given none.
 */
#include "win32/info_dialog.h"

#include <cstdlib>

#include "editor/info_dialog_text.h"
#include "ids.h"

namespace win32 {

HPALETTE ObtenerPaleta(HWND window) {
  HDC dc = GetDC(window);
  // LOGPALETTE already has room for one entry, all the probe needs.
  LOGPALETTE* record = static_cast<LOGPALETTE*>(std::malloc(sizeof(LOGPALETTE)));
  if (!record) {
    MessageBoxA(window, "No pude bloquear la memoria de la paleta", "Error", MB_OK);
    ReleaseDC(window, dc);
    return nullptr;
  }
  record->palVersion = 0x300;
  record->palNumEntries = 1;
  record->palPalEntry[0] = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
  HPALETTE probe = CreatePalette(record);
  if (!probe) {
    MessageBoxA(window, "No pude crear la paleta", "Error", MB_OK);
    std::free(record);
    ReleaseDC(window, dc);
    return nullptr;
  }
  // Selecting a palette is the only way to learn which one was selected before.
  HPALETTE previous = SelectPalette(dc, probe, FALSE);
  // Puts the earlier palette back before the probe is deleted, since a palette must not be deleted
  // while a device context has it selected.
  SelectPalette(dc, previous, FALSE);
  DeleteObject(probe);
  std::free(record);
  ReleaseDC(window, dc);
  return previous;
}

int NumeroColores(HWND window, HPALETTE palette) {
  return editor::count_palette_entries(window, palette, ObtenerPaleta, [](HPALETTE p) {
    // With no buffer to fill, GetPaletteEntries returns the number of entries.
    return static_cast<int>(GetPaletteEntries(p, 0, 0, nullptr));
  });
}

INT_PTR CALLBACK DlgProcInfo(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      HDC screen = GetDC(nullptr);
      const editor::DisplayCapabilities caps = {
          GetDeviceCaps(screen, RASTERCAPS), GetDeviceCaps(screen, NUMCOLORS),
          GetDeviceCaps(screen, SIZEPALETTE), NumeroColores(dialog, nullptr)};
      const auto lines = editor::info_lines(caps);
      const int ids[] = {IDC_INFO_PALETTE_SUPPORT, IDC_INFO_COLOUR_TABLE, IDC_INFO_SYSTEM_PALETTE,
                         IDC_INFO_LOGICAL_PALETTE};
      // Pairs texts and controls by position, so `ids` must keep the order of info_lines.
      for (int i = 0; i < 4; ++i) SetDlgItemTextA(dialog, ids[i], lines[i].c_str());
      ReleaseDC(nullptr, screen);
      return TRUE;
    }
    // Any command closes the dialog, including the IDCANCEL that Escape sends.
    case WM_COMMAND:
      EndDialog(dialog, 0);
      return TRUE;
  }
  return FALSE;
}

void open_info_dialog(HINSTANCE instance, HWND owner) {
  DialogBoxParamA(instance, "DlgInfo", owner, DlgProcInfo, 0);
}

}  // namespace win32
