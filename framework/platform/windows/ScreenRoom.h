#pragma once

#include <windows.h>

namespace pfw::gui {

// The work area (the screen less the task bar and docked bars) of the monitor nearest to
// `area`, in screen pixels; the primary monitor's when no area is given.
RECT MonitorWorkArea(const RECT* area);

// What a window's frame, caption and menu bar add to its client area.
SIZE WindowFrameExtent(HWND window);

// The largest client area a window with that frame can have within the work area.
SIZE ClientRoomIn(const RECT& work, SIZE frame);

// What the screen leaves a view in a host's window: the largest client area the view can
// have while the host's whole top-level window stays within the work area of its monitor,
// and the scale (window pixels per drawn pixel) the host's windows have there.
struct HostScreen
{
  SIZE room;
  float scale;
  // Measured around a parent the host has laid out; otherwise estimated as a host opens.
  bool measured = false;
};

// Before a host shows a view: it opens its window on the monitor of its own main window (the
// process's window in front), else on the primary monitor, with at least a captioned
// frame at that monitor's scale around the view.
HostScreen HostScreenAhead();

// A view shown in `parent`: the monitor of the parent's top-level window, less all that the
// host puts around the view there (frame, title, menus, toolbars). Without such a window,
// as before the view is shown; with a parent not laid out yet (an empty client area), a
// captioned window on that monitor at the parent's scale.
HostScreen HostScreenAround(HWND parent);

// Where a window of `size` goes in the work area `work` (its top-left corner): centred;
// where it is wider or taller than the work area, its left edge or its top (the title bar)
// on the work area's.
POINT CentreInWorkArea(SIZE size, const RECT& work);

} // namespace pfw::gui
