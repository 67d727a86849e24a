/*
 * Makes the editor's graphics through a supplied factory when the editor opens, deletes them when
 * it closes, and passes key, control, MIDI and parameter traffic to them only while they exist.
 * While the editor is closed, its size and drawing scale live in mLastWidth, mLastHeight and
 * mLastScale. CloseWindow fills them from the open graphics, UnserializeEditorSize fills them from
 * a stored record, and OpenWindow applies them before the native window opens. The window scale
 * comes from the graphics while open, else from the host's screen scale, else from the monitor's;
 * once the host gives a scale, monitor changes no longer set it.
 */
#include "IGuiEditorDelegate.h"

#include "EditorPixels.h"
#include "IDataChunk.h"
#include "ParamChangeSource.h"

#include <cmath>
#include <cstdint>

namespace pfw {

IGuiEditorDelegate::IGuiEditorDelegate(int nParams)
  : IEditorDelegate(nParams)
{
}

IGuiEditorDelegate::~IGuiEditorDelegate()
{
  // Set before the graphics are deleted, so code reached from their destructor sees
  // IsBeingDestroyed return true.
  mDestroying = true;
  delete mGraphics;
  mGraphics = nullptr;
  mMakeGraphicsFunc = nullptr;
  mLayoutFunc = nullptr;
}

bool IGuiEditorDelegate::AcceptableSize(int& width, int& height, float scale) const
{
  // Size and scale are checked before constraining, so a record of zeros from a size never set is
  // refused rather than clamped into the limits.
  if (!std::isfinite(scale) || scale <= 0.0f || width <= 0 || height <= 0)
    return false;
  // May change width and height in place; callers go on with the adjusted values.
  ConstrainEditorResize(width, height);
  return true;
}

void* IGuiEditorDelegate::OpenWindow(void* parent)
{
  // Graphics left from an earlier opening are reused; without them the factory runs, and an unset
  // factory leaves null, so the open fails.
  if (!mGraphics)
    mGraphics = CreateGraphics();
  if (!mGraphics)
    return nullptr;
  int width = mLastWidth;
  int height = mLastHeight;
  // With nothing usable remembered, the graphics keep the size they were made with.
  if (AcceptableSize(width, height, mLastScale))
    mGraphics->Resize(width, height, mLastScale, true);
  void* window = mGraphics->OpenWindow(parent);
  // The window opens at its monitor's whole scale; the scale that stands is the host's, or
  // the monitor's where the wrapper knows it.
  if (window && mHostScreenScale > 0.0f)
    mGraphics->SetScreenScale(mHostScreenScale);
  else if (window && mMonitorScale > 0.0f && mMonitorScale != mGraphics->GetPlatformWindowScale())
    mGraphics->SetScreenScale(mMonitorScale);
  // The layout has attached the controls by now; show them the current values, not their
  // initial ones.
  OnUIOpen();
  return window;
}

void IGuiEditorDelegate::CloseWindow()
{
  // A nested call made while closing returns at once instead of deleting the graphics twice.
  if (mClosing)
    return;
  mClosing = true;
  OnUIClose();
  if (mGraphics)
  {
    // Taken before the graphics are deleted, so the next OpenWindow reopens at this size.
    RememberEditorSize();
    mGraphics->CloseWindow();
    delete mGraphics;
    mGraphics = nullptr;
  }
  mClosing = false;
}

void IGuiEditorDelegate::OnParentWindowResize(int width, int height)
{
  if (!mGraphics)
  {
    // A closed editor opens at the size it takes in this window.
    UnitsForWindow(width, height);
    // The closed editor's window pixels become units at drawing scale 1. For example, a 1200x800
    // window at window scale 2 gives 600x400 before the limits apply.
    SetClosedEditorSize(width, height, 1.0f);
    return;
  }
  const float windowScale = mGraphics->GetPlatformWindowScale();
  // Guards the divisions below against zero or NaN.
  if (!std::isfinite(windowScale) || windowScale <= 0.0f)
    return;
  // Pixels become truncated units at drawing scale 1. For example, 1000 pixels at scale 1.25 gives
  // 800.
  mGraphics->Resize(static_cast<int>(width / windowScale), static_cast<int>(height / windowScale), 1.0f, false);
}

bool IGuiEditorDelegate::OnKeyDown(const gui::IKeyEvent& key)
{
  if (!mGraphics)
    return false;
  float x = 0.0f, y = 0.0f;
  // The key goes to the graphics with the pointer's current position.
  mGraphics->GetMouseLocation(x, y);
  return mGraphics->OnKeyDown(x, y, key);
}

bool IGuiEditorDelegate::OnKeyUp(const gui::IKeyEvent& key)
{
  if (!mGraphics)
    return false;
  float x = 0.0f, y = 0.0f;
  mGraphics->GetMouseLocation(x, y);
  return mGraphics->OnKeyUp(x, y, key);
}

void IGuiEditorDelegate::SendControlValueFromDelegate(int controlTag, double normalizedValue)
{
  if (mGraphics)
    mGraphics->SetControlValueFromDelegate(controlTag, normalizedValue);
}

void IGuiEditorDelegate::SendControlMsgFromDelegate(int controlTag, int messageTag, int dataSize, const void* data)
{
  if (mGraphics)
    mGraphics->SendControlMsgFromDelegate(controlTag, messageTag, dataSize, data);
}

void IGuiEditorDelegate::SendMidiMsgFromDelegate(const IMidiEvent& event)
{
  if (mGraphics)
    mGraphics->SendMidiMsgFromDelegate(event);
  // Graphics first, then the base delegate; the base call runs whether or not the editor is open.
  IEditorDelegate::SendMidiMsgFromDelegate(event);
}

void IGuiEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  const IParam* param = GetParam(paramIdx);
  // An unknown index sends nothing, not even to the base delegate.
  if (!param)
    return;
  if (mGraphics)
    mGraphics->SetParameterValueFromDelegate(paramIdx, normalized ? value : param->ToNormalized(value));
  IEditorDelegate::SendParameterValueFromDelegate(paramIdx, value, normalized);
}

