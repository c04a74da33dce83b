// EditorWindow: the top-level window, the plug frame that resizes it, its close button, and its screenshot.
#include "tools/kvor-host/EditorWindow.h"

#include "Plug/VST3/SDK/RefCounted.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tools/host/LinuxRunLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <algorithm>

using namespace Steinberg;

namespace plug {
namespace host {
namespace {

/** The size the window manager must keep (the editor decides its size, not the user). */
void FixSize(Display* display, Window window, int width, int height)
{
  // Equal minimum and maximum sizes ask the window manager to keep the window at exactly this
  // size. The hints are set again on every resize request.
  XSizeHints hints{};
  hints.flags = PMinSize | PMaxSize;
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  XSetWMNormalHints(display, window, &hints);
}

/** The part of a pixel that mask selects, as 0..255. */
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
  // Scales the masked field to 0..255 with rounding. For a 5-bit mask 0xF800: shift is 11 and max
  // is 31, so 31 gives 255 and 16 gives (4080 + 15) / 31 = 132.
  if (mask == 0)
    return 0;
  int shift = 0;
  // The loop ends because the mask is not 0 here.
  while (((mask >> shift) & 1) == 0)
    ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

} // namespace

// Shared by the window, its frame and its event handler; the last two reach it through raw
// pointers until Forget. It is owned by a unique_ptr in a non-copyable class, so its address does
// not change while they use it.
struct EditorWindow::State
{
  Display* mDisplay = nullptr;
  Window mWindow = 0;
  Atom mDeleteWindow = 0;
  LinuxRunLoop* mRunLoop = nullptr;
  bool mCloseRequested = false;
  IPtr<IPlugView> mView;
  IPtr<IPlugFrame> mFrame;
  IPtr<Linux::IEventHandler> mEvents;
};

namespace {

/** The frame given to the view: a resize request resizes the window and tells the view its new size. */
class HostPlugFrame final : public plug::RefCounted<IPlugFrame>
{
public:
  explicit HostPlugFrame(EditorWindow::State& state) : mState(&state) {}
  // After Forget, calls that arrive through a reference the view or run loop still holds answer
  // without touching the freed state.
  void Forget() { mState = nullptr; }

  tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
  {
    if (!mState || !view || !newSize || newSize->getWidth() <= 0 || newSize->getHeight() <= 0)
      return kInvalidArgument;
    // The fixed-size hints are changed before the resize, because the old equal minimum and
    // maximum would ask the window manager to keep the old size.
    FixSize(mState->mDisplay, mState->mWindow, newSize->getWidth(), newSize->getHeight());
    XResizeWindow(mState->mDisplay, mState->mWindow, static_cast<unsigned>(newSize->getWidth()),
                  static_cast<unsigned>(newSize->getHeight()));
    XFlush(mState->mDisplay);
    // The view's answer to onSize becomes the answer to its own resize request.
    return view->onSize(newSize);
  }

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
  {
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
      // The caller gets its own reference, per the FUnknown convention.
      addRef();
      *obj = static_cast<IPlugFrame*>(this);
      return kResultOk;
    }
    // The editor finds the host's run loop through the frame, as in Ardour.
    if (mState && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
      return mState->mRunLoop->queryInterface(iid, obj);
    *obj = nullptr;
    return kNoInterface;
  }

private:
  EditorWindow::State* mState;
};

/** Reads the window's events when its connection has some: the close button ends the run. */
class HostWindowEvents final : public plug::RefCounted<Linux::IEventHandler>
{
public:
  explicit HostWindowEvents(EditorWindow::State& state) : mState(&state) {}
  void Forget() { mState = nullptr; }

