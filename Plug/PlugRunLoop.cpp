// RunLoopBroker: keeps the hosts' run loops and moves timers between them as they come and go.
#include "Plug/PlugRunLoop.h"

#include <algorithm>

namespace Steinberg {
namespace Linux {
// The SDK declares these interface identifiers but none of its sources that we build defines them.
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
DEF_CLASS_IID(IRunLoop)
} // namespace Linux
} // namespace Steinberg

namespace plug {

using Steinberg::IPtr;
using Steinberg::kResultOk;

RunLoopBroker& RunLoopBroker::Get()
{
  // Freed with the module; its destruction calls nothing, since the hosts' run loops may be gone by then.
  static RunLoopBroker sBroker;
  return sBroker;
}

RunLoopBroker::TimerEntry* RunLoopBroker::FindTimer(ITimerHandler* handler)
{
  auto it = std::find_if(mTimers.begin(), mTimers.end(), [handler](const TimerEntry& e) { return e.mHandler == handler; });
  return it == mTimers.end() ? nullptr : &*it;
}

RunLoopBroker::PendingMove RunLoopBroker::Place(TimerEntry& timer, IRunLoop* runLoop)
{
  timer.mRunLoop = runLoop;
  timer.mTicket = mNextTicket++;
  return {IPtr<ITimerHandler>(timer.mHandler), timer.mIntervalMs, timer.mTicket};
}

void RunLoopBroker::RegisterOn(IRunLoop* runLoop, const PendingMove& move)
{
  const bool registered = runLoop->registerTimer(move.mHandler, move.mIntervalMs) == kResultOk;
  bool undo = false;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    TimerEntry* entry = FindTimer(move.mHandler);
    const bool current = entry && entry->mTicket == move.mTicket;
    if (!registered)
    {
      // Waits for the next run loop that is added rather than being lost.
      if (current)
        entry->mRunLoop = nullptr;
    }
    else if (!current)
    {
      // Stopped or placed elsewhere while the run loop was being called.
      undo = true;
    }
  }
  if (undo)
    runLoop->unregisterTimer(move.mHandler);
}

void RunLoopBroker::AddRunLoop(IRunLoop* runLoop)
{
  if (!runLoop)
    return;

  IPtr<IRunLoop> keep(runLoop); // alive through the calls below, even if another thread removes it meanwhile
  std::vector<PendingMove> moves;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = std::find_if(mRunLoops.begin(), mRunLoops.end(), [runLoop](const RunLoopEntry& e) { return e.mRunLoop == runLoop; });
    if (it != mRunLoops.end())
    {
      RunLoopEntry entry = *it;
      entry.mAddCount++;
      mRunLoops.erase(it);
      mRunLoops.push_back(entry);
    }
    else
    {
      runLoop->addRef();
      mRunLoops.push_back({runLoop, 1});
    }

    for (TimerEntry& timer : mTimers)
    {
      if (!timer.mRunLoop)
        moves.push_back(Place(timer, runLoop));
    }
  }

  for (const PendingMove& move : moves)
    RegisterOn(runLoop, move);
}

void RunLoopBroker::RemoveRunLoop(IRunLoop* runLoop)
{
  if (!runLoop)
    return;

  IPtr<IRunLoop> removed;
  IPtr<IRunLoop> next;
  std::vector<PendingMove> moves;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = std::find_if(mRunLoops.begin(), mRunLoops.end(), [runLoop](const RunLoopEntry& e) { return e.mRunLoop == runLoop; });
    if (it == mRunLoops.end())
      return;
    if (--it->mAddCount > 0)
      return;

    removed = Steinberg::owned(it->mRunLoop); // the broker's reference, released on leaving
    mRunLoops.erase(it);
    if (!mRunLoops.empty())
      next = mRunLoops.back().mRunLoop;

    for (TimerEntry& timer : mTimers)
    {
      if (timer.mRunLoop == runLoop)
        moves.push_back(Place(timer, next));
    }
  }

  // Off the old run loop first, so that a timer never ticks on two at once.
  for (const PendingMove& move : moves)
  {
    removed->unregisterTimer(move.mHandler);
    if (next)
      RegisterOn(next, move);
  }
}

IPtr<RunLoopBroker::IRunLoop> RunLoopBroker::Current() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mRunLoops.empty() ? IPtr<IRunLoop>() : IPtr<IRunLoop>(mRunLoops.back().mRunLoop);
}

void RunLoopBroker::RegisterTimer(ITimerHandler* handler, uint32_t intervalMs)
{
  if (!handler)
    return;

  IPtr<IRunLoop> target;
  PendingMove move;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (FindTimer(handler))
      return;
    if (!mRunLoops.empty())
      target = mRunLoops.back().mRunLoop;
    handler->addRef();
    mTimers.push_back({handler, intervalMs, nullptr, 0});
    move = Place(mTimers.back(), target);
  }

  if (target)
    RegisterOn(target, move);
}

void RunLoopBroker::UnregisterTimer(ITimerHandler* handler)
{
  if (!handler)
    return;

  IPtr<ITimerHandler> released;
  IPtr<IRunLoop> runLoop;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = std::find_if(mTimers.begin(), mTimers.end(), [handler](const TimerEntry& e) { return e.mHandler == handler; });
    if (it == mTimers.end())
      return;
    released = Steinberg::owned(it->mHandler);
    runLoop = it->mRunLoop;
    mTimers.erase(it);
  }

  if (runLoop)
    runLoop->unregisterTimer(handler);
}

int RunLoopBroker::GetRunLoopCount() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<int>(mRunLoops.size());
}

int RunLoopBroker::GetTimerCount() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<int>(mTimers.size());
}

int RunLoopBroker::GetDormantTimerCount() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<int>(std::count_if(mTimers.begin(), mTimers.end(), [](const TimerEntry& e) { return e.mRunLoop == nullptr; }));
}

} // namespace plug
