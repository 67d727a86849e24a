#include "framework/platform/windows/ScreenRoom.h"

#include <algorithm>

namespace pfw::gui {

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

SIZE LargestClientOnScreen(HWND window)
{
  HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
  RECT outer{};
  const bool placed = top && GetWindowRect(top, &outer);
  const RECT work = MonitorWorkArea(placed ? &outer : nullptr);
  return ClientRoomIn(work, WindowFrameExtent(placed ? top : nullptr));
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