  void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override
  {
    if (!mState)
      return;
    // Drains every queued event, because Xlib may already hold events read from the connection
    // that would not make its descriptor readable again.
    while (XPending(mState->mDisplay) > 0)
    {
      XEvent event;
      XNextEvent(mState->mDisplay, &event);
      // Only the close-button message is acted on; all other events are read and dropped.
      if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == mState->mDeleteWindow)
      {
        mState->mCloseRequested = true;
        // Ends the Run or RunFor in progress, so the command goes on to its screenshot and
        // cleanup.
        mState->mRunLoop->Quit();
      }
    }
  }

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
  {
    if (FUnknownPrivate::iidEqual(iid, Linux::IEventHandler::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
      addRef();
      *obj = static_cast<Linux::IEventHandler*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }

private:
  EditorWindow::State* mState;
};

} // namespace

EditorWindow::EditorWindow()
: mState(std::make_unique<State>())
{
}

// Detach comes first so the view is removed while its frame still works. The handler is
// unregistered before it is cut off from the state, and the X window is destroyed last.
EditorWindow::~EditorWindow()
{
  Detach();
  State& state = *mState;
  if (state.mEvents)
  {
    state.mRunLoop->unregisterEventHandler(state.mEvents);
    static_cast<HostWindowEvents*>(state.mEvents.get())->Forget();
  }
  if (state.mFrame)
    static_cast<HostPlugFrame*>(state.mFrame.get())->Forget();
  if (state.mDisplay)
  {
    XDestroyWindow(state.mDisplay, state.mWindow);
    XCloseDisplay(state.mDisplay);
  }
}

bool EditorWindow::Create(LinuxRunLoop& runLoop, int width, int height, const std::string& title, std::string& error)
{
  State& state = *mState;
  state.mRunLoop = &runLoop;
  // A null name opens the display named by the DISPLAY environment variable.
  state.mDisplay = XOpenDisplay(nullptr);
  if (!state.mDisplay)
  {
    error = "no X display (is DISPLAY set?)";
    return false;
  }
  const int screen = DefaultScreen(state.mDisplay);
  state.mWindow = XCreateSimpleWindow(state.mDisplay, RootWindow(state.mDisplay, screen), 0, 0,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                      BlackPixel(state.mDisplay, screen), BlackPixel(state.mDisplay, screen));
  XStoreName(state.mDisplay, state.mWindow, title.c_str());
  // With WM_DELETE_WINDOW registered, the close button sends a client message instead of ending
  // the connection.
  state.mDeleteWindow = XInternAtom(state.mDisplay, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(state.mDisplay, state.mWindow, &state.mDeleteWindow, 1);
  FixSize(state.mDisplay, state.mWindow, width, height);
  XMapWindow(state.mDisplay, state.mWindow);
  // XSync makes sure the window exists on the server before an editor embeds into it.
  XSync(state.mDisplay, False);

  // owned takes over the reference created by new, so State holds the only one until the view gets
  // the frame.
  state.mFrame = owned(static_cast<IPlugFrame*>(new HostPlugFrame(state)));
  state.mEvents = owned(static_cast<Linux::IEventHandler*>(new HostWindowEvents(state)));
  // The handler is called when the X connection's socket has data.
  if (runLoop.registerEventHandler(state.mEvents, ConnectionNumber(state.mDisplay)) != kResultOk)
  {
    error = "the run loop does not watch the window's connection";
    return false;
  }
  return true;
}

bool EditorWindow::Attach(IPlugView* view, float scale, std::string& error)
{
  State& state = *mState;
  // The frame is set before attached, so the view can already ask for a resize while it attaches.
  if (view->setFrame(state.mFrame) != kResultOk)
  {
    error = "the editor refuses the plug frame";
    return false;
  }
  // The X window ID is passed as a pointer-sized integer, as the X11 embed platform type expects.
  void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(state.mWindow));
  if (view->attached(parent, kPlatformTypeX11EmbedWindowID) != kResultOk)
  {
    // The frame is taken back so that a view that failed to attach keeps no frame.
    view->setFrame(nullptr);
    error = "the editor does not open in an X11 window";
    return false;
  }
  // Stored before the content scale is applied: if the scale then fails, the view is still
  // attached and Detach removes it.
  state.mView = view;
  // The content scale comes right after the attach, as hosts send it.
  if (scale > 0.f)
  {
    FUnknownPtr<IPlugViewContentScaleSupport> scaling(view);
    if (!scaling || scaling->setContentScaleFactor(scale) != kResultOk)
    {
      error = "the editor does not take the content scale " + std::to_string(scale);
      return false;
    }
  }
  return true;
}

// Calls removed before taking the frame away. After the first call mView is null, so a second
// call, as from the destructor, does nothing.
void EditorWindow::Detach()
{
  State& state = *mState;
  if (!state.mView)
    return;
  state.mView->removed();
  state.mView->setFrame(nullptr);
  state.mView = nullptr;
}

bool EditorWindow::CloseRequested() const
{
  return mState->mCloseRequested;
}

bool EditorWindow::Capture(std::vector<uint8_t>& rgba, int& width, int& height)
{
  State& state = *mState;
  // XSync waits until the server has handled pending requests, so the image shows the latest
  // drawing.
  XSync(state.mDisplay, False);
  // The editor's own window: its visual may differ from this one's, whose image would then not show it.
  Window source = state.mWindow;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // XQueryTree lists children from bottom to top of the stacking order, so the last child is the
  // topmost one.
  if (XQueryTree(state.mDisplay, state.mWindow, &root, &parent, &children, &count) && children)
  {
    if (count > 0)
      source = children[count - 1];
    XFree(children);
  }
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(state.mDisplay, source, &attributes))
    return false;
  // Only what the screen shows can be read: a window larger than the screen is cut to it.
  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  // The window's position on the root window decides how much of it is on screen.
  XTranslateCoordinates(state.mDisplay, source, attributes.root, 0, 0, &rootX, &rootY, &child);
  const Screen* screen = attributes.screen;
  // For example, on a screen 1920 pixels wide, a 600-pixel window at x 1500 is read as 420 pixels
  // wide.
  width = std::min(attributes.width, WidthOfScreen(screen) - std::max(rootX, 0));
  height = std::min(attributes.height, HeightOfScreen(screen) - std::max(rootY, 0));
  // A window that starts above or to the left of the screen cannot be read at all.
  if (rootX < 0 || rootY < 0 || width <= 0 || height <= 0)
    return false;
  XImage* image = XGetImage(state.mDisplay, source, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image)
    return false;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      // Each pixel is taken apart by the image's own color masks, so the depth and layout of the
      // editor's visual do not matter.
      const unsigned long pixel = XGetPixel(image, x, y);
      uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      out[0] = Channel(pixel, image->red_mask);
      out[1] = Channel(pixel, image->green_mask);
      out[2] = Channel(pixel, image->blue_mask);
      out[3] = 255;
    }
  XDestroyImage(image);
  return true;
}

// The row stride of width * 4 matches the tightly packed rows that Capture produces.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error)
{
  if (width <= 0 || height <= 0 || !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
  {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

} // namespace host
} // namespace plug
