// KVOR's editor: its graphics object and its layout on the engine's bitmap controls, bubble and resize handle.
#include "Examples/KVOR/KVOREditor.h"

#include "Examples/KVOR/EditorLayout.h"
#include "Examples/KVOR/KVORIdentity.h"
#include "Graphics/Controls/IControls.h"
#include "Graphics/Graphics.h"
#include "Graphics/Platforms/PlatformGraphics.h"

using namespace plug::graphics;

namespace kvor {

namespace {

// Knobs follow vertical drags; four times a knob's height covers the whole range.
constexpr double kKnobGearing = 4.0;
// The resize handle's side in view units; it scales the drawing.
constexpr float kResizerSize = 20.f;

IControl* MakeControl(const ControlPlacement& placement, const IBitmap& bitmap)
{
  switch (placement.kind)
  {
    case EControlKind::kKnob:
    {
      IControl* knob = new IBKnobControl(placement.x, placement.y, bitmap, placement.paramIdx, EDirection::Vertical,
                                         kKnobGearing);
      knob->SetActionFunction(ShowBubbleVerticalActionFuncSTD);
      return knob;
    }
    case EControlKind::kSwitch: return new IBSwitchControl(placement.x, placement.y, bitmap, placement.paramIdx);
    case EControlKind::kDisplay:
      return new IBitmapControl(placement.x, placement.y, bitmap, placement.paramIdx, EBlend::SrcOver);
  }
  return nullptr;
}

} // namespace

Graphics* MakeEditorGraphics(GraphicsEditorDelegate& dlg)
{
  return MakeGraphics(dlg, kEditorWidth, kEditorHeight, kEditorFPS, 1.f, identity::kBundleID, identity::kName);
}

void LayoutEditor(Graphics* g)
{
  if (!g)
    return;
  AttachCornerResizer(*g, EUIResizerMode::Scale, false, COLOR_TRANSLUCENT, COLOR_BLACK, COLOR_BLACK, kResizerSize);
  g->AttachBackground(kBackgroundBitmap);
  g->EnableMouseOver(true);
  g->EnableMultiTouch(g->PlatformSupportsMultiTouch());
  AttachBubbleControl(*g, DEFAULT_TEXT);
  g->LoadFont(kFontId, kFontFile);

  for (const ControlPlacement& placement : kEditorControls)
  {
    const IBitmap bitmap = g->LoadBitmap(placement.bitmap, placement.frames, false, 0);
    g->AttachControl(MakeControl(placement, bitmap), -1, "");
  }
}

} // namespace kvor
