#pragma once

#include "deps/vst3/helpers/PluginView.h"
#include "framework/core/IEditorDelegate.h"
#include "framework/platform/windows/ScreenRoom.h"

#include <windows.h>

namespace pfw {

class IPluginVST3;

// The editor view a host embeds in a window of its own: it opens and closes the plug-in's
// editor in the host's window, reports and negotiates its size in pixels, passes the
// content scale and keys to the editor, and carries the editor's own sizes to the host's
// frame. It keeps the plug-in alive while it exists.
class IPluginVST3View : public Steinberg::CPluginView, public Steinberg::IPlugViewContentScaleSupport
{
public:
  explicit IPluginVST3View(IPluginVST3& plugin);

  Steinberg::tresult VST3_CALL queryInterface(const Steinberg::TUID iid, void** obj) override;
  VST3_FORWARD_REFCOUNT(CPluginView)
  VST3_OBJECT_TYPE(IPluginVST3View, CPluginView)

  Steinberg::tresult VST3_CALL isPlatformTypeSupported(Steinberg::FIDString type) override;
  Steinberg::tresult VST3_CALL attached(void* parent, Steinberg::FIDString type) override;
  Steinberg::tresult VST3_CALL removed() override;
  Steinberg::tresult VST3_CALL onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                         Steinberg::int16 modifiers) override;
  Steinberg::tresult VST3_CALL onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                       Steinberg::int16 modifiers) override;
  Steinberg::tresult VST3_CALL getSize(Steinberg::ViewRect* size) override;
  Steinberg::tresult VST3_CALL onSize(Steinberg::ViewRect* newSize) override;
  Steinberg::tresult VST3_CALL canResize() override;
  Steinberg::tresult VST3_CALL checkSizeConstraint(Steinberg::ViewRect* rect) override;
  Steinberg::tresult VST3_CALL setContentScaleFactor(ScaleFactor factor) override;

  Steinberg::IPlugView* plugView() { return this; }

  // The idle tick: while the view shows the editor and no call between the host and the
  // plug-in is under way, fits the editor to the room the host's window leaves where it
  // shows more, and asks the host's frame once for an editor size its window does not
  // have. The view takes that size in the onSize that follows; until then it reports the
  // host's window.
  void AskHostForEditorSize();
  // The room and scale of the screen of the host's window: as a host will open it before
  // the view is shown, around the view's parent once it is.
  gui::HostScreen ScreenOfHost() const;

protected:
  ~IPluginVST3View() override;

private:
  struct Size
  {
    int width = 0, height = 0;
    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
    bool operator!=(const Size& other) const { return !(*this == other); }
  };

  // The editor's answer to a key, or kResultFalse for a key this host keeps for itself.
  Steinberg::tresult PassKey(bool down, Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers);
  Size EditorSize() const;
  static bool RoomHolds(const SIZE& room, const Size& size);
  // A size the room holds as it is; past the room, the largest size the editor takes
  // within the room, never below its smallest.
  Size HeldToRoom(const Size& size, const SIZE& room) const;
  // Whether a window the host gives of itself, not in answer, is its user's size, given
  // the size the editor showed before it.
  bool IsUsersWindow(const Size& window, const Size& editorBefore) const;
  // The host's window: the size getSize gave before the view was shown, or the last onSize.
  Size HostWindow() const { return Size{rect.getWidth(), rect.getHeight()}; }
  // Whether this view's calls may change the editor: no other view of the plug-in shows it.
  bool ActsOnEditor() const;
  // The side of its window a user drags, judged against the window's last sizes.
  IEditorDelegate::DrivingSides DraggedSides(const Size& asked) const;
  // Asks the host for the editor's size unless more calls between host and plug-in than
  // the caller's own are under way.
  void RequestEditorSize(int callsOfCaller);

  IPluginVST3& mPlugin;
  // The size last asked for, not asked for again while the editor keeps it.
  Size mAskedFor;
  // The host accepted the request and answers with a later onSize.
  bool mAwaitingAnswer = false;
  // The size the editor took in a window of the host's other than its own: asked for once,
  // so that the window closes around the editor, and the host's answer to that stands.
  Size mFittedSize;
  bool mAskingFittedSize = false;
  // From attached until the idle tick first finds the parent laid out, the host is still
  // placing the view: a window it gives then that the room cannot hold is Windows' doing or
  // its layout's, not its user's.
  bool mHostPlacesView = false;
  // checkSizeConstraint's last answer: the window a host that applies each answer during
  // a drag has now, before its onSize.
  Size mLastConstrained;
};

} // namespace pfw
