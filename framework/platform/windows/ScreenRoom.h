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

// The largest client area that the top-level window holding `window` can have while the
// whole window stays within the work area of its monitor: that work area less the
// top-level window's frame. The primary monitor's whole work area without a window.
SIZE LargestClientOnScreen(HWND window);

// Where a window of `size` goes in the work area `work` (its top-left corner): centred;
// where it is wider or taller than the work area, its left edge or its top (the title bar)
// on the work area's.
POINT CentreInWorkArea(SIZE size, const RECT& work);

} // namespace pfw::gui
