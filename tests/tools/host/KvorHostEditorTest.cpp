// Tests of kvor-host editor on a private Xvfb server: the editor in a window of its own, and its screenshot.
#include <gtest/gtest.h>

#include "support/StbImplementation.h"
#include "support/XvfbServer.h"
#include "tests/tools/host/HostTestSupport.h"

#include <cstdlib>
#include <string>

using namespace plug::host::test;

namespace {

struct Png
{
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  explicit Png(const std::string& path)
  {
    int channels = 0;
    if (stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4))
    {
      rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
      stbi_image_free(data);
    }
  }

  /** The mean of the absolute differences of the colours inside (x, y, w, h) of both images. */
  double MeanDifference(const Png& other, int x, int y, int w, int h) const
  {
    double sum = 0.0;
    for (int row = y; row < y + h; ++row)
      for (int col = x; col < x + w; ++col)
        for (int c = 0; c < 3; ++c)
        {
          const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)) * 4 + static_cast<size_t>(c);
          const size_t j = (static_cast<size_t>(row) * static_cast<size_t>(other.width) + static_cast<size_t>(col)) * 4 + static_cast<size_t>(c);
          sum += std::abs(static_cast<int>(rgba[i]) - static_cast<int>(other.rgba[j]));
        }
    return sum / (3.0 * w * h);
  }
};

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

    const Png picture(shot);
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    const std::string suffix = c.scale == 1 ? "" : "@" + std::to_string(c.scale) + "x";
    const Png background(std::string(KVOR_BUNDLE_PATH) + "/Contents/Resources/BG" + suffix + ".png");
    ASSERT_EQ(background.width, width);
    // Where no control sits the panel shows through unchanged: the "MID dB" legend beside the Mid knob.
    const int s = c.scale;
    EXPECT_LT(picture.MeanDifference(background, 125 * s, 40 * s, 40 * s, 30 * s), 2.0);
    // The Input knob is drawn over it.
    EXPECT_GT(picture.MeanDifference(background, 12 * s, 531 * s, 58 * s, 58 * s), 5.0);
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
