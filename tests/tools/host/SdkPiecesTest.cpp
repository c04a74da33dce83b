// Tests of the project's VST3 SDK pieces used in-process: the class factory, the single-component effect base and
// the module entry's bundle registry.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Plug/VST3/SDK/ModuleEntry.h"
#include "Plug/VST3/SDK/PluginFactory.h"
#include "Plug/VST3/SDK/SingleComponentEffect.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "tools/host/HostStrings.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The number of CountedObject instances alive, raised in the constructor and lowered in the
// destructor.
int sLiveObjects = 0;

/** Counts its instances so tests see whether the factory released what it made. */
class CountedObject : public FObject
{
public:
  CountedObject() { ++sLiveObjects; }
  ~CountedObject() override { --sLiveObjects; }
  // It has the creator signature the factory takes. The void* context is not used.
  static FUnknown* Create(void*) { return new CountedObject(); }
};

// A creator that makes nothing, for the failing-creation case.
FUnknown* CreateNothing(void*)
{
  return nullptr;
}

// The IDs differ only in their first byte, so two calls with the same byte collide, as the
// duplicate case needs.
PClassInfo2 MakeClassInfo(uint8 firstByte, const char* name)
{
  TUID cid = {};
  cid[0] = static_cast<char>(firstByte);
  return PClassInfo2(cid, PClassInfo::kManyInstances, "Test Class", name, 0, "Fx", "", "1.0.0", plug::VST_VERSION_STRING);
}

/** The effect base with its protected set-up visible. */
class ProbeEffect : public SingleComponentEffect
{
public:
  // This exposes the protected processSetup, so tests can see what setupProcessing kept.
  const ProcessSetup& GetSetup() const { return processSetup; }
};

} // namespace

TEST(PluginFactory, RegistersEachClassOnceAndReportsItsInformation)
{
  auto* factory = new plug::PluginFactory(PFactoryInfo("Vendor", "https://example.invalid", "mailto:x@example.invalid", PFactoryInfo::kUnicode));
  EXPECT_TRUE(factory->registerClass(MakeClassInfo(1, "G\xC3\xA4in \xF0\x9F\x8E\x9A"), CountedObject::Create));
  // The same first byte gives the same class ID, so the class is refused as a duplicate.
  EXPECT_FALSE(factory->registerClass(MakeClassInfo(1, "Same id"), CountedObject::Create));
  // A class without a creator is refused, so countClasses stays at 1.
  EXPECT_FALSE(factory->registerClass(MakeClassInfo(2, "No creator"), nullptr));
  EXPECT_EQ(factory->countClasses(), 1);

  PFactoryInfo info;
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Vendor");
  EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);

  // The Unicode form decodes UTF-8 (a two-byte letter and a character outside the basic plane).
  PClassInfoW wide;
  ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
  // The name comes back through UTF-16 intact, so both multi-byte sequences were decoded and
  // encoded correctly.
  EXPECT_EQ(plug::host::Utf16ToUtf8(wide.name, PClassInfo::kNameSize), "G\xC3\xA4in \xF0\x9F\x8E\x9A");
  EXPECT_EQ(plug::host::Utf16ToUtf8(wide.sdkVersion, PClassInfoW::kVersionSize), "VST 3.7.6");
  // Index 1 is past the one registered class.
  EXPECT_EQ(factory->getClassInfoUnicode(1, &wide), kInvalidArgument);
  // The factory started with one reference, so this release destroys it.
  EXPECT_EQ(factory->release(), 0u);
}

