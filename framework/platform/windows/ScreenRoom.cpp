#include "framework/platform/windows/ScreenRoom.h"

#include "framework/platform/windows/IGuiWin.h"
#include "framework/platform/windows/WinMachine.h"

#include <algorithm>
#include <cmath>

namespace pfw::gui {

namespace {

// The monitor nearest to `area`; the primary one without an area.
MONITORINFO MonitorNear(const RECT* area)
{
  const RECT origin{0, 0, 1, 1};
  // The primary monitor is the one that holds the origin.
  HMONITOR monitor = MonitorFromRect(area ? area : &origin, area ? MONITOR_DEFAULTTONEAREST : MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor && GetMonitorInfoW(monitor, &info))
    return info;
  info.rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  info.rcWork = info.rcMonitor;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
  return info;
}

// Where a host opens its window: on the monitor of its main window, the process's window in
// front, at that window's scale; else on the primary monitor at the system's scale.
struct HostOpening
{
  MONITORINFO monitor;
  float scale;
};

HostOpening WhereTheHostOpens()
{
  HWND front = GetForegroundWindow();
  DWORD process = 0;
  if (front)
    GetWindowThreadProcessId(front, &process);
  RECT outer{};
  if (front && process == GetCurrentProcessId() && GetWindowRect(front, &outer))
    return HostOpening{MonitorNear(&outer), GetWindowDpiScale(front)};
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen)
    ReleaseDC(nullptr, screen);
  return HostOpening{MonitorNear(nullptr), dpi > 0 ? static_cast<float>(dpi) / USER_DEFAULT_SCREEN_DPI : 1.f};
}

// What a captioned, sizable top-level window adds to its client area at a DPI.
SIZE CaptionedFrameExtent(UINT dpi)
{
  RECT frame{0, 0, 0, 0};
  if (!Machine().adjustWindowRectForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi))
    return SIZE{0, 0};
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// What a window of the outer rectangle adds around a client area.
SIZE ExtentAround(const RECT& outer, const RECT& client)
{
  return SIZE{std::max(0L, (outer.right - outer.left) - client.right),
              std::max(0L, (outer.bottom - outer.top) - client.bottom)};
}

} // namespace

RECT MonitorWorkArea(const RECT* area)
{
  return MonitorNear(area).rcWork;
}

SIZE WindowFrameExtent(HWND window)
{
  RECT outer{}, client{};
  if (!window || !GetWindowRect(window, &outer) || !GetClientRect(window, &client))
    return SIZE{0, 0};
  return ExtentAround(outer, client);
}

HostScreen HostScreenAhead()
{
  const HostOpening opening = WhereTheHostOpens();
  const UINT dpi = static_cast<UINT>(std::lround(opening.scale * USER_DEFAULT_SCREEN_DPI));
  return HostScreen{ClientRoomIn(opening.monitor.rcWork, CaptionedFrameExtent(dpi)), opening.scale};
}

HostScreen HostScreenAround(HWND parent)
{
  HWND top = parent && IsWindow(parent) ? GetAncestor(parent, GA_ROOT) : nullptr;
  RECT outer{}, client{};
  // A minimized window tells neither its size nor its place.
  if (!top || IsIconic(top) || !GetWindowRect(top, &outer) || !GetClientRect(parent, &client))
    return HostScreenAhead();
  // The monitor and scale the editor's window will follow are those of its parent's, shown
  // or not yet.
  const RECT work = MonitorWorkArea(&outer);
  // The sizing borders of a maximized window lie beyond its work area, unseen.
  RECT seen = outer;
  if (IsZoomed(top))
    IntersectRect(&seen, &outer, &work);
  return HostScreen{ClientRoomIn(work, ExtentAround(seen, client)), GetWindowDpiScale(parent)};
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
