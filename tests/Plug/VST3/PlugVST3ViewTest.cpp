// Tests of the VST3 editor view: creation, platform type, attach and remove with the frame's run loop, size and
// scale answers, and the key translation tables.
#include "Plug/VST3/PlugVST3.h"
#include "Plug/VST3/PlugVST3View.h"
#include "Plug/VST3/PlugVST3_RunLoop.h"
#include "support/EditorTestConfig.h"
#include "support/FakeRunLoop.h"
#include "support/TestPlugFrame.h"

#include "pluginterfaces/base/smartpointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace plug;
using namespace plug::test;
using namespace Steinberg;

namespace {

// This is the only platform type accepted. The check is case-sensitive, as the refused lower-case
// spelling shows.
constexpr char kX11[] = "X11EmbedWindowID";
// The pretend OpenWindow only records this pointer; any non-null value serves.
void* const kParent = reinterpret_cast<void*>(static_cast<uintptr_t>(0x2a00007));

/** Records the editor calls that the view makes; opens a pretend window unless told not to. */
class ViewPlug : public PlugVST3
{
public:
  // hasEditor false makes the view refuse X11 and every attach. hostResize true makes canResize
  // answer kResultTrue.
  explicit ViewPlug(bool hasEditor = true, bool hostResize = false)
  : PlugVST3(InstanceInfo(), EditorTestConfig("View Test", hasEditor, hostResize))
  {
    GetParam(0)->InitDouble("Gain", 0.0, 0.0, 1.0, 0.01);
  }

  // Takes a snapshot of the state at open time: how many scales arrived before it, and the
  // broker's run-loop count. It returns mWindow's address as a non-null handle, or null when
  // mOpenFails is set.
  void* OpenWindow(void* parent) override
  {
    ++mOpens;
    mScalesAtOpen = mScales.size();
    mParent = parent;
    mBrokerRunLoopsAtOpen = RunLoopBroker::Get().GetRunLoopCount();
    return mOpenFails ? nullptr : &mWindow;
  }
  // Only counts calls; AnEditorThatDoesNotOpenIsRefusedAndUndone expects it even after a failed
  // open.
  void CloseWindow() override { ++mCloses; }
  void SetScreenScale(float scale) override { mScales.push_back(scale); }
  // Receives the onSize rectangle's width and height, for example 205 − 5 = 200 and 406 − 6 = 400.
  void OnParentWindowResize(int width, int height) override
  {
    mParentWidth = width;
    mParentHeight = height;
  }
  // The return value becomes the view's answer: true gives kResultOk, false gives kResultFalse,
  // which hands the key back to the host.
  bool OnKeyDown(const IKeyPress& key) override
  {
    mKeys.push_back(key);
    return mHandleKeys;
  }
  bool OnKeyUp(const IKeyPress& key) override
  {
    mKeys.push_back(key);
    return mHandleKeys;
  }

  int mOpens = 0;
  size_t mScalesAtOpen = 0;
  int mCloses = 0;
  // −1 means OpenWindow was never called.
  int mBrokerRunLoopsAtOpen = -1;
  bool mOpenFails = false;
  bool mHandleKeys = true;
  void* mParent = nullptr;
  // Used only for its address, as the window handle.
  int mWindow = 0;
  int mParentWidth = 0;
  int mParentHeight = 0;
  std::vector<float> mScales;
  std::vector<IKeyPress> mKeys;
};

class ViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mView = owned(mPlug->createView("editor"));
    ASSERT_TRUE(mView);
    // The frame supplies the run loop that attached hands to RunLoopBroker.
    mView->setFrame(&mFrame);
  }
  void TearDown() override
  {
    mView = nullptr;
    mPlug = nullptr;
    // The view and plug-in are released first, so only the fake's own reference should remain.
    EXPECT_EQ(mRunLoop.GetRefCount(), 1u) << "a run-loop reference was kept";
  }

  // Declared before mFrame, which takes its address; it is built first and destroyed last.
  FakeRunLoop mRunLoop;
  TestPlugFrame mFrame{&mRunLoop};
  IPtr<ViewPlug> mPlug = owned(new ViewPlug());
  IPtr<IPlugView> mView;
};

