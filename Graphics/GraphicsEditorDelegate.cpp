// GraphicsEditorDelegate: editor open and close, the remembered editor size and the editor state record.
#include "Graphics/GraphicsEditorDelegate.h"

#include "Graphics/Graphics.h"
#include "Graphics/IControl.h"
#include "Plug/PlugByteChunk.h"
#include "Plug/PlugParameter.h"

#include <cmath>
#include <cstdint>

namespace plug {
namespace graphics {

GraphicsEditorDelegate::GraphicsEditorDelegate(int nParams)
: IEditorDelegate(nParams)
{
}

GraphicsEditorDelegate::~GraphicsEditorDelegate()
{
  Graphics* graphics = mGraphics;
  mGraphics = nullptr;
  delete graphics;
}

Graphics* GraphicsEditorDelegate::CreateGraphics()
{
  return mMakeGraphicsFunc ? mMakeGraphicsFunc() : nullptr;
}

void GraphicsEditorDelegate::LayoutUI(Graphics* pGraphics)
{
  if (mLayoutFunc)
    mLayoutFunc(pGraphics);
}

void* GraphicsEditorDelegate::OpenWindow(void* pParent)
{
  if (!mGraphics)
  {
    mGraphics = CreateGraphics();
    if (!mGraphics)
      return nullptr;
    // The screen scale first: the window and the bitmaps are made for it once the engine opens its window.
    if (mNextScreenScale > 0.f)
      mGraphics->SetScreenScale(mNextScreenScale);
    mNextScreenScale = 0.f;
    if (mLastWidth != 0 && mLastHeight != 0 && mLastScale != 0.f)
      mGraphics->RestoreSize(mLastWidth, mLastHeight, mLastScale);
  }
  return mGraphics->OpenWindow(pParent);
}

void GraphicsEditorDelegate::CloseWindow()
{
  if (mClosing)
    return;

  mClosing = true;
  OnUIClose();
  if (Graphics* graphics = mGraphics)
  {
    mLastWidth = graphics->Width();
    mLastHeight = graphics->Height();
    mLastScale = graphics->GetDrawScale();
    // A gesture under way when the editor closes ends here, while the host can still be told.
    graphics->ReleaseMouseCapture();
    graphics->CloseWindow();
    mGraphics = nullptr;
    delete graphics;
  }
  mClosing = false;
}

bool GraphicsEditorDelegate::ForwardKey(const IKeyPress& key, bool isUp)
{
  if (!mGraphics)
    return false;
  // Keys go to the control under the mouse, so the engine needs to know where the mouse is.
  float x = 0.f;
  float y = 0.f;
  mGraphics->GetMouseLocation(x, y);
  return isUp ? mGraphics->OnKeyUp(x, y, key) : mGraphics->OnKeyDown(x, y, key);
}

bool GraphicsEditorDelegate::OnKeyDown(const IKeyPress& key)
{
  return ForwardKey(key, false);
}

bool GraphicsEditorDelegate::OnKeyUp(const IKeyPress& key)
{
  return ForwardKey(key, true);
}

void GraphicsEditorDelegate::PopupHostContextMenu(IControl&, int, IPopupMenu&, int, int) {}

void GraphicsEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  if (mGraphics)
  {
    const IParam* param = GetParam(paramIdx);
    // A plain value can only be normalised by its parameter; an index outside the list reaches no control.
    if (!normalized && param)
      value = param->ToNormalized(value);
    if (normalized || param)
      mGraphics->ForStandardControlsFunc([&](IControl* control) {
        for (int valIdx = 0; valIdx < control->NVals(); ++valIdx)
          if (control->GetParamIdx(valIdx) == paramIdx)
            control->SetValueFromDelegate(value, valIdx);
      });
  }
  OnParamChangeUI(paramIdx, kDelegate);
}

void GraphicsEditorDelegate::SendControlValueFromDelegate(int ctrlTag, double normalizedValue)
{
  if (!mGraphics)
    return;
  if (IControl* control = mGraphics->GetControlWithTag(ctrlTag))
    control->SetValueFromDelegate(normalizedValue, 0);
}

void GraphicsEditorDelegate::SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* pData)
{
  if (!mGraphics)
    return;
  if (IControl* control = mGraphics->GetControlWithTag(ctrlTag))
    control->OnMsgFromDelegate(msgTag, dataSize, pData);
}

void GraphicsEditorDelegate::SendMidiMsgFromDelegate(const IMidiMsg& msg)
{
  if (mGraphics)
    mGraphics->ForStandardControlsFunc([&](IControl* control) {
      if (control->GetWantsMidi())
        control->OnMidi(msg);
    });
  OnMidiMsgUI(msg);
}

bool GraphicsEditorDelegate::SerializeEditorState(IByteChunk& chunk) const
{
  int32_t width = mLastWidth;
  int32_t height = mLastHeight;
  float scale = mLastScale;
  if (mGraphics)
  {
    width = mGraphics->Width();
    height = mGraphics->Height();
    scale = mGraphics->GetDrawScale();
  }
  bool ok = chunk.Put(&width) > 0;
  ok = chunk.Put(&height) > 0 && ok;
  ok = chunk.Put(&scale) > 0 && ok;
  return ok;
}

namespace {

/** Reads the three fields of the editor record; what the chunk does not hold stays 0. */
int ReadEditorRecord(const IByteChunk& chunk, int startPos, int32_t& width, int32_t& height, float& scale)
{
  width = 0;
  height = 0;
  scale = 0.f;
  int pos = chunk.Get(&width, startPos);
  pos = chunk.Get(&height, pos);
  return chunk.Get(&scale, pos);
}

} // namespace

int GraphicsEditorDelegate::UnserializeEditorState(const IByteChunk& chunk, int startPos)
{
  int32_t width = 0;
  int32_t height = 0;
  float scale = 0.f;
  const int pos = ReadEditorRecord(chunk, startPos, width, height, scale);

  // Zeros mean "no size remembered"; anything else must be a usable size, or it would end up in the window.
  const bool noSize = width == 0 && height == 0 && scale == 0.f;
  const bool usable = width > 0 && height > 0 && std::isfinite(scale) && scale > 0.f;
  if (!mGraphics)
  {
    if (noSize || usable)
    {
      mLastWidth = width;
      mLastHeight = height;
      mLastScale = scale;
    }
  }
  else if (usable)
  {
    mGraphics->RestoreSize(width, height, scale);
  }
  return pos;
}

int GraphicsEditorDelegate::CheckEditorState(const IByteChunk& chunk, int startPos)
{
  int32_t width = 0;
  int32_t height = 0;
  float scale = 0.f;
  const int pos = ReadEditorRecord(chunk, startPos, width, height, scale);
  return std::isfinite(scale) ? pos : -1;
}

void GraphicsEditorDelegate::SetScreenScale(float scale)
{
  if (mGraphics)
    mGraphics->SetScreenScale(scale);
  else if (std::isfinite(scale) && scale > 0.f)
    mNextScreenScale = scale;
}

} // namespace graphics
} // namespace plug
