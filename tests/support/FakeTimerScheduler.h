// FakeTimerScheduler: a deterministic stand-in for the host interface's timer scheduler; ticks only on Fire.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Plug/PlugTimer.h"

namespace plug {
namespace test {

/** Installs itself for the timers created while it lives, keeps a reference to every scheduled target as a host
 *  would, and ticks them in scheduling order when the test says so. */
class FakeTimerScheduler final : public ITimerScheduler
{
public:
  FakeTimerScheduler() { SetTimerScheduler(this); }
  ~FakeTimerScheduler() override
  {
    SetTimerScheduler(nullptr);
    for (const Entry& e : mEntries)
      e.mTarget->Release();
  }

  FakeTimerScheduler(const FakeTimerScheduler&) = delete;
  FakeTimerScheduler& operator=(const FakeTimerScheduler&) = delete;

  void Schedule(Target* target, uint32_t intervalMs) override
  {
    target->AddRef();
    mEntries.push_back({target, intervalMs});
  }

  void Unschedule(Target* target) override
  {
    auto it = std::find_if(mEntries.begin(), mEntries.end(), [target](const Entry& e) { return e.mTarget == target; });
    if (it == mEntries.end())
      return;
    Target* released = it->mTarget;
    mEntries.erase(it);
    released->Release();
  }

  /** One tick of every target scheduled when it starts that is still scheduled when its turn comes. */
  int Fire()
  {
    std::vector<Target*> targets;
    for (const Entry& e : mEntries)
    {
      e.mTarget->AddRef();
      targets.push_back(e.mTarget);
    }
    int fired = 0;
    for (Target* target : targets)
    {
      const bool scheduled = std::any_of(mEntries.begin(), mEntries.end(), [target](const Entry& e) { return e.mTarget == target; });
      if (scheduled)
      {
        target->Tick();
        fired++;
      }
      target->Release();
    }
    return fired;
  }

  int Count() const { return static_cast<int>(mEntries.size()); }
  uint32_t IntervalAt(int i) const { return mEntries.at(static_cast<size_t>(i)).mIntervalMs; }

private:
  struct Entry
  {
    Target* mTarget;
    uint32_t mIntervalMs;
  };
  std::vector<Entry> mEntries;
};

} // namespace test
} // namespace plug
