// Tests of hostile and broken SVG text: failures are null, damage gives a partial document, limits hold.
#include "SvgTestSupport.h"
#include "fuzz/SvgDocumentCheck.h"

#include <gtest/gtest.h>

#include <string>

using namespace plug::graphics;
using namespace plug::test;

namespace {

std::string Repeat(const std::string& s, std::size_t n)
{
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i)
    out += s;
  return out;
}

} // namespace

// nsvgParse returns null for null text instead of reading it, and nsvgDelete accepts null, so
// cleanup can call it without first checking the result.
TEST(SvgMalformed, NullInputIsRefused)
{
  EXPECT_EQ(nsvgParse(nullptr, "px", 96), nullptr);
  nsvgDelete(nullptr); // harmless
}

TEST(SvgMalformed, BrokenTextGivesNullOrWhatWasComplete)
{
  // One malformed input and what should come of it: shapes of -1 means the parse must be refused,
  // and 0 or more means a document with exactly that many shapes.
  struct Case
  {
    const char* what;
    std::string text;
    int shapes; // -1: no document
  };
  // Input that breaks before the root element is usable yields no document at all, while damage
  // after the root has opened keeps the shapes already complete: "cut inside a later tag" keeps
  // the first rect and drops the half-written one, giving 1. In "huge numbers are malformed" 1e999
  // overflows and 1e10 is also refused, so both rects go and the count is 0.
  const Case cases[] = {
    {"empty", "", -1},
    {"plain text", "hello", -1},
    {"first element is not svg", "<html><svg><rect width='1' height='1'/></svg></html>", -1},
    {"cut inside the root tag", "<svg width='10'", -1},
    {"just a bracket", "<", -1},
    {"prolog, doctype and comments are skipped",
     "<?xml version='1.0'?><!DOCTYPE svg [ <!ENTITY x '<rect/>'> ]><!-- <rect> -->"
     "<svg><rect width='1' height='1'/></svg>",
     1},
    {"cut inside a later tag", "<svg><rect width='5' height='5'/><rect width=", 1},
    {"cut inside a quoted value", "<svg><rect width='5' height='5'/><path d='M0 0 L5 5", 1},
    {"root never closed", "<svg><g><rect width='5' height='5'/>", 1},
    {"group never closed", "<svg><g><rect width='5' height='5'/></svg>", 1},
    {"stray end tags", "<svg><rect width='5' height='5'></g></rect></nothing><rect width='1' height='1'/></svg>", 2},
    {"content after the root is ignored", "<svg></svg><rect width='5' height='5'/>", 0},
    {"namespace prefix", "<svg:svg xmlns:svg='http://www.w3.org/2000/svg'><svg:rect width='1' height='1'/></svg:svg>",
     1},
    {"CDATA is text", "<svg><![CDATA[ <rect width='1' height='1'/> ]]><rect width='1' height='1'/></svg>", 1},
    {"unterminated comment", "<svg><rect width='1' height='1'/><!-- <rect width='1' height='1'/>", 1},
    {"unterminated CDATA", "<svg><![CDATA[ <rect width='1' height='1'/>", 0},
    {"unterminated doctype", "<svg><!DOCTYPE [ <rect width='1' height='1'/>", 0},
    {"unterminated processing instruction", "<svg><? <rect width='1' height='1'/>", 0},
    {"unquoted values", "<svg><rect width=5 height=5 /></svg>", 1},
    {"attribute without a value", "<svg><rect hidden width='1' height='1'/></svg>", 1},
    {"stray characters in a tag", "<svg><rect = / width='1' \"x height='1'/></svg>", 1},
    {"a lone '<' in text", "<svg>a < b<rect width='1' height='1'/></svg>", 1},
    {"huge numbers are malformed", "<svg><rect width='1e999' height='1'/><rect width='1e10' height='1'/></svg>", 0},
    {"NaN and infinity as text", "<svg width='nan'><rect width='nan' height='1'/><rect width='inf' height='1'/></svg>",
     0},
    {"text inside a path", "<svg><path d='M0 0 L1 1'>junk</path></svg>", 1},
  };
  for (const Case& c : cases)
  {
    // Parse comes from the test support header and gives an Image that tests as false when the
    // parser refused the text.
    const Image image = Parse(c.text);
    if (c.shapes < 0)
    {
      EXPECT_FALSE(image) << c.what;
      continue;
    }
    // ASSERT returns from the whole test on a null image, which skips the remaining cases but
    // keeps the next lines from using a null document.
    ASSERT_TRUE(image) << c.what;
    EXPECT_EQ(static_cast<int>(Shapes(image.get()).size()), c.shapes) << c.what;
    // Each kept document must also pass the fuzz consistency check; an empty result is the pass
    // condition here.
    EXPECT_EQ(plug::fuzz::CheckSvgDocument(image.get()), "") << c.what;
  }
}

