#include "framework/platform/windows/ScreenRoom.h"

#include "framework/platform/windows/IGuiWin.h"
#include "framework/platform/windows/WinMachine.h"

#include <algorithm>
#include <cmath>

namespace pfw::gui {

namespace {

// A monitor's areas; the whole screen where the system tells none.
MONITORINFO InfoOf(HMONITOR monitor)
{
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor && Machine().getMonitorInfo(monitor, &info))
    return info;
  info.rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  info.rcWork = info.rcMonitor;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
  return info;
}

// The monitor nearest to `area`; the primary one without an area.
MONITORINFO MonitorNear(const RECT* area)
{
  const RECT origin{0, 0, 1, 1};
  // The primary monitor is the one that holds the origin.
  return InfoOf(MonitorFromRect(area ? area : &origin, area ? MONITOR_DEFAULTTONEAREST : MONITOR_DEFAULTTOPRIMARY));
}

// The monitor that holds most of the window.
MONITORINFO MonitorOf(HWND window)
{
  return InfoOf(Machine().monitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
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

// What the monitor leaves the client area of a captioned window at the scale.
HostScreen CaptionedRoomOn(const MONITORINFO& monitor, float scale)
{
  const UINT dpi = static_cast<UINT>(std::lround(scale * USER_DEFAULT_SCREEN_DPI));
  return HostScreen{ClientRoomIn(monitor.rcWork, CaptionedFrameExtent(dpi)), scale};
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
  return CaptionedRoomOn(opening.monitor, opening.scale);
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
  const MONITORINFO monitor = MonitorOf(top);
  const float scale = GetWindowDpiScale(parent);
  // A parent the host has not laid out yet tells nothing of what the host puts around it:
  // the room is that of a captioned window there, as before the view was shown.
  if (IsRectEmpty(&client))
    return CaptionedRoomOn(monitor, scale);
  // The sizing borders of a maximized window lie beyond its work area, unseen.
  RECT seen = outer;
  if (IsZoomed(top))
    IntersectRect(&seen, &outer, &monitor.rcWork);
  return HostScreen{ClientRoomIn(monitor.rcWork, ExtentAround(seen, client)), scale, true};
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