TEST_F(ViewTest, CreatedOnlyForTheEditorAndRememberedWhileItLives)
{
  EXPECT_EQ(mPlug->GetEditorView(), mView.get());
  // Only the exact id "editor" makes a view. Other spellings and null give no view and leave the
  // remembered one alone.
  EXPECT_EQ(mPlug->createView("Editor"), nullptr);
  EXPECT_EQ(mPlug->createView("editor2"), nullptr);
  EXPECT_EQ(mPlug->createView(nullptr), nullptr);
  EXPECT_EQ(mPlug->GetEditorView(), mView.get());
  mView = nullptr;
  EXPECT_EQ(mPlug->GetEditorView(), nullptr);

  // A newer view is remembered; the older one going does not forget it.
  IPtr<IPlugView> first = owned(mPlug->createView("editor"));
  IPtr<IPlugView> second = owned(mPlug->createView("editor"));
  first = nullptr;
  EXPECT_EQ(mPlug->GetEditorView(), second.get());
}

// The refused types include the empty string and null. Neither isPlatformTypeSupported nor
// attached accepts them, and no refusal opens the editor.
TEST_F(ViewTest, AcceptsOnlyX11WindowIds)
{
  EXPECT_EQ(mView->isPlatformTypeSupported(kX11), kResultOk);
  for (const char* type : {"NSView", "HWND", "x11embedwindowid", "", static_cast<const char*>(nullptr)})
  {
    EXPECT_EQ(mView->isPlatformTypeSupported(type), kResultFalse) << (type ? type : "null");
    EXPECT_EQ(mView->attached(kParent, type), kResultFalse) << (type ? type : "null");
  }
  EXPECT_EQ(mView->attached(nullptr, kX11), kResultFalse) << "no parent window";
  EXPECT_EQ(mPlug->mOpens, 0);

  // A plug-in without an editor refuses even X11.
  IPtr<ViewPlug> noEditor = owned(new ViewPlug(false));
  IPtr<IPlugView> view = owned(noEditor->createView("editor"));
  EXPECT_EQ(view->isPlatformTypeSupported(kX11), kResultFalse);
  EXPECT_EQ(view->attached(kParent, kX11), kResultFalse);
  EXPECT_EQ(noEditor->mOpens, 0);
}

TEST_F(ViewTest, AttachHandsTheFramesRunLoopToTheBrokerUntilRemoved)
{
  const int before = RunLoopBroker::Get().GetRunLoopCount();
  ASSERT_EQ(mView->attached(kParent, kX11), kResultOk);
  EXPECT_EQ(mPlug->mOpens, 1);
  EXPECT_EQ(mPlug->mParent, kParent);
  // The frame's run loop is added to the broker before OpenWindow, so the count seen inside it is
  // one higher.
  EXPECT_EQ(mPlug->mBrokerRunLoopsAtOpen, before + 1) << "the run loop must be known before the editor opens";
  EXPECT_EQ(RunLoopBroker::Get().Current().get(), static_cast<Linux::IRunLoop*>(&mRunLoop));

  // The second attach is refused without opening a second editor.
  EXPECT_EQ(mView->attached(kParent, kX11), kResultFalse) << "a second attach without removed";
  EXPECT_EQ(mPlug->mOpens, 1);

  EXPECT_EQ(mView->removed(), kResultOk);
  EXPECT_EQ(mPlug->mCloses, 1);
  // removed closes the editor and takes the run loop back out of the broker.
  EXPECT_EQ(RunLoopBroker::Get().GetRunLoopCount(), before);

  // Each attach opens a new editor.
  ASSERT_EQ(mView->attached(kParent, kX11), kResultOk);
  EXPECT_EQ(mPlug->mOpens, 2);
  EXPECT_EQ(mView->removed(), kResultOk);
  EXPECT_EQ(RunLoopBroker::Get().GetRunLoopCount(), before);
}

