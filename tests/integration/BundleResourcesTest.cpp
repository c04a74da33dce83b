// The built bundle carries every file the editor loads (bitmaps at 1x, 2x, 3x and the font), as in their sources.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Examples/KVOR/EditorLayout.h"
#include "tests/integration/KvorHost.h"
#include "tools/artwork/Artwork.h"

namespace {

// A file that cannot be opened yields an empty vector rather than an error.
std::vector<char> Bytes(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void ExpectSameFile(const std::string& inBundle, const std::string& source)
{
  const std::vector<char> bundled = Bytes(inBundle);
  // This check is needed because a missing bundled file and a missing source would otherwise
  // compare equal as two empty vectors.
  EXPECT_FALSE(bundled.empty()) << inBundle << " is missing or empty";
  EXPECT_TRUE(bundled == Bytes(source)) << inBundle << " differs from " << source;
}

} // namespace

TEST(BundleResources, HoldEveryBitmapAtEveryScaleAndTheFont)
{
  const std::string resources = kvor_test::BundlePath() + "/Contents/Resources/";
  // The list holds the background bitmap followed by each editor control's bitmap.
  std::vector<std::string> bitmaps = {kvor::kBackgroundBitmap};
  for (const kvor::ControlPlacement& control : kvor::kEditorControls)
    bitmaps.push_back(control.bitmap);
  for (const std::string& bitmap : bitmaps)
    for (int scale : {1, 2, 3})
    {
      // The same scaled name is looked up both in the bundle's resources and in the source
      // resources directory.
      const std::string name = kvor::artwork::ScaledFileName(bitmap, scale);
      ExpectSameFile(resources + name, std::string(KVOR_RESOURCES_DIR) + "/" + name);
    }
  // The font is checked under its bundled name against the configured font path.
  ExpectSameFile(resources + kvor::kFontFile, KVOR_EDITOR_FONT);
}
