// X11HostTest: the host's side of every editor window test: the shared Xvfb, a parent window and a real run loop.
#pragma once

// GoogleTest before Xlib: Xlib's macros (None, Bool ...) would break its declarations.
#include <gtest/gtest.h>

#include "support/WaitUntil.h"
#include "support/XTestInput.h"
#include "support/XvfbServer.h"
#include "tools/host/LinuxRunLoop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace plug {
namespace test {

/** A test on the program's shared Xvfb: a connection of the host's own with a parent window of the size the
 *  derived test asks for, and the project's run loop, which the test drives. */
class X11HostTest : public ::testing::Test
{
protected:
  /** Starts (or shares) the server and makes the parent window; the test fails when there is no server. */
  void StartHost(int parentWidth, int parentHeight)
  {
    std::string error;
    mServer = SharedXvfb(error);
    ASSERT_NE(mServer, nullptr) << "the editor window tests need an X server: " << error;
    mHost = std::make_unique<X11Host>(mServer->DisplayName(), parentWidth, parentHeight);
    ASSERT_TRUE(mHost->Ok()) << "no connection to " << mServer->DisplayName();
  }

  /** Runs the run loop until done answers true or the time is up. */
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience)
  {
    return WaitUntil(done, [&] { mRunLoop.RunOnce(std::chrono::milliseconds(5)); }, timeout);
  }

  /** Runs the run loop for a while: before a check that something does not happen, or to let time pass. Nothing is
   *  sure to have arrived or been drawn after it on a busy machine: wait for that with RunUntil. */
  void Settle(std::chrono::milliseconds duration = std::chrono::milliseconds(100)) { mRunLoop.RunFor(duration); }

  /** Runs an open-close cycle once (the first loads the GL driver, which stays), then twenty times, and checks
   *  that they left no descriptors, windows, run-loop registrations or references. */
  void ExpectCyclesLeaveNothingBehind(const std::function<void()>& cycle)
  {
    cycle();
    const int fds = CountOpenFds();
    for (int i = 0; i < 20 && !HasFatalFailure(); ++i)
      cycle();
    EXPECT_EQ(CountOpenFds(), fds) << "descriptors left open";
    EXPECT_TRUE(mHost->Children().empty()) << "windows left behind";
    EXPECT_EQ(mRunLoop.GetEventHandlerCount(), 0) << "event handlers left registered";
    EXPECT_EQ(mRunLoop.GetTimerCount(), 0) << "timers left registered";
    EXPECT_EQ(mRunLoop.GetRefCount(), 1u) << "run-loop references kept";
  }

  XvfbServer* mServer = nullptr;
  std::unique_ptr<X11Host> mHost;
  host::LinuxRunLoop mRunLoop;
};

} // namespace test
} // namespace plug
