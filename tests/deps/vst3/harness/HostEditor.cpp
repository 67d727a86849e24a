/*
 * Stands in for a VST3 host in tests on Windows. HostWindow makes a top-level window, optionally
 * with a caption, a toolbar strip and a child panel that holds the plug-in's view. PlugFrame,
 * EditingHandler, ContextMenu and AttributeList record what a plug-in calls on them, so tests can
 * inspect the calls afterwards. Helpers read back what a window shows, through OpenGL or GDI,
 * count the process's GUI handles, and pump the thread's message queue until a condition holds or
 * time runs out. Window callbacks run only while pumpUntil or pumpQueued dispatches messages, or
 * during the Win32 calls that send them.
 */
#include "HostEditor.h"

#include <GL/gl.h>
#include <winternl.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace vst3host {

namespace {

const wchar_t* kHostWindowClass = L"Vst3HarnessHostWindow";
// resize adds this height to the requested panel height, so resize(400, 300) with a toolbar gives
// the top-level a 400×340 client area.
constexpr int kToolbarHeight = 40;

SIZE ClientSize(HWND window)
{
  RECT client{};
  GetClientRect(window, &client);
  // GetClientRect's rectangle starts at 0,0, so its right and bottom are the client area's width
  // and height.
  return SIZE{client.right, client.bottom};
}

// One entry of the process's shared GDI handle table, as the system lays it out.
struct GdiHandleEntry
{
  uint64_t object;
  uint32_t owner;
  uint16_t unique;
  uint8_t type;
  uint8_t flags;
  uint64_t userPointer;
};
// The table is walked by indexing whole entries, so each entry must occupy exactly 24 bytes.
static_assert(sizeof(GdiHandleEntry) == 24);
constexpr int kGdiHandleEntries = 0x10000;
constexpr size_t kPebGdiSharedHandleTable = 0xF8;

// Counts GDI objects without GetGuiResources. It returns 0 when NtQueryInformationProcess is
// missing or fails, or when the table pointer is null.
long countGdiTable()
{
  using QueryProcess = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<QueryProcess>(
    reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic{};
  if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0)
    return 0;
  const char* peb = reinterpret_cast<const char*>(basic.PebBaseAddress);
  // The table's address is the pointer stored kPebGdiSharedHandleTable bytes into the process
  // environment block.
  const GdiHandleEntry* table = *reinterpret_cast<GdiHandleEntry* const*>(peb + kPebGdiSharedHandleTable);
  if (!table)
    return 0;
  long count = 0;
  // An entry counts as in use when its type byte is nonzero; all kGdiHandleEntries slots are
  // visited.
  for (int i = 0; i < kGdiHandleEntries; ++i)
    count += table[i].type != 0;
  return count;
}

// Adds one to the long that counter points at for each window of this process, then descends into
// that window's children with the same callback. Windows of other processes are skipped, and so
// are their children. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CountWindow(HWND window, LPARAM counter)
{
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId())
  {
    ++*reinterpret_cast<long*>(counter);
    EnumChildWindows(window, CountWindow, counter);
  }
  return TRUE;
}

} // namespace

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // GWLP_USERDATA is set only after CreateWindowExW returns, so messages sent during creation see
  // a null host and go straight to DefWindowProcW. The child panel's user data is never set, so
  // its messages go there as well.
  auto* host = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_GETMINMAXINFO && host && host->mBeyondScreen)
  {
    // This lifts the maximum tracking size on both axes so the window can be sized past the
    // screen. Returning 0 skips DefWindowProcW's own limits.
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = POINT{0x7FFF, 0x7FFF};
    return 0;
  }
  if (message == WM_SIZE && host && window == host->mTopLevel)
  {
    // onResized reports the panel's client size, not the top-level's; with a toolbar the panel's
    // height is the top-level's minus kToolbarHeight. The message still goes on to DefWindowProcW
    // afterwards.
    host->placeChildren();
    if (host->onResized)
    {
      const SIZE size = ClientSize(host->mWindow);
      host->onResized(size.cx, size.cy);
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HostWindow::HostWindow(int width, int height, bool visible, HostFrame frame)
{
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = HostWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kHostWindowClass;
  RegisterClassW(&windowClass); // fails harmlessly once registered
  // kNone gives a borderless popup; the other frames get a caption and sizing borders.
  // WS_CLIPCHILDREN keeps the top-level from painting over the panel.
  const DWORD style =
    (frame == HostFrame::kNone ? WS_POPUP : WS_OVERLAPPEDWINDOW) | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0);
  MONITORINFO monitor{sizeof(monitor), {}, {}, 0};
  // The window opens at the top-left corner of the primary monitor's work area; the primary
  // monitor is the one holding the origin.
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  mTopLevel = CreateWindowExW(0, kHostWindowClass, L"Harness host", style, monitor.rcWork.left, monitor.rcWork.top,
                              width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
  mWindow = mTopLevel;
  if (frame == HostFrame::kCaptionAndToolbar)
  {
    mToolbar = CreateWindowExW(0, L"STATIC", L"Toolbar", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, mTopLevel, nullptr,
                               windowClass.hInstance, nullptr);
    // With a toolbar, the panel is a child window of the same class, so its messages also reach
    // HostWindowProc.
    mWindow = CreateWindowExW(0, kHostWindowClass, L"Plug-in", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1, 1,
                              mTopLevel, nullptr, windowClass.hInstance, nullptr);
  }
  // Set before resize, so the WM_SIZE that SetWindowPos sends already finds this HostWindow and
  // lays out the children.
  SetWindowLongPtrW(mTopLevel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // CreateWindowExW took width and height as the outer size. For a framed window, resize turns
  // them into the client size (plus the toolbar); a popup's outer size already equals its client
  // size.
  if (frame != HostFrame::kNone)
    resize(width, height);
  placeChildren();
}

HostWindow::~HostWindow()
{
  // Cleared before DestroyWindow, so no message handled during teardown can call back into a test.
  onResized = nullptr;
  if (mTopLevel)
    DestroyWindow(mTopLevel);
}

void HostWindow::resize(int width, int height)
{
  // Lets placeChildren give the panel the client area below the toolbar.
  mPanelLaidOut = true;
  sizeClientOfTopLevel(width, height + (mToolbar ? kToolbarHeight : 0));
  placeChildren();
}

void HostWindow::leavePanelEmpty(int windowWidth, int windowHeight)
{
  // Keeps the panel at 0×0, so the view's parent reports an empty client area. The sizes given are
  // the top-level's client size, with no toolbar height added.
  mPanelLaidOut = false;
  sizeClientOfTopLevel(windowWidth, windowHeight);
  placeChildren();
}

void HostWindow::sizeClientOfTopLevel(int width, int height)
{
  RECT outer{};
  GetWindowRect(mTopLevel, &outer);
  const SIZE client = ClientSize(mTopLevel);
  // Changes the outer rectangle by the gap between the wanted and current client sizes, which
  // keeps any frame style. For example, an outer 416×339 around a 400×300 client, asked for
  // 500×400, becomes 516×439.
  SetWindowPos(mTopLevel, nullptr, 0, 0, outer.right - outer.left + width - client.cx,
               outer.bottom - outer.top + height - client.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HostWindow::placeChildren()
{
  // Without a toolbar, the panel is the top-level window itself and needs no placing.
  if (!mToolbar)
    return;
  const SIZE client = ClientSize(mTopLevel);
  SetWindowPos(mToolbar, nullptr, 0, 0, client.cx, kToolbarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // The panel's height is clamped at 0 when the client is shorter than the toolbar: a 30-pixel
  // client gives 0, not -10.
  SetWindowPos(mWindow, nullptr, 0, kToolbarHeight, mPanelLaidOut ? client.cx : 0,
               mPanelLaidOut ? std::max(0L, client.cy - kToolbarHeight) : 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

tresult HOST_CALL PlugFrame::queryInterface(const char* iid, void** obj)
{
  // Answers FUnknown and the plug-frame interface with itself, adding one reference; any other id
  // gets null and kNoInterface.
  if (sameIid(iid, iids::FUnknown) || sameIid(iid, iids::PlugFrame))
  {
    addRef();
    *obj = static_cast<IPlugFrame*>(this);
    return kOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult HOST_CALL PlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
  if (!view || !newSize)
    return kInvalidArgument;
  // Each request and its view are logged before acting. The panel is then sized to the rectangle's
  // extent, and the view's own onSize result becomes this call's result.
  requests.push_back(*newSize);
  views.push_back(view);
  mWindow.resize(newSize->right - newSize->left, newSize->bottom - newSize->top);
  // onSize gets a copy, so it cannot write into the caller's rectangle.
  ViewRect size = *newSize;
  return view->onSize(&size);
}

IContextMenu* HOST_CALL EditingHandler::createContextMenu(IPlugView* view, const ParamID* paramId)
{
  // Logs the view and the parameter, with -1 when none is given. The same menu object is returned
  // each time, with one reference added for the caller.
  menuRequests.emplace_back(view, paramId ? static_cast<int64_t>(*paramId) : -1);
  menu.addRef();
  return &menu;
}

ContextMenu::~ContextMenu()
{
  clear();
}

tresult HOST_CALL ContextMenu::queryInterface(const char* iid, void** obj)
{
  if (!sameIid(iid, iids::FUnknown) && !sameIid(iid, iids::ContextMenu))
  {
    *obj = nullptr;
    return kNoInterface;
  }
  *obj = static_cast<IContextMenu*>(this);
  addRef();
  return kOk;
}

tresult HOST_CALL ContextMenu::addItem(const ContextMenuItem& item, IContextMenuTarget* target)
{
  // Each target keeps a reference until clear releases it. The item's name is copied, so the
  // caller's buffer need not outlive the call.
  if (target)
    target->addRef();
  entries.push_back({std::u16string(item.name), item.tag, item.flags, target});
  return kOk;
}

tresult HOST_CALL ContextMenu::popup(int32_t x, int32_t y)
{
  ++popups;
  popupX = x;
  popupY = y;
  // No menu is shown. Each entry whose tag equals chosenTag and that has a target is executed, and
  // chosenResult keeps the last result; when nothing matches, chosenResult is left as it was.
  for (const Entry& entry : entries)
    if (entry.tag == chosenTag && entry.target)
      chosenResult = entry.target->executeMenuItem(entry.tag);
  return kOk;
}

void ContextMenu::clear()
{
  for (const Entry& entry : entries)
    if (entry.target)
      entry.target->release();
  entries.clear();
}

tresult HOST_CALL EditingHandler::queryInterface(const char* iid, void** obj)
{
  // ComponentHandler3 is offered only while offersContextMenus is set. Each accepted id adds one
  // reference.
  if (sameIid(iid, iids::FUnknown) || sameIid(iid, iids::ComponentHandler))
    *obj = static_cast<IComponentHandler*>(this);
  else if (sameIid(iid, iids::ComponentHandler2))
    *obj = static_cast<IComponentHandler2*>(this);
  else if (offersContextMenus && sameIid(iid, iids::ComponentHandler3))
    *obj = static_cast<IComponentHandler3*>(this);
  else
  {
    *obj = nullptr;
    return kNoInterface;
  }
  addRef();
  return kOk;
}

tresult HOST_CALL EditingHandler::beginEdit(ParamID id)
{
  // Begin, perform and end are logged in call order as 'b', 'p' and 'e' with their id, for
  // editsBalanced to check later.
  edits.push_back({'b', id, 0.0});
  return kOk;
}

tresult HOST_CALL EditingHandler::performEdit(ParamID id, ParamValue valueNormalized)
{
  edits.push_back({'p', id, valueNormalized});
  return kOk;
}

tresult HOST_CALL EditingHandler::endEdit(ParamID id)
{
  edits.push_back({'e', id, 0.0});
  return kOk;
}

tresult HOST_CALL EditingHandler::restartComponent(int32_t)
{
  return kOk;
}

tresult HOST_CALL EditingHandler::startGroupEdit()
{
  ++groupStarts;
  return kOk;
}

tresult HOST_CALL EditingHandler::finishGroupEdit()
{
  ++groupEnds;
  return kOk;
}

bool EditingHandler::editsBalanced() const
{
  // Tracks the ids with an open edit. A second begin for an open id fails, as does a perform or
  // end for an id that is not open. The result is true only if every edit is closed by the end.
  // For example, b1 p1 e1 passes, while p1 alone or b1 b1 fails.
  std::vector<ParamID> open;
  for (const Edit& edit : edits)
  {
    const auto found = std::find(open.begin(), open.end(), edit.id);
    if (edit.kind == 'b')
    {
      if (found != open.end())
        return false;
      open.push_back(edit.id);
    }
    else if (found == open.end())
      return false;
    else if (edit.kind == 'e')
      open.erase(found);
  }
  return open.empty();
}

void EditingHandler::clear()
{
  // Leaves the context menu's entries alone; ContextMenu::clear empties those.
  edits.clear();
  groupStarts = groupEnds = 0;
  menuRequests.clear();
}

tresult HOST_CALL AttributeList::queryInterface(const char* iid, void** obj)
{
  if (sameIid(iid, iids::FUnknown) || sameIid(iid, iids::AttributeList))
  {
    addRef();
    *obj = static_cast<IAttributeList*>(this);
    return kOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult HOST_CALL AttributeList::setInt(const char* id, int64_t value)
{
  // A later set under the same id replaces the earlier value.
  ints[id] = value;
  return kOk;
}

tresult HOST_CALL AttributeList::getInt(const char* id, int64_t& value)
{
  // Every id asked for is logged, found or not.
  asked.push_back(id);
  const auto found = ints.find(id);
  if (found == ints.end())
    return kFalse;
  value = found->second;
  return kOk;
}

tresult HOST_CALL AttributeList::setString(const char* id, const Utf16* string)
{
  strings[id] = string;
  return kOk;
}

tresult HOST_CALL AttributeList::getString(const char* id, Utf16* string, uint32_t sizeInBytes)
{
  asked.push_back(id);
  const auto found = strings.find(id);
  if (found == strings.end() || sizeInBytes < sizeof(Utf16))
    return kFalse;
  // Copies at most the buffer's capacity less one unit, then writes the terminating zero. For
  // example, sizeInBytes 8 holds 3 units plus the zero, so a 5-unit string is cut to 3 units.
  const size_t units = std::min<size_t>(found->second.size(), sizeInBytes / sizeof(Utf16) - 1);
  std::memcpy(string, found->second.data(), units * sizeof(Utf16));
  string[units] = 0;
  return kOk;
}

GuiHandles countGuiHandles()
{
  GuiHandles handles;
  handles.gdi = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  handles.user = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
  // A zero from GetGuiResources is replaced by the count from the GDI table, or by the count of
  // this process's windows.
  if (handles.gdi == 0)
    handles.gdi = countGdiTable();
  if (handles.user == 0)
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&handles.user));
  return handles;
}

void Picture::at(int x, int y, int rgb[3]) const
{
  const bool inside = x >= 0 && y >= 0 && x < width && y < height;
  // Out-of-range coordinates give -1 in all three channels. Pixels are stored row-major at 4 bytes
  // each, so (2,1) in a 10-wide picture starts at byte (1·10+2)·4 = 48.
  const unsigned char* p = inside ? &rgba[(static_cast<size_t>(y) * width + x) * 4] : nullptr;
  for (int c = 0; c < 3; ++c)
    rgb[c] = p ? p[c] : -1;
}

bool Picture::writePng(const std::string& path) const
{
  // An empty picture is never written. The row stride is width·4 bytes, and alpha is kept in the
  // file.
  return width > 0 && stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

namespace {

// What GDI drew in the window: an editor under Wine copies its frames in that way.
void readWindowThroughGdi(HDC dc, Picture& picture)
{
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.width;
  // A negative height makes the DIB top-down, matching Picture's row order.
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (memory && bitmap && bits)
  {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, picture.width, picture.height, dc, 0, 0, SRCCOPY))
    {
      // Makes sure the BitBlt has finished writing into the bits before they are read.
      GdiFlush();
      const unsigned char* bgra = static_cast<const unsigned char*>(bits);
      picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
      // Swaps GDI's BGRA byte order to RGBA and sets alpha to opaque instead of copying GDI's
      // fourth byte.
      for (size_t i = 0; i < picture.rgba.size(); i += 4)
      {
        picture.rgba[i] = bgra[i + 2];
        picture.rgba[i + 1] = bgra[i + 1];
        picture.rgba[i + 2] = bgra[i];
        picture.rgba[i + 3] = 255;
      }
    }
    SelectObject(memory, previous);
  }
  if (bitmap)
    DeleteObject(bitmap);
  if (memory)
    DeleteDC(memory);
  // Any failure leaves rgba empty, and the picture is then reset to 0×0.
  if (picture.rgba.empty())
    picture = Picture();
}

// The window's GL back buffer, through a context of our own.
void readWindowThroughGl(HDC dc, Picture& picture)
{
  HGLRC context = wglCreateContext(dc);
  HDC previousDc = wglGetCurrentDC();
  // The thread's current DC and context are saved and restored after the read, so the caller's GL
  // binding survives.
  HGLRC previous = wglGetCurrentContext();
  if (context && wglMakeCurrent(dc, context))
  {
    std::vector<unsigned char> bottomUp(static_cast<size_t>(picture.width) * picture.height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glReadPixels returns rows from bottom to top; the loop below flips them into top-down order.
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y)
      std::memcpy(&picture.rgba[y * row], &bottomUp[(picture.height - 1 - y) * row], row);
  }
  else
    picture = Picture();
  wglMakeCurrent(previousDc, previous);
  if (context)
    wglDeleteContext(context);
}

} // namespace

Picture readWindowPicture(HWND window)
{
  Picture picture;
  RECT client{};
  // A null window, or a failed client-area query, gives an empty 0×0 picture.
  if (!window || !GetClientRect(window, &client))
    return picture;
  picture.width = client.right;
  picture.height = client.bottom;
  HDC dc = GetDC(window);
  // A window GL draws in has a pixel format.
  if (GetPixelFormat(dc))
    readWindowThroughGl(dc, picture);
  else
    readWindowThroughGdi(dc, picture);
  ReleaseDC(window, dc);
  return picture;
}

bool pumpUntil(const std::function<bool()>& done, double seconds)
{
  // The performance counter's clock: the tick count may stand still under Wine.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
    Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  // done is checked first, so a condition that already holds returns true without pumping. Between
  // checks the loop pumps for 100 ms, so the overall wait can overrun seconds by about a tenth of
  // a second.
  while (!done())
  {
    if (Clock::now() > end)
      return false;
    // A tenth of a second of messages between looks.
    const Clock::time_point look = Clock::now() + std::chrono::milliseconds(100);
    while (Clock::now() < look)
    {
      pumpQueued();
      // Sleeps for up to 10 ms, or until input arrives, so the loop does not spin.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

void pumpQueued()
{
  // A few messages at most: an editor whose frames take longer than its frame timer
  // always has the next tick waiting.
  MSG message;
  for (int i = 0; i < 16 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
  {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

} // namespace vst3host