TEST(SvgMalformed, EntitiesInAttributeValues)
{
  // Only recognised references are decoded: "&amp;" gives "&", "&#65;" gives "A", "&#x42;" gives
  // "B" and "&lt;" gives "<". The unknown "&bogus;", the surrogate "&#xD800;" and a bare "&" are
  // kept exactly as written.
  const Image image = Parse(Doc("<rect id='a&amp;b&#65;&#x42;&lt;&bogus;&#xD800;&' width='1' height='1'/>"));
  ASSERT_TRUE(image);
  EXPECT_STREQ(Shapes(image.get())[0]->id, "a&bAB<&bogus;&#xD800;&");
}

TEST(SvgMalformed, GeometryBeyondFloatRangeIsLeftOut)
{
  // Five nested scale(1e9) multiply to 1e45, past the largest float of about 3.4e38, so shapes
  // under this stack cannot be stored in float coordinates.
  const std::string huge = "<g transform='scale(1e9)'><g transform='scale(1e9)'><g transform='scale(1e9)'>"
                           "<g transform='scale(1e9)'><g transform='scale(1e9)'>";
  const std::string close = "</g></g></g></g></g>";
  // The rect between the two stacks sits at scale 1 again and is the only shape expected to
  // survive. Its id shows which shape remained.
  const Image image = Parse(Doc(huge + "<rect width='1' height='1'/>" + close +
                                "<rect id='kept' width='1' height='1'/>" + huge +
                                "<line x2='1e-30' stroke='red' stroke-width='1'/>" + close));
  ASSERT_TRUE(image);
  const auto shapes = Shapes(image.get());
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_STREQ(shapes[0]->id, "kept");
  EXPECT_EQ(plug::fuzz::CheckSvgDocument(image.get()), "");
}

TEST(SvgMalformed, ContentSizeBeyondFloatRangeIsRefused)
{
  // Without a size or view box the content's extent is the size; here it spans more than a float can hold.
  const std::string far = "<g transform='scale(1e9)'><g transform='scale(1e9)'><g transform='scale(1e9)'>"
                          "<g transform='scale(1e9)'>";
  // Four scales give 1e36, so the path spans 600 × 1e36 = 6e38. Each end point alone, ±3e38, still
  // fits in a float, but the width used as the document size does not.
  EXPECT_FALSE(Parse("<svg>" + far + "<path d='M-300 0 L300 0'/></g></g></g></g></svg>"));
  // Explicit width and height become the size, so the content's extent is no longer needed as a
  // float.
  EXPECT_TRUE(Parse("<svg width='10' height='10'>" + far + "<path d='M-300 0 L300 0'/></g></g></g></g></svg>"))
    << "with a size of its own the document stands";
}

TEST(SvgMalformed, NestingDepthIsLimited)
{
  const std::string rect = "<rect width='1' height='1'/>";
  // The root counts as one level, the rect as another.
  const int groupsAllowed = kSvgMaxDepth - 2;
  // kSvgMaxDepth - 2 groups is the deepest nesting accepted, because the root and the rect use the
  // other two levels.
  const Image deepest = Parse("<svg>" + Repeat("<g>", groupsAllowed) + rect + Repeat("</g>", groupsAllowed) + "</svg>");
  ASSERT_TRUE(deepest);
  EXPECT_EQ(Shapes(deepest.get()).size(), 1u);
  const Image tooDeep =
    Parse("<svg>" + Repeat("<g>", groupsAllowed + 1) + rect + Repeat("</g>", groupsAllowed + 1) + "</svg>");
  // A single extra group pushes the rect past the limit, and the whole document is refused rather
  // than trimmed.
  EXPECT_FALSE(tooDeep);
  // Unclosed groups nest too.
  EXPECT_FALSE(Parse("<svg>" + Repeat("<g>", 100000)));
}

TEST(SvgMalformed, ShapeCountIsLimited)
{
  const std::string shape = "<path d='M0 0h1'/>";
  // The shape limit is inclusive: exactly kSvgMaxShapes paths are kept, and one more refuses the
  // document.
  const Image atLimit = Parse("<svg>" + Repeat(shape, kSvgMaxShapes) + "</svg>");
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(Shapes(atLimit.get()).size(), kSvgMaxShapes);
  EXPECT_FALSE(Parse("<svg>" + Repeat(shape, kSvgMaxShapes + 1) + "</svg>"));
}

