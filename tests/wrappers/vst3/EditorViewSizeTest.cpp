// The editor view in the windows of hosts that answer its resize handshake in the ways real
// hosts do, through the real module, over many openings in one process: the user sizes the
// host's window and drags its edge, the host changes the content scale, the user drags the
// editor's own corner. Once each step's messages are handled, a host that follows the
// handshake has a window of the editor's size, which the view reports, within its screen;
// any other holds the editor fitted inside its window; and a size the editor takes is
// answered unchanged. The view asks for at most two sizes a step, each once, only while it
// is shown, and never from inside one of the host's calls but the content scale's own.

#include "TarnwickModule.h"
#include "framework/platform/windows/IGuiWin.h"
#include "harness/HostEditor.h"
#include "tests/support/MachineOverride.h"
#include "tests/support/TestScreen.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace vst3host;
using namespace tarnwicktest;

namespace {

struct Extent
{
  int width = 0, height = 0;
  bool operator==(const Extent& other) const { return width == other.width && height == other.height; }
  bool operator!=(const Extent& other) const { return !(*this == other); }
  bool holds(const Extent& other) const { return other.width <= width && other.height <= height; }
};

std::string Text(const Extent& extent)
{
  return std::to_string(extent.width) + "x" + std::to_string(extent.height);
}

Extent Of(const ViewRect& rect)
{
  return Extent{rect.right - rect.left, rect.bottom - rect.top};
}

Extent ClientOf(HWND window)
{
  RECT client{};
  GetClientRect(window, &client);
  return Extent{client.right, client.bottom};
}

// How a host answers the view's resizeView and resizes for its user.
enum class Answer
{
  // The SDK's sample editor host: it refuses while a resize of its own runs, does nothing
  // when the view already reports the size, and otherwise resizes its window, whose resize
  // handler gives onSize of a client size the view does not report, then gives the size
  // asked for if the view still reports another. It asks checkSizeConstraint while its user
  // drags, but keeps its own size when the answer is kResultTrue. A request from inside its
  // setContentScaleFactor (Windows asking for the window's size at a new monitor scale)
  // only records the size, which its window takes once the call has returned.
  kSampleHost,
  // Resizes its window and gives onSize of the window's size inside resizeView.
  kInsideRequest,
  // Accepts, then resizes and gives onSize on its next message, a number of pixels off.
  kLater,
  // Refuses and keeps its window.
  kRefuses,
  // Like kInsideRequest, and gives its user's drags the size checkSizeConstraint answers.
  kConstrainsDrags,
  // The plug-in window of a widely used plug-in framework: like kConstrainsDrags, and
  // after setting a content scale it sizes its window by getSize, then gives onSize of
  // checkSizeConstraint's answer for that window.
  kFrameworkHost,
  // Accepts and resizes its window, and never gives onSize.
  kNeverAnswers,
};

// A screen of the size and DPI that tools/wine-on-screen gives a run (0: the shared test
// screen of 1920 x 1080 at 96 DPI).
struct Screen
{
  int width = 0, height = 0, dpi = 0;
};

// What a host does right after attached, before the editor's first frame.
enum class AfterAttached
{
  kNothing,
  // Sizes its window to the size it kept from the view's last opening, asked through
  // checkSizeConstraint, and gives onSize.
  kRestoresItsSize,
  // Has attached the view to a panel below its toolbar that it had not laid out (0 x 0,
  // in a window of 1400 x 940, which it sizes around the panel even beyond the screen),
  // lays it out at getSize and gives onSize.
  kLaysOutThePanel,
  // The same, giving no onSize: the panel has the size the view reported.
  kLaysOutThePanelWithoutOnSize,
  // Like kLaysOutThePanel in a window that Windows holds to the screen, so that on a small
  // screen the panel it tells the view of is smaller than the size the view reported.
  kLaysOutThePanelHeldToTheScreen,
};

struct HostCase
{
  const char* name;
  Answer answer;
  int pixelsOff;
  float contentScaleOnOpening; // 0: none
  Extent clamp{};               // the largest window the host's screen allows (0: none)
  // The editor's size once opened at that scale on the row's screen: its own where the
  // screen and the host's window hold it, else the largest they hold, and never less than
  // its smallest.
  const char* opensAt = nullptr;
  HostFrame frame = HostFrame::kNone;
  Screen screen{};
  // Whether the host gives content scales at all; one that does not leaves the editor at
  // its monitor's scale.
  bool givesContentScales = true;
  AfterAttached afterAttached = AfterAttached::kNothing;
  Extent kept{}; // the size a host that restores one kept
  // The editor's sizes as its user drags the right edge of the host's window wider in six
  // steps of 40 pixels from its opening size (null: not compared).
  const char* dragSteps = nullptr;
};

constexpr const char* kScaleCall = "setContentScaleFactor";

class TestHost : public IPlugFrame
{
public:
  TestHost(Session& session, const HostCase& host)
    : mSession(session)
    , mHost(host)
  {
    mWindow.onResized = [this](int width, int height) {
      if (mHost.answer == Answer::kSampleHost && mView && Extent{width, height} != reported())
        giveSize(Extent{width, height});
    };
  }
  ~TestHost()
  {
    if (mView)
      close();
  }
  tresult HOST_CALL queryInterface(const char*, void** obj) override
  {
    *obj = nullptr;
    return kNoInterface;
  }
  uint32_t HOST_CALL addRef() override { return 2; }
  uint32_t HOST_CALL release() override { return 1; }

