// GraphicsEditorDelegate: the editor delegate whose editor is drawn by the graphics engine.
#pragma once

#include "Plug/PlugEditorDelegate.h"

#include <functional>

namespace plug {
namespace graphics {

class Graphics;

/** Creates the engine object when the editor opens, deletes it when it closes, remembers its size and
 * draw scale across closes, and writes and reads the 12-byte editor record that the state begins with. */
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
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;
  bool SerializeEditorState(IByteChunk& chunk) const override;
  int UnserializeEditorState(const IByteChunk& chunk, int startPos) override;
  void SetScreenScale(float scale) override;

  /** The position after a whole editor record from startPos whose scale is a finite number, else -1. */
  static int CheckEditorState(const IByteChunk& chunk, int startPos);

  /** The make-graphics function's new engine object, or null when none is set. */
  virtual Graphics* CreateGraphics();
  /** Attaches the editor's controls through the layout function, when one is set. */
  virtual void LayoutUI(Graphics* pGraphics);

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
  bool mClosing = false;
};

} // namespace graphics
} // namespace plug
