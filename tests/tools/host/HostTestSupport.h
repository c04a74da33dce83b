// Shared helpers of the VST3 host tests: fixture paths, a hand-driven run loop, temporary folders, command runs.
#pragma once

#include <memory>
#include <string>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/base/smartpointer.h"
#include "support/FakeRunLoop.h"
#include "support/Programs.h"

namespace plug {
namespace host {
namespace test {

inline std::string FixtureBundle()
{
  return KVOR_GAIN_FIXTURE_BUNDLE;
}

inline std::string FixtureLibrary()
{
  return FixtureBundle() + "/Contents/x86_64-linux/GainFixture.so";
}

/** A run loop that dispatches only when the test says so (FireTimers), so timer effects are checked without
 *  waiting. */
using ManualRunLoop = ::plug::test::FakeRunLoop;

using ::plug::test::CommandResult;
using ::plug::test::RunCommand;
using ::plug::test::TempFolder;

} // namespace test
} // namespace host
} // namespace plug
