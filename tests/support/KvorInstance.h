// KvorInstance: a KVOR object as the factory makes it, for tests of the plug-in class on its own.
#pragma once

#include "Examples/KVOR/KVOR.h"

namespace plug {
namespace test {

/** The object the factory makes; released through its reference count as a host would. */
struct KvorInstance
{
  KvorInstance() : plug(kvor::MakePlug(InstanceInfo())) {}
  ~KvorInstance() { plug->release(); }
  KvorInstance(const KvorInstance&) = delete;
  KvorInstance& operator=(const KvorInstance&) = delete;
  kvor::KVOR* operator->() const { return plug; }
  kvor::KVOR* plug;
};

} // namespace test
} // namespace plug
