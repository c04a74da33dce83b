// XTestInput: a test's own X connection with a parent window, synthetic input through XTest, and X/fd counts.
#pragma once

#include "support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>

#include <string>
#include <vector>

namespace plug {
namespace test {

/** Pixels read back from a window: 8-bit red, green and blue, top row first. */
struct RgbImage
{
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3]; }
};

/** The host side of an editor test: a connection of its own to the server, a mapped top-level window that plays
 *  the host's parent window, and XTest input (pointer positions are in the parent's coordinates). */
class X11Host
{
public:
  explicit X11Host(const std::string& displayName, int width = 400, int height = 700)
  : mDisplay(XOpenDisplay(displayName.c_str()))
  {
    if (!mDisplay)
      return;
    const int screen = DefaultScreen(mDisplay);
    mParent = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, screen), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, BlackPixel(mDisplay, screen), BlackPixel(mDisplay, screen));
    XSelectInput(mDisplay, mParent, KeyPressMask | KeyReleaseMask);
    XMapWindow(mDisplay, mParent);
    XSync(mDisplay, False);
  }

  ~X11Host()
  {
    if (mDisplay && !mAbandoned)
    {
      if (mTop)
        XDestroyWindow(mDisplay, mTop);
      else if (mParent)
        XDestroyWindow(mDisplay, mParent);
      XCloseDisplay(mDisplay);
    }
  }

  X11Host(const X11Host&) = delete;
  X11Host& operator=(const X11Host&) = delete;

  bool Ok() const { return mDisplay && mParent; }

  /** Makes the tree of a host that embeds the editor in a window of its own inside its top window, as Ardour does:
   *  the parent becomes a child covering the top window that selects no events (keys pass it by); the top window
   *  keeps taking keys. Returns the top window. */
  Window AddEmbeddingWindow()
  {
    XWindowAttributes attributes{};
    XGetWindowAttributes(mDisplay, mParent, &attributes);
    mTop = mParent;
    mParent = XCreateSimpleWindow(mDisplay, mTop, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), 0, 0, 0);
    XMapWindow(mDisplay, mParent);
    XSync(mDisplay, False);
    return mTop;
  }
  Display* GetDisplay() const { return mDisplay; }
  Window Parent() const { return mParent; }
  /** For a server that is going away: the connection is left as it is (closing it would report a lost server). */
  void Abandon() { mAbandoned = true; }
  /** Destroys the parent window now, as a host that closes its window under the editor. */
  void DestroyParent()
  {
    XDestroyWindow(mDisplay, mParent);
    XSync(mDisplay, False);
    mParent = 0;
  }

  /** The parent's child windows. */
  std::vector<Window> Children() const
  {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(mDisplay, mParent, &root, &parent, &children, &count))
    {
      result.assign(children, children + count);
      if (children)
        XFree(children);
    }
    return result;
  }

  void MoveTo(int x, int y)
  {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(mDisplay, mParent, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
    XSync(mDisplay, False);
  }
  void Button(unsigned int button, bool press, unsigned long delayMs = CurrentTime)
  {
    XTestFakeButtonEvent(mDisplay, button, press ? True : False, delayMs);
    XSync(mDisplay, False);
  }
  void Click(unsigned int button = 1)
  {
    Button(button, true);
    Button(button, false);
  }
  /** count clicks sent together: the server stamps them a moment apart, so they make one double (or triple) click
   *  however long this process waits for the processor between them on a busy machine. */
  void Clicks(int count, unsigned int button = 1)
  {
    for (int i = 0; i < count; ++i)
    {
      XTestFakeButtonEvent(mDisplay, button, True, CurrentTime);
      XTestFakeButtonEvent(mDisplay, button, False, CurrentTime);
    }
    XSync(mDisplay, False);
  }
  /** One wheel step: up (away from the user) or down. */
  void Wheel(bool up) { Click(up ? 4 : 5); }
  void Key(KeySym keysym, bool press)
  {
    XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, keysym), press ? True : False, CurrentTime);
    XSync(mDisplay, False);
  }
  /** Presses and releases keysym with the modifier keys held around it. */
  void Type(KeySym keysym, const std::vector<KeySym>& modifiers = {})
  {
    for (KeySym modifier : modifiers)
      Key(modifier, true);
    Key(keysym, true);
    Key(keysym, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
      Key(*it, false);
  }
  /** Where the pointer is, in the parent's coordinates. */
  void PointerInParent(int& x, int& y) const
  {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    unsigned int mask = 0;
    XQueryPointer(mDisplay, mParent, &root, &child, &rootX, &rootY, &x, &y, &mask);
  }

  /** A window's size; false when it does not exist. */
  bool WindowSize(Window window, int& width, int& height) const
  {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(mDisplay, window, &attributes))
      return false;
    width = attributes.width;
    height = attributes.height;
    return true;
  }

  /** What the window shows, read back from the server; false when it cannot be read (not mapped, or not wholly
   *  on the screen). */
  bool ReadPixels(Window window, RgbImage& image) const
  {
    XSync(mDisplay, False);
    int width = 0;
    int height = 0;
    if (!WindowSize(window, width, height))
      return false;
    XImage* x = XGetImage(mDisplay, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                          ZPixmap);
    if (!x)
      return false;
    const auto channel = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while (mask && ((mask >> shift) & 1) == 0)
        ++shift;
      const unsigned long max = mask >> shift;
      return static_cast<unsigned char>(max ? (((pixel & mask) >> shift) * 255 + max / 2) / max : 0);
    };
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y)
      for (int px = 0; px < width; ++px)
      {
        const unsigned long pixel = XGetPixel(x, px, y);
        unsigned char* out = &image.rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 3];
        out[0] = channel(pixel, x->red_mask);
        out[1] = channel(pixel, x->green_mask);
        out[2] = channel(pixel, x->blue_mask);
      }
    XDestroyImage(x);
    return true;
  }

private:
  Display* mDisplay;
  Window mParent = 0;
  Window mTop = 0; // the window around the parent, when there is one
  bool mAbandoned = false;
};

/** The number of open file descriptors of this process. */
inline int CountOpenFds()
{
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd"))
  {
    while (readdir(dir))
      ++count;
    closedir(dir);
  }
  return count - 3; // ".", ".." and the listing's own descriptor
}

} // namespace test
} // namespace plug