  tresult HOST_CALL resizeView(IPlugView*, ViewRect* size) override
  {
    const Extent wanted = Of(*size);
    requests.push_back(wanted);
    if (!mView)
    {
      faults.push_back("asked for " + Text(wanted) + " while not shown");
      return kFalse;
    }
    // Steinberg's own framework asks from inside the content scale; nothing else may.
    if (!mCalls.empty() && !(mCalls.size() == 1 && mCalls[0] == kScaleCall))
      faults.push_back("asked for " + Text(wanted) + " from inside " + mCalls.back());
    if (mRecordingScaledSize)
    {
      mScaledSize = wanted;
      return kOk;
    }
    const Answer answer = mHost.answer;
    const bool sampleResizes = answer == Answer::kSampleHost && !mResizing && reported() != wanted;
    const bool resizes = sampleResizes || answer == Answer::kInsideRequest || answer == Answer::kConstrainsDrags ||
                         answer == Answer::kFrameworkHost || answer == Answer::kNeverAnswers;
    if (resizes)
      resizeWindow(wanted);
    if (sampleResizes && reported() != wanted)
      giveSize(wanted);
    else if (resizes && answer != Answer::kSampleHost && answer != Answer::kNeverAnswers)
      giveSize(window());
    if (answer == Answer::kLater)
      mLater = Extent{wanted.width + mHost.pixelsOff, wanted.height + mHost.pixelsOff};
    return answer == Answer::kRefuses || (answer == Answer::kSampleHost && mResizing) ? kFalse : kOk;
  }

  // A view of the session's instance in a window of the size it reports, shown, with the
  // content scale the host then sets, if any.
  void open(float contentScale)
  {
    IPlugView* view = mSession.instance.controller->createView("editor");
    ASSERT_NE(view, nullptr);
    const bool panel = mHost.afterAttached == AfterAttached::kLaysOutThePanel ||
                       mHost.afterAttached == AfterAttached::kLaysOutThePanelWithoutOnSize ||
                       mHost.afterAttached == AfterAttached::kLaysOutThePanelHeldToTheScreen;
    const bool tellsItsSize = mHost.afterAttached != AfterAttached::kLaysOutThePanelWithoutOnSize;
    ViewRect size{};
    if (panel)
    {
      if (mHost.afterAttached != AfterAttached::kLaysOutThePanelHeldToTheScreen)
        mWindow.allowBeyondScreen();
      mWindow.leavePanelEmpty(1400, 940);
    }
    else
    {
      view->getSize(&size);
      resizeWindow(Of(size));
    }
    view->setFrame(this);
    ASSERT_EQ(hostCall("attached", [&] { return view->attached(mWindow.handle(), "HWND"); }), kOk);
    mView = view;
    if (panel)
      resizeWindow(reported());
    if (panel && tellsItsSize)
      giveSize(window());
    // A host that gives onSize of its window tells it once more now, as many do.
    if (mHost.answer == Answer::kInsideRequest && tellsItsSize)
      giveSize(window());
    // A host's window has at least a captioned frame around the view, which the size
    // reported allows for, so its window holds the editor from the first frame on. One
    // without may leave more room, which the editor then takes; one with bars of its own
    // leaves less, which the editor fits at once.
    if (mHost.frame == HostFrame::kCaption)
    {
      EXPECT_EQ(Text(editor()), Text(Of(size))) << "the editor opens at the size reported";
      EXPECT_EQ(Text(window()), Text(editor())) << "the host's window at the first frame";
    }
    if (mHost.frame == HostFrame::kCaptionAndToolbar && !panel)
    {
      EXPECT_TRUE(window().holds(editor())) << Text(editor()) << " in " << Text(window());
    }
    if (mHost.afterAttached == AfterAttached::kRestoresItsSize)
    {
      resizeWindow(constrained(mHost.kept));
      giveSize(window());
    }
    if (contentScale > 0.f)
      scale(contentScale);
  }
  void close()
  {
    IPlugView* view = mView;
    mView = nullptr;
    view->removed();
    view->setFrame(nullptr);
    view->release();
  }

