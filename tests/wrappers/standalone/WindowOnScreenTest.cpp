// TARN WICK.exe opened on screens of common sizes and display scales, each run given its
// screen by tools/wine-on-screen: the window opens whole in the work area and centred, the
// editor at its usual size or the largest whose window fits; where not even its smallest
// fits, the title bar and the left edge stay in the work area.

#include "ProgramProcess.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Display
{
  int width, height, dpi;
  // 0 x 0: the largest size whose window fits the work area.
  SIZE editor;
  bool wholeOnScreen;
};

constexpr Display kDisplays[] = {
  {1366, 768, 96, {}, true},              // its usual 1180 x 800 does not fit
  {1920, 1080, 120, {1475, 1000}, true},  // its usual size at 125 %
  {2560, 1440, 144, {1770, 1200}, true},  // its usual size at 150 %
  {1920, 1080, 144, {1504, 1020}, false}, // its smallest at 150 %, too tall still
};

// Coordinates as the program's own, whatever the system's scale.
void SeeScreenPixels()
{
  using SetAwareness = BOOL(WINAPI*)(HANDLE);
  const auto set = reinterpret_cast<SetAwareness>(
    reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (set)
    set(reinterpret_cast<HANDLE>(-4)); // per monitor, version 2
}

// The window's rectangle once it has stayed put for a second: where it ends up after the
// editor took its monitor's scale.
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

SIZE ClientSize(HWND window)
{
  RECT area = {};
  GetClientRect(window, &area);
  return {area.right, area.bottom};
}

} // namespace

TEST(WindowOnScreenTest, TheWindowOpensWholeAndCentredOrWithItsTitleBarOnTheWorkArea)
{
  SeeScreenPixels();
  ProgramProcess program(L"--no-io");
  ASSERT_TRUE(program.Started());
  HWND main = program.MainWindow();
  ASSERT_TRUE(main);
  const RECT window = SettledWindowRect(main);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT work = monitor.rcWork;
  const SIZE editor = ClientSize(FindWindowExA(main, nullptr, "PluginWndClass", nullptr));
  TITLEBARINFO title = {};
  title.cbSize = sizeof(title);
  GetTitleBarInfo(main, &title);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The system's scale, which the screen's one monitor has; Wine cannot tell the DPI of a
  // window of another process.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  std::printf("screen %d x %d at %d DPI: window (%ld, %ld) - (%ld, %ld), work area (%ld, %ld) - (%ld, %ld), "
              "editor %ld x %ld\n",
              screenWidth, screenHeight, dpi, window.left, window.top, window.right, window.bottom, work.left, work.top,
              work.right, work.bottom, editor.cx, editor.cy);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, program.Wait());

  const Display* display = nullptr;
  for (const Display& d : kDisplays)
    if (d.width == screenWidth && d.height == screenHeight && d.dpi == dpi)
      display = &d;
  ASSERT_TRUE(display) << "no display of the table: run through tools/wine-on-screen";

  if (display->editor.cx)
  {
    EXPECT_EQ(display->editor.cx, editor.cx);
    EXPECT_EQ(display->editor.cy, editor.cy);
  }
  else
  {
    // The window spans the work area's height or width but for what one more step of the
    // editor would take.
    const int step = (dpi + 95) / 96 + 1;
    EXPECT_TRUE(window.bottom - window.top > work.bottom - work.top - step ||
                window.right - window.left > work.right - work.left - step)
      << "editor " << editor.cx << " x " << editor.cy;
  }
  EXPECT_GE(window.left, work.left);
  EXPECT_LE(window.right, work.right);
  EXPECT_LE(std::abs((window.left - work.left) - (work.right - window.right)), 2);
  if (!display->wholeOnScreen)
  {
    EXPECT_GE(title.rcTitleBar.top, work.top);
    EXPECT_LE(title.rcTitleBar.bottom, work.bottom);
    return;
  }
  EXPECT_GE(window.top, work.top);
  EXPECT_LE(window.bottom, work.bottom);
  EXPECT_LE(std::abs((window.top - work.top) - (work.bottom - window.bottom)), 2);
}
