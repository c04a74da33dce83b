// LinuxRunLoop: the project's own host run loop (poll, one timerfd per timer, handlers on file descriptors).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

namespace plug {
namespace host {

/** The IRunLoop that the command-line host hands to plug-ins, and that integration tests drive. Everything is
 *  dispatched on the thread that calls Run, RunFor or RunOnce; a timer due several times since the last pass
 *  ticks once. Registration may come from any thread and from inside callbacks. The owner keeps it alive
 *  longer than any plug-in holding it: references are counted (for checks) but it never deletes itself. */
class LinuxRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
  using tresult = Steinberg::tresult;
  using uint32 = Steinberg::uint32;
  using IEventHandler = Steinberg::Linux::IEventHandler;
  using ITimerHandler = Steinberg::Linux::ITimerHandler;
  using TimerInterval = Steinberg::Linux::TimerInterval;
  using FileDescriptor = Steinberg::Linux::FileDescriptor;

  LinuxRunLoop();
  ~LinuxRunLoop();
  LinuxRunLoop(const LinuxRunLoop&) = delete;
  LinuxRunLoop& operator=(const LinuxRunLoop&) = delete;

  /** handler is called whenever fd is readable (or hung up) until it is unregistered; one handler may watch
   *  several descriptors. */
  tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) override;
  /** Removes every registration of handler. */
  tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) override;
  /** handler ticks every interval (0 counts as 1 ms: a zero timerfd would never fire); first tick after one
   *  interval. A handler already registered is refused. */
  tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) override;
  tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) override;

  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  /** Waits up to timeout for due timers and ready descriptors and dispatches them; answers the number of
   *  callbacks made, or -1 when waiting failed. */
  int RunOnce(std::chrono::milliseconds timeout);
  /** Dispatches until duration has passed or Quit is called. */
  void RunFor(std::chrono::milliseconds duration);
  /** Dispatches until Quit is called. */
  void Run();
  /** Ends the current Run or RunFor after the callback being dispatched (from any thread); when nothing is
   *  running, the next one returns at once. */
  void Quit();

  int GetTimerCount() const;
  int GetEventHandlerCount() const;
  /** 1 (the owner's reference) plus every reference plug-ins hold. */
  uint32 GetRefCount() const { return mRefCount; }

private:
  struct TimerEntry
  {
    uint64_t mId;
    int mFd; // timerfd
    Steinberg::IPtr<ITimerHandler> mHandler;
  };

  struct EventEntry
  {
    uint64_t mId;
    int mFd; // the client's descriptor
    Steinberg::IPtr<IEventHandler> mHandler;
  };

  /** One ready descriptor of a pass, kept by id so that anything unregistered meanwhile is skipped. */
  struct Ready
  {
    bool mIsTimer;
    uint64_t mId;
    int mFd;
    Steinberg::IPtr<ITimerHandler> mTimer;
    Steinberg::IPtr<IEventHandler> mEvent;
  };

  bool ConsumeTimer(uint64_t id);
  bool CheckEvent(uint64_t id, bool closed);
  void DrainWake();

  mutable std::mutex mMutex;
  std::vector<TimerEntry> mTimers;
  std::vector<EventEntry> mEvents;
  uint64_t mNextId = 1;
  int mWakeFd = -1; // eventfd that Quit writes to end a wait early
  std::atomic<bool> mQuit{false};
  std::atomic<uint32> mRefCount{1};
};

} // namespace host
} // namespace plug