  void userResize(const Extent& size)
  {
    ViewRect asked{0, 0, size.width, size.height};
    if (mHost.answer == Answer::kSampleHost || constrainsDrags())
      hostCall("checkSizeConstraint", [&] { return mView->checkSizeConstraint(&asked); });
    resizeWindow(constrainsDrags() ? Of(asked) : size);
    if (mHost.answer != Answer::kSampleHost)
      giveSize(window());
  }
  // The user drags the right edge of the host's window `steps` times by dx: the window
  // takes each size checkSizeConstraint answers, and the view is given onSize only when the
  // drag ends. The widths the window took.
  std::vector<int> dragRightEdge(int steps, int dx)
  {
    std::vector<int> widths;
    for (int step = 0; step < steps; ++step)
    {
      resizeWindow(constrained(Extent{window().width + dx, window().height}));
      widths.push_back(window().width);
    }
    giveSize(window());
    return widths;
  }
  void scale(float factor)
  {
    auto* scaling = ask<IPlugViewContentScaleSupport>(mView, iids::PlugViewContentScaleSupport);
    ASSERT_NE(scaling, nullptr);
    mRecordingScaledSize = mHost.answer == Answer::kSampleHost;
    EXPECT_EQ(hostCall(kScaleCall, [&] { return scaling->setContentScaleFactor(factor); }), kOk);
    mRecordingScaledSize = false;
    releaseAndClear(scaling);
    if (mScaledSize)
      resizeWindow(*std::exchange(mScaledSize, std::nullopt));
    if (mHost.answer == Answer::kFrameworkHost)
    {
      resizeWindow(reported());
      ViewRect constrained{0, 0, window().width, window().height};
      hostCall("checkSizeConstraint", [&] { return mView->checkSizeConstraint(&constrained); });
      resizeWindow(Of(constrained));
      giveSize(Of(constrained));
    }
  }
  // The user's mouse on the editor's corner resizer, moved by (dx, dy) from where it was;
  // a press starts in the corner.
  void corner(UINT message, int dx = 0, int dy = 0)
  {
    if (message == WM_LBUTTONDOWN)
      mCorner = POINT{editor().width - 4, editor().height - 4};
    mCorner = POINT{mCorner.x + dx, mCorner.y + dy};
    SendMessageW(mWindow.editor(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                 MAKELPARAM(mCorner.x, mCorner.y));
  }
  // Handles messages, and gives a later answer, until the plug-in's idle timer has ticked
  // three times since the last request and the editor's display as often as asked; false
  // when that took too long.
  bool settle(int frames = 0)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    size_t requestsSeen = requests.size();
    for (int quietTicks = 0; (quietTicks < 3 || frames > 0) && std::chrono::steady_clock::now() < end;)
    {
      MSG message;
      for (int i = 0; i < 16 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
      {
        // The plug-in's idle timer is the thread's timer without a window.
        quietTicks += message.message == WM_TIMER && !message.hwnd;
        frames -= message.hwnd == mWindow.editor() &&
                  (message.message == pfw::gui::IGuiWin::kDisplayTickMessage ||
                   (message.message == WM_TIMER && message.wParam == pfw::gui::IGuiWin::kFrameTimerId));
        DispatchMessageW(&message);
      }
      if (mLater)
      {
        resizeWindow(*mLater);
        giveSize(window());
        mLater.reset();
      }
      if (requests.size() != requestsSeen)
      {
        requestsSeen = requests.size();
        quietTicks = 0;
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return std::chrono::steady_clock::now() < end;
  }

  Extent window() const { return ClientOf(mWindow.handle()); }
  // The user minimizes the host's window and later shows it again, without activating it.
  void minimizeAndRestore()
  {
    ShowWindow(mWindow.topLevel(), SW_SHOWMINNOACTIVE);
    settle();
    ShowWindow(mWindow.topLevel(), SW_SHOWNOACTIVATE);
  }
  // The host's whole window, and the work area of its monitor.
  std::pair<RECT, RECT> wholeWindowAndWorkArea() const
  {
    MONITORINFO monitor{sizeof(monitor), {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(mWindow.topLevel(), MONITOR_DEFAULTTONEAREST), &monitor);
    RECT whole{};
    GetWindowRect(mWindow.topLevel(), &whole);
    return {whole, monitor.rcWork};
  }
  Extent editor() const { return ClientOf(mWindow.editor()); }
  Extent reported() const
  {
    ViewRect size{};
    mView->getSize(&size);
    return Of(size);
  }
  Extent constrained(const Extent& asked)
  {
    ViewRect size{0, 0, asked.width, asked.height};
    hostCall("checkSizeConstraint", [&] { return mView->checkSizeConstraint(&size); });
    return Of(size);
  }
  // The editor's smallest size at the current content scale.
  Extent smallest() { return constrained(Extent{1, 1}); }
  // The size a view not yet shown reports once the host gave it a content scale, if any.
  Extent reportedBeforeShown(float contentScale)
  {
    IPlugView* view = mSession.instance.controller->createView("editor");
    auto* scaling = ask<IPlugViewContentScaleSupport>(view, iids::PlugViewContentScaleSupport);
    EXPECT_NE(scaling, nullptr);
    if (scaling && contentScale > 0.f)
      scaling->setContentScaleFactor(contentScale);
    releaseAndClear(scaling);
    ViewRect size{};
    view->getSize(&size);
    view->release();
    return Of(size);
  }

  // Whether the host gives its user's drags the size checkSizeConstraint answers.
  bool constrainsDrags() const
  {
    return mHost.answer == Answer::kConstrainsDrags || mHost.answer == Answer::kFrameworkHost;
  }

  std::vector<Extent> requests;
  std::vector<std::string> faults;

private:
  template <class Call>
  tresult hostCall(const char* name, Call call)
  {
    mCalls.push_back(name);
    const tresult result = call();
    mCalls.pop_back();
    return result;
  }
  void giveSize(const Extent& size)
  {
    ViewRect rect{0, 0, size.width, size.height};
    hostCall("onSize", [&] { return mView->onSize(&rect); });
  }
  // The host's own resize of its window, during which the sample host refuses requests;
  // its screen limits the window as Windows limits a top-level window.
  void resizeWindow(const Extent& size)
  {
    const Extent& clamp = mHost.clamp;
    mResizing = true;
    mWindow.resize(clamp.width > 0 ? std::min(size.width, clamp.width) : size.width,
                   clamp.height > 0 ? std::min(size.height, clamp.height) : size.height);
    mResizing = false;
  }

  Session& mSession;
  const HostCase mHost;
  HostWindow mWindow{1, 1, false, mHost.frame};
  IPlugView* mView = nullptr; // while shown
  std::vector<const char*> mCalls;
  bool mResizing = false;
  bool mRecordingScaledSize = false;
  std::optional<Extent> mScaledSize;
  std::optional<Extent> mLater;
  POINT mCorner{};
};

class EditorViewInHost : public testing::TestWithParam<HostCase>
{
};

// After a step: a host that follows the handshake has a window of the editor's size, which
// the view reports, its whole window within the work area, unless even the editor's
// smallest size is larger than its screen allows; any other holds the editor inside its
// window, or at its smallest.
void ExpectSettled(TestHost& host, const HostCase& c, const std::string& step, size_t requestsBefore)
{
  SCOPED_TRACE(step);
  host.settle();
  const Extent editor = host.editor(), window = host.window(), smallest = host.smallest();
  const bool fillsItsWindow = c.answer != Answer::kRefuses && !(c.answer == Answer::kLater && c.pixelsOff != 0);
  // Windows limits a captioned window to its screen, whose work area leaves the view the
  // room its host's window does not take; a borderless one only its host may limit.
  const auto [whole, work] = host.wholeWindowAndWorkArea();
  const Extent room{(work.right - work.left) - (whole.right - whole.left - window.width),
                    (work.bottom - work.top) - (whole.bottom - whole.top - window.height)};
  const Extent limit = c.frame != HostFrame::kNone ? room : c.clamp;
  if (limit.width > 0 && !limit.holds(smallest))
    EXPECT_EQ(Text(editor), Text(smallest)) << "in " << Text(window);
  else if (fillsItsWindow)
  {
    EXPECT_EQ(Text(window), Text(editor)) << "the host's window";
    EXPECT_EQ(Text(host.reported()), Text(editor)) << "the view's size";
    RECT inside{};
    EXPECT_TRUE(!room.holds(smallest) || (IntersectRect(&inside, &whole, &work) && EqualRect(&inside, &whole)))
      << "the host's whole window, around " << Text(window);
  }
  else
    EXPECT_TRUE(window.holds(editor) || editor == smallest) << "editor " << Text(editor) << " in " << Text(window);
  EXPECT_EQ(Text(host.constrained(editor)), Text(editor)) << "a size the editor takes stands, in " << Text(window);
  std::string asked;
  for (size_t i = requestsBefore; i < host.requests.size(); ++i)
    asked += Text(host.requests[i]) + " ";
  for (size_t i = requestsBefore; i < host.requests.size(); ++i)
    EXPECT_EQ(asked.find(Text(host.requests[i]) + " "), asked.rfind(Text(host.requests[i]) + " ")) << asked;
  EXPECT_LE(host.requests.size() - requestsBefore, 2u) << asked;
  for (const std::string& fault : host.faults)
    ADD_FAILURE() << fault;
  host.faults.clear();
}

TEST_P(EditorViewInHost, EndsEachStepWithTheEditorInTheHostsWindow)
{
  const HostCase& c = GetParam();
  const bool screenOfItsOwn = c.screen.width > 0;
  ASSERT_TRUE(!screenOfItsOwn || ScreenIs(c.screen.width, c.screen.height, c.screen.dpi))
    << "run through tools/wine-on-screen";
  Session session;
  ASSERT_TRUE(session.ok());
  TestHost host(session, c);
  for (int opening = 1; opening <= (screenOfItsOwn ? 3 : 20) && !HasFailure(); ++opening)
  {
    SCOPED_TRACE("opening " + std::to_string(opening));
    size_t before = host.requests.size();
    ASSERT_NO_FATAL_FAILURE(host.open(c.contentScaleOnOpening));
    ExpectSettled(host, c, "opened", before);
    EXPECT_TRUE(c.afterAttached != AfterAttached::kRestoresItsSize || host.requests.size() == before)
      << "the size the host restored stands";
    if (opening == 1 && c.opensAt)
    {
      // The frames that follow keep the host's scale, whatever the monitor's.
      EXPECT_TRUE(host.settle(10));
      EXPECT_EQ(Text(host.editor()), c.opensAt);
    }
    // Its user drags the right edge wider, as hosts resize: the size a host takes from
    // checkSizeConstraint stands, up to the largest its screen holds.
    std::string dragged;
    for (int step = 1; step <= 6 && opening == 1; ++step)
    {
      before = host.requests.size();
      host.userResize(Extent{host.window().width + 40, host.window().height});
      ExpectSettled(host, c, "right edge dragged, step " + std::to_string(step), before);
      EXPECT_TRUE(!host.constrainsDrags() || host.requests.size() == before) << "the answer stands, step " << step;
      dragged += (dragged.empty() ? "" : " ") + Text(host.editor());
    }
    if (opening == 1 && c.dragSteps)
    {
      EXPECT_EQ(dragged, c.dragSteps);
    }
    for (const Extent size : {Extent{1300, 700}, Extent{1500, 1000}, Extent{1400, 800}, Extent{1180, 1000},
                              Extent{2000, 1400}, Extent{900, 600}})
    {
      before = host.requests.size();
      host.userResize(size);
      ExpectSettled(host, c, "user resize to " + Text(size), before);
    }
    for (const float factor : {1.5f, 2.5f, 1.0f})
    {
      if (!c.givesContentScales)
        break;
      before = host.requests.size();
      host.scale(factor);
      ExpectSettled(host, c, "content scale " + std::to_string(factor), before);
    }
    host.corner(WM_LBUTTONDOWN);
    for (int step = 1; step <= 3; ++step)
    {
      before = host.requests.size();
      host.corner(WM_MOUSEMOVE, 40, 27);
      ExpectSettled(host, c, "corner resizer, step " + std::to_string(step), before);
    }
    host.corner(WM_LBUTTONUP);
    host.close();
  }
}

INSTANTIATE_TEST_SUITE_P(
  Hosts, EditorViewInHost,
  testing::Values(HostCase{"SampleHost", Answer::kSampleHost, 0, 0.f},
                  HostCase{"SampleHostAt150Percent", Answer::kSampleHost, 0, 1.5f, {}, "1593x1080"},
                  HostCase{"SampleHostOnAFullHdScreenAt150Percent", Answer::kSampleHost, 0, 1.5f, {1920, 1080},
                           "1593x1080"},
                  HostCase{"AnswersInsideTheRequest", Answer::kInsideRequest, 0, 0.f},
                  HostCase{"AnswersLater", Answer::kLater, 0, 0.f},
                  HostCase{"AnswersLaterAPixelLarger", Answer::kLater, 1, 0.f},
                  HostCase{"AnswersLaterAPixelSmaller", Answer::kLater, -1, 0.f},
                  HostCase{"Refuses", Answer::kRefuses, 0, 0.f},
                  HostCase{"ConstrainsDrags", Answer::kConstrainsDrags, 0, 0.f},
                  HostCase{"FrameworkHostAt125Percent", Answer::kFrameworkHost, 0, 1.25f, {}, "1475x1000"},
                  HostCase{"FrameworkHostAt150Percent", Answer::kFrameworkHost, 0, 1.5f, {}, "1593x1080"},
                  HostCase{"FrameworkHostAt200Percent", Answer::kFrameworkHost, 0, 2.0f, {}, "2006x1360"},
                  HostCase{"ClampedTo1700x1100At150Percent", Answer::kInsideRequest, 0, 1.5f, {1700, 1100},
                           "1593x1080"},
                  HostCase{"ClampedTo1550x1050At150Percent", Answer::kInsideRequest, 0, 1.5f, {1550, 1050},
                           "1549x1050"},
                  HostCase{"ClampedTo1400x900At125Percent", Answer::kInsideRequest, 0, 1.25f, {1400, 900},
                           "1328x900"},
                  // Rows on screens of their own (tools/wine-on-screen), in captioned windows
                  // that Windows holds to the screen: a host that gives no content scale, on
                  // a large screen at 200 % and on a small laptop screen; the SDK's sample
                  // host there; a host with a toolbar above the view; a content scale of 2.0
                  // on a 150 % monitor, which stays the scale.
                  HostCase{"NoContentScale_OnScreen2560x1440At200Percent", Answer::kInsideRequest, 0, 0.f, {},
                           "2056x1392", HostFrame::kCaption, {2560, 1440, 192}, false},
                  HostCase{"NoContentScale_OnScreen1366x768At100Percent", Answer::kInsideRequest, 0, 0.f, {},
                           "1094x741", HostFrame::kCaption, {1366, 768, 96}, false},
                  HostCase{"SampleHost_OnScreen1366x768At100Percent", Answer::kSampleHost, 0, 0.f, {}, "1094x741",
                           HostFrame::kCaption, {1366, 768, 96}},
                  HostCase{"ToolbarAt150Percent_OnScreen1920x1200At150Percent", Answer::kFrameworkHost, 0, 1.5f, {},
                           "1656x1122", HostFrame::kCaptionAndToolbar, {1920, 1200, 144}},
                  HostCase{"FrameworkHostAt200Percent_OnScreen1920x1080At150Percent", Answer::kFrameworkHost, 0, 2.0f,
                           {}, "2006x1360", HostFrame::kNone, {1920, 1080, 144}},
                  // A host that restores the size it kept for the view right after attached,
                  // and one that attaches the view to a panel it lays out only then.
                  HostCase{"RestoresItsSize_OnScreen1920x1200At150Percent", Answer::kConstrainsDrags, 0, 0.f, {},
                           "1578x1069", HostFrame::kCaption, {1920, 1200, 144}, false,
                           AfterAttached::kRestoresItsSize, {1578, 1069},
                           "1618x1098 1657x1123 1696x1150 1716x1162 1716x1162 1716x1162"},
                  HostCase{"RestoresItsSize_OnScreen2560x1440At125Percent", Answer::kConstrainsDrags, 0, 0.f, {},
                           "1357x920", HostFrame::kCaption, {2560, 1440, 120}, false,
                           AfterAttached::kRestoresItsSize, {1357, 920}},
                  HostCase{"LaysOutThePanel_OnScreen1920x1080At100Percent", Answer::kInsideRequest, 0, 0.f, {},
                           "1180x800", HostFrame::kCaptionAndToolbar, {1920, 1080, 96}, false,
                           AfterAttached::kLaysOutThePanel},
                  HostCase{"LaysOutThePanel_OnScreen2560x1440At125Percent", Answer::kInsideRequest, 0, 0.f, {},
                           "1475x1000", HostFrame::kCaptionAndToolbar, {2560, 1440, 120}, false,
                           AfterAttached::kLaysOutThePanel},
                  // Where the room of a captioned window is larger than the room the panel
                  // leaves below its toolbar, the editor takes the panel's room once it is
                  // laid out, whether the host tells the view or only answers its request.
                  HostCase{"LaysOutThePanel_OnScreen1366x768At100Percent", Answer::kInsideRequest, 0, 0.f, {},
                           "1035x701", HostFrame::kCaptionAndToolbar, {1366, 768, 96}, false,
                           AfterAttached::kLaysOutThePanel},
                  HostCase{"LaysOutThePanel_OnScreen1920x1200At150Percent", Answer::kInsideRequest, 0, 0.f, {},
                           "1656x1122", HostFrame::kCaptionAndToolbar, {1920, 1200, 144}, false,
                           AfterAttached::kLaysOutThePanel},
                  HostCase{"LaysOutThePanelWithoutOnSize_OnScreen1366x768At100Percent", Answer::kInsideRequest, 0,
                           0.f, {}, "1035x701", HostFrame::kCaptionAndToolbar, {1366, 768, 96}, false,
                           AfterAttached::kLaysOutThePanelWithoutOnSize},
                  HostCase{"LaysOutThePanelHeldToTheScreen_OnScreen1366x768At100Percent", Answer::kInsideRequest, 0,
                           0.f, {}, "1035x701", HostFrame::kCaptionAndToolbar, {1366, 768, 96}, false,
                           AfterAttached::kLaysOutThePanelHeldToTheScreen},
                  // A captioned host that gives its user's drags the size checkSizeConstraint
                  // answers: past the room its screen leaves, the drag stops there.
                  HostCase{"ConstrainsDrags_OnScreen1366x768At100Percent", Answer::kConstrainsDrags, 0, 0.f, {},
                           "1094x741", HostFrame::kCaption, {1366, 768, 96}, false},
                  HostCase{"ConstrainsDrags_OnScreen1920x1200At150Percent", Answer::kConstrainsDrags, 0, 0.f, {},
                           "1716x1162", HostFrame::kCaption, {1920, 1200, 144}, false},
                  HostCase{"ConstrainsDrags_OnScreen1920x1080At100Percent", Answer::kConstrainsDrags, 0, 0.f, {},
                           "1180x800", HostFrame::kCaption, {1920, 1080, 96}, false, AfterAttached::kNothing, {},
                           "1220x827 1260x854 1300x882 1340x909 1380x936 1420x963"}),
  [](const testing::TestParamInfo<HostCase>& info) { return std::string(info.param.name); });

} // namespace

// A host asks while its user drags one edge of its window, from the editor's own 1180 x 800:
// the side dragged drives the editor's size and the other follows its proportions; a drag
// of both takes the largest size that fits, past the room of a captioned window on the
// screen the largest size that room holds, and below the smallest size the smallest, the
// left and top edges kept.
TEST(EditorViewSize, ASizeConstraintFollowsTheEdgeTheUserDrags)
{
  const struct
  {
    ViewRect dragged;
    const char* answer;
  } cases[] = {
    {{0, 0, 1400, 800}, "0,0,1400x949"},   // wider only
    {{0, 0, 1180, 1000}, "0,0,1475x1000"}, // taller only
    {{0, 0, 5000, 800}, "0,0,1554x1053"},  // wider than the screen holds
    {{0, 0, 1300, 700}, "0,0,1033x700"},   // both
    {{10, 20, 110, 120}, "10,20,1003x680"},
  };
  Session session;
  ASSERT_TRUE(session.ok());
  IPlugView* view = session.instance.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kOk);
  ASSERT_EQ(Text(Of(size)), "1180x800");
  for (const auto& c : cases)
  {
    ViewRect rect = c.dragged;
    EXPECT_EQ(view->checkSizeConstraint(&rect), kOk);
    EXPECT_EQ(std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + Text(Of(rect)), c.answer);
  }
  view->release();
}

// A host that applies each answer to its window while its user drags the right edge, and
// gives onSize only when the drag ends: every step widens the window, and the editor then
// fills it.
TEST(EditorViewSize, AnEdgeDragAnsweredStepByStepWidensAtEveryStep)
{
  Session session;
  ASSERT_TRUE(session.ok());
  TestHost host(session, HostCase{"ConstrainsDrags", Answer::kConstrainsDrags, 0, 0.f});
  host.open(0.f);
  int width = host.window().width;
  for (const int dragged : host.dragRightEdge(8, 50))
  {
    EXPECT_GT(dragged, width + 40) << "from " << width;
    width = dragged;
  }
  host.settle();
  EXPECT_EQ(Text(host.editor()), Text(host.window()));
  EXPECT_EQ(Text(host.reported()), Text(host.window()));
  EXPECT_TRUE(host.faults.empty()) << host.faults.front();
}

// Before a view is shown the host may give it a window, a content scale, both in either
// order, with its frame set or not: the view reports the size the editor opens at, the
// editor draws its whole page in that window, and the host is asked nothing before the
// view is shown, nor after it is removed.
TEST(EditorViewSize, AViewNotYetShownOpensAtTheSizeItReports)
{
  // Sizes within the screen: a window keeps no pixels beyond it here.
  const struct
  {
    bool windowFirst, frameFirst;
    float contentScale;
    const char* opensAt;
  } cases[] = {
    {true, false, 1.0f, "1033x700"}, // the fit in the window
    {true, true, 1.25f, "1291x875"}, // the fit in the window at scale 1, then the content scale
    {false, false, 1.25f, "1253x850"}, // the smallest size at the content scale
    {false, true, 1.25f, "1253x850"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.windowFirst ? "window first" : "scale first") + (c.frameFirst ? ", frame first" : ""));
    // The editor's own size and scale as a fresh instance has them.
    Session session;
    ASSERT_TRUE(session.ok());
    IPlugView* view = session.instance.controller->createView("editor");
    ASSERT_NE(view, nullptr);
    HostWindow window(1, 1);
    PlugFrame frame(window);
    auto* scaling = ask<IPlugViewContentScaleSupport>(view, iids::PlugViewContentScaleSupport);
    ASSERT_NE(scaling, nullptr);
    if (c.frameFirst)
      view->setFrame(&frame);
    ViewRect given{0, 0, 1100, 700};
    for (int call = 0; call < 2; ++call)
    {
      if ((call == 0) == c.windowFirst)
        EXPECT_EQ(view->onSize(&given), kOk);
      else
        EXPECT_EQ(scaling->setContentScaleFactor(c.contentScale), kOk);
    }
    ViewRect size{};
    view->getSize(&size);
    EXPECT_EQ(Text(Of(size)), c.opensAt);
    window.resize(size.right, size.bottom);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(window.handle(), "HWND"), kOk);
    EXPECT_EQ(Text(ClientOf(window.editor())), c.opensAt);
    // The page reaches the window's right and bottom edges once drawn: no black band.
    const auto lit = [&](int x, int y) {
      int rgb[3];
      readWindowPicture(window.editor()).at(x, y, rgb);
      return rgb[0] + rgb[1] + rgb[2] > 15;
    };
    const Extent opened = ClientOf(window.editor());
    EXPECT_TRUE(pumpUntil([&] { return lit(opened.width - 3, opened.height / 3) && lit(opened.width / 3, opened.height - 3); }, 60.0));
    view->removed();
    EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kOk);
    pumpUntil([] { return false; }, 0.1);
    EXPECT_TRUE(frame.requests.empty()) << Text(Of(frame.requests.front()));
    releaseAndClear(scaling);
    view->setFrame(nullptr);
    view->release();
  }
}

