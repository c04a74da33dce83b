// X11Clipboard: the CLIPBOARD selection as UTF-8 text: taking it, serving it, and reading another client's.
#include "Graphics/Platforms/X11WindowState.h"

#include "Plug/Common/Utf16.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <chrono>
#include <cstring>
#include <string>

namespace plug {
namespace graphics {
namespace {

constexpr std::chrono::milliseconds kClipboardWait{500}; // an owner that does not answer by then is ignored
constexpr long kMaxClipboardBytes = 1 << 20;              // larger texts would come in pieces: not supported

bool IsAscii(const std::string& text)
{
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

/** Waits for the answer to a conversion request, handling nothing else meanwhile (other events stay queued). */
bool WaitForSelectionNotify(Display* display, Window window, XEvent& event)
{
  const auto deadline = std::chrono::steady_clock::now() + kClipboardWait;
  for (;;)
  {
    if (XCheckTypedWindowEvent(display, window, SelectionNotify, &event))
      return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
    XEventsQueued(display, QueuedAfterReading);
  }
}

} // namespace

bool X11EditorWindow::SetClipboardText(const char* text)
{
  Impl& impl = *mImpl;
  // Larger texts would have to be served in pieces, which this window does not do.
  if (!impl.Usable() || !text || std::strlen(text) > static_cast<size_t>(kMaxClipboardBytes))
    return false;
  ScopedXErrorTrap trap(impl.mDisplay);
  XSetSelectionOwner(impl.mDisplay, impl.mAtomClipboard, impl.mWindow, CurrentTime);
  impl.mOwnsClipboard = XGetSelectionOwner(impl.mDisplay, impl.mAtomClipboard) == impl.mWindow;
  impl.mClipboardText = impl.mOwnsClipboard ? text : "";
  return impl.mOwnsClipboard && !trap.Failed();
}

bool X11EditorWindow::GetClipboardText(std::string& text)
{
  text.clear();
  Impl& impl = *mImpl;
  if (!impl.Usable())
    return false;
  ScopedXErrorTrap trap(impl.mDisplay);
  const Window owner = XGetSelectionOwner(impl.mDisplay, impl.mAtomClipboard);
  if (owner == None)
    return false;
  if (owner == impl.mWindow)
  {
    text = impl.mClipboardText;
    return true;
  }

  XDeleteProperty(impl.mDisplay, impl.mWindow, impl.mAtomTransfer);
  XConvertSelection(impl.mDisplay, impl.mAtomClipboard, impl.mAtomUtf8, impl.mAtomTransfer, impl.mWindow, CurrentTime);
  XFlush(impl.mDisplay);
  XEvent event{};
  if (!WaitForSelectionNotify(impl.mDisplay, impl.mWindow, event) || event.xselection.property == None)
    return false;

  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(impl.mDisplay, impl.mWindow, impl.mAtomTransfer, 0, kMaxClipboardBytes / 4,
                                        True, AnyPropertyType, &type, &format, &count, &remaining, &data);
  bool ok = status == Success && data && format == 8 && remaining == 0 && (type == impl.mAtomUtf8 || type == XA_STRING);
  if (ok)
  {
    if (type == XA_STRING)
    {
      // Latin-1: each byte is the code point of the same number.
      for (unsigned long i = 0; i < count; ++i)
        AppendUTF8(text, data[i]);
    }
    else
      text.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data)
    XFree(data);
  return ok && !trap.Failed();
}

void X11EditorWindow::Impl::ServeSelection(const XSelectionRequestEvent& request)
{
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  // Old clients name no property: the target's name stands in for it.
  reply.property = request.property != None ? request.property : request.target;

  ScopedXErrorTrap trap(mDisplay);
  if (request.selection != mAtomClipboard || !mOwnsClipboard)
    reply.property = None;
  else if (request.target == mAtomTargets)
  {
    const Atom targets[] = {mAtomTargets, mAtomUtf8, XA_STRING, mAtomText};
    XChangeProperty(mDisplay, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), 4);
  }
  else if (request.target == mAtomUtf8 || request.target == mAtomText ||
           (request.target == XA_STRING && IsAscii(mClipboardText)))
  {
    // STRING means Latin-1, which ASCII is; a text beyond it is offered only as UTF-8.
    const Atom type = request.target == XA_STRING ? XA_STRING : mAtomUtf8;
    XChangeProperty(mDisplay, request.requestor, reply.property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(mClipboardText.data()),
                    static_cast<int>(mClipboardText.size()));
  }
  else
    reply.property = None;
  XSendEvent(mDisplay, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

} // namespace graphics
} // namespace plug
