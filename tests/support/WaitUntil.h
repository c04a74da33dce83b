// WaitUntil: how every test waits for something to happen: on the condition itself, with a generous bound.
#pragma once

#include <chrono>
#include <functional>

namespace plug {
namespace test {

/** How long a test waits for something that should happen before it calls it a failure. Machines that run the tests
 *  are often heavily loaded: with a load of 45 on 8 cores the first frame of an editor can take seconds. A condition
 *  that holds ends the wait at once, so only a failing test pays for the length. */
constexpr std::chrono::milliseconds kPatience{60000};

/** Asks done, and calls step (a pass of a run loop, a short sleep) until done answers true or timeout has passed;
 *  answers done's last answer. */
inline bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      std::chrono::milliseconds timeout = kPatience)
{
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done())
  {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    step();
  }
  return true;
}

} // namespace test
} // namespace plug
