// RunLoopBroker: the process-wide list of the hosts' run loops on which every timer of the plug-in ticks.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Plug/PlugTimer.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

namespace plug {

/** Linux gives a plug-in no run loop of its own: the hosts hand theirs over (with the host context and with the
 *  view's frame), and this broker keeps them. Timers register their handlers through it: each one lives on the
 *  current run loop, moves to another known run loop when its own goes away, and waits dormant while none is
 *  known, so that a timer always ticks on the host's UI thread and never from a thread of its own.
 *  Meant for the host's main thread; the lists are locked anyway because some hosts make their first calls from
 *  other threads. No run loop or handler is ever called with the lock held, so a timer callback may freely create
 *  or destroy timers and add or remove run loops. */
class RunLoopBroker final : public ITimerScheduler
{
public:
  using IRunLoop = Steinberg::Linux::IRunLoop;
  using ITimerHandler = Steinberg::Linux::ITimerHandler;

  static RunLoopBroker& Get();

  RunLoopBroker(const RunLoopBroker&) = delete;
  RunLoopBroker& operator=(const RunLoopBroker&) = delete;

  /** Makes runLoop known and current, taking one reference. Adding a known run loop again only counts the
   *  addition (each one needs its own RemoveRunLoop). Dormant timers are registered with it at once. */
  void AddRunLoop(IRunLoop* runLoop);
  /** Undoes one AddRunLoop. At the last one the run loop's timers move to the current run loop (or become
   *  dormant) and the reference is released. An unknown run loop is ignored. */
  void RemoveRunLoop(IRunLoop* runLoop);
  /** The run loop on which new timers register: the most recently added one still known; none when empty. */
  Steinberg::IPtr<IRunLoop> Current() const;

  /** Registers handler (one reference taken) to be called every intervalMs on the current run loop, or as soon
   *  as there is one. A handler that is already registered is left as it is. */
  void RegisterTimer(ITimerHandler* handler, uint32_t intervalMs);
  /** Unregisters handler from its run loop and drops the broker's reference; unknown handlers are ignored. */
  void UnregisterTimer(ITimerHandler* handler);

  /** The core's timers: each target is wrapped in a timer handler of its own and registered as above. */
  void Schedule(Target* target, uint32_t intervalMs) override;
  void Unschedule(Target* target) override;

  int GetRunLoopCount() const;
  int GetTimerCount() const;
  /** Timers waiting for a run loop. */
  int GetDormantTimerCount() const;

private:
  struct RunLoopEntry
  {
    IRunLoop* mRunLoop; // the broker's reference
    int mAddCount;
  };

  struct TimerEntry
  {
    ITimerHandler* mHandler; // the broker's reference
    uint32_t mIntervalMs;
    IRunLoop* mRunLoop; // where it is (being) registered; null while dormant
    uint64_t mTicket;   // changes with every placement, so a late registration can tell it is outdated
    Target* mTarget;    // the core timer it ticks, if any
  };

  /** A registration to be made outside the lock. */
  struct PendingMove
  {
    Steinberg::IPtr<ITimerHandler> mHandler;
    uint32_t mIntervalMs = 0;
    uint64_t mTicket = 0;
  };

  RunLoopBroker() = default;

  TimerEntry* FindTimer(ITimerHandler* handler);
  void Register(ITimerHandler* handler, uint32_t intervalMs, Target* target);
  /** Unregisters the first timer that matches and drops the broker's reference. */
  template <class Match>
  void UnregisterWhere(Match match);
  /** Places timer on runLoop (or makes it dormant) in the lists; answers the registration still to be made. */
  PendingMove Place(TimerEntry& timer, IRunLoop* runLoop);
  /** Makes a registration that the lists already show, then takes it back if the timer was stopped or placed
   *  elsewhere meanwhile (by a callback, or by another thread). */
  void RegisterOn(IRunLoop* runLoop, const PendingMove& move);

  mutable std::mutex mMutex;
  std::vector<RunLoopEntry> mRunLoops; // in order of the most recent addition, last is current
  std::vector<TimerEntry> mTimers;
  uint64_t mNextTicket = 1;
};

} // namespace plug
