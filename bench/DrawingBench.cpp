// Speed of KVOR-sized frames drawn offscreen through the NanoVG backend on the headless GL context: a whole frame
// and a frame where one knob moved, at screen scales 1 and 2.
#include "Examples/KVOR/EditorLayout.h"
#include "Graphics/IBitmapControls.h"
#include "support/HeadlessNanoVG.h"
#include "support/RecordingGraphics.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;

namespace {

/** The value bubble as it shows over a knob: a soft shadow, a rounded body and the value's text. */
class BubbleStandIn : public IControl
{
public:
  explicit BubbleStandIn(const IRECT& bounds) : IControl(bounds) {}
  void Draw(Graphics& g) override
  {
    const IRECT body = mRect.Padded(-6.f);
    g.DrawFastDropShadow(body, mRect, 2.f, 4.f, 10.f);
    g.FillRoundRect(IColor(255, 245, 245, 240), body, 4.f);
    g.DrawText(IText(12.f, COLOR_BLACK, kvor::kFontId), "-3.5 dB", body);
  }
};

/** KVOR's editor with its own artwork, laid out as the plug-in lays it out, with the bubble showing. */
class KvorScene
{
public:
  explicit KvorScene(float screenScale) : mEditor(mDelegate, kvor::kEditorWidth, kvor::kEditorHeight, screenScale)
  {
    Graphics& ui = mEditor.ui;
    ui.LoadFont(kvor::kFontId, KVOR_EDITOR_FONT);
    ui.AttachControl(new IBitmapControl(0, 0, Load(kvor::kBackgroundBitmap, 1)));
    for (const kvor::ControlPlacement& place : kvor::kEditorControls)
    {
      const IBitmap strip = Load(place.bitmap, place.frames);
      IControl* control = nullptr;
      switch (place.kind)
      {
        case kvor::EControlKind::kKnob: control = new IBKnobControl(place.x, place.y, strip, -1); break;
        case kvor::EControlKind::kSwitch: control = new IBSwitchControl(place.x, place.y, strip, -1); break;
        case kvor::EControlKind::kDisplay: control = new IBitmapControl(place.x, place.y, strip, -1); break;
      }
      control->SetValue(0.4);
      ui.AttachControl(control);
      if (place.kind == kvor::EControlKind::kKnob && !mKnob)
        mKnob = control;
    }
    ui.AttachBubbleControl(new BubbleStandIn(IRECT(40, 470, 130, 510)));
    mEditor.Render();
  }

  bool Ok() const { return mOk && mEditor.ui.MainFramebufferWidth() > 0; }

  /** Every control redrawn; the frame finished by GL before the answer. */
  void FullFrame()
  {
    mEditor.RenderAll();
    glFinish();
  }

  /** One knob turned: its rectangle redrawn, clipped. */
  void OneKnobFrame()
  {
    mTurn = 1.0 - mTurn;
    mKnob->SetValue(mTurn);
    mKnob->SetDirty(false);
    mEditor.Render();
    glFinish();
  }

private:
  IBitmap Load(const char* name, int frames)
  {
    const std::string path = std::string(KVOR_RESOURCES_DIR) + "/" + name;
    const IBitmap bitmap = mEditor.ui.LoadBitmap(path.c_str(), frames);
    mOk = mOk && bitmap.IsValid();
    return bitmap;
  }

  testkit::RecordingDelegate mDelegate;
  HeadlessEditor mEditor;
  IControl* mKnob = nullptr;
  double mTurn = 0.0;
  bool mOk = true;
};

/** The process's GL context, made once. */
HeadlessGLContext& Context()
{
  static HeadlessGLContext sContext;
  return sContext;
}

template <class Frame>
void DrawFrames(benchmark::State& state, Frame frame)
{
  if (!Context().Ok() || !Context().MakeCurrent())
  {
    state.SkipWithError(("no headless OpenGL context: " + Context().Error()).c_str());
    return;
  }
  KvorScene scene(static_cast<float>(state.range(0)));
  if (!scene.Ok())
  {
    state.SkipWithError("KVOR's artwork or its main framebuffer could not be had");
    return;
  }
  // The first frames compile shaders and fill the glyph atlas.
  for (int i = 0; i < 3; ++i)
    frame(scene);
  for (auto _ : state)
    frame(scene);
  state.SetLabel(state.range(0) == 1 ? "171 x 596 px" : "342 x 1192 px");
}

void BM_FullFrame(benchmark::State& state)
{
  DrawFrames(state, [](KvorScene& scene) { scene.FullFrame(); });
}

void BM_OneKnobFrame(benchmark::State& state)
{
  DrawFrames(state, [](KvorScene& scene) { scene.OneKnobFrame(); });
}

} // namespace

// Wall-clock time per frame, and the CPU time of the whole process: llvmpipe rasterises on threads of its own, so
// the second says what a frame costs on a machine whose cores are busy with other work.
BENCHMARK(BM_FullFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_OneKnobFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
