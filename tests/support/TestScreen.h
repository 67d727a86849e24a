#pragma once

#include <windows.h>

// Whether the display is a screen of this size in pixels at this DPI, as tools/wine-on-screen
// gives a run one.
inline bool ScreenIs(int width, int height, int dpi)
{
  HDC display = GetDC(nullptr);
  const int systemDpi = GetDeviceCaps(display, LOGPIXELSX);
  ReleaseDC(nullptr, display);
  return GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height && systemDpi == dpi;
}