// A host that accepts a request, resizes its window and never gives onSize: the view still
// asks for each new size of the editor, once, the size it was last given among them.
TEST(EditorViewSize, AHostThatNeverAnswersIsAskedForEachNewSizeOnce)
{
  Session session;
  ASSERT_TRUE(session.ok());
  TestHost host(session, HostCase{"NeverAnswers", Answer::kNeverAnswers, 0, 0.f});
  host.open(0.f);
  for (const float factor : {1.5f, 1.25f, 1.0f})
  {
    const size_t before = host.requests.size();
    host.scale(factor);
    host.settle();
    ASSERT_EQ(host.requests.size(), before + 1) << factor;
    EXPECT_EQ(Text(host.requests.back()), Text(host.editor())) << factor;
  }
  EXPECT_TRUE(host.faults.empty()) << host.faults.front();
}

// A view given content scales before it is shown, opened where the screen holds its own
// size and resized by its user: the screen limits the size it reports and shows, never the
// size it keeps. The host's window is borderless, so the whole screen is its room, more
// than the captioned window that a view not yet shown counts on, and a minimized window
// tells none.
TEST(EditorViewSize, AScreenNeverChangesTheEditorsOwnSize_OnScreen1920x1080At100Percent)
{
  ASSERT_TRUE(ScreenIs(1920, 1080, 96)) << "run through tools/wine-on-screen";
  Session session;
  ASSERT_TRUE(session.ok());
  TestHost host(session, HostCase{"Borderless", Answer::kInsideRequest, 0, 0.f});
  const auto before = [&](float contentScale) { return Text(host.reportedBeforeShown(contentScale)); };
  const auto shown = [&] {
    host.settle();
    EXPECT_EQ(Text(host.window()), Text(host.editor()));
    return Text(host.editor());
  };
  EXPECT_EQ(before(1.0f), "1180x800");
  EXPECT_EQ(before(1.5f), "1554x1053"); // the largest a captioned window holds here
  EXPECT_EQ(before(1.0f), "1180x800");  // its own size again
  EXPECT_EQ(before(2.0f), "2006x1360"); // its smallest at 2
  EXPECT_EQ(before(1.0f), "1180x800");
  EXPECT_EQ(before(1.33f), "1554x1053"); // its own 1569 x 1064, limited
  host.open(0.f);
  EXPECT_EQ(shown(), "1569x1064"); // where the screen holds its own size
  host.minimizeAndRestore(); // a minimized window tells no room
  EXPECT_EQ(shown(), "1569x1064");
  host.scale(1.0f);
  EXPECT_EQ(shown(), "1180x800");
  host.userResize({1400, 949});
  EXPECT_EQ(shown(), "1400x949");
  host.close();
  EXPECT_EQ(before(1.5f), "1554x1053");
  EXPECT_EQ(before(1.0f), "1400x949"); // the size its user gave it
  EXPECT_TRUE(host.faults.empty()) << host.faults.front();
}

