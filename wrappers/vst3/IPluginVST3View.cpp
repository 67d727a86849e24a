#include "wrappers/vst3/IPluginVST3View.h"

#include "framework/core/HostIdentity.h"
#include "framework/platform/windows/ScreenRoom.h"
#include "wrappers/vst3/HostCallScope.h"
#include "wrappers/vst3/IPluginVST3.h"
#include "wrappers/vst3/VST3KeyEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace pfw {

using namespace Steinberg;

namespace {

bool IsHwnd(FIDString type)
{
  return type && std::strcmp(type, kPlatformTypeHWND) == 0;
}

} // namespace

IPluginVST3View::IPluginVST3View(IPluginVST3& plugin)
  : mPlugin(plugin)
{
  mPlugin.addRef();
  const Size editor = EditorSize();
  rect = ViewRect{0, 0, editor.width, editor.height};
}

IPluginVST3View::~IPluginVST3View()
{
  mPlugin.ForgetView(this);
  mPlugin.release();
}

tresult VST3_CALL IPluginVST3View::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (answerInterface<IPlugViewContentScaleSupport>(this, iid, obj))
    return kResultOk;
  return CPluginView::queryInterface(iid, obj);
}

tresult VST3_CALL IPluginVST3View::isPlatformTypeSupported(FIDString type)
{
  return mPlugin.HasUI() && IsHwnd(type) ? kResultOk : kResultFalse;
}

bool IPluginVST3View::ActsOnEditor() const
{
  const IPluginVST3View* shown = mPlugin.GetView();
  return !shown || shown == this || !shown->isAttached();
}

tresult VST3_CALL IPluginVST3View::attached(void* parent, FIDString type)
{
  HostCallScope call;
  // A host told of success shows the view, so anything that opens no editor is refused,
  // as is a second view while another shows the one editor.
  if (!mPlugin.HasUI() || !IsHwnd(type) || !parent || !ActsOnEditor())
    return kResultFalse;
  // The editor's resize requests, from its opening on, go to the frame of the view that
  // shows it, whichever other views the host has made. The view is shown while the editor
  // opens, so the editor's size keeps to the screen of the host's window from the start.
  mPlugin.SetView(this);
  CPluginView::attached(parent, type);
  if (!mPlugin.OpenWindow(parent))
  {
    CPluginView::removed();
    return kResultFalse;
  }
  mAskedFor = Size{};
  mFittedSize = Size{};
  mAwaitingAnswer = false;
  mHostPlacesView = true;
  return kResultOk;
}

tresult VST3_CALL IPluginVST3View::removed()
{
  HostCallScope call;
  mAwaitingAnswer = false;
  mHostPlacesView = false;
  // Only the view that shows the editor closes it.
  if (isAttached() && mPlugin.HasUI())
    mPlugin.CloseWindow();
  return CPluginView::removed();
}

tresult IPluginVST3View::PassKey(bool down, char16 key, int16 keyCode, int16 modifiers)
{
  HostCallScope call;
  // This host delivers every key here first; only the space bar is the editor's.
  const bool reaper = mPlugin.GetHost() == kHostReaper;
  if (reaper && keyCode != KEY_SPACE)
    return kResultFalse;
  const gui::IKeyEvent event = VST3KeyToKeyEvent(reaper ? u' ' : key, keyCode, modifiers);
  const bool handled = down ? mPlugin.OnKeyDown(event) : mPlugin.OnKeyUp(event);
  return handled ? kResultOk : kResultFalse;
}

tresult VST3_CALL IPluginVST3View::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
  return PassKey(true, key, keyCode, modifiers);
}

tresult VST3_CALL IPluginVST3View::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
  return PassKey(false, key, keyCode, modifiers);
}

tresult VST3_CALL IPluginVST3View::getSize(ViewRect* size)
{
  if (!mPlugin.HasUI() || !size)
    return kResultFalse;
  // A host sizes its window by this before it shows the view: the size the editor opens
  // at, on the screen the host will show it. Once shown, the view is the host's window,
  // which takes another size only when the host resizes it.
  if (!isAttached())
  {
    if (ActsOnEditor() && !mPlugin.GetGraphics())
      mPlugin.FitEditorToScreen();
    const Size editor = EditorSize();
    rect = ViewRect{0, 0, editor.width, editor.height};
  }
  *size = ViewRect{0, 0, rect.getWidth(), rect.getHeight()};
  return kResultOk;
}

