// LinuxRunLoop: dispatches timerfd timers and descriptor handlers from poll on the calling thread.
#include "tools/host/LinuxRunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <iterator>

namespace plug {
namespace host {

using namespace Steinberg;

// Without an eventfd mWakeFd stays -1; poll ignores a negative descriptor and Quit skips the
// write, so Quit then only takes effect when the current wait ends.
LinuxRunLoop::LinuxRunLoop()
  : mWakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

LinuxRunLoop::~LinuxRunLoop()
{
  // Only the timerfds belong to the loop; descriptors of event handlers stay the client's.
  for (const TimerEntry& timer : mTimers)
    close(timer.mFd);
  if (mWakeFd >= 0)
    close(mWakeFd);
}

tresult PLUGIN_API LinuxRunLoop::registerEventHandler(IEventHandler* handler, FileDescriptor fd)
{
  if (!handler || fd < 0)
    return kInvalidArgument;
  std::lock_guard<std::mutex> lock(mMutex);
  // The IPtr holds a reference while registered; registering the same handler and fd twice gives
  // two entries and two calls per pass.
  mEvents.push_back({mNextId++, fd, IPtr<IEventHandler>(handler)});
  return kResultOk;
}

tresult PLUGIN_API LinuxRunLoop::unregisterEventHandler(IEventHandler* handler)
{
  std::vector<EventEntry> removed; // released after the lock: a handler's destructor may call back in
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // stable_partition moves every entry of handler to the tail while the rest keep their
    // registration order.
    auto it = std::stable_partition(mEvents.begin(), mEvents.end(), [handler](const EventEntry& e) { return e.mHandler != handler; });
    std::move(it, mEvents.end(), std::back_inserter(removed));
    mEvents.erase(it, mEvents.end());
  }
  // kResultFalse when the handler had no registration.
  return removed.empty() ? kResultFalse : kResultOk;
}

tresult PLUGIN_API LinuxRunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds)
{
  if (!handler)
    return kInvalidArgument;

  std::lock_guard<std::mutex> lock(mMutex);
  if (std::any_of(mTimers.begin(), mTimers.end(), [handler](const TimerEntry& e) { return e.mHandler == handler; }))
    return kResultFalse;

  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd < 0)
    return kResultFalse;

  // 1500 ms gives tv_sec 1 and tv_nsec 500000000.
  const TimerInterval ms = std::max<TimerInterval>(milliseconds, 1);
  itimerspec timing{};
  timing.it_interval.tv_sec = static_cast<time_t>(ms / 1000);
  timing.it_interval.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
  // it_value equal to the interval arms the first tick one interval from now; an all-zero it_value
  // would disarm the timer.
  timing.it_value = timing.it_interval;
  if (timerfd_settime(fd, 0, &timing, nullptr) != 0)
  {
    close(fd);
    return kResultFalse;
  }

  mTimers.push_back({mNextId++, fd, IPtr<ITimerHandler>(handler)});
  return kResultOk;
}

tresult PLUGIN_API LinuxRunLoop::unregisterTimer(ITimerHandler* handler)
{
  IPtr<ITimerHandler> removed;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = std::find_if(mTimers.begin(), mTimers.end(), [handler](const TimerEntry& e) { return e.mHandler == handler; });
    if (it == mTimers.end())
      return kResultFalse;
    close(it->mFd);
    // Holding the handler outside the block releases it only after the mutex is unlocked.
    removed = it->mHandler;
    mTimers.erase(it);
  }
  return kResultOk;
}

