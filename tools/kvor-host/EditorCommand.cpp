// kvor-host editor: opens a plug-in's editor in a window of its own, on a real run loop, as a DAW would.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tools/kvor-host/Commands.h"
#include "tools/kvor-host/EditorWindow.h"
#include "tools/kvor-host/HostSession.h"

using namespace Steinberg;

namespace plug {
namespace host {

namespace {

constexpr const char* kEditorUsage = "editor takes <bundle> [--scale S] [--screenshot FILE] [--seconds N]";
// With a screenshot to take and no time given, the editor has this long to draw.
constexpr double kDefaultScreenshotSeconds = 1.0;
// A loaded machine may still be drawing when the time is up: the screenshot waits, pumping the editor, until
// two pictures this far apart agree, but no longer than the settle limit.
constexpr auto kSettleInterval = std::chrono::milliseconds(100);
constexpr auto kSettleLimit = std::chrono::seconds(20);

/** A number in (0, max]; false for anything else (text, NaN, infinities, out of range). */
bool ParsePositive(const std::string& text, double max, double& value)
{
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && std::isfinite(value) && value > 0.0 && value <= max;
}

struct EditorOptions
{
  std::string mBundle;
  double mScale = 0.0;   // 0: no content scale is sent
  double mSeconds = 0.0; // 0: until the window is closed
  std::string mScreenshot;
};

bool ParseEditorArgs(const Args& args, EditorOptions& options, std::string& error)
{
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--scale" && hasValue)
    {
      if (!ParsePositive(args[++i], 4.0, options.mScale))
        return (error = "--scale must be more than 0 and at most 4", false);
    }
    else if (arg == "--seconds" && hasValue)
    {
      if (!ParsePositive(args[++i], 3600.0, options.mSeconds))
        return (error = "--seconds must be more than 0 and at most 3600", false);
    }
    else if (arg == "--screenshot" && hasValue)
      options.mScreenshot = args[++i];
    else if (options.mBundle.empty() && !(arg.size() > 1 && arg[0] == '-'))
      options.mBundle = arg;
    else
      return (error = kEditorUsage, false);
  }
  if (options.mBundle.empty())
    return (error = kEditorUsage, false);
  if (!options.mScreenshot.empty() && options.mSeconds == 0.0)
    options.mSeconds = kDefaultScreenshotSeconds;
  return true;
}

/** The window's picture once the editor has stopped changing it (or the settle limit has passed). */
bool CaptureSettled(HostSession& session, EditorWindow& window, std::vector<uint8_t>& rgba, int& width, int& height)
{
  if (!window.Capture(rgba, width, height))
    return false;
  const auto giveUp = std::chrono::steady_clock::now() + kSettleLimit;
  std::vector<uint8_t> next;
  int nextWidth = 0;
  int nextHeight = 0;
  while (std::chrono::steady_clock::now() < giveUp && !window.CloseRequested())
  {
    session.mRunLoop.RunFor(kSettleInterval);
    if (!window.Capture(next, nextWidth, nextHeight))
      return false;
    const bool same = next == rgba && nextWidth == width && nextHeight == height;
    rgba.swap(next);
    width = nextWidth;
    height = nextHeight;
    if (same)
      break;
  }
  return true;
}

} // namespace

int RunEditor(const Args& args)
{
  EditorOptions options;
  std::string error;
  if (!ParseEditorArgs(args, options, error))
    return Fail(error, kExitUsage);

  HostSession session;
  if (!session.Open(options.mBundle, error))
    return Fail(error);
  const IPtr<IPlugView> view = owned(session.mInstance->GetController()->createView(Vst::ViewType::kEditor));
  if (!view)
    return Fail("the plug-in has no editor");
  if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultOk)
    return Fail("the plug-in's editor does not open in an X11 window");
  ViewRect size;
  if (view->getSize(&size) != kResultOk || size.getWidth() <= 0 || size.getHeight() <= 0)
    return Fail("the plug-in's editor gives no size");

  EditorWindow window;
  if (!window.Create(session.mRunLoop, size.getWidth(), size.getHeight(), session.mInstance->GetClassInfo().mName,
                     error) ||
      !window.Attach(view, static_cast<float>(options.mScale), error))
    return Fail(error);

  if (options.mSeconds > 0.0)
    session.mRunLoop.RunFor(std::chrono::milliseconds(std::lround(options.mSeconds * 1000.0)));
  else
    session.mRunLoop.Run(); // until the window is closed

  int result = kExitOk;
  if (!options.mScreenshot.empty() && !window.CloseRequested())
  {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!CaptureSettled(session, window, pixels, width, height))
      result = Fail("the window's pixels cannot be read");
    else if (!WritePng(options.mScreenshot, pixels, width, height, error))
      result = Fail(error);
    else
      std::printf("Screenshot: %d x %d pixels written to %s\n", width, height, options.mScreenshot.c_str());
  }
  window.Detach();
  return result;
}

} // namespace host
} // namespace plug
