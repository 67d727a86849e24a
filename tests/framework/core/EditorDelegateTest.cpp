/*
 * Tests the editor delegate against a fake graphics object: its default parameters and size
 * limits, how values from the UI, from the delegate and from MIDI reach parameters, controls and
 * hooks, which scale and size an open or a closed editor takes, and how the editor size record is
 * written and read back. RecordingDelegate stands in for a plug-in: it records each UI change,
 * hook, MIDI status and message it is told of, and opens with a FakeEditorGraphics whose slots
 * link controls to parameters. Each test builds its own delegate and closes any window it opens
 * before it ends.
 */
#include "FakeEditorGraphics.h"

#include "framework/core/IDataChunk.h"
#include "framework/core/IGuiEditorDelegate.h"
#include "framework/core/ISysExMessage.h"
#include "framework/core/ParamChangeSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using pfw::IDataChunk;
using pfw::IGuiEditorDelegate;

namespace pfw::gui {
// A key event holding only its virtual key, which is all the key tests give (32 in each).
struct IKeyEvent
{
  int virtualKey;
};
} // namespace pfw::gui

namespace {

// Records what the delegate reports so tests can check both the order and the source of each
// notification.
class RecordingDelegate : public IGuiEditorDelegate
{
public:
  explicit RecordingDelegate(int nParams)
    : IGuiEditorDelegate(nParams)
  {
  }

  // Edit gestures are not recorded; no test here checks them.
  void BeginParamEditFromUI(int) override {}
  void EndParamEditFromUI(int) override {}
  // The source is a change source such as pfw::kUI or pfw::kDelegate; after a preset-recall reset
  // the tests expect 2 here.
  void OnParamChangeUI(int paramIdx, int source) override { changesUI.push_back({paramIdx, source}); }
  void OnParamChangeHook(int paramIdx) override { hooks.push_back(paramIdx); }
  void OnMidiMsgUI(const pfw::IMidiEvent& event) override { midiUI.push_back(event.status); }
  // Returns true, marking the message as handled; a message not aimed at a control arrives with
  // control tag -1.
  bool OnMessage(int messageTag, int controlTag, int, const void*) override
  {
    messages.push_back({messageTag, controlTag});
    return true;
  }
  void OnUIClose() override { ++uiCloses; }

  // Opens with a fresh fake whose controls link to the given parameters.
  FakeEditorGraphics* Open(std::vector<FakeEditorGraphics::Slot> slots = {})
  {
    // Captured by reference so Open can return the fake that OpenWindow had the maker create; it
    // stays null if the maker is never called.
    FakeEditorGraphics* made = nullptr;
    SetMakeGraphicsFunc([&made, slots] {
      // Made with new and handed to the delegate, which destroys it at CloseWindow, as the close
      // test sees through its destroyed flag.
      made = new FakeEditorGraphics;
      made->slots = slots;
      return made;
    });
    OpenWindow(this);
    return made;
  }

  std::vector<std::pair<int, int>> changesUI;
  std::vector<int> hooks;
  std::vector<int> midiUI;
  std::vector<std::pair<int, int>> messages;
  int uiCloses = 0;
};

} // namespace

TEST(EditorDelegate, OwnsDefaultParameters)
{
  RecordingDelegate delegate(3);
  // Valid indices run from 0 to NParams() - 1; 3 and -1 give null, not a failure.
  ASSERT_EQ(delegate.NParams(), 3);
  EXPECT_EQ(delegate.GetParam(2)->GetUnit(), 21);
  EXPECT_EQ(delegate.GetParam(3), nullptr);
  EXPECT_EQ(delegate.GetParam(-1), nullptr);
  // Defaults that hold before any SetSizeConstraints call.
  EXPECT_EQ(delegate.GetMinWidth(), 10);
  EXPECT_EQ(delegate.GetMaxHeight(), 100000);
}

