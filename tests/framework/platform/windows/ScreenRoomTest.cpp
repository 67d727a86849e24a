#include "framework/platform/windows/ScreenRoom.h"

#include <gtest/gtest.h>

using namespace pfw::gui;

// Work areas away from the screen's origin: every sum must start from the work area's own
// corner.
TEST(ScreenRoomTest, CentresAndMeasuresFromTheWorkAreasOwnCorner)
{
  struct Case
  {
    const char* what;
    RECT work;
    SIZE window;
    POINT at;
    SIZE room; // for a frame of 16 x 59
  };
  const Case cases[] = {
    {"task bar on top", {0, 40, 1920, 1080}, {1000, 600}, {460, 260}, {1904, 981}},
    {"task bar on the left", {48, 0, 1920, 1080}, {1000, 600}, {484, 240}, {1856, 1021}},
    {"a monitor left of the primary", {-1280, -200, 0, 824}, {1000, 600}, {-1140, 12}, {1264, 965}},
    {"a window larger than the work area", {-1280, -200, 0, 824}, {1504, 1100}, {-1280, -200}, {1264, 965}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const POINT at = CentreInWorkArea(c.window, c.work);
    EXPECT_EQ(c.at.x, at.x);
    EXPECT_EQ(c.at.y, at.y);
    const SIZE room = ClientRoomIn(c.work, {16, 59});
    EXPECT_EQ(c.room.cx, room.cx);
    EXPECT_EQ(c.room.cy, room.cy);
  }
}

// A maximized window's sizing borders reach beyond the work area, unseen: the room it
// leaves the view is its client area, neither more nor less.
TEST(ScreenRoomTest, AMaximizedHostWindowLeavesTheViewItsClientArea)
{
  HWND window = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(window));
  RECT client{};
  GetClientRect(window, &client);
  const SIZE room = HostScreenAround(window).room;
  EXPECT_EQ(client.right, room.cx);
  EXPECT_EQ(client.bottom, room.cy);
  DestroyWindow(window);
}
