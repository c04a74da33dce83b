// Speed of the editor's redraw decision on a KVOR-sized control list and of the dirty-rectangle optimiser.
#include "Graphics/IBitmapControls.h"
#include "support/RecordingGraphics.h"
#include "support/StbImplementation.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace plug::graphics;
using namespace plug::graphics::testkit;

namespace {

/** KVOR's editor: a background and 19 bitmap controls (knobs, switches, a needle) over 171 × 596. */
class KvorSizedEditor
{
public:
  KvorSizedEditor()
  {
    // Cached as if loaded, so that the controls find them again when they are attached.
    const IBitmap background(Cached(1, 171, 596, "BG.png"), 1, false, "BG.png");
    const IBitmap knob(Cached(2, 40, 40 * 61, "BKNOB.png"), 61, false, "BKNOB.png");
    const IBitmap toggle(Cached(3, 20, 40, "BY.png"), 2, false, "BY.png");

    ui.AttachControl(new IBitmapControl(0, 0, background, -1));
    for (int i = 0; i < 19; ++i)
    {
      const float x = static_cast<float>(10 + (i % 3) * 50);
      const float y = static_cast<float>(10 + (i / 3) * 80);
      IControl* control = i % 4 == 3 ? static_cast<IControl*>(new IBSwitchControl(x, y, toggle, i % 11))
                                     : static_cast<IControl*>(new IBKnobControl(x, y, knob, i % 11));
      ui.AttachControl(control);
    }
    mKnob = ui.GetControl(5);
    ui.Tick();
    ui.ClearOps();
  }

  RecordingDelegate dlg;
  RecordingGraphics ui{dlg};
  IControl* mKnob = nullptr;

private:
  APIBitmap* Cached(int id, int w, int h, const char* name)
  {
    auto* bitmap = new RecordingBitmap(id, w, h, 1.f, 1.f, name);
    ui.BitmapCache().Add(bitmap, name, 1.0);
    return bitmap;
  }
};

/** One poll of the view's timer per iteration, after prepare has made some controls dirty (or none). */
template <class Prepare>
void PollEveryIteration(benchmark::State& state, Prepare prepare)
{
  KvorSizedEditor editor;
  IRECTList rects;
  for (auto _ : state)
  {
    prepare(editor);
    benchmark::DoNotOptimize(editor.ui.Tick(rects));
    editor.ui.ClearOps();
  }
}

void BM_RedrawOneKnobDirty(benchmark::State& state)
{
  double value = 0.0;
  PollEveryIteration(state, [&](KvorSizedEditor& editor) {
    value = value > 0.9 ? 0.0 : value + 0.01;
    editor.mKnob->SetValueFromDelegate(value);
  });
}
BENCHMARK(BM_RedrawOneKnobDirty);

void BM_RedrawAllDirty(benchmark::State& state)
{
  PollEveryIteration(state, [](KvorSizedEditor& editor) { editor.ui.SetAllControlsDirty(); });
}
BENCHMARK(BM_RedrawAllDirty);

void BM_PollNothingDirty(benchmark::State& state)
{
  PollEveryIteration(state, [](KvorSizedEditor&) {});
}
BENCHMARK(BM_PollNothingDirty);

/** Knob-sized rectangles scattered over the editor, the same for every run. */
std::vector<IRECT> DirtyRects(int count)
{
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> x(0.f, 171.f);
  std::uniform_real_distribution<float> y(0.f, 596.f);
  std::uniform_real_distribution<float> size(10.f, 60.f);
  std::vector<IRECT> rects;
  for (int i = 0; i < count; ++i)
  {
    const float l = x(random);
    const float t = y(random);
    rects.emplace_back(IRECT(l, t, l + size(random), t + size(random)).PixelAligned(2.f));
  }
  return rects;
}

void BM_Optimize(benchmark::State& state)
{
  const std::vector<IRECT> input = DirtyRects(static_cast<int>(state.range(0)));
  IRECTList list;
  for (auto _ : state)
  {
    list.Clear();
    for (const IRECT& r : input)
      list.Add(r);
    list.Optimize();
    benchmark::DoNotOptimize(list.Size());
  }
}
BENCHMARK(BM_Optimize)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