TEST(PluginFactory, CreateInstanceHandsOverExactlyOneReference)
{
  auto* factory = new plug::PluginFactory(PFactoryInfo());
  const PClassInfo2 counted = MakeClassInfo(1, "Counted");
  const PClassInfo2 failing = MakeClassInfo(2, "Failing");
  factory->registerClass(counted, CountedObject::Create);
  factory->registerClass(failing, CreateNothing);

  void* obj = nullptr;
  // The class ID bytes are passed as the FIDString the call takes.
  ASSERT_EQ(factory->createInstance(reinterpret_cast<FIDString>(counted.cid), FUnknown::iid, &obj), kResultOk);
  EXPECT_EQ(sLiveObjects, 1);
  auto* unknown = static_cast<FUnknown*>(obj);
  // The object had only the reference handed over, so releasing it ends it, and the live count
  // returns to 0.
  EXPECT_EQ(unknown->release(), 0u);
  EXPECT_EQ(sLiveObjects, 0);

  // An interface the object lacks: refused, the object is gone, the out pointer is null.
  obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->createInstance(reinterpret_cast<FIDString>(counted.cid), IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // The live count is back to 0, which shows the factory released the object that lacked the
  // interface.
  EXPECT_EQ(sLiveObjects, 0);

  obj = reinterpret_cast<void*>(0x1);
  // The creator answered null, so the call fails and clears the out pointer.
  EXPECT_NE(factory->createInstance(reinterpret_cast<FIDString>(failing.cid), FUnknown::iid, &obj), kResultOk);
  EXPECT_EQ(obj, nullptr);
  // A null out pointer is refused before anything is created.
  EXPECT_EQ(factory->createInstance(reinterpret_cast<FIDString>(counted.cid), FUnknown::iid, nullptr), kInvalidArgument);
  factory->release();
}

TEST(PluginFactory, LastReleaseClearsTheGlobalSlotAndTheHostContext)
{
  plug::PluginFactory* slot = nullptr;
  // The factory gets the address of the variable that holds it, and slot is assigned the new
  // factory after construction.
  slot = new plug::PluginFactory(PFactoryInfo(), &slot);
  plug::PluginFactory* factory = slot;

  IPtr<FObject> context = owned(new FObject());
  EXPECT_EQ(factory->setHostContext(context), kResultOk);
  // setHostContext keeps its own reference to the context, which makes the count 2.
  EXPECT_EQ(context->getRefCount(), 2);

  void* face = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, &face), kResultOk);
  EXPECT_EQ(face, static_cast<IPluginFactory3*>(factory));
  // The query added a reference, so this release leaves 1 and the slot still points at the
  // factory.
  EXPECT_EQ(factory->release(), 1u);
  EXPECT_EQ(slot, factory);
  EXPECT_EQ(factory->release(), 0u);
  EXPECT_EQ(slot, nullptr);
  // The last release also dropped the factory's reference to the host context.
  EXPECT_EQ(context->getRefCount(), 1);
}

TEST(SingleComponentEffect, AnswersEveryFaceOfTheOneObject)
{
  // The effect starts with one reference, which the final release at the end of this test ends.
  auto* effect = new ProbeEffect();
  const struct
  {
    const char* mName;
    const TUID& mIID;
  } faces[] = {
    {"FUnknown", FUnknown::iid.toTUID()}, {"IPluginBase", IPluginBase::iid.toTUID()}, {"IComponent", IComponent::iid.toTUID()},
    {"IAudioProcessor", IAudioProcessor::iid.toTUID()}, {"IProcessContextRequirements", IProcessContextRequirements::iid.toTUID()},
    {"IEditController", IEditController::iid.toTUID()}, {"IEditController2", IEditController2::iid.toTUID()},
    {"IUnitInfo", IUnitInfo::iid.toTUID()}, {"IConnectionPoint", IConnectionPoint::iid.toTUID()},
  };
  for (const auto& face : faces)
  {
    void* obj = nullptr;
    EXPECT_EQ(effect->queryInterface(face.mIID, &obj), kResultOk) << face.mName;
    ASSERT_NE(obj, nullptr) << face.mName;
    // Every face releases into the same reference count.
    EXPECT_EQ(static_cast<FUnknown*>(obj)->release(), 1u) << face.mName;
  }
  void* obj = nullptr;
  EXPECT_EQ(effect->queryInterface(IMidiMapping::iid, &obj), kNoInterface);

  // With false, isTypeOf matches only the class's own name. By default it also walks the base
  // classes, so FObject matches only that way.
  EXPECT_TRUE(effect->isTypeOf("SingleComponentEffect", false));
  EXPECT_TRUE(effect->isTypeOf("EditControllerEx1"));
  EXPECT_TRUE(effect->isTypeOf("FObject"));
  EXPECT_FALSE(effect->isTypeOf("FObject", false));
  // The effect is its own controller, so it names no separate controller class.
  EXPECT_EQ(effect->getControllerClassId(nullptr), kNotImplemented);
  const uint32 needs = effect->getProcessContextRequirements();
  for (uint32 flag : {IProcessContextRequirements::kNeedTempo, IProcessContextRequirements::kNeedTimeSignature,
                      IProcessContextRequirements::kNeedProjectTimeMusic, IProcessContextRequirements::kNeedBarPositionMusic,
                      IProcessContextRequirements::kNeedCycleMusic, IProcessContextRequirements::kNeedTransportState})
    EXPECT_EQ(needs & flag, flag);
  EXPECT_EQ(effect->release(), 0u);
}