TEST_F(ViewTest, AnEditorThatDoesNotOpenIsRefusedAndUndone)
{
  const int before = RunLoopBroker::Get().GetRunLoopCount();
  mPlug->mOpenFails = true;
  EXPECT_EQ(mView->attached(kParent, kX11), kResultFalse);
  // A failed open is followed by one CloseWindow and by removing the run loop, so the next attach
  // starts clean.
  EXPECT_EQ(mPlug->mCloses, 1) << "what the failed open left is closed";
  EXPECT_EQ(RunLoopBroker::Get().GetRunLoopCount(), before);
  mPlug->mOpenFails = false;
  EXPECT_EQ(mView->attached(kParent, kX11), kResultOk) << "the view is not stuck as attached";
  mView->removed();
}

TEST_F(ViewTest, TheCoresDefaultEditorOpensNothing)
{
  // The plain plug-in object's delegate makes no window: attached answers false and nothing breaks.
  class Plain : public PlugVST3
  {
  public:
    // It does not override OpenWindow, so the base delegate's window is used; attached answers
    // kResultFalse and removed still kResultOk.
    Plain() : PlugVST3(InstanceInfo(), EditorTestConfig("Plain View Test")) {}
  };
  IPtr<Plain> plain = owned(new Plain());
  IPtr<IPlugView> view = owned(plain->createView("editor"));
  view->setFrame(&mFrame);
  EXPECT_EQ(view->attached(kParent, kX11), kResultFalse);
  EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(ViewTest, ReleasedWhileAttachedClosesTheEditor)
{
  const int before = RunLoopBroker::Get().GetRunLoopCount();
  ASSERT_EQ(mView->attached(kParent, kX11), kResultOk);
  // Dropping the last reference while attached closes the editor, gives back the run loop and
  // forgets the view.
  mView = nullptr;
  EXPECT_EQ(mPlug->mCloses, 1);
  EXPECT_EQ(RunLoopBroker::Get().GetRunLoopCount(), before);
  EXPECT_EQ(mPlug->GetEditorView(), nullptr);
}

TEST_F(ViewTest, AFrameWithoutARunLoopStillOpens)
{
  // The frame has no run loop: nothing reaches the broker, but the editor still opens.
  TestPlugFrame bare(nullptr);
  mView->setFrame(&bare);
  const int before = RunLoopBroker::Get().GetRunLoopCount();
  ASSERT_EQ(mView->attached(kParent, kX11), kResultOk);
  EXPECT_EQ(RunLoopBroker::Get().GetRunLoopCount(), before);
  mView->removed();
  // The view outlives the local frame, so it is unset here.
  mView->setFrame(nullptr);
}

TEST_F(ViewTest, ContentScaleRefusesNonsenseAndWaitsForTheEditor)
{
  FUnknownPtr<IPlugViewContentScaleSupport> scale(mView);
  ASSERT_TRUE(scale);
  // Zero, negative zero, negatives, NaN and infinity are refused, and none is forwarded.
  for (float bad : {0.f, -1.f, -0.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    EXPECT_EQ(scale->setContentScaleFactor(bad), kResultFalse) << bad;
  EXPECT_TRUE(mPlug->mScales.empty());

  // A valid scale while closed is accepted and kept. It reaches SetScreenScale at the next attach,
  // before OpenWindow, so mScalesAtOpen is 1.
  EXPECT_EQ(scale->setContentScaleFactor(2.f), kResultOk);
  EXPECT_TRUE(mPlug->mScales.empty()) << "nothing to scale while closed";
  ASSERT_EQ(mView->attached(kParent, kX11), kResultOk);
  EXPECT_EQ(mPlug->mScales, std::vector<float>{2.f}) << "the kept scale reaches the new editor";
  EXPECT_EQ(mPlug->mScalesAtOpen, 1u) << "before it opens: its layout and window are made for it";
  EXPECT_EQ(scale->setContentScaleFactor(1.5f), kResultOk);
  // A bad value after a good one changes nothing.
  EXPECT_EQ(scale->setContentScaleFactor(-3.f), kResultFalse);
  EXPECT_EQ(mPlug->mScales, (std::vector<float>{2.f, 1.5f}));
  mView->removed();
}

TEST_F(ViewTest, SizeAnswers)
{
  ViewRect size;
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  // 171 × 596 is the editor size from EditorTestConfig, in its own units.
  EXPECT_EQ(size.right, 171);
  EXPECT_EQ(size.bottom, 596);
  EXPECT_EQ(mView->getSize(nullptr), kResultFalse);
  // getSize follows SetEditorSize.
  mPlug->SetEditorSize(256, 894); // as the corner handle leaves it
  ASSERT_EQ(mView->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 256);
  EXPECT_EQ(size.getHeight(), 894);

  EXPECT_EQ(mView->canResize(), kResultFalse);
  IPtr<ViewPlug> resizable = owned(new ViewPlug(true, true));
  IPtr<IPlugView> view = owned(resizable->createView("editor"));
  EXPECT_EQ(view->canResize(), kResultTrue);

  // onSize passes the rectangle's width and height, not its corners; a null rectangle still
  // answers kResultOk.
  ViewRect newSize(5, 6, 205, 406);
  EXPECT_EQ(mView->onSize(&newSize), kResultOk);
  EXPECT_EQ(mPlug->mParentWidth, 200);
  EXPECT_EQ(mPlug->mParentHeight, 400);
  EXPECT_EQ(mView->onSize(nullptr), kResultOk);
}

struct ConstraintCase
{
  ViewRect in;
  ViewRect out;
};

TEST_F(ViewTest, SizeConstraintClampsBothSides)
{
  // Only right and bottom move; left and top are kept. For example, a width of 1000 clamps to 342,
  // giving 10 + 342 = 352. A height of −10 (−60 − (−50)) clamps to 298, giving −50 + 298 = 248.
  const ConstraintCase cases[] = {
    {{10, 20, 1010, 120}, {10, 20, 352, 318}},      // too wide, too low: both clamped
    {{0, 0, 200, 500}, {0, 0, 200, 500}},           // within: stays
    {{0, 0, 85, 298}, {0, 0, 85, 298}},             // on the lower limits
    {{0, 0, 342, 1192}, {0, 0, 342, 1192}},         // on the upper limits
    {{0, 0, 84, 500}, {0, 0, 85, 500}},             // one pixel too narrow
    {{-50, -50, -60, -40}, {-50, -50, 35, 248}},    // negative width
    {{100, 100, 100, 100}, {100, 100, 185, 398}},   // empty
  };
  for (const ConstraintCase& c : cases)
  {
    ViewRect rect = c.in;
    EXPECT_EQ(mView->checkSizeConstraint(&rect), kResultOk);
    EXPECT_TRUE(rect.left == c.out.left && rect.top == c.out.top && rect.right == c.out.right &&
                rect.bottom == c.out.bottom)
      << "(" << c.in.left << ", " << c.in.top << ", " << c.in.right << ", " << c.in.bottom << ") gave (" << rect.left
      << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
  }
  // A null rectangle is accepted and left alone.
  EXPECT_EQ(mView->checkSizeConstraint(nullptr), kResultOk);
}

TEST_F(ViewTest, SizeConstraintIsInDevicePixelsAtTheContentScale)
{
  // The limits 85..342 x 298..1192 are the editor's own units; getSize and resizeView are device pixels.
  struct Case
  {
    float contentScale;
    ViewRect in;
    ViewRect out;
  };
  // The limits scale by the content scale and are truncated. At 1.5, 85 × 1.5 = 127.5 becomes 127,
  // 298 × 1.5 = 447, 342 × 1.5 = 513 and 1192 × 1.5 = 1788. At 2, a rectangle 100 × 300 from (10,
  // 20) becomes 170 × 596, ending at (180, 616).
  const Case cases[] = {
    {1.f, {0, 0, 400, 1396}, {0, 0, 342, 1192}},
    {1.f, {0, 0, 100, 300}, {0, 0, 100, 300}},
    {1.5f, {0, 0, 256, 894}, {0, 0, 256, 894}},       // the editor's own size at 1.5
    {1.5f, {0, 0, 513, 1788}, {0, 0, 513, 1788}},     // on the upper limits
    {1.5f, {0, 0, 100, 300}, {0, 0, 127, 447}},       // below: 85 x 1.5 truncated as the window size is
    {1.5f, {0, 0, 600, 2000}, {0, 0, 513, 1788}},
    {2.f, {0, 0, 342, 1192}, {0, 0, 342, 1192}},      // the editor's own size at 2
    {2.f, {0, 0, 400, 1396}, {0, 0, 400, 1396}},      // corner-resized: stays
    {2.f, {10, 20, 110, 320}, {10, 20, 180, 616}},    // below the minimum of 170 x 596
    {2.f, {0, 0, 700, 2400}, {0, 0, 684, 2384}},
  };
  FUnknownPtr<IPlugViewContentScaleSupport> scaling(mView);
  ASSERT_TRUE(scaling);
  for (const Case& c : cases)
  {
    // Each case sets its own scale, replacing the previous case's.
    ASSERT_EQ(scaling->setContentScaleFactor(c.contentScale), kResultOk);
    ViewRect rect = c.in;
    EXPECT_EQ(mView->checkSizeConstraint(&rect), kResultOk);
    EXPECT_TRUE(rect.left == c.out.left && rect.top == c.out.top && rect.right == c.out.right &&
                rect.bottom == c.out.bottom)
      << "at " << c.contentScale << ": (" << c.in.left << ", " << c.in.top << ", " << c.in.right << ", "
      << c.in.bottom << ") gave (" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
      << ")";
  }
}

TEST_F(ViewTest, KeysReachTheDelegateTranslated)
{
  // Modifier 1 << 2 is command, which becomes control. 'a' becomes VK 0x41 with shift and alt
  // clear.
  EXPECT_EQ(mView->onKeyDown('a', 0, 1 << 2), kResultOk);
  mPlug->mHandleKeys = false;
  EXPECT_EQ(mView->onKeyUp('a', 0, 0), kResultFalse) << "an unhandled key goes back to the host";
  // Both presses are recorded, the handled and the unhandled one.
  ASSERT_EQ(mPlug->mKeys.size(), 2u);
  EXPECT_EQ(mPlug->mKeys[0].VK, 0x41);
  EXPECT_TRUE(mPlug->mKeys[0].C);
  EXPECT_FALSE(mPlug->mKeys[0].A || mPlug->mKeys[0].S);
}

TEST_F(ViewTest, AnswersBothInterfaces)
{
  IPlugView* plugView = nullptr;
  // queryInterface adds a reference to the returned pointer, hence each release.
  ASSERT_EQ(mView->queryInterface(IPlugView::iid, reinterpret_cast<void**>(&plugView)), kResultOk);
  EXPECT_EQ(plugView, mView.get());
  plugView->release();
  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);
  scale->release();
  void* other = nullptr;
  // The view does not answer for the frame's interface.
  EXPECT_NE(mView->queryInterface(IPlugFrame::iid, &other), kResultOk);
}

struct KeyMessage
{
  char16 key;
  int16 code;
  int16 modifiers;
  int vk;
  const char* text;
  bool shift;
  bool control;
  bool alt;
};

TEST(TranslateKeyMessage, CharactersCodesAndModifiers)
{
  // Modifier bits: 1 gives shift, 2 alt, 4 control, and 8 is dropped. Codes from 128 map to
  // characters counting from '0', so 130 gives "2". For 0x180, only the low 8 bits, 0x80, choose
  // the text "0".
  const KeyMessage cases[] = {
    {'a', 0, 0, 0x41, "a", false, false, false},
    {0, 40, 0, 0x70, "", false, false, false},         // F1
    {0, 130, 0, 0x32, "2", false, false, false},       // a character key: "2"
    {'=', 57, 0, 0, "=", false, false, false},         // the equals key
    {'a', 0, 4, 0x41, "a", false, true, false},        // command plays control
    {'A', 0, 1, 0x41, "A", true, false, false},
    {'a', 0, 2, 0x41, "a", false, false, true},
    {'a', 0, 8, 0x41, "a", false, false, false},       // the Mac's control key is not used
    {0, 7, 0, 0x20, " ", false, false, false},         // space
    {0, 4, 0, 0x0D, "", false, false, false},          // return
    {0, 19, 0, 0x0D, "", false, false, false},         // enter
    {0x00E9, 0, 0, 0, "", false, false, false},        // non-ASCII carries no text
    {0, 58, 0, 0, "", false, false, false},
    {0, -3, 0, 0, "", false, false, false},
    {'-', 0, 0, 0, "-", false, false, false},
    {0, 0x180, 0, 0x130, "0", false, false, false},    // only the low 8 bits give the character
  };
  for (const KeyMessage& c : cases)
  {
    const IKeyPress key = translateKeyMessage(c.key, c.code, c.modifiers);
    EXPECT_EQ(key.VK, c.vk) << "key " << c.key << ", code " << c.code;
    EXPECT_STREQ(key.utf8, c.text) << "key " << c.key << ", code " << c.code;
    EXPECT_EQ(key.S, c.shift) << "key " << c.key << ", code " << c.code;
    EXPECT_EQ(key.C, c.control) << "key " << c.key << ", code " << c.code;
    EXPECT_EQ(key.A, c.alt) << "key " << c.key << ", code " << c.code;
  }
}

TEST(VSTKeyCodeToVK, TheWholeTable)
{
  // Indexed by code. Entry 0 is never compared, since the loop starts at 1.
  const int expected[57] = {0,    0x08, 0x09, 0x0C, 0x0D, 0x13, 0x1B, 0x20, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
                            0x21, 0x22, 0x29, 0x2A, 0x0D, 0x2C, 0x2D, 0x2E, 0x2F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65,
                            0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74,
                            0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x90, 0x91, 0x10, 0x11, 0x12};
  // For codes 1 to 56 the character argument 'q' plays no part.
  for (int code = 1; code <= 56; ++code)
    EXPECT_EQ(VSTKeyCodeToVK(code, 'q'), expected[code]) << "code " << code;

  // For code 0 the character decides: letters come out upper-case, digits as they are, and
  // anything else as 0.
  EXPECT_EQ(VSTKeyCodeToVK(0, 'z'), 'Z');
  EXPECT_EQ(VSTKeyCodeToVK(0, 'Q'), 'Q');
  EXPECT_EQ(VSTKeyCodeToVK(0, '7'), '7');
  EXPECT_EQ(VSTKeyCodeToVK(0, '-'), 0);
  EXPECT_EQ(VSTKeyCodeToVK(0, 0), 0);
  // Code 57 uses the character as code 0 does. Codes 128 to 170 run from '0' to 'Z'.
  EXPECT_EQ(VSTKeyCodeToVK(57, 'a'), 'A');
  EXPECT_EQ(VSTKeyCodeToVK(57, '='), 0);
  EXPECT_EQ(VSTKeyCodeToVK(128, 0), '0');
  EXPECT_EQ(VSTKeyCodeToVK(170, 0), 'Z');
  // Codes outside the known ranges, such as 127 and −1, give 0.
  EXPECT_EQ(VSTKeyCodeToVK(127, 'a'), 0);
  EXPECT_EQ(VSTKeyCodeToVK(-1, 'a'), 0);
}

} // namespace
