// RecursiveMutex: a mutex that the thread holding it may take again; usable with std::lock_guard.
#pragma once

#include <mutex>

namespace plug {

class RecursiveMutex
{
public:
  void Enter() { mMutex.lock(); }
  void Leave() { mMutex.unlock(); }
  void lock() { Enter(); }
  void unlock() { Leave(); }

private:
  std::recursive_mutex mMutex;
};

/** Holds a RecursiveMutex for the lifetime of the scope. */
using ScopedLock = std::lock_guard<RecursiveMutex>;

} // namespace plug