tresult PLUGIN_API LinuxRunLoop::queryInterface(const TUID iid, void** obj)
{
  if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IRunLoop::iid))
  {
    addRef();
    *obj = static_cast<IRunLoop*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API LinuxRunLoop::addRef()
{
  return ++mRefCount;
}

uint32 PLUGIN_API LinuxRunLoop::release()
{
  // The count never deletes the object; its owner decides its lifetime.
  return --mRefCount;
}

bool LinuxRunLoop::ConsumeTimer(uint64_t id)
{
  // Read under the lock so that an unregistration on another thread cannot close the descriptor meanwhile.
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = std::find_if(mTimers.begin(), mTimers.end(), [id](const TimerEntry& e) { return e.mId == id; });
  if (it == mTimers.end())
    return false;
  uint64_t expirations = 0;
  // Several expirations are read at once and yield a single tick; a short read or an empty
  // nonblocking read yields none.
  return read(it->mFd, &expirations, sizeof(expirations)) == static_cast<ssize_t>(sizeof(expirations)) && expirations > 0;
}

bool LinuxRunLoop::CheckEvent(uint64_t id, bool closed)
{
  // Declared before the lock_guard, so it is destroyed after the mutex is unlocked.
  IPtr<IEventHandler> removed; // released after the lock
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = std::find_if(mEvents.begin(), mEvents.end(), [id](const EventEntry& e) { return e.mId == id; });
  if (it == mEvents.end())
    return false;
  if (closed)
  {
    // The client closed its descriptor without unregistering: poll would report it on every pass.
    removed = it->mHandler;
    mEvents.erase(it);
    return false;
  }
  return true;
}

void LinuxRunLoop::DrainWake()
{
  uint64_t value = 0;
  while (read(mWakeFd, &value, sizeof(value)) > 0)
  {
  }
}

int LinuxRunLoop::RunOnce(std::chrono::milliseconds timeout)
{
  // The lists are copied under the lock and polled without it, so registration from other threads
  // does not wait for poll; new entries are watched from the next pass.
  std::vector<pollfd> fds;
  std::vector<Ready> targets; // targets[i] belongs to fds[i + 1]
  fds.push_back({mWakeFd, POLLIN, 0});
  {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const TimerEntry& timer : mTimers)
    {
      fds.push_back({timer.mFd, POLLIN, 0});
      targets.push_back({true, timer.mId, timer.mFd, timer.mHandler, nullptr});
    }
    for (const EventEntry& event : mEvents)
    {
      fds.push_back({event.mFd, POLLIN, 0});
      targets.push_back({false, event.mId, event.mFd, nullptr, event.mHandler});
    }
  }

  // Negative timeouts become 0, and counts above INT_MAX are capped because poll takes an int.
  const int timeoutMs = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX));
  const int ready = poll(fds.data(), static_cast<nfds_t>(fds.size()), timeoutMs);
  if (ready < 0)
    return errno == EINTR ? 0 : -1;
  // The eventfd is drained so the next poll does not return at once.
  if (fds[0].revents)
    DrainWake();

  // Callbacks may register and unregister anything: each target is looked up again right before its call,
  // and its handler is held by the pass until the end.
  int calls = 0;
  for (size_t i = 1; i < fds.size(); i++)
  {
    const short revents = fds[i].revents;
    if (!revents)
      continue;
    const Ready& target = targets[i - 1];
    if (target.mIsTimer)
    {
      if (!ConsumeTimer(target.mId))
        continue;
      target.mTimer->onTimer();
    }
    else
    {
      if (!CheckEvent(target.mId, (revents & POLLNVAL) != 0))
        continue;
      target.mEvent->onFDIsSet(target.mFd);
    }
    calls++;
  }
  return calls;
}

void LinuxRunLoop::RunFor(std::chrono::milliseconds duration)
{
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (!mQuit.load())
  {
    const auto remaining = deadline - std::chrono::steady_clock::now();
    if (remaining <= std::chrono::steady_clock::duration::zero())
      break;
    // Rounding up keeps 0.4 ms remaining as a 1 ms wait instead of a 0 ms poll that would spin.
    if (RunOnce(std::chrono::ceil<std::chrono::milliseconds>(remaining)) < 0)
      break;
  }
  // The flag is cleared so the next Run or RunFor starts fresh.
  mQuit.store(false);
}

void LinuxRunLoop::Run()
{
  while (!mQuit.load())
  {
    if (RunOnce(std::chrono::milliseconds(INT_MAX)) < 0)
      break;
  }
  mQuit.store(false);
}

void LinuxRunLoop::Quit()
{
  // The flag is set before the wake-up is written so the woken loop already sees it.
  mQuit.store(true);
  const uint64_t one = 1;
  if (mWakeFd >= 0)
  {
    [[maybe_unused]] const ssize_t written = write(mWakeFd, &one, sizeof(one));
  }
}

int LinuxRunLoop::GetTimerCount() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<int>(mTimers.size());
}

int LinuxRunLoop::GetEventHandlerCount() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<int>(mEvents.size());
}

} // namespace host
} // namespace plug