tresult VST3_CALL IPluginVST3View::onSize(ViewRect* newSize)
{
  HostCallScope call;
  if (!newSize || newSize->getWidth() <= 0 || newSize->getHeight() <= 0 || !mPlugin.GetHostResizeEnabled())
    return kResultFalse;
  const bool sameWindow = Size{newSize->getWidth(), newSize->getHeight()} == HostWindow();
  rect = *newSize;
  if (!ActsOnEditor())
    return kResultOk;
  // A host whose window went to a monitor of another scale resizes it before the editor's
  // next frame follows: that window is the monitor's doing, not the user's, and the editor
  // takes its own size at the new scale and asks for it. On another monitor of the same
  // scale the window is the user's, fitted below to that monitor's room.
  const Size editorBefore = EditorSize();
  const bool rescaled = mPlugin.FollowEditorMonitor();
  const bool answer = std::exchange(mAwaitingAnswer, false);
  // An answer to a size the editor has left since: its size now is asked for next.
  if (answer && EditorSize() != mAskedFor)
  {
    mAskedFor = Size{};
    return kResultOk;
  }
  // A host telling the window it has already (as many do after attached) changes nothing.
  if (!answer && sameWindow)
    return kResultOk;
  // The monitor's window: the editor's size is asked for next, even one asked for before,
  // since a scale the host gave stands and leaves that size as it was.
  if (!answer && rescaled)
  {
    mAskedFor = Size{};
    return kResultOk;
  }
  // The editor fills a window of its own size already; fitting it again could only cost it
  // a pixel of rounding, unless it came to that size only by fitting itself to another
  // monitor's room just now. A window the host's user gave is the editor's own size, which
  // the screen may show smaller; any other the editor fills as the screen allows, its own
  // size left as it is. A closed editor opens at the size it takes in this window.
  const Size window = HostWindow();
  if (window != EditorSize() || window != editorBefore)
  {
    if (!answer && IsUsersWindow(window, editorBefore))
      mPlugin.TakeHostWindowAsOwnSize(window.width, window.height);
    else
      mPlugin.FitEditorInHostWindow(window.width, window.height);
  }
  // A window the editor does not fill is asked once to close around it. The host's answer
  // to that stands, so a host that answers a pixel off cannot walk the editor's size, as
  // does an answer in which the editor keeps the size it asked for.
  const bool answerStands = answer && (mAskingFittedSize || EditorSize() == mAskedFor);
  mFittedSize = EditorSize() != window ? EditorSize() : Size{};
  mAskedFor = answerStands ? EditorSize() : Size{};
  return kResultOk;
}

tresult VST3_CALL IPluginVST3View::canResize()
{
  return mPlugin.HasUI() && mPlugin.GetHostResizeEnabled() ? kResultOk : kResultFalse;
}

IEditorDelegate::DrivingSides IPluginVST3View::DraggedSides(const Size& asked) const
{
  // A host that applies each answer while its user drags calls onSize only at the end, so
  // its last answer is its window as much as the last onSize is.
  for (const Size& before : {mLastConstrained, HostWindow()})
  {
    if (asked.height == before.height && asked.width != before.width)
      return IEditorDelegate::DrivingSides::kWidth;
    if (asked.width == before.width && asked.height != before.height)
      return IEditorDelegate::DrivingSides::kHeight;
  }
  return IEditorDelegate::DrivingSides::kBoth;
}

tresult VST3_CALL IPluginVST3View::checkSizeConstraint(ViewRect* size)
{
  HostCallScope call;
  if (!size)
    return kResultFalse;
  // Exactly the size the editor takes for this window on this screen, so that a host which
  // then gives it through onSize has a window the editor fills: a size the editor takes
  // stays as it is, and in any other window the edge the user drags drives the editor's
  // size, up to the largest size the room of the host's window holds.
  const Size asked{size->getWidth(), size->getHeight()};
  Size answer = asked;
  mPlugin.EditorSizeForWindow(answer.width, answer.height, IEditorDelegate::DrivingSides::kBoth);
  if (answer != asked)
  {
    answer = asked;
    mPlugin.EditorSizeForWindow(answer.width, answer.height, DraggedSides(asked));
  }
  answer = HeldToRoom(answer, ScreenOfHost().room);
  mLastConstrained = answer;
  size->right = size->left + answer.width;
  size->bottom = size->top + answer.height;
  return kResultOk;
}

