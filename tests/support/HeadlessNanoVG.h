// The NanoVG backend with a platform of nothing but stubs, drawing offscreen: an editor for pixel tests and benchmarks.
#pragma once

#include "Graphics/Drawing/GraphicsNanoVG.h"
#include "Graphics/GraphicsEditorDelegate.h"
#include "support/HeadlessGL.h"
#include "support/SfntBuilder.h"
#include "support/StubPlatform.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plug {
namespace test {

/** A font file's bytes standing in for the platform's font (face 0). */
class BytesFont : public graphics::PlatformFont
{
public:
  explicit BytesFont(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}

  /** How often a font handed over its bytes, in the whole process. */
  static int& DataCopies()
  {
    static int sCopies = 0;
    return sCopies;
  }

  graphics::IFontDataPtr GetFontData() const override
  {
    ++DataCopies();
    return std::make_unique<graphics::IFontData>(mBytes.data(), static_cast<int>(mBytes.size()), 0);
  }

private:
  std::vector<std::uint8_t> mBytes;
};

/** The backend as the platform class would make it, with every platform service a stub; fonts are read from the
 * path as located. */
class HeadlessNanoVG : public graphics::testkit::StubPlatform<graphics::GraphicsNanoVG>
{
public:
  using StubPlatform::StubPlatform;
  // The stub's font loader by family stays next to the two overridden here.
  using StubPlatform::LoadPlatformFont;

  void* OpenWindow(void*) override { return nullptr; }
  void CloseWindow() override {}
  void* GetWindow() override { return nullptr; }
  void GetMouseLocation(float& x, float& y) const override { x = y = 0.f; }
  void HideMouseCursor(bool, bool) override {}
  void MoveMouseCursor(float, float) override {}
  graphics::PlatformFontPtr LoadPlatformFont(const char*, const char* fileNameOrResID) override
  {
    StrBuf path;
    if (LocateResource(fileNameOrResID, "ttf", path, GetBundleID(), nullptr, GetSharedResourcesSubPath()) ==
        kNotFound)
      return nullptr;
    std::vector<std::uint8_t> bytes = ReadBytes(path.Get());
    if (bytes.empty())
      return nullptr;
    return std::make_unique<BytesFont>(std::move(bytes));
  }
  graphics::PlatformFontPtr LoadPlatformFont(const char*, void* pData, int dataSize) override
  {
    if (!pData || dataSize <= 0)
      return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(pData);
    return std::make_unique<BytesFont>(std::vector<std::uint8_t>(bytes, bytes + dataSize));
  }
  void CachePlatformFont(const char*, const graphics::PlatformFontPtr&) override {}
};

/** One editor drawn offscreen as a platform would drive it: the NanoVG context made on the current GL context,
 * the screen scale set (which makes the main framebuffer), frames rendered into a target of the editor's pixel
 * size. The GL context must be current for its whole life. */
class HeadlessEditor
{
public:
  HeadlessEditor(graphics::GraphicsEditorDelegate& delegate, int width, int height, float screenScale = 1.f,
                 float drawScale = 1.f)
  : ui(delegate, width, height, 60, drawScale)
  {
    ui.OnViewInitialized(nullptr);
    ui.SetScreenScale(screenScale);
    mTarget = std::make_unique<GLRenderTarget>(ui.MainFramebufferWidth(), ui.MainFramebufferHeight());
  }
  ~HeadlessEditor() { ui.OnViewDestroyed(); }

  HeadlessEditor(const HeadlessEditor&) = delete;
  HeadlessEditor& operator=(const HeadlessEditor&) = delete;

  /** The platform's pump: collects the dirty controls and renders a frame (which presents even when nothing is
   * dirty). Answers whether anything was dirty; rects holds what was redrawn. */
  bool Render(graphics::IRECTList& rects)
  {
    rects.Clear();
    const bool dirty = ui.IsDirty(rects);
    ui.RenderFrame(rects, mTarget->Name(), mTarget->Width(), mTarget->Height());
    return dirty;
  }
  bool Render()
  {
    graphics::IRECTList rects;
    return Render(rects);
  }
  /** Every control dirty, then one frame. */
  void RenderAll()
  {
    ui.SetAllControlsDirty();
    Render();
  }
  /** The presented frame, top row first. */
  std::vector<std::uint8_t> Pixels() const { return mTarget->Read(); }
  const GLRenderTarget& Target() const { return *mTarget; }

  HeadlessNanoVG ui;

private:
  std::unique_ptr<GLRenderTarget> mTarget;
};

} // namespace test
} // namespace plug