TEST(EditorDelegate, ConstrainEditorResizeClampsAndReports)
{
  RecordingDelegate delegate(0);
  // The order is min width, max width, min height, max height, as the clamps show: 100 rises to
  // 393 and 5000 falls to 2400; false means a value was changed.
  delegate.SetSizeConstraints(393, 3540, 266, 2400);
  int w = 100, h = 5000;
  EXPECT_FALSE(delegate.ConstrainEditorResize(w, h));
  EXPECT_EQ(w, 393);
  EXPECT_EQ(h, 2400);
  w = 1180, h = 800;
  EXPECT_TRUE(delegate.ConstrainEditorResize(w, h));
  EXPECT_EQ(w, 1180);
  EXPECT_EQ(h, 800);
  w = 3540, h = 266;
  // The limits themselves count as inside: 3540 is the max width and 266 the min height.
  EXPECT_TRUE(delegate.ConstrainEditorResize(w, h)) << "bounds are included";
}

TEST(EditorDelegate, ParamResetNotifiesEveryParameterInOrder)
{
  RecordingDelegate delegate(3);
  delegate.OnParamReset(pfw::kPresetRecall);
  // Every parameter is visited once, in index order.
  EXPECT_EQ(delegate.hooks, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(delegate.changesUI, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
  EXPECT_STREQ(pfw::ParamChangeSourceName(pfw::kDelegate), "Editor Delegate");
  // Any number that is not a known source, such as 42, is named "Unknown".
  EXPECT_STREQ(pfw::ParamChangeSourceName(42), "Unknown");
}

TEST(EditorDelegate, ValueFromUIIsStoredThenReported)
{
  RecordingDelegate delegate(2);
  delegate.GetParam(1)->InitDouble("Gain", 0, -10, 10, 0.01);
  // Gain spans -10 to 10, so normalized 0.75 stores -10 + 0.75 * 20 = 5.
  delegate.SendParameterValueFromUI(1, 0.75);
  EXPECT_DOUBLE_EQ(delegate.GetParam(1)->Value(), 5.0);
  EXPECT_EQ(delegate.changesUI, (std::vector<std::pair<int, int>>{{1, pfw::kUI}}));
  // A NaN is not stored, yet it is still reported: the count reaches 2 below, while index 7 adds
  // nothing.
  delegate.SendParameterValueFromUI(1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(delegate.GetParam(1)->Value(), 5.0);
  delegate.SendParameterValueFromUI(7, 0.5); // out of range: ignored
  EXPECT_EQ(delegate.changesUI.size(), 2u);
}

TEST(EditorDelegate, ValuesReachEveryLinkedControl)
{
  RecordingDelegate delegate(4);
  delegate.GetParam(2)->InitDouble("Drive", 0, 0, 10, 0.01);
  // Each slot is {control tag, parameter index, value}; slots 0, 2 and 3 link to parameter 2, and
  // slot 1 links to parameter 3.
  FakeEditorGraphics* graphics = delegate.Open({{1, 2, 0}, {2, 3, 0}, {3, 2, 0}, {4, 2, 0}});
  ASSERT_NE(graphics, nullptr);
  // Cleared so only the sends below are counted.
  delegate.changesUI.clear();

  // false means a plain value: 2.5 on Drive's 0 to 10 range reaches every linked control as 0.25.
  delegate.SendParameterValueFromDelegate(2, 2.5, false);
  EXPECT_EQ(graphics->slots[0].value, 0.25);
  EXPECT_EQ(graphics->slots[1].value, 0.0) << "a control of another parameter";
  EXPECT_EQ(graphics->slots[2].value, 0.25);
  EXPECT_EQ(graphics->slots[3].value, 0.25);
  EXPECT_EQ(delegate.changesUI, (std::vector<std::pair<int, int>>{{2, pfw::kDelegate}}));

  // true means the value is already normalized and reaches the control unchanged.
  delegate.SendParameterValueFromDelegate(3, 0.6, true);
  EXPECT_EQ(graphics->slots[1].value, 0.6);
  delegate.SendParameterValueFromDelegate(4, 0.6, true); // no such parameter
  delegate.SendParameterValueFromDelegate(-1, 0.6, true);
  EXPECT_EQ(delegate.changesUI.size(), 2u);

  // Control values and messages are addressed by control tag, not by parameter; tag 4 is the
  // fourth slot.
  delegate.SendControlValueFromDelegate(4, 0.9);
  EXPECT_EQ(graphics->slots[3].value, 0.9);
  delegate.SendControlMsgFromDelegate(3, 77, 0, nullptr);
  EXPECT_EQ(graphics->controlMessages, (std::vector<std::pair<int, int>>{{3, 77}}));
  delegate.CloseWindow();
}

TEST(EditorDelegate, OpeningShowsTheCurrentValues)
{
  RecordingDelegate delegate(2);
  delegate.GetParam(0)->InitDouble("Mix", 0, 0, 100, 0.01);
  delegate.GetParam(0)->Set(40);
  FakeEditorGraphics* graphics = delegate.Open({{1, 0, 0}});
  // Mix at 40 of 0 to 100 shows as 0.4 on the freshly opened control.
  EXPECT_DOUBLE_EQ(graphics->slots[0].value, 0.4);
  EXPECT_EQ(graphics->openedWith, &delegate);
  delegate.CloseWindow();
}

TEST(EditorDelegate, MidiReachesControlsThenTheHook)
{
  RecordingDelegate delegate(0);
  pfw::IMidiEvent event;
  event.status = 0x90;
  delegate.SendMidiMsgFromDelegate(event);
  // Without graphics, only the OnMidiMsgUI hook sees the event; once the editor is open, the
  // graphics gets it too.
  EXPECT_EQ(delegate.midiUI, (std::vector<int>{0x90})) << "without graphics only the hook";
  FakeEditorGraphics* graphics = delegate.Open();
  delegate.SendMidiMsgFromDelegate(event);
  EXPECT_EQ(graphics->midi.size(), 1u);
  EXPECT_EQ(delegate.midiUI.size(), 2u);
  delegate.SendArbitraryMsgFromDelegate(5, 0, nullptr);
  EXPECT_EQ(delegate.messages.back(), (std::pair<int, int>{5, -1}));
  delegate.CloseWindow();
}

TEST(EditorDelegate, CloseRemembersSizeAndScaleForTheNextOpen)
{
  RecordingDelegate delegate(0);
  delegate.SetSizeConstraints(393, 3540, 266, 2400);
  bool destroyed = false;
  FakeEditorGraphics* graphics = delegate.Open();
  graphics->destroyed = &destroyed;
  // The 1180 x 800 size at scale 1.25 is what CloseWindow remembers.
  graphics->Resize(1180, 800, 1.25f, false);
  delegate.CloseWindow();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(delegate.GetGraphics(), nullptr);
  EXPECT_EQ(delegate.uiCloses, 1);
  delegate.CloseWindow(); // closing a closed editor is harmless
  // OnUIClose is reported again even though nothing was open.
  EXPECT_EQ(delegate.uiCloses, 2);

  graphics = delegate.Open();
  // Reopening applies the remembered size and scale in one resize marked as a platform resize.
  ASSERT_EQ(graphics->resizes.size(), 1u);
  EXPECT_EQ(graphics->resizes[0].scale, 1.25f);
  EXPECT_TRUE(graphics->resizes[0].platform);
  EXPECT_EQ(graphics->drawScale, 1.25f);
  delegate.CloseWindow();
}

TEST(EditorDelegate, NoGraphicsMeansNoWindow)
{
  RecordingDelegate delegate(1);
  EXPECT_EQ(delegate.OpenWindow(nullptr), nullptr);
  pfw::gui::IKeyEvent key{32};
  EXPECT_FALSE(delegate.OnKeyDown(key));
  delegate.SetScreenScale(2.0f);
  // A closed editor takes the size it will open at: units at the screen scale, never the
  // pixels taken for units.
  delegate.OnParentWindowResize(1000, 600);
  EXPECT_EQ(delegate.GetEditorWidth(), 1000);
  EXPECT_EQ(delegate.GetEditorHeight(), 600);
  delegate.SetScreenScale(1.0f);
  EXPECT_EQ(delegate.GetEditorWidth(), 500);
  EXPECT_EQ(delegate.GetEditorHeight(), 300);
}

// Which scale the editor takes: the host's once it gave one, until it gives another, on any
// monitor; the monitor's for a host that gave none. The same for an open editor's window
// and for the size in pixels a closed one will open at (1000 x 600 units at scale 1).
TEST(EditorDelegate, AScaleTheHostGaveStandsOverTheMonitors)
{
  // Each case gives the scale the host set, the monitor's scale, and the scale the editor is
  // expected to take; a NaN monitor scale falls back to 1.0.
  const struct
  {
    float hostScale; // 0: none given
    float monitorScale;
    float takes;
  } cases[] = {
    {0.0f, 1.5f, 1.5f},
    {2.0f, 1.5f, 2.0f}, // a host's 2.0 on a 150 % monitor
    {1.0f, 2.0f, 1.0f}, // a host's 1.0 on a 200 % monitor
    {0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.hostScale) + " on " + std::to_string(c.monitorScale));
    RecordingDelegate delegate(0);
    delegate.SetSizeConstraints(393, 3540, 266, 2400);
    if (c.hostScale > 0.0f)
      delegate.SetScreenScale(c.hostScale);
    delegate.SetClosedEditorSize(1000, 600, 1.0f);
    // true marks a closed editor, so no graphics is passed.
    delegate.OnMonitorChange(nullptr, c.monitorScale, true);
    EXPECT_EQ(delegate.EditorWindowScale(), c.takes);
    // For example, 1000 units at scale 1.5 is 1500 pixels.
    EXPECT_EQ(delegate.GetEditorWidth(), static_cast<int>(1000 * c.takes));

    FakeEditorGraphics* graphics = delegate.Open();
    EXPECT_EQ(graphics->screenScale, c.takes) << "opened at the scale that stands";
    // Reset to 1.0 so any change made by the monitor below shows.
    graphics->screenScale = 1.0f;
    delegate.OnMonitorChange(graphics, c.monitorScale, false);
    EXPECT_EQ(graphics->screenScale, c.hostScale > 0.0f ? 1.0f : c.takes) << "a monitor moves only the monitor's";
    delegate.CloseWindow();
  }
}

TEST(EditorDelegate, KeysGoToTheGraphicsAtTheMousePosition)
{
  RecordingDelegate delegate(0);
  FakeEditorGraphics* graphics = delegate.Open();
  graphics->mouseX = 12;
  graphics->mouseY = 34;
  pfw::gui::IKeyEvent key{32};
  // The key goes to the graphics at its current mouse position; the fake handles key-down but not
  // key-up.
  EXPECT_TRUE(delegate.OnKeyDown(key));
  EXPECT_EQ(graphics->keyAt, (std::pair<float, float>{12, 34}));
  EXPECT_FALSE(delegate.OnKeyUp(key));
  delegate.SetScreenScale(1.5f);
  EXPECT_EQ(graphics->screenScale, 1.5f);
  delegate.CloseWindow();
}

TEST(EditorDelegate, ParentResizeDividesByThePlatformScale)
{
  RecordingDelegate delegate(0);
  FakeEditorGraphics* graphics = delegate.Open();
  // 1000 / 1.5 = 666.7 and 601 / 1.5 = 400.7, truncated to 666 x 400; the scale stays 1 and the
  // resize is not a platform resize.
  graphics->platformScale = 1.5f;
  delegate.OnParentWindowResize(1000, 601);
  ASSERT_EQ(graphics->resizes.size(), 1u);
  EXPECT_EQ(graphics->resizes[0].width, 666);
  EXPECT_EQ(graphics->resizes[0].height, 400);
  EXPECT_EQ(graphics->resizes[0].scale, 1.0f);
  EXPECT_FALSE(graphics->resizes[0].platform);
  // A platform scale of zero or NaN makes both later calls skip the resize.
  graphics->platformScale = 0.0f;
  delegate.OnParentWindowResize(1000, 600);
  graphics->platformScale = std::numeric_limits<float>::quiet_NaN();
  delegate.OnParentWindowResize(1000, 600);
  EXPECT_EQ(graphics->resizes.size(), 1u) << "a broken platform scale resizes nothing";
  delegate.CloseWindow();
}

TEST(EditorDelegate, EditorSizeRecordRoundTrips)
{
  RecordingDelegate writer(0);
  writer.SetSizeConstraints(393, 3540, 266, 2400);
  FakeEditorGraphics* graphics = writer.Open();
  graphics->Resize(1000, 700, 1.5f, false);
  IDataChunk chunk;
  ASSERT_TRUE(writer.SerializeEditorSize(chunk));
  // Width, height and scale take 4 bytes each.
  EXPECT_EQ(chunk.Size(), 12);
  writer.CloseWindow();

  RecordingDelegate reader(0);
  reader.SetSizeConstraints(393, 3540, 266, 2400);
  // The return value is the position just past the record.
  EXPECT_EQ(reader.UnserializeEditorSize(chunk, 0), 12);
  graphics = reader.Open();
  ASSERT_EQ(graphics->resizes.size(), 1u);
  EXPECT_EQ(graphics->resizes[0].width, 1000);
  EXPECT_EQ(graphics->resizes[0].height, 700);
  EXPECT_EQ(graphics->resizes[0].scale, 1.5f);

  EXPECT_EQ(reader.UnserializeEditorSize(chunk, 0), 12) << "an open editor is resized at once";
  EXPECT_EQ(graphics->resizes.size(), 2u);
  reader.CloseWindow();

  IDataChunk closedChunk;
  ASSERT_TRUE(reader.SerializeEditorSize(closedChunk)) << "a closed editor writes its remembered size";
  int32_t width = 0;
  // The width is the record's first value.
  closedChunk.Get(width, 0);
  EXPECT_EQ(width, 1000);
}

TEST(EditorDelegate, ShortOrBrokenSizeRecordsAreIgnoredAtOpen)
{
  IDataChunk chunk;
  chunk.Put(int32_t{900});
  chunk.Put(int32_t{600});
  RecordingDelegate delegate(0);
  // A negative start, or a record too short for its scale, returns -1.
  EXPECT_EQ(delegate.UnserializeEditorSize(chunk, -4), -1);
  EXPECT_EQ(delegate.UnserializeEditorSize(chunk, 0), -1);
  IDataChunk remembered;
  ASSERT_TRUE(delegate.SerializeEditorSize(remembered));
  int32_t width = 0, height = 0;
  float scale = -1.0f;
  // Get returns the next position, so these nested calls read width, height and scale in turn and
  // end at 12.
  EXPECT_EQ(remembered.Get(scale, remembered.Get(height, remembered.Get(width, 0))), 12);
  EXPECT_EQ(width, 900) << "what was read before the record ran short is remembered";
  EXPECT_EQ(height, 600);
  EXPECT_EQ(scale, 0.0f);
  FakeEditorGraphics* graphics = delegate.Open();
  EXPECT_TRUE(graphics->resizes.empty()) << "scale 0 is ignored";

  IDataChunk broken;
  broken.Put(int32_t{-900});
  broken.Put(int32_t{600});
  broken.Put(std::numeric_limits<float>::infinity());
  // The whole record is consumed, but a negative width or an infinite scale leaves the open editor
  // unresized.
  EXPECT_EQ(delegate.UnserializeEditorSize(broken, 0), 12);
  IDataChunk huge;
  huge.Put(int32_t{900000});
  huge.Put(int32_t{600});
  huge.Put(1.0f);
  // Set before the huge record is read, so its 900000 width is clamped to 3540.
  delegate.SetSizeConstraints(393, 3540, 266, 2400);
  delegate.UnserializeEditorSize(huge, 0);
  ASSERT_EQ(graphics->resizes.size(), 1u) << "only the finite record resizes";
  EXPECT_EQ(graphics->resizes[0].width, 3540) << "and within the limits";
  delegate.CloseWindow();
}
