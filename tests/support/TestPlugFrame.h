// TestPlugFrame: the host's plug frame for editor view tests; it offers a run loop as some hosts do.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <functional>
#include <vector>

namespace plug {
namespace test {

/** Answers IRunLoop with the run loop it is given (none: no run loop) and records resize requests; with
 *  mOnResize set it also does what a host does with them (resize its window, tell the view). The test owns it:
 *  references are counted for checks but it never deletes itself. */
class TestPlugFrame final : public Steinberg::IPlugFrame
{
public:
  explicit TestPlugFrame(Steinberg::Linux::IRunLoop* runLoop)
  : mRunLoop(runLoop)
  {
  }

  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override
  {
    if (!newSize)
      return Steinberg::kInvalidArgument;
    mResizes.push_back(*newSize);
    if (mOnResize)
      mOnResize(*newSize);
    return view ? view->onSize(newSize) : Steinberg::kResultOk;
  }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    using Steinberg::FUnknownPrivate::iidEqual;
    if (iidEqual(iid, Steinberg::FUnknown::iid) || iidEqual(iid, Steinberg::IPlugFrame::iid))
    {
      addRef();
      *obj = static_cast<Steinberg::IPlugFrame*>(this);
      return Steinberg::kResultOk;
    }
    if (mRunLoop && iidEqual(iid, Steinberg::Linux::IRunLoop::iid))
      return mRunLoop->queryInterface(iid, obj);
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override { return --mRefCount; }

  std::vector<Steinberg::ViewRect> mResizes;
  std::function<void(const Steinberg::ViewRect&)> mOnResize;

private:
  Steinberg::Linux::IRunLoop* mRunLoop;
  Steinberg::uint32 mRefCount = 1;
};

} // namespace test
} // namespace plug
