// RefCounted: the reference count of a small object handed to a host or plug-in through VST3 interfaces.
#pragma once

#include "pluginterfaces/base/funknown.h"

#include <atomic>

namespace plug {

/** Implements addRef/release for the interfaces it derives from: the object starts with one reference (its
 *  creator's) and deletes itself when the last one goes. The derived class answers queryInterface. */
template <class... Interfaces>
class RefCounted : public Interfaces...
{
public:
  Steinberg::uint32 PLUGIN_API addRef() noexcept override { return ++mRefCount; }

  Steinberg::uint32 PLUGIN_API release() noexcept override
  {
    const Steinberg::uint32 count = --mRefCount;
    if (count == 0)
      delete this;
    return count;
  }

protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

private:
  std::atomic<Steinberg::uint32> mRefCount{1};
};

} // namespace plug
