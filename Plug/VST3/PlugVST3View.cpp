// PlugVST3View: the view's answers to the host, its run-loop hand-over and the key translation.
#include "Plug/VST3/PlugVST3View.h"

#include "Plug/VST3/PlugVST3.h"
#include "Plug/VST3/PlugVST3_RunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Steinberg;

namespace plug {
namespace {

// Windows virtual keys of the VST3 virtual key codes 1 to 56, in code order.
constexpr int kVirtualKeys[] = {
  0x08, 0x09, 0x0C, 0x0D, 0x13, 0x1B, 0x20, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, //  1..14
  0x21, 0x22, 0x29, 0x2A, 0x0D, 0x2C, 0x2D, 0x2E, 0x2F,                               // 15..23
  0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,                         // 24..33 keypad 0..9
  0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,                                                 // 34..39 keypad operators
  0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B,             // 40..51 F1..F12
  0x90, 0x91, 0x10, 0x11, 0x12,                                                       // 52..56
};
static_assert(sizeof(kVirtualKeys) / sizeof(kVirtualKeys[0]) == 56, "one entry per code 1..56");

constexpr int kEqualsKeyCode = 57;
constexpr int kSpaceKeyCode = 7;
constexpr int kFirstCharacterKeyCode = 128; // the SDK's character keys start here with "0"

// The host's modifier bits; the fourth (the Mac's Control key) has no part in a key press.
constexpr int kShiftModifier = 1 << 0;
constexpr int kAlternateModifier = 1 << 1;
constexpr int kCommandModifier = 1 << 2;

bool IsX11Type(FIDString type)
{
  return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0;
}

} // namespace

int VSTKeyCodeToVK(int code, char character)
{
  if (code == 0 || code == kEqualsKeyCode)
  {
    if ((character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z'))
      return character;
    if (character >= 'a' && character <= 'z')
      return character - 'a' + 'A';
    return 0;
  }
  if (code >= 1 && code <= 56)
    return kVirtualKeys[code - 1];
  if (code >= kFirstCharacterKeyCode)
    return code - 80;
  return 0;
}

IKeyPress translateKeyMessage(char16 key, int16 keyMsg, int16 modifiers)
{
  char16 character = key;
  if (character == 0)
  {
    const int low = keyMsg & 0xFF;
    if (low >= kFirstCharacterKeyCode)
      character = static_cast<char16>(low - 80);
    else if (low == kSpaceKeyCode)
      character = 0x20;
  }
  // Only a character that is one byte in UTF-8 becomes the key's text.
  char text[2] = {};
  if (character != 0 && character < 0x80)
    text[0] = static_cast<char>(character);
  return IKeyPress(text, VSTKeyCodeToVK(keyMsg, text[0]), (modifiers & kShiftModifier) != 0,
                   (modifiers & kCommandModifier) != 0, (modifiers & kAlternateModifier) != 0);
}

template <class Plug>
PlugVST3View<Plug>::PlugVST3View(Plug& plug)
: mPlug(plug)
{
  mPlug.addRef();
}

template <class Plug>
PlugVST3View<Plug>::~PlugVST3View()
{
  // A host that releases an attached view without removing it first still gets the editor closed.
  if (mAttached)
    Detach();
  mPlug.ForgetEditorView(this);
  mPlug.release();
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::isPlatformTypeSupported(FIDString type) noexcept
{
  return mPlug.HasUI() && IsX11Type(type) ? kResultOk : kResultFalse;
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::attached(void* parent, FIDString type) noexcept
{
  if (!mPlug.HasUI() || !IsX11Type(type) || !parent || mAttached)
    return kResultFalse;

  // The frame's run loop may be the only one this host offers: the editor's timers need it known first.
  if (plugFrame)
  {
    Linux::IRunLoop* runLoop = nullptr;
    if (plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) == kResultOk && runLoop)
    {
      RunLoopBroker::Get().AddRunLoop(runLoop);
      mRunLoop = runLoop;
      runLoop->release(); // the broker holds its own reference until Detach
    }
  }
  mAttached = true;
  systemWindow = parent;
  // A scale known before the editor opens is its scale from the start: the layout loads the bitmaps of that
  // scale, and the window is made at its size, instead of both being done again right after.
  if (mContentScale > 0.f)
    mPlug.SetScreenScale(mContentScale);
  if (!mPlug.OpenWindow(parent))
  {
    Detach();
    return kResultFalse;
  }
  return kResultOk;
}

template <class Plug>
void PlugVST3View<Plug>::Detach()
{
  // The editor unregisters its timers and handlers while the run loop is still known.
  if (mPlug.HasUI())
    mPlug.CloseWindow();
  if (mRunLoop)
  {
    RunLoopBroker::Get().RemoveRunLoop(mRunLoop);
    mRunLoop = nullptr;
  }
  mAttached = false;
  systemWindow = nullptr;
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::removed() noexcept
{
  if (mAttached)
    Detach();
  else if (mPlug.HasUI())
    mPlug.CloseWindow();
  return CPluginView::removed();
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::onKeyDown(char16 key, int16 keyMsg, int16 modifiers) noexcept
{
  return mPlug.OnKeyDown(translateKeyMessage(key, keyMsg, modifiers)) ? kResultOk : kResultFalse;
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::onKeyUp(char16 key, int16 keyMsg, int16 modifiers) noexcept
{
  return mPlug.OnKeyUp(translateKeyMessage(key, keyMsg, modifiers)) ? kResultOk : kResultFalse;
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::getSize(ViewRect* size) noexcept
{
  if (!mPlug.HasUI() || !size)
    return kResultFalse;
  *size = ViewRect(0, 0, mPlug.GetEditorWidth(), mPlug.GetEditorHeight());
  return kResultOk;
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::onSize(ViewRect* newSize) noexcept
{
  if (newSize)
  {
    rect = *newSize;
    mPlug.OnParentWindowResize(newSize->getWidth(), newSize->getHeight());
  }
  return kResultOk;
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::canResize() noexcept
{
  return mPlug.HasUI() && mPlug.GetHostResizeEnabled() ? kResultTrue : kResultFalse;
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::checkSizeConstraint(ViewRect* rect) noexcept
{
  if (!rect)
    return kResultOk;
  const int32 width = rect->getWidth();
  const int32 height = rect->getHeight();
  // The limits are the editor's, in its own units; the rectangle is in device pixels, as getSize answers, so the
  // limits are taken at the content scale, truncated as the window's size is.
  const double scale = mContentScale > 0.f ? mContentScale : 1.0;
  const auto device = [scale](int limit) { return static_cast<int32>(static_cast<double>(limit) * scale); };
  const int32 widthLo = device(mPlug.GetMinWidth());
  const int32 widthHi = device(mPlug.GetMaxWidth());
  const int32 heightLo = device(mPlug.GetMinHeight());
  const int32 heightHi = device(mPlug.GetMaxHeight());
  if (width >= widthLo && width <= widthHi && height >= heightLo && height <= heightHi)
    return kResultOk;
  rect->right = rect->left + std::clamp(width, widthLo, widthHi);
  rect->bottom = rect->top + std::clamp(height, heightLo, heightHi);
  return kResultOk;
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::setContentScaleFactor(ScaleFactor factor) noexcept
{
  if (!std::isfinite(factor) || factor <= 0.f)
    return kResultFalse;
  mContentScale = factor;
  if (mAttached)
    mPlug.SetScreenScale(factor);
  return kResultOk;
}

template <class Plug>
tresult PLUGIN_API PlugVST3View<Plug>::queryInterface(const TUID iid, void** obj) noexcept
{
  if (FUnknownPrivate::iidEqual(iid, IPlugViewContentScaleSupport::iid))
  {
    addRef();
    *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    return kResultOk;
  }
  if (FUnknownPrivate::iidEqual(iid, IPlugView::iid))
  {
    addRef();
    *obj = static_cast<IPlugView*>(this);
    return kResultOk;
  }
  return CPluginView::queryInterface(iid, obj);
}

template class PlugVST3View<PlugVST3>;

} // namespace plug
