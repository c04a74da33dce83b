// EditorTestConfig: the configuration of a small test plug-in with KVOR's editor size and limits.
#pragma once

#include "Plug/PlugConfig.h"

namespace plug {
namespace test {

/** One parameter, stereo, and an editor of 171 × 596 that the host may size from 85 × 298 to 342 × 1192. */
inline Config EditorTestConfig(const char* name, bool hasEditor = true, bool hostResize = false)
{
  Config config;
  config.paramCount = 1;
  config.presetCount = 1;
  config.channelIO = "2-2";
  config.pluginName = name;
  config.productName = name;
  config.makerName = "Test";
  config.plugType = kEffect;
  config.hasEditor = hasEditor;
  config.hostResize = hostResize;
  config.editorWidth = 171;
  config.editorHeight = 596;
  config.minEditorWidth = 85;
  config.maxEditorWidth = 342;
  config.minEditorHeight = 298;
  config.maxEditorHeight = 1192;
  return config;
}

} // namespace test
} // namespace plug