// The editor's own size through a host's opening on a small screen where its toolbar leaves
// less room than a captioned window: a window Windows held to the screen is not its user's,
// whether the host laid out a panel after attached or sized its window from the view's
// report before and told of it after, so the editor shows the room's size and keeps its
// own; so does a drag of one edge past the room. A size the host restores within the room
// is its user's, as is one its user gives later that the editor shows, even past the room.
TEST(EditorViewSize, TheEditorsOwnSizeIsItsUsersNotTheScreens_OnScreen1366x768At100Percent)
{
  ASSERT_TRUE(ScreenIs(1366, 768, 96)) << "run through tools/wine-on-screen";
  const struct
  {
    const char* host;
    AfterAttached afterAttached;
    Extent kept;
    std::vector<Extent> userSizes;
    const char* shows;
    const char* ownSize; // as a view not yet shown reports it
    Answer answer = Answer::kInsideRequest;
  } cases[] = {
    {"panel beyond the screen", AfterAttached::kLaysOutThePanel, {}, {}, "1035x701", "1094x741"},
    {"panel held to the screen", AfterAttached::kLaysOutThePanelHeldToTheScreen, {}, {}, "1035x701", "1094x741"},
    {"toolbar held to the screen", AfterAttached::kNothing, {}, {}, "1035x701", "1094x741"},
    {"toolbar, then its user's sizes", AfterAttached::kNothing, {}, {{900, 610}, {1500, 1000}}, "1035x701", "1053x713"},
    {"toolbar, its user's drag past the room", AfterAttached::kNothing, {}, {{1400, 701}}, "1035x701", "1094x741"},
    {"toolbar, keeps its window, then its user's size", AfterAttached::kNothing, {}, {{1020, 713}}, "1020x692",
     "1020x692", Answer::kRefuses},
    {"restores a size", AfterAttached::kRestoresItsSize, {900, 610}, {}, "1003x680", "1003x680"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.host);
    Session session;
    ASSERT_TRUE(session.ok());
    TestHost host(session, HostCase{c.host, c.answer, 0, 0.f, {}, nullptr, HostFrame::kCaptionAndToolbar,
                                    {1366, 768, 96}, false, c.afterAttached, c.kept});
    EXPECT_EQ(Text(host.reportedBeforeShown(0.f)), "1094x741");
    host.open(0.f);
    host.settle();
    for (const Extent& size : c.userSizes)
    {
      host.userResize(size);
      host.settle();
    }
    EXPECT_EQ(Text(host.editor()), c.shows);
    host.close();
    EXPECT_EQ(Text(host.reportedBeforeShown(0.f)), c.ownSize);
    EXPECT_TRUE(host.faults.empty()) << host.faults.front();
  }
}

