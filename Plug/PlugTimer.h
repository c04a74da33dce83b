// Timer: the periodic callback that ticks on the host's UI run loop (the core's idle timer, the editor's frames).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace plug {

/** Where timers tick. Linux gives a plug-in no run loop of its own, so the host interface supplies this (the
 *  VST3 adapter's run-loop broker, which ticks timers on the host's run loops); the core knows only this. */
class ITimerScheduler
{
public:
  /** What the scheduler ticks. Reference counted, because the host may hold it a little longer than its timer
   *  lives. */
  class Target
  {
  public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    /** Thread: the host's UI thread. Called every interval while scheduled. */
    virtual void Tick() = 0;

  protected:
    virtual ~Target() = default;
  };

  virtual ~ITimerScheduler() = default;
  /** Thread: main. Called when a timer starts. Ticks target every intervalMs on the host's UI thread as soon as
   *  it can (never from a thread of its own), holding one reference. */
  virtual void Schedule(Target* target, uint32_t intervalMs) = 0;
  /** Thread: main. Called when a timer stops. Ends the ticks and drops the reference; an unknown target is
   *  ignored. */
  virtual void Unschedule(Target* target) = 0;
};

/** Installs the process-wide scheduler for timers created from then on; null (the start) leaves them still. */
void SetTimerScheduler(ITimerScheduler* scheduler);
ITimerScheduler* GetTimerScheduler();

class Timer
{
public:
  using ITimerFunction = std::function<void(Timer&)>;

  /** A new timer that calls func every intervalMs on the host's UI thread through the installed scheduler; the
   *  caller owns (deletes) it. Without a scheduler it never ticks. */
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

  Handle* mHandle = nullptr; // the scheduled target; none once stopped
  ITimerScheduler* mScheduler = nullptr; // the one it was scheduled with
  // Shared so that a callback which deletes its own timer runs to its end on a live function.
  std::shared_ptr<ITimerFunction> mFunction;
  uint32_t mIntervalMs;
};

} // namespace plug
