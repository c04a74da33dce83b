// Tests of kvor-host editor on a private Xvfb server: the editor in a window of its own, and its screenshot.
#include <gtest/gtest.h>

#include "support/PngImage.h"
#include "support/XvfbServer.h"
#include "tests/tools/host/HostTestSupport.h"
#include "tools/artwork/Artwork.h"

#include <cstdlib>
#include <string>

using kvor::test::PngImage;
using plug::host::test::CommandResult;
using plug::host::test::FixtureBundle;
using plug::host::test::RunCommand;
using plug::host::test::TempFolder;

namespace {

/** The mean of the absolute colour differences of two pictures inside (x, y, w, h). */
double MeanDifference(const PngImage& a, const PngImage& b, int x, int y, int w, int h)
{
  double sum = 0.0;
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col)
    {
      const kvor::test::Rgba8 p = a.At(col, row);
      const kvor::test::Rgba8 q = b.At(col, row);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  return sum / (3.0 * w * h);
}

class KvorHostEditor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string error;
    // The shared server also becomes $DISPLAY, which the program inherits.
    ASSERT_NE(plug::test::SharedXvfb(error), nullptr) << "kvor-host editor needs an X server: " << error;
  }

  static CommandResult Host(const std::string& arguments)
  {
    return RunCommand(std::string("'") + KVOR_HOST_PROGRAM + "' " + arguments);
  }

  TempFolder mTemp;
};

TEST_F(KvorHostEditor, TakesAScreenshotOfTheEditorAtEachScale)
{
  struct Case
  {
    const char* scaleArgument;
    int scale;
  };
  for (const Case& c : {Case{"", 1}, Case{" --scale 2", 2}})
  {
    SCOPED_TRACE(c.scale);
    const std::string shot = mTemp.File("editor.png");
    const CommandResult result =
      Host("editor '" + std::string(KVOR_BUNDLE_PATH) + "'" + c.scaleArgument + " --screenshot '" + shot + "' --seconds 1");
    ASSERT_EQ(result.mExitCode, 0) << result.mOutput;
    const int width = 171 * c.scale;
    const int height = 596 * c.scale;
    EXPECT_NE(result.mOutput.find("Screenshot: " + std::to_string(width) + " x " + std::to_string(height)),
              std::string::npos)
      << result.mOutput;

    const PngImage picture = kvor::test::ReadPng(shot);
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    const PngImage background = kvor::test::ReadPng(std::string(KVOR_BUNDLE_PATH) + "/Contents/Resources/" +
                                                    kvor::artwork::ScaledFileName("BG.png", c.scale));
    ASSERT_EQ(background.width, width);
    // Where no control sits the panel shows through unchanged: the "MID dB" legend beside the Mid knob.
    const int s = c.scale;
    EXPECT_LT(MeanDifference(picture, background, 125 * s, 40 * s, 40 * s, 30 * s), 2.0);
    // The Input knob is drawn over it.
    EXPECT_GT(MeanDifference(picture, background, 12 * s, 531 * s, 58 * s, 58 * s), 5.0);
  }
}

TEST_F(KvorHostEditor, FailsClearlyWithoutAnEditorOrADisplay)
{
  CommandResult result = Host("editor '" + FixtureBundle() + "' --seconds 1");
  EXPECT_EQ(result.mExitCode, 1) << result.mOutput;
  EXPECT_NE(result.mOutput.find("kvor-host: error: the plug-in"), std::string::npos) << result.mOutput;

  result = RunCommand(std::string("env -u DISPLAY '") + KVOR_HOST_PROGRAM + "' editor '" + KVOR_BUNDLE_PATH + "' --seconds 1");
  EXPECT_EQ(result.mExitCode, 1) << result.mOutput;
  EXPECT_NE(result.mOutput.find("kvor-host: error: no X display"), std::string::npos) << result.mOutput;
}

} // namespace
