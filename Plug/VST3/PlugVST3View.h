// PlugVST3View: the VST3 editor view that a host embeds in its window (an X11 window id as the parent).
#pragma once

#include "Plug/PlugKeyPress.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/common/pluginview.h"

namespace plug {

/** The Windows virtual key of a VST3 virtual key code; codes 0 and 57 (no code, the equals key) take it from
 *  character (the first byte of the key's text, 0 for none). */
int VSTKeyCodeToVK(int code, char character);
/** A host key message (character, VST3 virtual key code, VST3 modifiers) as the editor's key press. */
IKeyPress translateKeyMessage(Steinberg::char16 key, Steinberg::int16 keyMsg, Steinberg::int16 modifiers);

/** A thin bridge between the host's view calls and the plug-in's editor delegate: it opens and closes the editor,
 *  reports and constrains its size, passes the host's content scale on and translates keys. It holds one
 *  reference on the plug-in for its whole life. While attached, the run loop of the host's plug frame is known to
 *  the run-loop broker (some hosts offer their run loop nowhere else), so the editor's timers tick on it.
 *  Plug is the plug-in class (PlugVST3). Every call comes on the host's main thread. */
template <class Plug>
class PlugVST3View final : public Steinberg::CPluginView, public Steinberg::IPlugViewContentScaleSupport
{
public:
  using tresult = Steinberg::tresult;

  explicit PlugVST3View(Plug& plug);
  ~PlugVST3View() override;

  //--- IPlugView
  tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) noexcept override;
  /** Refused for another platform type, without a parent, and while already attached (a second attached
   *  without removed); false too when the editor does not open. */
  tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) noexcept override;
  tresult PLUGIN_API removed() noexcept override;
  tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyMsg, Steinberg::int16 modifiers) noexcept override;
  tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyMsg, Steinberg::int16 modifiers) noexcept override;
  /** The editor's window size in device pixels (the content scale applied), as the host sizes its window. */
  tresult PLUGIN_API getSize(Steinberg::ViewRect* size) noexcept override;
  tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) noexcept override;
  tresult PLUGIN_API canResize() noexcept override;
  /** Clamps the rectangle's size (device pixels) to the editor's limits times the content scale. */
  tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) noexcept override;

  //--- IPlugViewContentScaleSupport
  /** The host's screen scale. Zero, negative and non-finite factors are refused; one that arrives while the
   *  editor is closed is kept, and given to the plug-in before every later open. */
  tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) noexcept override;

  //--- FUnknown
  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) noexcept override;
  Steinberg::uint32 PLUGIN_API addRef() noexcept override { return CPluginView::addRef(); }
  Steinberg::uint32 PLUGIN_API release() noexcept override { return CPluginView::release(); }

  bool IsEditorOpen() const { return mAttached; }
  /** The host's plug frame (setFrame), null when none was given. */
  Steinberg::IPlugFrame* GetPlugFrame() const { return plugFrame; }
  /** The last accepted content scale, 0 when the host gave none. */
  float GetContentScale() const { return mContentScale; }

private:
  /** Closes the editor and lets go of the frame's run loop. */
  void Detach();

  Plug& mPlug;
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr; // the frame's run loop while the broker knows it through us
  float mContentScale = 0.f;
  bool mAttached = false;
};

} // namespace plug
