// GraphicsEditorDelegate: the editor delegate whose editor is drawn by the graphics engine.
#pragma once

#include "Plug/PlugEditorDelegate.h"

#include <functional>

namespace plug {
namespace graphics {

class Graphics;
class IControl;
class IPopupMenu;

/** Creates the engine object when the editor opens, deletes it when it closes, remembers its size and
 * draw scale across closes, carries parameter values and messages from the plug-in to the controls, and writes
 * and reads the 12-byte editor record that the state begins with. Main thread only. */
class GraphicsEditorDelegate : public IEditorDelegate
{
public:
  using MakeGraphicsFunc = std::function<Graphics*()>;
  using LayoutFunc = std::function<void(Graphics*)>;

  explicit GraphicsEditorDelegate(int nParams);
  ~GraphicsEditorDelegate() override;

  void* OpenWindow(void* pParent) override;
  void CloseWindow() override;
  bool OnKeyDown(const IKeyPress& key) override;
  bool OnKeyUp(const IKeyPress& key) override;
  void SendControlValueFromDelegate(int ctrlTag, double normalizedValue) override;
  void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize = 0, const void* pData = nullptr) override;
  void SendMidiMsgFromDelegate(const IMidiMsg& msg) override;
  /** Every listed control linked to the parameter takes the value (made normalised first unless it is), except
   * one the mouse holds; then the editor hook runs. */
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;
  bool SerializeEditorState(IByteChunk& chunk) const override;
  /** A record of zeros means "no remembered size"; a record with a size or scale that is not a positive finite
   * number is refused and changes nothing. */
  int UnserializeEditorState(const IByteChunk& chunk, int startPos) override;
  /** The open editor's screen scale; while closed, the screen scale of the next open (used once). */
  void SetScreenScale(float scale) override;

  /** The position after a whole editor record from startPos whose scale is a finite number, else -1. */
  static int CheckEditorState(const IByteChunk& chunk, int startPos);

  /** Thread: main. Called when the editor opens. Default: the make-graphics function's new engine object, or
   * null when none is set. */
  virtual Graphics* CreateGraphics();
  /** Thread: main. Called when the view exists and, with layout-on-resize, after every resize. Default: the
   * layout function, when one is set. */
  virtual void LayoutUI(Graphics* pGraphics);
  /** Thread: main. Called when a right click on a control asks for the host's menu of a parameter, with the
   * items the control added and the position in view pixels; the host reports a chosen item to the control's
   * OnContextSelection. Default: nothing (no host menu). */
  virtual void PopupHostContextMenu(IControl& control, int paramIdx, IPopupMenu& menu, int x, int y);

  void SetMakeGraphicsFunc(MakeGraphicsFunc func) { mMakeGraphicsFunc = std::move(func); }
  void SetLayoutFunc(LayoutFunc func) { mLayoutFunc = std::move(func); }

  /** The engine while the editor is open, else null. */
  Graphics* GetUI() const { return mGraphics; }

  int GetRememberedWidth() const { return mLastWidth; }
  int GetRememberedHeight() const { return mLastHeight; }
  float GetRememberedScale() const { return mLastScale; }

private:
  bool ForwardKey(const IKeyPress& key, bool isUp);

  MakeGraphicsFunc mMakeGraphicsFunc;
  LayoutFunc mLayoutFunc;
  Graphics* mGraphics = nullptr;
  int mLastWidth = 0;
  int mLastHeight = 0;
  float mLastScale = 0.f;
  float mNextScreenScale = 0.f; // given while closed: the next open starts at it
  bool mClosing = false;
};

} // namespace graphics
} // namespace plug