namespace {

// The monitor the host's window is on, as the machine's calls in this program tell the
// plug-in: the real one, or another with its own work area and DPI.
struct Monitor
{
  HMONITOR handle = nullptr; // null: the real one
  RECT area{};
  UINT dpi = 0; // 0: the real one's
};
Monitor gMonitor;

std::wstring ThisProgram()
{
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

} // namespace

// The user drags the host's window onto another monitor, and the host gives onSize of the
// size the user gives it in the same drag before the editor's next frame: on a monitor of
// the same scale the user's size stands, even where it is the editor's fit to that
// monitor's room; on one of another scale the editor keeps its own size there, at its
// monitor's scale or the host's, and asks for it. One screen cannot show two monitors, so
// the plug-in runs in this program, whose machine calls tell it of them.
TEST(EditorViewSize, AUsersSizeOnAnotherMonitorStandsWhereItsScaleIsTheSame_OnScreen2560x1440At125Percent)
{
  ASSERT_TRUE(ScreenIs(2560, 1440, 120)) << "run through tools/wine-on-screen";
  const MachineOverride machine;
  gMonitor = Monitor{};
  using pfw::gui::RealMachine;
  pfw::gui::Machine().monitorFromWindow = [](HWND window, DWORD flags) {
    return gMonitor.handle ? gMonitor.handle : RealMachine().monitorFromWindow(window, flags);
  };
  pfw::gui::Machine().getMonitorInfo = [](HMONITOR monitor, MONITORINFO* info) {
    if (monitor != gMonitor.handle)
      return RealMachine().getMonitorInfo(monitor, info);
    info->rcMonitor = info->rcWork = gMonitor.area;
    return TRUE;
  };
  pfw::gui::Machine().getDpiForWindow = [](HWND window) {
    return gMonitor.dpi ? gMonitor.dpi : RealMachine().getDpiForWindow(window);
  };
  Session session(ThisProgram().c_str());
  ASSERT_TRUE(session.ok());
  TestHost host(session, HostCase{"ConstrainsDrags", Answer::kConstrainsDrags, 0, 0.f, {}, nullptr,
                                  HostFrame::kCaption, {2560, 1440, 120}, false});
  host.open(0.f);
  host.settle();
  ASSERT_EQ(Text(host.editor()), "1475x1000");
  const struct
  {
    const char* move;
    Monitor to;
    float contentScale; // the host's, given before the move (0: none)
    Extent resize;      // the user's (0: none)
    const char* takes;
    size_t requests;
  } moves[] = {
    {"to a smaller monitor of the same scale, resized to the fit there",
     {reinterpret_cast<HMONITOR>(0x5A3E), {0, 0, 1400, 900}}, 0.f, {1282, 868}, "1282x868", 0},
    {"back", {}, 0.f, {}, "1282x868", 0},
    {"to a monitor of another scale", {reinterpret_cast<HMONITOR>(0x5A15), {0, 0, 2560, 1440}, 144}, 0.f,
     {1300, 881}, "1539x1042", 1},
    {"back, under a scale the host gave", {}, 1.5f, {1400, 949}, "1539x1042", 1},
  };
  for (const auto& move : moves)
  {
    SCOPED_TRACE(move.move);
    if (move.contentScale > 0.f)
      host.scale(move.contentScale);
    gMonitor = move.to;
    const size_t before = host.requests.size();
    if (move.resize.width > 0)
      host.userResize(move.resize);
    host.settle();
    EXPECT_EQ(Text(host.editor()), move.takes);
    EXPECT_EQ(Text(host.window()), Text(host.editor()));
    EXPECT_EQ(Text(host.reported()), Text(host.editor()));
    EXPECT_EQ(host.requests.size() - before, move.requests);
  }
  host.close();
  EXPECT_TRUE(host.faults.empty()) << host.faults.front();
}
