/*
 * Hosts the editor in a Windows child window. It registers one window class shared through a
 * process-wide count, creates the window with a GL context on the window's own device context (or,
 * under Wine, a hidden frame window), lays out the controls, and starts a frame clock. The clock
 * is either a vertical-blank thread that posts tick messages or a window timer. Each tick finishes
 * a native text entry that asked to end, follows the monitor's scale into the delegate, and
 * invalidates the dirty areas in window pixels so the window paints them. CloseWindow undoes
 * OpenWindow roughly in reverse, and GL context activations nest through a stack of the contexts
 * current before them.
 */
#include "IGuiWin.h"

#include "PlatformFontCaches.h"
#include "SwapBehaviour.h"
#include "Utf8.h"
#include "VBlankThread.h"
#include "WinMachine.h"

#include "framework/core/EditorPixels.h"
#include "framework/core/IGuiEditorDelegate.h"
#include "framework/graphics/renderer/GLFunctions.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace pfw::gui {

// Used both to register the class and to create every editor window, in every instance.
const wchar_t IGuiWin::kWindowClassName[] = L"PluginWndClass";

namespace {

constexpr int kMaxTooltipWidth = 250;

// The window class lives while any editor window is open, in any instance.
struct WindowClassUse
{
  // Guards the count and module against editors opened on different threads.
  std::mutex lock;
  int openWindows = 0;
  // The module that registered the class; unregistering must name the same one.
  HINSTANCE module = nullptr;
};

WindowClassUse& WindowClass()
{
  static WindowClassUse use;
  return use;
}

bool RetainWindowClass(HINSTANCE module)
{
  WindowClassUse& use = WindowClass();
  std::lock_guard<std::mutex> guard(use.lock);
  // Only the first user registers. A failed registration leaves the count unchanged, so a later
  // open tries again.
  if (use.openWindows == 0)
  {
    WNDCLASSW windowClass = {};
    // CS_OWNDC gives each window a private device context that lasts as long as the window;
    // CS_DBLCLKS lets it receive double-click messages.
    windowClass.style = CS_OWNDC | CS_DBLCLKS;
    windowClass.lpfnWndProc = IGuiWin::WndProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = IGuiWin::kWindowClassName;
    if (!RegisterClassW(&windowClass))
      return false;
    use.module = module;
  }
  ++use.openWindows;
  return true;
}

void ReleaseWindowClass()
{
  WindowClassUse& use = WindowClass();
  std::lock_guard<std::mutex> guard(use.lock);
  // Never goes below zero; the last release unregisters the class with the module that registered
  // it.
  if (use.openWindows > 0 && --use.openWindows == 0)
    UnregisterClassW(IGuiWin::kWindowClassName, use.module);
}

// The module this code lives in: the plug-in's DLL or the program.
HINSTANCE ThisModule()
{
  HMODULE module = nullptr;
  // Looks up the module holding this function's address without taking a reference, so nothing
  // needs freeing; on failure the result stays null.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

bool IsChildWindow(HWND window)
{
  // Where this is false, the chain of windows that PlatformResize grows stops, so an MDI child's
  // parent is left alone.
  return (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) && !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_MDICHILD);
}

void GrowWindow(HWND window, int dw, int dh)
{
  RECT r;
  GetWindowRect(window, &r);
  // Keeps the window's position and z-order and changes its size by the given deltas.
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left + dw, r.bottom - r.top + dh,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

} // namespace

float GetWindowDpiScale(HWND window)
{
  const UINT dpi = Machine().getDpiForWindow(window);
  // A DPI of 0 means the system could not tell, which gives 1; otherwise, for example, 144 DPI
  // gives 1.5.
  return dpi ? static_cast<float>(dpi) / USER_DEFAULT_SCREEN_DPI : 1.f;
}

unsigned FrameTimerInterval(int fps)
{
  const unsigned interval = fps > 0 ? static_cast<unsigned>(1000 / fps) : 0;
  // 60 fps gives 16 ms, which becomes 15; 30 fps stays at 33; 50 fps gives exactly 20 and stays; 0
  // or a negative rate gives 0, which becomes 15.
  return interval < 20 ? 15 : interval;
}

IGuiWin::IGuiWin(IGuiEditorDelegate& delegate, int width, int height, int fps, float scale)
  : IGuiVG(delegate, width, height, fps, scale)
  , mModule(ThisModule())
  , mVSyncAvailable(Machine().isWindows8OrLater())
{
  // Paired with the release in the destructor.
  RetainPlatformFontCaches();
}

IGuiWin::~IGuiWin()
{
  // Closing here releases the GL context, the windows and the class reference when the graphics
  // are deleted while open.
  CloseWindow();
  ReleasePlatformFontCaches();
}

int IGuiWin::OpenWindowCount()
{
  WindowClassUse& use = WindowClass();
  std::lock_guard<std::mutex> guard(use.lock);
  return use.openWindows;
}

void* IGuiWin::OpenWindow(void* parent)
{
  HWND parentWindow = static_cast<HWND>(parent);
  // The window opens at the monitor's whole scale; the first tick takes up the rest.
  const int s = std::max(1, static_cast<int>(GetWindowDpiScale(parentWindow)));
  // For example, 400x300 units at drawing scale 1 and s = 2 give an 800x600 rectangle.
  RECT area = {0, 0, static_cast<int>(Width() * GetDrawScale()) * s, static_cast<int>(Height() * GetDrawScale()) * s};
  if (mWindow)
  {
    // Opening again re-opens at the same place.
    GetWindowRect(mWindow, &area);
    // The old window's rectangle in its parent's client coordinates becomes the new window's place
    // and size.
    MapWindowPoints(HWND_DESKTOP, GetParent(mWindow), reinterpret_cast<POINT*>(&area), 2);
    CloseWindow();
  }
  mParentWindow = parentWindow;

  // Every failure after this point releases the class reference again.
  if (!RetainWindowClass(mModule))
    return nullptr;
  HWND window = CreateWindowExW(0, kWindowClassName, L"Plugin", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                area.left, area.top, area.right - area.left, area.bottom - area.top, parentWindow,
                                nullptr, mModule, this);
  if (!window)
  {
    // Creation may have failed after WM_CREATE started the frame clock.
    if (mWindow)
      StopFrameClock();
    // Cleared so later calls, CloseWindow among them, treat the editor as closed.
    mWindow = nullptr;
    ReleaseWindowClass();
    return nullptr;
  }
  mWindow = window;
  mFramePath = FramePath::kSwapBuffers;
  // Under Wine, frames go through the hidden window only when it could be made; otherwise they are
  // swapped on the editor window's own DC.
  if (Machine().isWine() && CreateFrameWindow(area))
    mFramePath = FramePath::kCopyUntilProbed;
  else
  {
    // The class has its own device context, so this handle stays valid with the window.
    mDeviceContext = GetDC(window);
    ReleaseDC(window, mDeviceContext);
  }

  // GL failures do not fail the open. The window is still returned, and OnViewInitialized runs
  // only once the GL functions have loaded.
  if (CreateGLContext())
  {
    ActivateGLContext();
    if (gl::LoadFunctions())
    {
      OnViewInitialized();
      SetSwapKeepsBackBuffer(SwapKeepsBackBuffer(mDeviceContext));
    }
  }
  // The root window's monitor is the baseline for FollowMonitorScale's comparisons.
  mMonitor = Machine().monitorFromWindow(GetAncestor(window, GA_ROOT), MONITOR_DEFAULTTONEAREST);
  // Starts at the whole scale, so on a 1.5 monitor the first tick sees 1.5 differ from 1 and
  // reports it to the delegate.
  mMonitorScale = static_cast<float>(s);
  SetScreenScale(mMonitorScale);
  // The layout runs while the GL context, when made, is still current.
  GetDelegate()->LayoutUI(this);
  if (IsTouchDevice())
    Machine().registerTouchWindow(window, 0);
  // The first frame draws every control.
  SetAllControlsDirty();
  if (TooltipsEnabled())
    CreateTooltips();
  // Only when the context was made, matching the activation above.
  if (mGLContext)
    DeactivateGLContext();
  return window;
}

PIXELFORMATDESCRIPTOR IGuiWin::PixelFormatRequest()
{
  PIXELFORMATDESCRIPTOR format = {};
  static_assert(sizeof(format) == 40, "PIXELFORMATDESCRIPTOR is 40 bytes");
  // Windows requires the structure's size and version 1 to be filled in.
  format.nSize = sizeof(format);
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cDepthBits = 24;
  format.cStencilBits = 8;
  format.iLayerType = PFD_MAIN_PLANE;
  return format;
}

bool IGuiWin::CreateGLContext()
{
  PIXELFORMATDESCRIPTOR format = PixelFormatRequest();
  const int chosen = ChoosePixelFormat(mDeviceContext, &format);
  // On failure no context is made, and mGLContext stays as it was.
  if (!chosen || !SetPixelFormat(mDeviceContext, chosen, &format))
    return false;
  mGLContext = wglCreateContext(mDeviceContext);
  return mGLContext != nullptr;
}

void IGuiWin::CreateTooltips()
{
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TAB_CLASSES};
  // The tooltip control class needs the common controls initialised first.
  InitCommonControlsEx(&controls);
  mTooltipWindow = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, mWindow, nullptr,
                                   mModule, nullptr);
  if (!mTooltipWindow)
  {
    EnableTooltips(false);
    return;
  }
  // Kept topmost so the tip shows above the host's windows.
  SetWindowPos(mTooltipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  TOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // TTF_IDISHWND makes the tool the whole editor window, named by its handle; TTF_SUBCLASS lets
  // the tooltip take the window's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = mWindow;
  tool.uId = reinterpret_cast<UINT_PTR>(mWindow);
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(mTooltipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Longer tips wrap at 250 pixels.
  SendMessageW(mTooltipWindow, TTM_SETMAXTIPWIDTH, 0, kMaxTooltipWidth);
}

void IGuiWin::SetTooltip(const char* text)
{
  if (!mTooltipWindow)
    return;
  // Null is treated as empty text.
  std::wstring wide = Utf8ToWide(text ? text : "");
  TOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = mWindow;
  tool.uId = reinterpret_cast<UINT_PTR>(mWindow);
  // Points into the local string, which lives through the synchronous SendMessageW.
  tool.lpszText = &wide[0];
  SendMessageW(mTooltipWindow, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  // A tip on the screen stays there when its text is emptied.
  if (wide.empty())
    SendMessageW(mTooltipWindow, TTM_POP, 0, 0);
}

void IGuiWin::StartFrameClock(HWND window)
{
  if (mVSyncAvailable)
    mVBlank = VBlankThread::Start(window, kDisplayTickMessage);
  // Without the thread (before Windows 8, or when it could not start) the timer drives.
  if (!mVBlank)
    mTimerRunning = SetTimer(window, kFrameTimerId, FrameTimerInterval(FPS()), nullptr) != 0;
}

void IGuiWin::StopFrameClock()
{
  if (mVBlank)
  {
    mVBlank->Stop();
    mVBlank.reset();
    // Reset so a later thread's frames are not held back by the old thread's numbering.
    mSkipUntilFrame = 0;
  }
  if (mTimerRunning)
  {
    // Uses mWindow, so it must run before CloseWindow clears the handle.
    KillTimer(mWindow, kFrameTimerId);
    mTimerRunning = false;
  }
}

void IGuiWin::CloseWindow()
{
  if (!mWindow)
    return;
  // The clock stops first, so no tick arrives during teardown.
  StopFrameClock();
  if (mTextEntryWindow)
    DestroyTextEntry();
  // Reset even when no text box existed.
  mTextEntryState = kTextEntryIdle;

  // The renderer lets go of its GL objects (and the controls of their bitmaps) while the
  // context is current; bitmaps must not outlive the context they live in.
  if (mGLContext)
    ActivateGLContext();
  OnViewDestroyed();
  if (mGLContext)
  {
    DeactivateGLContext();
    // If deactivation left this context current, it is unbound before it is deleted.
    if (wglGetCurrentContext() == mGLContext)
      wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(mGLContext);
    mGLContext = nullptr;
  }
  // Entries left on the stack by unmatched activations are dropped with the context.
  mSavedGLContexts.clear();

  if (mTooltipWindow)
  {
    DestroyWindow(mTooltipWindow);
    mTooltipWindow = nullptr;
  }
  // Tooltip, touch, cursor-lock and drag state are reset, so a reopened window starts fresh.
  mTooltipShown = false;
  mTooltipControlIdx = -1;
  mTouches.clear();
  mCursorLock = false;
  mDragButton = 0;

  HWND window = mWindow;
  // Cleared before DestroyWindow, so calls made while the window is destroyed find the editor
  // closed.
  mWindow = nullptr;
  mDeviceContext = nullptr;
  if (mFrameWindow)
    DestroyWindow(mFrameWindow);
  mFrameWindow = nullptr;
  mFrameRows.clear();
  DestroyWindow(window);
  // Last, matching the retain in OpenWindow.
  ReleaseWindowClass();
}

void IGuiWin::ActivateGLContext()
{
  // Pushes whatever was current, even no context, so DeactivateGLContext restores exactly that.
  mSavedGLContexts.emplace_back(wglGetCurrentDC(), wglGetCurrentContext());
  wglMakeCurrent(mDeviceContext, mGLContext);
}

void IGuiWin::DeactivateGLContext()
{
  // An unmatched deactivation does nothing.
  if (mSavedGLContexts.empty())
    return;
  const std::pair<HDC, HGLRC> previous = mSavedGLContexts.back();
  mSavedGLContexts.pop_back();
  wglMakeCurrent(previous.first, previous.second);
}

void IGuiWin::PlatformResize(bool parentHasResized)
{
  if (!mWindow)
    return;
  RECT current;
  GetWindowRect(mWindow, &current);
  // The target size in window pixels comes from the units, the drawing scale and the screen scale.
  const int targetWidth = EditorPixelExtent(Width(), GetDrawScale(), GetScreenScale());
  const int targetHeight = EditorPixelExtent(Height(), GetDrawScale(), GetScreenScale());
  const int dw = targetWidth - (current.right - current.left);
  const int dh = targetHeight - (current.bottom - current.top);

  HWND parent = IsChildWindow(mWindow) ? GetParent(mWindow) : nullptr;
  // The parent and grandparent are grown only while each is a non-MDI child window.
  HWND grandparent = parent && IsChildWindow(parent) ? GetParent(parent) : nullptr;
  if (dw == 0 && dh == 0)
    return;
  GrowWindow(mWindow, dw, dh);
  // The next tick redraws everything.
  mResized = true;
  // When the host has already resized the parent, only the editor window changes.
  if (parentHasResized)
    return;
  if (parent)
    GrowWindow(parent, dw, dh);
  if (grandparent)
    GrowWindow(grandparent, dw, dh);
}

bool IGuiWin::IsTouchDevice()
{
  const int digitizer = Machine().getSystemMetrics(SM_DIGITIZER);
  // Touch requires the digitizer to be ready and to report integrated or external touch.
  return (digitizer & NID_READY) && (digitizer & (NID_INTEGRATED_TOUCH | NID_EXTERNAL_TOUCH));
}

void IGuiWin::OnDisplayTick(unsigned frame)
{
  if (mVBlank)
  {
    // Only the newest tick draws, and none of those that came during a long paint.
    const uint32_t current = mVBlank->Frame();
    // For example, if the thread reached frame 12 while tick 10 painted, mSkipUntilFrame became
    // 13, and ticks numbered below 13 return here.
    const bool skipped = mSkipUntilFrame != 0 && current < mSkipUntilFrame;
    if (!skipped)
      mSkipUntilFrame = 0;
    // Every tick is acknowledged, including skipped ones and ones that are no longer the newest.
    mVBlank->TickReceived();
    if (skipped || frame != current)
      return;
  }
  // A finished text entry takes the whole tick.
  if (FinishTextEntry())
    return;

  const bool resizedBefore = mResized;
  mResized = false;
  // The scale is not followed while any window holds the capture; a later tick without it catches
  // up.
  if (!GetCapture())
    FollowMonitorScale();
  if (resizedBefore)
    SetAllControlsDirty();

  IRectFList dirty;
  if (!IsDirty(dirty))
    return;
  SetAllControlsClean();
  const float s = PixelScale();
  const auto toPixels = [s](const IRectF& r) {
    // Left and top round down and right and bottom round up, so partly covered pixels repaint. For
    // example, L = 10.3 at s = 1.5 gives 15.
    return RECT{static_cast<LONG>(std::floor(r.L * s)), static_cast<LONG>(std::floor(r.T * s)),
                static_cast<LONG>(std::ceil(r.R * s)), static_cast<LONG>(std::ceil(r.B * s))};
  };
  for (int i = 0; i < dirty.Size(); ++i)
  {
    const RECT r = toPixels(dirty.Get(i));
    // FALSE leaves the background unerased.
    InvalidateRect(mWindow, &r, FALSE);
  }
  if (mTextEntryWindow)
  {
    // The native text box draws itself; the frame must not paint over it.
    const RECT r = toPixels(mTextEntryBounds);
    // Validating after the invalidations keeps the paint off the text box's area.
    ValidateRect(mWindow, &r);
    UpdateWindow(mWindow);
    mTextEntryState = kTextEntryPainted;
    return;
  }
  UpdateWindow(mWindow);
  if (mVBlank && mVBlank->Frame() != frame)
    mSkipUntilFrame = mVBlank->Frame() + 1;
}

bool IGuiWin::FollowMonitorScale()
{
  if (!mWindow)
    return false;
  // The monitor of the whole window the editor is in, as a host measures its window's room.
  HMONITOR monitor = Machine().monitorFromWindow(GetAncestor(mWindow, GA_ROOT), MONITOR_DEFAULTTONEAREST);
  // The scale is read from the editor window itself, while the monitor comes from the root window.
  const float monitorScale = GetWindowDpiScale(mWindow);
  const bool otherMonitor = monitor != mMonitor;
  const bool otherScale = monitorScale != mMonitorScale;
  if (!otherMonitor && !otherScale)
    return false;
  mMonitor = monitor;
  mMonitorScale = monitorScale;
  // The delegate decides whether the editor takes this scale; it may set the screen scale on this
  // graphics.
  GetDelegate()->OnMonitorChange(this, monitorScale, otherMonitor);
  // True only when the scale changed, not when the monitor alone did.
  return otherScale;
}

bool IGuiWin::FinishTextEntry()
{
  if (!mTextEntryWindow || mTextEntryState == kTextEntryIdle)
    return false;
  if (mTextEntryState == kTextEntryCommit)
  {
    // One extra character for the terminator; the string is then cut to the count actually copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(mTextEntryWindow)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(mTextEntryWindow, &text[0], static_cast<int>(text.size()))));
    // The text is read and handed to the control before the box is destroyed.
    SetControlValueAfterTextEdit(WideToUtf8(text.c_str()).c_str());
    DestroyTextEntry();
  }
  else if (mTextEntryState == kTextEntryCancel)
  {
    DestroyTextEntry();
    // A cancel also clears the control's in-edit state.
    ClearInTextEntryControl();
  }
  mTextEntryState = kTextEntryIdle;
  return true;
}

} // namespace pfw::gui
