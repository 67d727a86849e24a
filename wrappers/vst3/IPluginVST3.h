#pragma once

#include "deps/vst3/helpers/SingleComponentEffect.h"
#include "deps/vst3/interfaces/IChannelContext.h"
#include "deps/vst3/interfaces/IMidiMapping.h"
#include "framework/core/IPluginAPIBase.h"
#include "framework/platform/windows/ScreenRoom.h"
#include "wrappers/vst3/IPluginVST3ControllerBase.h"
#include "wrappers/vst3/IPluginVST3ProcessorBase.h"

#include <atomic>

namespace pfw {

class ControlMenuTarget;

// The VST3 wrapper: one object that is the framework plug-in, its processor and the
// host's single-component effect (component, audio processor and edit controller), with
// MIDI mapping and track information.
class IPluginVST3 : public IPluginAPIBase,
                    public IPluginVST3ProcessorBase,
                    public IPluginVST3ControllerBase,
                    public Steinberg::Vst::SingleComponentEffect,
                    public Steinberg::Vst::IMidiMapping,
                    public Steinberg::Vst::ChannelContext::IInfoListener
{
public:
  // What the module knows about the instance it creates; nothing so far.
  struct InstanceInfo
  {
  };

  IPluginVST3(const InstanceInfo& info, const IPluginConfig& config);

  // FUnknown and the class-name identification
  Steinberg::tresult VST3_CALL queryInterface(const Steinberg::TUID iid, void** obj) override;
  VST3_FORWARD_REFCOUNT(SingleComponentEffect)
  VST3_OBJECT_TYPE(IPluginVST3, SingleComponentEffect)

  // IPluginBase
  Steinberg::tresult VST3_CALL initialize(Steinberg::FUnknown* context) override;
  Steinberg::tresult VST3_CALL terminate() override;

  // IEditController, IUnitInfo
  Steinberg::Vst::ParamValue VST3_CALL getParamNormalized(Steinberg::Vst::ParamID tag) override;
  Steinberg::tresult VST3_CALL setParamNormalized(Steinberg::Vst::ParamID tag, Steinberg::Vst::ParamValue value) override;
  // The editor view for the name "editor" when the plug-in has an editor.
  Steinberg::IPlugView* VST3_CALL createView(Steinberg::FIDString name) override;
  Steinberg::tresult VST3_CALL getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                              Steinberg::Vst::String128 name) override;

  // IComponent, IAudioProcessor
  Steinberg::tresult VST3_CALL setActive(Steinberg::TBool state) override;
  Steinberg::tresult VST3_CALL getState(Steinberg::IBStream* stream) override;
  Steinberg::tresult VST3_CALL setState(Steinberg::IBStream* stream) override;
  Steinberg::tresult VST3_CALL setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                  Steinberg::Vst::SpeakerArrangement* outputs,
                                                  Steinberg::int32 numOuts) override;
  Steinberg::tresult VST3_CALL canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  Steinberg::uint32 VST3_CALL getLatencySamples() override;
  Steinberg::tresult VST3_CALL setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  Steinberg::tresult VST3_CALL setProcessing(Steinberg::TBool state) override;
  Steinberg::tresult VST3_CALL process(Steinberg::Vst::ProcessData& data) override;
  Steinberg::uint32 VST3_CALL getTailSamples() override;

  // IMidiMapping
  Steinberg::tresult VST3_CALL getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                           Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                           Steinberg::Vst::ParamID& tag) override;
  // IInfoListener
  Steinberg::tresult VST3_CALL setChannelContextInfos(Steinberg::Vst::IAttributeList* list) override;

  // The framework's hooks toward the host
  void SendAllParamValuesToHost() override;
  void NotifyHostParamDetailsChanged() override;
  void GetTrackColour(int& red, int& green, int& blue) override;
  void GetTrackName(GrowString& name) override;
  int GetTrackIndex() override;
  void GetTrackNamespace(GrowString& name) override;
  int GetTrackNamespaceIndex() override;
  // Every size the editor takes is kept as the editor's size, whether or not the editor's
  // parent is already sized; the view asks the host for it on the next idle tick when the
  // host's window has another. A size the editor takes of itself (its user's drag, a stored
  // record) becomes its own size, held to the screen.
  bool EditorResizeFromUI(int width, int height, bool needsPlatformResize) override;
  bool ResizeHostView(int width, int height) override;
  // The editor opens at the scale and within the room of the host's window.
  void* OpenWindow(void* parent) override;
  // Content scale and monitor change the size the editor shows, never its own size.
  void SetScreenScale(float scale) override;
  void OnMonitorChange(IEditorGraphics* graphics, float monitorScale, bool otherMonitor) override;

  // The editor shows its own size where the screen of the host's window holds it, else the
  // largest size that fits there (its smallest where none does).
  void FitEditorToScreen();
  // A window the host keeps, or gives in answer to a request: the editor takes the size it
  // takes there, as far as the screen allows, its own size left as it is.
  void FitEditorInHostWindow(int width, int height);
  // A window the host's user gave: the editor's own size becomes the size it takes there.
  void TakeHostWindowAsOwnSize(int width, int height);
  // Takes up the monitor the editor's window is on now, without waiting for its next frame;
  // true when its scale differs from before.
  bool FollowEditorMonitor();
  void BeginHostParamEdit(int paramIdx) override;
  void EndHostParamEdit(int paramIdx) override;
  void PerformHostParamEdit(int paramIdx, double normalizedValue) override;

  // The host's context menu replaces the editor's own: a control linked to a parameter
  // shows the host's menu of that parameter with the control's items added, or, where the
  // host has no such menu, none.
  bool PopupHostContextMenu(gui::IControl& control, gui::IPopupMenu& items, int paramIdx, int x, int y) override;
  // The control a host menu still points at goes with the editor.
  void CloseWindow() override;

  // A value the editor is told about is the plug-in's value: the controller's parameter
  // follows, so the host reads no stale value after a bank switch or recipe load.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;

  // Tells the host only when the latency really changes, and only from the thread that
  // initialised the object; a change on another thread is told by the next idle tick.
  void SetLatency(int samples) override;

  // The controller's parameters follow the plug-in's values (after a state was loaded).
  void SyncControllerParameters(double bypassNormalized);

protected:
  ~IPluginVST3() override;

  // The idle work of this wrapper: MIDI and SysEx to the editor, a pending latency report.
  void OnIdleTimer();
  bool IsInitializingThread() const;
  void RestartComponent(Steinberg::int32 flags);

private:
  void ForgetMenuTarget();
  // The screen of the host's window, as far as it is known.
  gui::HostScreen ScreenOfHost() const;
  // The editor takes the size it takes in a window of width x height pixels.
  void FitEditorInto(int width, int height);

  // The target of the last host context menu, kept so that it can be told when its
  // control goes away.
  ControlMenuTarget* mMenuTarget = nullptr;
  std::atomic<bool> mLatencyChangePending{false};
  // The wrapper itself is changing the size the editor shows, which leaves its own size.
  bool mSizingEditor = false;
  unsigned long mInitThread = 0;
};

} // namespace pfw
