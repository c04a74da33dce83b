// Tests that the parser fits the engine's SVG hook: its parse and delete functions and its cache holder.
#include "Graphics/IGraphicsResources.h"
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(SvgEngineHook, ParserPlugsIntoTheEngine)
{
  const plug::graphics::SVGParser hook{nsvgParse, nsvgDelete};
  std::string text = "<svg width='100' height='50'><rect width='10' height='10'/></svg>";
  NSVGimage* image = hook.mParse(text.data(), "px", 72.0f);
  ASSERT_NE(image, nullptr);
  EXPECT_FLOAT_EQ(image->width, 100.0f);
  EXPECT_EQ(plug::test::Shapes(image).size(), 1u);
  // The cache's holder owns the document from here and frees it with the hook's delete.
  const plug::graphics::SVGHolder holder(image, hook.mDelete);
  EXPECT_EQ(holder.GetImage(), image);
}
