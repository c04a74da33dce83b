// RunLoopBroker: keeps the hosts' run loops and moves timers between them as they come and go.
#include "Plug/VST3/PlugVST3_RunLoop.h"

#include "Plug/VST3/SDK/RefCounted.h"

#include <algorithm>

namespace plug {

using Steinberg::IPtr;
using Steinberg::kResultOk;

namespace {

/** A core timer as the host's run loop sees it. */
class TargetHandler final : public RefCounted<Steinberg::Linux::ITimerHandler>
{
public:
  // Takes a reference on the target for as long as this handler lives, so the target cannot go
  // away while a run loop may still call onTimer; the destructor gives it back.
  explicit TargetHandler(ITimerScheduler::Target* target) : mTarget(target) { mTarget->AddRef(); }

  void PLUGIN_API onTimer() override
  {
    addRef(); // the tick may unschedule this timer, and with it the run loop's reference
    mTarget->Tick();
    release();
  }

  // FUnknown and ITimerHandler both get the same pointer, with a reference added for the caller.
  // Any other interface gets null and kNoInterface.
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    using namespace Steinberg;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Linux::ITimerHandler::iid))
    {
      addRef();
      *obj = static_cast<Linux::ITimerHandler*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }

private:
  // Private, so the only way to delete the handler is the last release in RefCounted.
  ~TargetHandler() override { mTarget->Release(); }

  ITimerScheduler::Target* mTarget;
};

} // namespace

RunLoopBroker& RunLoopBroker::Get()
{
  // Freed with the module; its destruction calls nothing, since the hosts' run loops may be gone by then.
  static RunLoopBroker sBroker;
  return sBroker;
}

// Linear search by handler pointer. The caller must hold mMutex. The pointer it returns is valid
// only until mTimers next grows or shrinks.
RunLoopBroker::TimerEntry* RunLoopBroker::FindTimer(ITimerHandler* handler)
{
  auto it = std::find_if(mTimers.begin(), mTimers.end(), [handler](const TimerEntry& e) { return e.mHandler == handler; });
  return it == mTimers.end() ? nullptr : &*it;
}

// Must run under mMutex. A null runLoop makes the timer dormant. Each placement takes a fresh
// ticket: if a timer is placed on A with ticket 5 and then moved to B with ticket 6, the late
// registration for ticket 5 sees it is outdated. The PendingMove holds its own handler reference,
// so it stays usable after the lock is gone, even if the entry is erased.
RunLoopBroker::PendingMove RunLoopBroker::Place(TimerEntry& timer, IRunLoop* runLoop)
{
  timer.mRunLoop = runLoop;
  timer.mTicket = mNextTicket++;
  return {IPtr<ITimerHandler>(timer.mHandler), timer.mIntervalMs, timer.mTicket};
}

void RunLoopBroker::RegisterOn(IRunLoop* runLoop, const PendingMove& move)
{
  // The run loop is called without the lock, because the host may call back into the broker.
  const bool registered = runLoop->registerTimer(move.mHandler, move.mIntervalMs) == kResultOk;
  bool undo = false;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    TimerEntry* entry = FindTimer(move.mHandler);
    // The entry still exists and has not been placed again since this move was made. There are
    // four outcomes. Registered and current: kept. Registered and not current: undone. Refused and
    // current: made dormant. Refused and not current: nothing to do.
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
  // The undo also runs outside the lock.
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
    // Copied before erase, because erase invalidates it. Moving the entry to the back makes a run
    // loop that is added again the current one.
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
      // The broker's reference, taken once per run loop no matter how many additions there are.
      // RemoveRunLoop drops it at the last removal.
      runLoop->addRef();
      mRunLoops.push_back({runLoop, 1});
    }

    // Only dormant timers come over. Timers already on another run loop stay where they are.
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
    // A run loop added twice survives its first removal: the count goes from 2 to 1 and nothing
    // moves.
    if (--it->mAddCount > 0)
      return;

    removed = Steinberg::owned(it->mRunLoop); // the broker's reference, released on leaving
    mRunLoops.erase(it);
    // The next run loop is the most recently added one that remains. With none left, the timers
    // are placed on null and become dormant.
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
    // Every timer leaves the removed run loop, even when there is nowhere to go. The reference in
    // removed keeps the run loop alive for these calls and is released only on return, after the
    // lock.
    removed->unregisterTimer(move.mHandler);
    if (next)
      RegisterOn(next, move);
  }
}

// Copied into an IPtr under the lock, so the caller holds its own reference.
IPtr<RunLoopBroker::IRunLoop> RunLoopBroker::Current() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mRunLoops.empty() ? IPtr<IRunLoop>() : IPtr<IRunLoop>(mRunLoops.back().mRunLoop);
}

void RunLoopBroker::RegisterTimer(ITimerHandler* handler, uint32_t intervalMs)
{
  Register(handler, intervalMs, nullptr);
}

// A handler or target that is already known is ignored, without error.
void RunLoopBroker::Register(ITimerHandler* handler, uint32_t intervalMs, Target* target)
{
  if (!handler)
    return;

  IPtr<IRunLoop> runLoop;
  PendingMove move;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    const bool targetKnown = target && std::any_of(mTimers.begin(), mTimers.end(), [target](const TimerEntry& e) { return e.mTarget == target; });
    if (FindTimer(handler) || targetKnown)
      return;
    if (!mRunLoops.empty())
      runLoop = mRunLoops.back().mRunLoop;
    // The broker's reference. UnregisterWhere gives it back.
    handler->addRef();
    mTimers.push_back({handler, intervalMs, nullptr, 0, target});
    // With no run loop known, the timer is placed as dormant and waits for AddRunLoop. The
    // reference from back() is still valid because nothing has changed mTimers since push_back.
    move = Place(mTimers.back(), runLoop);
  }

  if (runLoop)
    RegisterOn(runLoop, move);
}

template <class Match>
void RunLoopBroker::UnregisterWhere(Match match)
{
  IPtr<ITimerHandler> released;
  IPtr<IRunLoop> runLoop;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = std::find_if(mTimers.begin(), mTimers.end(), match);
    if (it == mTimers.end())
      return;
    // Adopts the broker's reference without adding one. The last release therefore comes after
    // unregisterTimer, outside the lock.
    released = Steinberg::owned(it->mHandler);
    runLoop = it->mRunLoop;
    mTimers.erase(it);
  }

  if (runLoop)
    runLoop->unregisterTimer(released);
}

void RunLoopBroker::UnregisterTimer(ITimerHandler* handler)
{
  if (handler)
    UnregisterWhere([handler](const TimerEntry& e) { return e.mHandler == handler; });
}

void RunLoopBroker::Schedule(Target* target, uint32_t intervalMs)
{
  if (!target)
    return;
  // The local pointer holds the creation reference, and Register adds the broker's own. If
  // Register refuses because the target is already scheduled, the handler is freed at return and
  // releases its hold on the target.
  IPtr<ITimerHandler> handler = Steinberg::owned(new TargetHandler(target));
  Register(handler, intervalMs, target);
}

void RunLoopBroker::Unschedule(Target* target)
{
  // Matched by target, because the caller never sees the wrapping handler.
  if (target)
    UnregisterWhere([target](const TimerEntry& e) { return e.mTarget == target; });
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
  // Counts the entries whose run loop is null.
  return static_cast<int>(std::count_if(mTimers.begin(), mTimers.end(), [](const TimerEntry& e) { return e.mRunLoop == nullptr; }));
}

} // namespace plug
