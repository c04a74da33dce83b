// EditorWindow: kvor-host's top-level X window that embeds a plug-in's editor, as a DAW's plug-in window does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

namespace plug {
namespace host {

class LinuxRunLoop;

/** A window of its own on the X server named by $DISPLAY, with the host side of an embedded editor: the plug
 *  frame that answers the view's resize requests (and offers the run loop), and an event handler on the run loop
 *  that ends the run when the user closes the window. Main thread only. */
class EditorWindow
{
public:
  EditorWindow();
  ~EditorWindow();
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  /** Connects, makes a window of width × height pixels titled title, and watches it on runLoop; false with a
   *  reason in error. */
  bool Create(LinuxRunLoop& runLoop, int width, int height, const std::string& title, std::string& error);

  /** Gives the view this window's frame, attaches it and applies the content scale (when above 0); false with a
   *  reason in error. */
  bool Attach(Steinberg::IPlugView* view, float scale, std::string& error);
  /** Removes the view attached by Attach. */
  void Detach();

  /** The user asked for the window to close. */
  bool CloseRequested() const;
  /** The window's pixels, top row first, 4 bytes (R, G, B, 255) each; false when they cannot be read. */
  bool Capture(std::vector<uint8_t>& rgba, int& width, int& height);

  struct State;

private:
  std::unique_ptr<State> mState;
};

/** Writes RGBA pixels as a PNG file; false with a reason in error. */
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

} // namespace host
} // namespace plug