TEST(SingleComponentEffect, BusesAreListedArrangedAndRemovedOnTerminate)
{
  IPtr<ProbeEffect> effect = owned(new ProbeEffect());
  ASSERT_EQ(effect->initialize(nullptr), kResultOk);
  effect->addAudioInput(STR16("In"), SpeakerArr::kStereo);
  // The side input is an aux bus with flags 0, so unlike the main input it is not marked active by
  // default.
  effect->addAudioInput(STR16("Side"), SpeakerArr::kMono, kAux, 0);
  effect->addAudioOutput(STR16("Out"), SpeakerArr::kStereo);
  effect->addEventInput(STR16("MIDI"));

  EXPECT_EQ(effect->getBusCount(kAudio, kInput), 2);
  EXPECT_EQ(effect->getBusCount(kEvent, kInput), 1);
  EXPECT_EQ(effect->getBusCount(kEvent, kOutput), 0);
  BusInfo info{};
  ASSERT_EQ(effect->getBusInfo(kAudio, kInput, 1, info), kResultTrue);
  EXPECT_EQ(plug::host::Utf16ToUtf8(info.name), "Side");
  EXPECT_EQ(info.channelCount, 1);
  EXPECT_EQ(info.busType, kAux);
  EXPECT_EQ(info.flags, 0u);
  ASSERT_EQ(effect->getBusInfo(kEvent, kInput, 0, info), kResultTrue);
  // An event bus reports 16 channels.
  EXPECT_EQ(info.channelCount, 16);
  EXPECT_EQ(info.mediaType, kEvent);
  EXPECT_EQ(effect->getBusInfo(kAudio, kInput, 2, info), kInvalidArgument);
  EXPECT_EQ(effect->getBusInfo(kAudio, kInput, -1, info), kInvalidArgument);
  // There is only one output bus, so index 1 is refused.
  EXPECT_EQ(effect->activateBus(kAudio, kOutput, 1, true), kInvalidArgument);
  EXPECT_EQ(effect->activateBus(kAudio, kInput, 1, true), kResultTrue);

  // Stereo surround has 2 channels and mono has 1, matching the In and Side buses. lastWrong puts
  // 2 channels on the mono Side bus.
  SpeakerArrangement surroundPair[] = {SpeakerArr::kStereoSurround, SpeakerArr::kMono};
  SpeakerArrangement mono[] = {SpeakerArr::kMono, SpeakerArr::kMono};
  SpeakerArrangement lastWrong[] = {SpeakerArr::kStereoSurround, SpeakerArr::kStereo};
  SpeakerArrangement stereo[] = {SpeakerArr::kStereo};
  SpeakerArrangement out[] = {SpeakerArr::kStereoSurround};
  // A wrong channel count on any bus refuses the whole request and changes nothing.
  EXPECT_EQ(effect->setBusArrangements(mono, 2, stereo, 1), kResultFalse);
  EXPECT_EQ(effect->setBusArrangements(lastWrong, 2, stereo, 1), kResultFalse);
  // Only 1 arrangement is given for 2 input buses.
  EXPECT_EQ(effect->setBusArrangements(surroundPair, 1, stereo, 1), kResultFalse);
  // No output arrangement is given for the one output bus.
  EXPECT_EQ(effect->setBusArrangements(surroundPair, 2, stereo, 0), kResultFalse);
  SpeakerArrangement arrangement = 0;
  ASSERT_EQ(effect->getBusArrangement(kInput, 0, arrangement), kResultTrue);
  // The refused requests left the first input at stereo.
  EXPECT_EQ(arrangement, SpeakerArr::kStereo);
  // Same channel counts, other speakers: accepted and kept.
  EXPECT_EQ(effect->setBusArrangements(surroundPair, 2, out, 1), kResultTrue);
  ASSERT_EQ(effect->getBusArrangement(kOutput, 0, arrangement), kResultTrue);
  EXPECT_EQ(arrangement, SpeakerArr::kStereoSurround);
  EXPECT_EQ(effect->getBusArrangement(kOutput, 1, arrangement), kInvalidArgument);

  // Terminate removes every bus.
  EXPECT_EQ(effect->terminate(), kResultOk);
  EXPECT_EQ(effect->getBusCount(kAudio, kInput), 0);
  EXPECT_EQ(effect->getBusCount(kEvent, kInput), 0);
  // The effect can be initialised again after terminate.
  EXPECT_EQ(effect->initialize(nullptr), kResultOk);
  EXPECT_EQ(effect->terminate(), kResultOk);
}