bool IGuiEditorDelegate::SerializeEditorSize(IDataChunk& chunk) const
{
  // An open editor's live size wins over the remembered one.
  const int32_t width = mGraphics ? mGraphics->Width() : mLastWidth;
  const int32_t height = mGraphics ? mGraphics->Height() : mLastHeight;
  const float scale = mGraphics ? mGraphics->GetDrawScale() : mLastScale;
  const int before = chunk.Size();
  chunk.Put(width);
  chunk.Put(height);
  chunk.Put(scale);
  // Width, height and scale are 4 bytes each, so only a complete write grows the chunk by exactly
  // 12.
  return chunk.Size() == before + 12;
}

int IGuiEditorDelegate::UnserializeEditorSize(const IDataChunk& chunk, int startPos)
{
  int32_t width = 0;
  int32_t height = 0;
  float scale = 0.0f;
  int position = startPos;
  // After the first failed read, the later reads are skipped and -1 carries through; unread fields
  // stay 0.
  position = position < 0 ? -1 : chunk.Get(width, position);
  position = position < 0 ? -1 : chunk.Get(height, position);
  position = position < 0 ? -1 : chunk.Get(scale, position);
  // A closed editor stores the record as read, even a broken one; GetRememberedEditorSize and
  // OpenWindow check it later.
  if (!mGraphics)
  {
    mLastWidth = width;
    mLastHeight = height;
    mLastScale = scale;
  }
  else
  {
    int w = width, h = height;
    if (AcceptableSize(w, h, scale))
      mGraphics->Resize(w, h, scale, true);
  }
  return position;
}

void IGuiEditorDelegate::SetScreenScale(float scale)
{
  // Only a usable scale is kept as the host's, but open graphics are given the scale as passed.
  if (std::isfinite(scale) && scale > 0.0f)
    mHostScreenScale = scale;
  if (mGraphics)
  {
    mGraphics->SetScreenScale(scale);
    return;
  }
  // A closed editor's pixel size is worked out again at the new scale.
  if (mHostScreenScale > 0.0f)
    FollowClosedEditorScale();
}

