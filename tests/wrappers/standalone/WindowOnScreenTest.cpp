// TARN WICK.exe on screens of common sizes and display scales, each run given its screen by
// tools/wine-on-screen: the window opens whole and centred on the work area, the editor at
// its usual size or the largest whose window fits; where not even its smallest fits, the
// title bar and the left edge stay on the work area.

#include "ProgramProcess.h"
#include "tests/support/TestScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

struct Display
{
  int width, height, dpi;
  SIZE editor; // 0 x 0: the largest whose window fits
  bool whole;
};

constexpr Display kDisplays[] = {
  {1366, 768, 96, {}, true},              // its usual 1180 x 800 does not fit
  {1920, 1080, 120, {1475, 1000}, true},  // its usual size at 125 %
  {2560, 1440, 144, {1770, 1200}, true},  // its usual size at 150 %
  {1920, 1080, 144, {1504, 1020}, false}, // its smallest at 150 %, too tall still
};

// The screen's pixels, as the program sees them, not those of a program unaware of scales.
void SeeScreenPixels()
{
  using SetAwareness = BOOL(WINAPI*)(HANDLE);
  const auto set = reinterpret_cast<SetAwareness>(
    reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (set)
    set(reinterpret_cast<HANDLE>(-4)); // per monitor, version 2
}

// The window's rectangle once it has stayed put for a second, after the editor took its
// monitor's scale.
RECT SettledWindowRect(HWND window)
{
  RECT last = {}, now = {};
  for (int still = 0, polls = 0; still < 100 && polls < 6000; ++polls, Sleep(10))
  {
    GetWindowRect(window, &now);
    still = EqualRect(&now, &last) ? still + 1 : 0;
    last = now;
  }
  return last;
}

} // namespace

TEST(WindowOnScreenTest, TheWindowOpensWholeAndCentredOrWithItsTitleBarOnTheWorkArea)
{
  SeeScreenPixels();
  // The system's scale, which the one monitor has: Wine tells no other process's window's.
  const Display* display = std::find_if(std::begin(kDisplays), std::end(kDisplays),
                                        [](const Display& d) { return ScreenIs(d.width, d.height, d.dpi); });
  ASSERT_NE(std::end(kDisplays), display) << "a screen of no row: run through tools/wine-on-screen";

  ProgramProcess program(L"--no-io");
  HWND main = program.MainWindow();
  ASSERT_TRUE(main);
  const RECT window = SettledWindowRect(main);
  MONITORINFO monitor = {sizeof(monitor), {}, {}, 0};
  GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;
  RECT editor = {}, client = {};
  GetClientRect(FindWindowExA(main, nullptr, "PluginWndClass", nullptr), &editor);
  GetClientRect(main, &client);
  TITLEBARINFO title = {sizeof(title), {}, {}};
  GetTitleBarInfo(main, &title);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, program.Wait());

  // The window's client area holds the editor exactly: its frame's extent left nothing out.
  EXPECT_EQ(editor.right, client.right);
  EXPECT_EQ(editor.bottom, client.bottom);
  if (display->editor.cx)
  {
    EXPECT_EQ(display->editor.cx, editor.right);
    EXPECT_EQ(display->editor.cy, editor.bottom);
  }
  else
  {
    // The window spans the work area's height or width but for less than a step of the
    // editor's.
    const int step = (display->dpi + 95) / 96 + 1;
    EXPECT_TRUE(window.bottom - window.top > work.bottom - work.top - step ||
                window.right - window.left > work.right - work.left - step)
      << "editor " << editor.right << " x " << editor.bottom;
  }
  EXPECT_GE(window.left, work.left);
  EXPECT_LE(window.right, work.right);
  EXPECT_LE(std::abs((window.left - work.left) - (work.right - window.right)), 2);
  if (!display->whole)
  {
    EXPECT_GE(title.rcTitleBar.top, work.top);
    EXPECT_LE(title.rcTitleBar.bottom, work.bottom);
    return;
  }
  EXPECT_GE(window.top, work.top);
  EXPECT_LE(window.bottom, work.bottom);
  EXPECT_LE(std::abs((window.top - work.top) - (work.bottom - window.bottom)), 2);
}