TEST(SingleComponentEffect, KeepsItsSetupWhenASampleSizeIsRefused)
{
  IPtr<ProbeEffect> effect = owned(new ProbeEffect());
  // These are the set-up defaults before any setupProcessing.
  EXPECT_EQ(effect->GetSetup().maxSamplesPerBlock, 1024);
  EXPECT_EQ(effect->GetSetup().sampleRate, 44100.0);
  EXPECT_EQ(effect->GetSetup().symbolicSampleSize, kSample32);

  // The fields are process mode, sample size, maximum samples per block and sample rate.
  ProcessSetup wide{kOffline, kSample64, 256, 96000.0};
  EXPECT_EQ(effect->canProcessSampleSize(kSample64), kResultFalse);
  // The whole set-up is refused with the 64-bit size, so the rate stays at 44100.
  EXPECT_EQ(effect->setupProcessing(wide), kResultFalse);
  EXPECT_EQ(effect->GetSetup().sampleRate, 44100.0);

  ProcessSetup narrow{kOffline, kSample32, 256, 96000.0};
  EXPECT_EQ(effect->setupProcessing(narrow), kResultOk);
  EXPECT_EQ(effect->GetSetup().processMode, kOffline);
  EXPECT_EQ(effect->GetSetup().maxSamplesPerBlock, 256);
  EXPECT_EQ(effect->GetSetup().sampleRate, 96000.0);
  EXPECT_EQ(effect->getLatencySamples(), 0u);
  // The base effect reports no latency and no tail.
  EXPECT_EQ(effect->getTailSamples(), kNoTail);
}

TEST(ModuleEntry, FindsTheBundleThreeFoldersAboveTheModuleFile)
{
  // Here the "module" is the test program itself: its bundle is three folders above its own file.
  char self[PATH_MAX];
  ASSERT_NE(realpath("/proc/self/exe", self), nullptr);
  std::string expected = self;
  // Cutting at the last '/' three times turns /x/B.vst3/Contents/x86_64-linux/prog into /x/B.vst3.
  for (int i = 0; i < 3; ++i)
    expected.erase(expected.find_last_of('/'));

  plug::SetModuleBundleID("org.kvor.test.early"); // ignored: the module is not entered yet
  EXPECT_EQ(plug::GetBundleResourcesPath("org.kvor.test.early"), "");
  // An exit before any entry is refused.
  EXPECT_FALSE(ModuleExit());
  int marker = 0;
  ASSERT_TRUE(ModuleEntry(&marker));
  // The handle passed to the first entry is stored as it is.
  EXPECT_EQ(plug::GetModuleHandle(), &marker);
  EXPECT_EQ(plug::GetModuleBundlePath(), expected);
  plug::SetModuleBundleID("org.kvor.test.self");
  EXPECT_EQ(plug::GetModuleBundleID(), "org.kvor.test.self");
  // The resources path is the bundle path plus /Contents/Resources, once the ID is registered
  // while entered.
  EXPECT_EQ(plug::GetBundleResourcesPath("org.kvor.test.self"), expected + "/Contents/Resources");

  ASSERT_TRUE(ModuleEntry(nullptr)); // nested: nothing changes
  EXPECT_EQ(plug::GetModuleHandle(), &marker);
  // The first exit only lowers the count, so the registration stays.
  EXPECT_TRUE(ModuleExit());
  EXPECT_EQ(plug::GetBundleResourcesPath("org.kvor.test.self"), expected + "/Contents/Resources");
  EXPECT_TRUE(ModuleExit());
  // The last exit clears the registration, the bundle path and the handle.
  EXPECT_EQ(plug::GetBundleResourcesPath("org.kvor.test.self"), "");
  EXPECT_EQ(plug::GetModuleBundlePath(), "");
  EXPECT_EQ(plug::GetModuleHandle(), nullptr);
  // With the count back at 0, a further exit is unbalanced and refused.
  EXPECT_FALSE(ModuleExit());
}