void IGuiEditorDelegate::OnMonitorChange(IEditorGraphics* graphics, float monitorScale, bool)
{
  if (!std::isfinite(monitorScale) || monitorScale <= 0.0f)
    return;
  // Recorded before the host check, so it is on hand as the fallback in EditorWindowScale and
  // OpenWindow.
  mMonitorScale = monitorScale;
  if (mHostScreenScale > 0.0f)
    return;
  if (graphics)
  {
    // A scale the window already has is not set again.
    if (graphics->GetPlatformWindowScale() != monitorScale)
      graphics->SetScreenScale(monitorScale);
  }
  else if (!mGraphics)
    FollowClosedEditorScale();
}

void IGuiEditorDelegate::FollowClosedEditorScale()
{
  // A closed editor opens at this scale: its size now is the size it will open at. Every
  // resize of a closed editor remembers its size in units, so with nothing remembered the
  // editor still has the size it was made with, in units at drawing scale 1.
  int width = 0, height = 0;
  float scale = 0.0f;
  // A usable remembered size is rescaled; otherwise the editor's base size at drawing scale 1 is.
  if (GetRememberedEditorSize(width, height, scale))
    SetClosedEditorSize(width, height, scale);
  else
    SetClosedEditorSize(GetEditorWidth(), GetEditorHeight(), 1.0f);
}

bool IGuiEditorDelegate::GetRememberedEditorSize(int& width, int& height, float& scale) const
{
  width = mLastWidth;
  height = mLastHeight;
  scale = mLastScale;
  // The values are copied out even when unusable; only the return value says whether to use them.
  return AcceptableSize(width, height, scale);
}

void IGuiEditorDelegate::RememberEditorSize()
{
  if (!mGraphics)
    return;
  mLastWidth = mGraphics->Width();
  mLastHeight = mGraphics->Height();
  mLastScale = mGraphics->GetDrawScale();
}

void IGuiEditorDelegate::SetClosedEditorSize(int width, int height, float scale)
{
  mLastWidth = width;
  mLastHeight = height;
  mLastScale = scale;
  const float windowScale = EditorWindowScale();
  // The base delegate gets pixel extents from the units, the drawing scale and the current window
  // scale.
  SetEditorSize(EditorPixelExtent(width, scale, windowScale), EditorPixelExtent(height, scale, windowScale));
}

float IGuiEditorDelegate::EditorWindowScale() const
{
  const float scale = mGraphics ? mGraphics->GetPlatformWindowScale()
                                : (mHostScreenScale > 0.0f ? mHostScreenScale : mMonitorScale);
  // Falls back to 1 when nothing is known or the reported scale is unusable.
  return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

void IGuiEditorDelegate::UnitsForWindow(int& width, int& height) const
{
  const float windowScale = EditorWindowScale();
  // Truncates, so 1001 pixels at scale 2 gives 500 units.
  width = static_cast<int>(width / windowScale);
  height = static_cast<int>(height / windowScale);
  ConstrainEditorResize(width, height);
}

void IGuiEditorDelegate::EditorSizeForWindow(int& width, int& height, DrivingSides) const
{
  // The driving sides are ignored; the result is the constrained units turned back into pixels at
  // drawing scale 1.
  UnitsForWindow(width, height);
  const float windowScale = EditorWindowScale();
  width = EditorPixelExtent(width, 1.0f, windowScale);
  height = EditorPixelExtent(height, 1.0f, windowScale);
}

bool IGuiEditorDelegate::PopupHostContextMenu(gui::IControl&, gui::IPopupMenu&, int, int, int)
{
  // The base delegate never shows the host's menu.
  return false;
}

IEditorGraphics* IGuiEditorDelegate::CreateGraphics()
{
  return mMakeGraphicsFunc ? mMakeGraphicsFunc() : nullptr;
}

void IGuiEditorDelegate::LayoutUI(IEditorGraphics* graphics)
{
  // Without a layout function, the graphics open with no controls attached by this call.
  if (mLayoutFunc)
    mLayoutFunc(graphics);
}

} // namespace pfw
