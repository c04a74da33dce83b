// Timer: the periodic callback that ticks on the host's UI run loop (the core's idle timer, the editor's frames).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace plug {

class Timer
{
public:
  using ITimerFunction = std::function<void(Timer&)>;

  /** A new timer that calls func every intervalMs on the host's run loop; the caller owns (deletes) it.
   *  It ticks only while a run loop is known (see RunLoopBroker), never from a thread of its own. */
  static Timer* Create(ITimerFunction func, uint32_t intervalMs);

  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  virtual ~Timer() = default;

  /** No tick happens after Stop returns; stopping again does nothing. */
  virtual void Stop() = 0;

protected:
  Timer() = default;
};

class Timer_impl final : public Timer
{
public:
  Timer_impl(ITimerFunction func, uint32_t intervalMs);
  /** Stops first, so that no tick can reach a half-destroyed timer; the function goes after. */
  ~Timer_impl() override;

  void Stop() override;

  uint32_t GetInterval() const { return mIntervalMs; }
  bool IsRunning() const { return mHandle != nullptr; }

private:
  class Handle;

  void Tick();

  Handle* mHandle = nullptr; // the run-loop registration; none once stopped
  // Shared so that a callback which deletes its own timer runs to its end on a live function.
  std::shared_ptr<ITimerFunction> mFunction;
  uint32_t mIntervalMs;
};

} // namespace plug