TEST(SvgMalformed, PointCountIsLimited)
{
  // Each "h1" adds three points to the start point.
  const std::size_t segments = (kSvgMaxPoints - 1) / 3;
  // The most "h1" segments that fit: with a limit of 10 points, (10 - 1) / 3 = 3 segments give 1 +
  // 9 = 10 points.
  const Image atLimit = Parse("<svg><path d='M0 0" + Repeat("h1", segments) + "'/></svg>");
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(static_cast<std::size_t>(Paths(Shapes(atLimit.get())[0])[0]->npts), 1 + 3 * segments);
  // One more segment needs three points past the limit. In the next check each path holds 1 + 3 ×
  // (segments / 2 + 1) points, and two of them come to at least 3 × segments + 5. That exceeds any
  // limit for which segments is the floor of (limit - 1) / 3.
  EXPECT_FALSE(Parse("<svg><path d='M0 0" + Repeat("h1", segments + 1) + "'/></svg>"));
  // The limit is over the whole document, not per path.
  EXPECT_FALSE(Parse("<svg><path d='M0 0" + Repeat("h1", segments / 2 + 1) + "'/><path d='M0 0" +
                     Repeat("h1", segments / 2 + 1) + "'/></svg>"));
}

TEST(SvgMalformed, GradientCountIsLimited)
{
  // The gradient limit is inclusive, and even empty gradient elements count toward it.
  EXPECT_TRUE(Parse("<svg>" + Repeat("<linearGradient/>", kSvgMaxGradients) + "</svg>"));
  EXPECT_FALSE(Parse("<svg>" + Repeat("<linearGradient/>", kSvgMaxGradients + 1) + "</svg>"));
}

TEST(SvgMalformed, InputSizeIsLimited)
{
  std::string text = "<svg><rect width='1' height='1'/></svg>";
  // The text is padded with trailing spaces after the root to exactly the byte limit, which is
  // accepted; push_back then makes it one byte over, which is refused.
  text.resize(kSvgMaxInputBytes, ' ');
  EXPECT_TRUE(Parse(text));
  text.push_back(' ');
  EXPECT_FALSE(Parse(text));
}

TEST(SvgMalformed, HugeAttributeValuesAreCutToTheirFields)
{
  // 4 << 20 is 4194304 bytes of 'i'; the id field keeps only the first 63, so the rest is dropped
  // without error.
  const std::string id(4 << 20, 'i');
  const Image image = Parse(Doc("<rect id='" + id + "' width='1' height='1' style='" + Repeat("fill:red;", 100000) +
                                "' transform='" + Repeat("translate(1) ", 100000) + "'/>"));
  ASSERT_TRUE(image);
  const NSVGshape* s = Shapes(image.get())[0];
  EXPECT_EQ(std::string(s->id), id.substr(0, 63));
  // Of the 100000 repeated declarations the last one wins, giving red packed as 0xFF0000FF. The
  // 100000 translate(1) steps compose to a shift of 100000, which becomes the left edge of the
  // bounds.
  EXPECT_EQ(s->fill.color, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(s->bounds[0], 100000);
}

TEST(SvgMalformed, AttributesPerElementAreLimited)
{
  std::string many;
  for (std::size_t i = 0; i < kSvgMaxAttributes; ++i)
    many += " data-" + std::to_string(i) + "='x'";
  // The kSvgMaxAttributes data attributes, plus the width and height written before them, use up
  // the per-element slots, so fill='red' at the end is ignored and the default black 0xFF000000
  // stays.
  const Image image = Parse(Doc("<rect width='1' height='1'" + many + " fill='red'/>"));
  ASSERT_TRUE(image);
  EXPECT_EQ(Shapes(image.get())[0]->fill.color, 0xFF000000u) << "an attribute past the limit is ignored";
}

TEST(SvgMalformed, GradientStopsOverAllPaintsAreLimited)
{
  // Every shape has a gradient space of its own; stop lists are shared only when equal, here never.
  const auto document = [](int gradients) {
    std::string text = "<svg>";
    for (int g = 0; g < gradients; ++g)
    {
      text += "<linearGradient id='g" + std::to_string(g) + "'>";
      for (int s = 0; s < kSvgMaxGradientStops; ++s)
        text += "<stop offset='" + std::to_string(s / 256.0) + "' stop-color='rgb(" + std::to_string(g) + ",0,0)'/>";
      text += "</linearGradient>";
      for (int a = 0; a < 256; ++a)
        text += "<rect width='1' height='1' fill='url(#g" + std::to_string(g) + ")' fill-opacity='" +
                std::to_string(a / 255.0) + "'/>";
    }
    return text + "</svg>";
  };
  // Integer division floors: the largest gradient count whose 256 × kSvgMaxGradientStops stops
  // each still fit inside kSvgMaxPaintStops.
  const int withinLimit = static_cast<int>(kSvgMaxPaintStops / (256 * kSvgMaxGradientStops));
  EXPECT_TRUE(Parse(document(withinLimit)));
  EXPECT_FALSE(Parse(document(withinLimit + 1)));
}