tresult VST3_CALL IPluginVST3View::setContentScaleFactor(ScaleFactor factor)
{
  HostCallScope call;
  if (!std::isfinite(factor) || factor <= 0.0f)
    return kResultFalse;
  // The scale of the editor another view shows is that view's host's.
  if (!ActsOnEditor())
    return kResultOk;
  mPlugin.SetScreenScale(factor);
  // Hosts read getSize as soon as this returns, as Steinberg's own editor framework has
  // them do, so a shown editor asks for its new size here rather than on the next tick.
  RequestEditorSize(1);
  return kResultOk;
}

gui::HostScreen IPluginVST3View::ScreenOfHost() const
{
  return isAttached() ? gui::HostScreenAround(static_cast<HWND>(systemWindow)) : gui::HostScreenAhead();
}

IPluginVST3View::Size IPluginVST3View::EditorSize() const
{
  return Size{mPlugin.GetEditorWidth(), mPlugin.GetEditorHeight()};
}

bool IPluginVST3View::RoomHolds(const SIZE& room, const Size& size)
{
  return size.width <= room.cx && size.height <= room.cy;
}

IPluginVST3View::Size IPluginVST3View::HeldToRoom(const Size& size, const SIZE& room) const
{
  if (RoomHolds(room, size))
    return size;
  Size held{std::min<int>(size.width, room.cx), std::min<int>(size.height, room.cy)};
  mPlugin.EditorSizeForWindow(held.width, held.height, IEditorDelegate::DrivingSides::kBoth);
  return held;
}

bool IPluginVST3View::IsUsersWindow(const Size& window, const Size& editorBefore) const
{
  const SIZE room = ScreenOfHost().room;
  // A window larger than the room while the host still places the view is Windows holding
  // the host's window to the screen, or the host's layout.
  if (mHostPlacesView && !RoomHolds(room, window))
    return false;
  // One in which the editor would show just what it showed, as when its user drags an edge
  // past the room, has the screen's limit on its other side, not the user's.
  Size shows = window;
  mPlugin.EditorSizeForWindow(shows.width, shows.height, IEditorDelegate::DrivingSides::kBoth);
  return HeldToRoom(shows, room) != editorBefore;
}

void IPluginVST3View::AskHostForEditorSize()
{
  // A host may lay out the view's parent after attached, or put bars of its own around it,
  // leaving less room than the editor took: the editor shows no more than the room its
  // host's window leaves now, down to its smallest size.
  // - Only a room measured around a laid-out parent counts: a minimized window tells none.
  // - A room on another monitor is fitted at that monitor's scale, as the next frame would.
  // - Like the editor's frames, not while a drag holds the mouse.
  if (isAttached() && ActsOnEditor() && HostCallScope::Depth() == 0)
  {
    const gui::HostScreen screen = ScreenOfHost();
    const Size editor = EditorSize();
    // The host has placed the view once its parent is laid out: what it told of by then
    // was its placing, the fit below asks for a window the room holds, and a window it
    // gives from now on is its user's.
    if (screen.measured)
      mHostPlacesView = false;
    if (!GetCapture() && screen.measured && HeldToRoom(editor, screen.room) != editor)
    {
      mPlugin.FollowEditorMonitor();
      mPlugin.FitEditorToScreen();
    }
  }
  RequestEditorSize(0);
}

void IPluginVST3View::RequestEditorSize(int callsOfCaller)
{
  const Size editor = EditorSize();
  IPlugFrame* frame = getFrame();
  // A host that accepted the last request and has not answered it has a window of that
  // size rather than the last one it gave.
  if (!isAttached() || !frame || HostCallScope::Depth() > callsOfCaller ||
      (editor == HostWindow() && !mAwaitingAnswer) || editor == mAskedFor)
    return;
  mAskedFor = editor;
  mAwaitingAnswer = true;
  mAskingFittedSize = editor == mFittedSize;
  // The host may answer inside resizeView, through onSize, and may let the view go there.
  addRef();
  tresult result = kResultFalse;
  {
    HostCallScope call;
    ViewRect size{0, 0, editor.width, editor.height};
    result = frame->resizeView(this, &size);
  }
  // A host that keeps its window leaves the editor fitted inside it, and is not asked again
  // for the size that leaves.
  if (mAwaitingAnswer && result != kResultTrue)
  {
    mAwaitingAnswer = false;
    mPlugin.FitEditorInHostWindow(HostWindow().width, HostWindow().height);
    mAskedFor = EditorSize();
  }
  release();
}

} // namespace pfw
