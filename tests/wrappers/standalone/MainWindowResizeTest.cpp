// The main window around the editor after its corner resizer was dragged, read back
// through the window as the screenshot command saves it.

#include "ProgramTestSupport.h"

#include "framework/platform/windows/MemoryBitmap.h"
#include "framework/platform/windows/WinMachine.h"
#include "tests/support/DisplayPointer.h"
#include "wrappers/standalone/program/ResourceIds.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

SIZE ClientSize(HWND window)
{
  RECT area = {};
  GetClientRect(window, &area);
  return {area.right - area.left, area.bottom - area.top};
}

// Drags the corner resizer from the editor's corner to the point (client pixels) in small
// steps, as a hand does.
void DragCorner(HWND editor, POINT to)
{
  EXPECT_TRUE(ParkDisplayPointer());
  const SIZE size = ClientSize(editor);
  const POINT from = {size.cx - 3, size.cy - 3};
  SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  const int steps = 16;
  for (int step = 1; step <= steps; ++step)
    SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON,
                 MAKELPARAM(from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps));
  SendMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

// The brightest channel of any pixel of the picture's last row and last column, the
// resizer's corner left out.
int BrightestEdge(const PngPicture& picture)
{
  const int corner = 24;
  int brightest = 0;
  const auto take = [&](int x, int y) {
    const unsigned char* p = picture.At(x, y);
    brightest = std::max({brightest, int(p[0]), int(p[1]), int(p[2])});
  };
  for (int x = 0; x < picture.width - corner; ++x)
    take(x, picture.height - 1);
  for (int y = 0; y < picture.height - corner; ++y)
    take(picture.width - 1, y);
  return brightest;
}

} // namespace

TEST_F(ProgramTest, AfterTheCornerIsDraggedTheEditorFillsTheWholeWindowAtEverySize)
{
  struct Case
  {
    POINT dragTo;
    SIZE editor; // 0 x 0: any size other than the one before
    const char* what;
  };
  const Case cases[] = {
    {{1240, 841}, {}, "a little larger"},
    {{300, 200}, {1003, 680}, "the smallest, at scale 0.85"},
    {{4000, 3000}, {1770, 1200}, "the largest, at scale 1.5"},
    {{1100, 760}, {}, "smaller than at the start"},
  };
  RunProgram(ProgramOptions(), [&](HWND main) {
    HWND editor = FindWindowExA(main, nullptr, "PluginWndClass", nullptr);
    ASSERT_TRUE(editor);
    SIZE before = ClientSize(editor);
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.what);
      DragCorner(editor, c.dragTo);
      const SIZE drawn = ClientSize(editor), client = ClientSize(main);
      if (c.editor.cx)
      {
        EXPECT_EQ(c.editor.cx, drawn.cx);
        EXPECT_EQ(c.editor.cy, drawn.cy);
      }
      else
        EXPECT_TRUE(drawn.cx != before.cx || drawn.cy != before.cy);
      before = drawn;
      EXPECT_EQ(drawn.cx, client.cx);
      EXPECT_EQ(drawn.cy, client.cy);

      SendMessageA(main, WM_COMMAND, IDM_SAVE_SCREENSHOT, 0);
      ASSERT_EQ("Screenshot Saved", messages.back().caption);
      const std::string path = SavedScreenshotPath(messages.back().text);
      ASSERT_NE("", path) << messages.back().text;
      const PngPicture picture = ReadPng(path);
      DeleteFileW(Utf8ToWide(path).c_str());
      ASSERT_EQ(drawn.cx, picture.width);
      ASSERT_EQ(drawn.cy, picture.height);
      // The editor's dark backdrop reaches the window's edges; the window's own light
      // background shows nowhere.
      EXPECT_LT(BrightestEdge(picture), 96);
    }
  });
}

// While the editor catches up with a window that has grown, the window's own background
// shows beside and below it: with the editor out of the way, the window paints nothing
// light.
TEST_F(ProgramTest, TheWindowBehindTheEditorIsAsDarkAsTheEditor)
{
  RunProgram(ProgramOptions(), [&](HWND main) {
    HWND editor = FindWindowExA(main, nullptr, "PluginWndClass", nullptr);
    ASSERT_TRUE(editor);
    ShowWindow(editor, SW_HIDE);
    const SIZE size = ClientSize(main);
    HDC windowDC = GetDC(main);
    pfw::gui::MemoryBitmap print(windowDC, size.cx, size.cy);
    ReleaseDC(main, windowDC);
    ASSERT_TRUE(print.Valid());
    ASSERT_TRUE(PrintWindow(main, print.DC(), PW_CLIENTONLY));
    // Blue, green, red and a byte that stays 0.
    const uint8_t* bytes = print.Bits();
    EXPECT_LT(int(*std::max_element(bytes, bytes + size.cx * size.cy * 4)), 96);
    ShowWindow(editor, SW_SHOW);
  });
}

// A move to a monitor of another scale (its message sent here, on the one monitor there is,
// whose DPI the machine then reports): a window too large for the work area at the new scale
// is fitted and centred there; one that fits stays at the suggested place.
TEST_F(ProgramTest, AMoveToAMonitorOfAnotherScaleKeepsTheSuggestedPlaceUnlessTheWindowDoesNotFit)
{
  static std::atomic<UINT> monitorDpi{96};
  monitorDpi = 96;
  const pfw::gui::WinMachine machine = pfw::gui::Machine();
  pfw::gui::Machine().getDpiForWindow = [](HWND) { return monitorDpi.load(); };
  RunProgram(ProgramOptions(), [&](HWND main) {
    HWND editor = FindWindowExA(main, nullptr, "PluginWndClass", nullptr);
    MONITORINFO monitor = {sizeof(monitor), {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    // At 150 % the usual 1770 x 1200 is taller than the screen; back at 100 % the editor
    // fitted there is two thirds of that size.
    for (const UINT dpi : {144u, 96u})
    {
      const bool fits = dpi == 96;
      SCOPED_TRACE(fits ? "fits" : "too large");
      const SIZE before = ClientSize(editor);
      RECT suggested = {work.left + 40, work.top + 30, work.left + 40 + before.cx, work.top + 30 + before.cy};
      monitorDpi = dpi;
      SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
      RECT window;
      GetWindowRect(main, &window);
      const SIZE drawn = ClientSize(editor), client = ClientSize(main);
      EXPECT_EQ(drawn.cx, client.cx);
      EXPECT_EQ(drawn.cy, client.cy);
      if (fits)
      {
        EXPECT_EQ(suggested.left, window.left);
        EXPECT_EQ(suggested.top, window.top);
        EXPECT_LE(std::abs(drawn.cy - before.cy * 2 / 3), 1);
        continue;
      }
      EXPECT_GT(drawn.cy, before.cy);
      EXPECT_LT(drawn.cy, 1200);
      EXPECT_TRUE(window.left >= work.left && window.top >= work.top && window.right <= work.right &&
                  window.bottom <= work.bottom);
      EXPECT_LE(std::abs((window.left - work.left) - (work.right - window.right)), 2);
      EXPECT_LE(std::abs((window.top - work.top) - (work.bottom - window.bottom)), 2);
    }
  });
  pfw::gui::Machine() = machine;
}
