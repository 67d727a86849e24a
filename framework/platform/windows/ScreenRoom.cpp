#include "framework/platform/windows/ScreenRoom.h"

#include "framework/platform/windows/IGuiWin.h"

#include <algorithm>
#include <cmath>

namespace pfw::gui {

namespace {

// The window in front when it is one of this process's: a host's main window.
HWND ProcessWindowInFront()
{
  HWND front = GetForegroundWindow();
  DWORD process = 0;
  if (front)
    GetWindowThreadProcessId(front, &process);
  return process == GetCurrentProcessId() ? front : nullptr;
}

// What a captioned, sizable top-level window adds to its client area at a DPI. Windows
// before 10 (1607) know only the system's DPI.
SIZE CaptionedFrameExtent(UINT dpi)
{
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const AdjustForDpi adjustForDpi = reinterpret_cast<AdjustForDpi>(
    reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT frame{0, 0, 0, 0};
  if (!adjustForDpi || !adjustForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi))
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

float SystemDpiScale()
{
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen)
    ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<float>(dpi) / USER_DEFAULT_SCREEN_DPI : 1.f;
}

} // namespace

RECT MonitorWorkArea(const RECT* area)
{
  const RECT origin{0, 0, 1, 1};
  // The primary monitor is the one that holds the origin.
  HMONITOR monitor = MonitorFromRect(area ? area : &origin, area ? MONITOR_DEFAULTTONEAREST : MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor && GetMonitorInfoW(monitor, &info))
    return info.rcWork;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

SIZE WindowFrameExtent(HWND window)
{
  RECT outer{}, client{};
  if (!window || !GetWindowRect(window, &outer) || !GetClientRect(window, &client))
    return SIZE{0, 0};
  return SIZE{std::max(0L, (outer.right - outer.left) - client.right),
              std::max(0L, (outer.bottom - outer.top) - client.bottom)};
}

HostScreen HostScreenAhead()
{
  HWND main = ProcessWindowInFront();
  RECT outer{};
  const bool placed = main && GetWindowRect(main, &outer);
  const float scale = placed ? GetWindowDpiScale(main) : SystemDpiScale();
  const UINT dpi = static_cast<UINT>(std::lround(scale * USER_DEFAULT_SCREEN_DPI));
  return HostScreen{ClientRoomIn(MonitorWorkArea(placed ? &outer : nullptr), CaptionedFrameExtent(dpi)), scale};
}

HostScreen HostScreenAround(HWND parent)
{
  HWND top = parent && IsWindow(parent) ? GetAncestor(parent, GA_ROOT) : nullptr;
  RECT outer{}, client{};
  if (!top || !GetWindowRect(top, &outer) || !GetClientRect(parent, &client))
    return HostScreenAhead();
  const SIZE around{std::max(0L, (outer.right - outer.left) - client.right),
                    std::max(0L, (outer.bottom - outer.top) - client.bottom)};
  return HostScreen{ClientRoomIn(MonitorWorkArea(&outer), around), GetWindowDpiScale(parent)};
}

SIZE ClientRoomIn(const RECT& work, SIZE frame)
{
  return SIZE{std::max(1L, (work.right - work.left) - frame.cx), std::max(1L, (work.bottom - work.top) - frame.cy)};
}

POINT CentreInWorkArea(SIZE size, const RECT& work)
{
  return POINT{work.left + std::max(0L, (work.right - work.left - size.cx) / 2),
               work.top + std::max(0L, (work.bottom - work.top - size.cy) / 2)};
}

} // namespace pfw::gui
