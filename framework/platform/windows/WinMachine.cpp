/*
 * Builds the table of machine-dependent Windows calls that Machine() hands out. A few wrappers
 * look up newer system exports by name at run time and fall back where those exports are absent.
 * RealMachine packs these wrappers, together with the plain system calls, in the order WinMachine
 * declares its members. Machine() starts as a copy of that table, so a test may overwrite its
 * pointers while RealMachine keeps the originals to restore from. Both tables are function-local
 * statics, built on their first call.
 */
#include "WinMachine.h"

#include "GLChildProbe.h"

namespace pfw::gui {

namespace {

// VerifyVersionInfoW checks each of the major version, minor version and service pack with
// greater-or-equal, so 6.2 with service pack 0 is the lowest version that passes.
bool IsWindows8OrLater()
{
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  version.dwMajorVersion = 6;
  version.dwMinorVersion = 2;
  version.wServicePackMajor = 0;
  DWORDLONG mask = 0;
  mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
}

template <typename Function>
Function Lookup(const wchar_t* module, const char* name)
{
  // GetModuleHandleW neither loads a module nor adds a reference, so only modules already in the
  // process are searched; a missing module or export gives null.
  HMODULE handle = GetModuleHandleW(module);
  // The cast goes through void* to turn GetProcAddress's FARPROC into the requested pointer type.
  return handle ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
}

// Wine's ntdll names its version; Windows' has no such export.
bool IsWine()
{
  return Lookup<void (*)()>(L"ntdll.dll", "wine_get_version") != nullptr;
}

// Windows before 10 (1607) has no per-window DPI; looked up once.
UINT DpiForWindow(HWND window)
{
  using Function = UINT(WINAPI*)(HWND);
  static const Function getDpiForWindow = Lookup<Function>(L"user32.dll", "GetDpiForWindow");
  // A missing export makes every call answer 0, which callers read as no per-window DPI.
  return getDpiForWindow ? getDpiForWindow(window) : 0;
}

BOOL AdjustWindowRectForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi)
{
  using Function = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const Function adjustForDpi = Lookup<Function>(L"user32.dll", "AdjustWindowRectExForDpi");
  // Without the DPI-aware export, the frame is measured at the system's DPI and the dpi argument
  // goes unused.
  return adjustForDpi ? adjustForDpi(rect, style, menu, exStyle, dpi) : AdjustWindowRectEx(rect, style, menu, exStyle);
}

// gdi32 is linked, so its handle stays valid for the process's life.
VBlankFunctions FindVBlankFunctions()
{
  VBlankFunctions functions;
  functions.openAdapterFromHdc =
    Lookup<decltype(functions.openAdapterFromHdc)>(L"gdi32.dll", "D3DKMTOpenAdapterFromHdc");
  functions.closeAdapter = Lookup<decltype(functions.closeAdapter)>(L"gdi32.dll", "D3DKMTCloseAdapter");
  functions.waitForVerticalBlankEvent =
    Lookup<decltype(functions.waitForVerticalBlankEvent)>(L"gdi32.dll", "D3DKMTWaitForVerticalBlankEvent");
  return functions;
}

double NowMs()
{
  // The frequency is read once. Ticks divided by ticks per millisecond give milliseconds: with a
  // 10,000,000 Hz counter, a reading of 25,000,000 ticks is 2500 ms.
  static const double ticksPerMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / ticksPerMs;
}

} // namespace

const WinMachine& RealMachine()
{
  // The initializer pairs functions with WinMachine's members by position. A member added to the
  // struct needs its function inserted at the same place here, or the pointers land on the wrong
  // members.
  static const WinMachine real = {IsWindows8OrLater,     IsWine,              ProbeGLChildWindow,
                                  DpiForWindow,          AdjustWindowRectForDpi, MonitorFromWindow,
                                  GetMonitorInfoW,       GetSystemMetrics,
                                  RegisterTouchWindow,   GetTouchInputInfo,   CloseTouchInputHandle,
                                  GetMessageExtraInfo,   FindVBlankFunctions, NowMs,
                                  Sleep,                 ClipCursor};
  return real;
}

WinMachine& Machine()
{
  // This is a mutable copy made on first use. Tests assign fakes to its members, and copying
  // RealMachine() back restores the real calls.
  static WinMachine machine = RealMachine();
  return machine;
}

} // namespace pfw::gui
