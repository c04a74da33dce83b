// The host's view of the parameters: order, tags, information, texts both ways, units and MIDI mapping.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "tests/integration/KvorHost.h"
#include "tools/host/HostStrings.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace kvor_test;

namespace {

// Every row of kExpected carries this flag, so the alias keeps the rows short.
constexpr int32 kAutomate = ParameterInfo::kCanAutomate;

// One row per host parameter, in the order the host lists them; the first test compares each field
// with what GetParameters returns at the same index.
struct Expected
{
  ParamID mTag;
  const char* mTitle;
  const char* mUnits;
  int32 mStepCount;
  // Normalised default in 0..1; for Input, 0.5 is the middle of its -24..24 dB range, which is why
  // its default text is "0.0".
  double mDefault;
  // Compared with EXPECT_EQ, so any extra or missing flag fails the row.
  int32 mFlags;
  const char* mDefaultText;
};

// Step count 1 marks the two-state parameters. Mid Frequency's default 0.0 reads "0.15" because
// normalised 0 is plain 0.15 kHz, and the meter is the one row with an empty title.
const std::vector<Expected> kExpected = {
  {kBypassTag, "Bypass", "", 1, 0.0, kAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass, "off"},
  {kInputTag, "Input", "dB", 0, 0.5, kAutomate, "0.0"},
  {kOutputTag, "Output", "dB", 0, 0.5, kAutomate, "0.0"},
  {kCompressionTag, "Compression", "dB", 0, 0.0, kAutomate, "0.0"},
  {kLowGainTag, "Low Gain", "dB", 0, 0.5, kAutomate, "0.0"},
  {kMidGainTag, "Mid Gain", "dB", 0, 0.5, kAutomate, "0.0"},
  {kMidFrequencyTag, "Mid Frequency", "kHz", 0, 0.0, kAutomate, "0.15"},
  {kHighGainTag, "High Gain", "dB", 0, 0.5, kAutomate, "0.0"},
  {kMeterTag, "", "", 1, 0.0, kAutomate, "0"},
  {kEqOnTag, "Equalizer Bypass", "", 1, 1.0, kAutomate, "1"},
  {kCompOnTag, "Compressor Bypass", "", 1, 1.0, kAutomate, "1"},
  {kOversamplingTag, "Oversampling", "", 1, 0.0, kAutomate, "0"},
};

} // namespace

// Checks the count through both the instance and the controller, every parameter's info and
// default, the bypass lookup, refused indices and tags that hold no parameter.
TEST(Parameters, HostSeesBypassFirstThenTheElevenInIndexOrder)
{
  KvorHost host;
  // ASSERT ends the test here, so no call below runs on a host that failed to load or initialise.
  ASSERT_TRUE(host.Ok());
  const auto params = host.Instance().GetParameters();
  // ASSERT rather than EXPECT: the loop indexes params[i] up to kExpected.size(), so a shorter
  // list would read past the vector.
  ASSERT_EQ(params.size(), kExpected.size());
  EXPECT_EQ(host.Controller()->getParameterCount(), 12);
  for (size_t i = 0; i < kExpected.size(); ++i)
  {
    const Expected& e = kExpected[i];
    // Labels each failure with the index and title; the meter row shows an empty title.
    SCOPED_TRACE(std::string("host parameter ") + std::to_string(i) + " \"" + e.mTitle + "\"");
    EXPECT_EQ(params[i].mTag, e.mTag);
    EXPECT_EQ(params[i].mTitle, e.mTitle);
    // No parameter has a short title.
    EXPECT_EQ(params[i].mShortTitle, "");
    EXPECT_EQ(params[i].mUnits, e.mUnits);
    EXPECT_EQ(params[i].mStepCount, e.mStepCount);
    EXPECT_DOUBLE_EQ(params[i].mDefault, e.mDefault);
    EXPECT_EQ(params[i].mFlags, e.mFlags);
    // Every parameter sits in the root unit, the only unit OnlyTheRootUnit finds.
    EXPECT_EQ(params[i].mUnitID, kRootUnitId);
    // After initialize every object holds its default, and its text is the default text.
    EXPECT_DOUBLE_EQ(host.Instance().GetParamNormalized(e.mTag), e.mDefault);
    // The default text is produced from mDefault; Mid Frequency at 0.0, for example, must give
    // "0.15".
    EXPECT_EQ(host.Instance().GetParamText(e.mTag, e.mDefault), e.mDefaultText);
  }
  ParamID bypass = 0;
  // The lookup must succeed, and the tag it finds must be Bypass, the only row with kIsBypass.
  ASSERT_TRUE(host.Instance().FindBypassParameter(bypass));
  EXPECT_EQ(bypass, kBypassTag);

  // Indices past the list are refused (not thrown at the host).
  for (int32 index : {12, 13, -1, 1 << 30})
  {
    // Zero-initialised so the call starts from a known struct whatever it does.
    ParameterInfo info{};
    // Valid indices are 0..11, so 12 is one past the end; -1 and 1 << 30 probe both sides.
    EXPECT_NE(host.Controller()->getParameterInfo(index, info), kResultOk) << "index " << index;
  }
  // No MIDI controller parameters and nothing at the program-list tag.
  EXPECT_EQ(host.Controller()->setParamNormalized(65537, 0.5), kResultFalse);
  // 65538 + 7 is the tag getMidiControllerAssignment reports for the volume controller (7), yet
  // the controller holds no parameter at that tag and refuses the value.
  EXPECT_EQ(host.Controller()->setParamNormalized(65538 + 7, 0.5), kResultFalse);
  // Reading a tag with no parameter gives 0.0.
  EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(65537), 0.0);
}

TEST(Parameters, TextConversionsBothWays)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  // A normalised value and the text the host must get for it.
  struct ToText
  {
    ParamID mTag;
    double mNormalized;
    const char* mText;
  };
  // Input and Output map 0..1 linearly onto -24..24 dB: -24 + 48 * 0.625 = 6.0. Compression 0.5
  // gives 15.0 and Low Gain 0.0 gives -15.0.
  const std::vector<ToText> toText = {
    {kInputTag, 0.625, "6.0"},        {kInputTag, 0.0, "-24.0"},       {kOutputTag, 1.0, "24.0"},
    {kCompressionTag, 0.5, "15.0"},   {kMidFrequencyTag, 1.0, "7.00"}, {kLowGainTag, 0.0, "-15.0"},
    {kEqOnTag, 0.0, "0"},            {kOversamplingTag, 1.0, "1"},     {kBypassTag, 1.0, "on"},
    {kBypassTag, 0.0, "off"},
    // Values a host should not send are held to the range rather than refused or thrown at it.
    {kBypassTag, -0.5, "off"},       {kBypassTag, 1.5, "on"},         {kBypassTag, -1e300, "off"},
    {kInputTag, -0.5, "-24.0"},      {kInputTag, 1.5, "24.0"},        {kOversamplingTag, 3.0, "1"},
  };
  for (const ToText& c : toText)
  {
    SCOPED_TRACE(std::to_string(c.mTag) + " at " + std::to_string(c.mNormalized));
    EXPECT_EQ(host.Instance().GetParamText(c.mTag, c.mNormalized), c.mText);
  }

  // A text the host types and the normalised value it must parse to.
  struct FromText
  {
    ParamID mTag;
    const char* mText;
    double mNormalized;
  };
  // Output "-6" gives (-6 + 24) / 48 = 0.375. Input "100" and "-1000" clamp to 1.0 and 0.0, Mid
  // Frequency "0" lies below 0.15 and clamps to 0.0, and Oversampling "5" clamps to 1.0.
  const std::vector<FromText> fromText = {
    {kInputTag, "6.0", 0.625},
    {kInputTag, "-24", 0.0},
    {kInputTag, "0", 0.5},
    {kOutputTag, "-6", 0.375},
    {kInputTag, "100", 1.0},     // out of range: clamped
    {kInputTag, "-1000", 0.0},
    {kCompressionTag, "15", 0.5},
    {kCompressionTag, "-3", 0.0},
    {kMidFrequencyTag, "7", 1.0},
    {kMidFrequencyTag, "0.15", 0.0},
    {kMidFrequencyTag, "0", 0.0},
    {kEqOnTag, "0", 0.0},
    {kEqOnTag, "1", 1.0},
    {kOversamplingTag, "5", 1.0},
    {kBypassTag, "on", 1.0},
    {kBypassTag, "off", 0.0},
  };
  // A value that is not a number gives some text, never a crash.
  for (ParamID tag : {kBypassTag, kInputTag, kMidFrequencyTag, kEqOnTag, kMeterTag})
    host.Instance().GetParamText(tag, std::nan(""));

  for (const FromText& c : fromText)
  {
    SCOPED_TRACE(std::to_string(c.mTag) + " from \"" + c.mText + "\"");
    // Starts at -1.0, outside 0..1, so a call that reports success without writing still fails the
    // comparison.
    double value = -1.0;
    EXPECT_TRUE(host.Instance().GetParamValueByText(c.mTag, c.mText, value));
    // The 1e-12 tolerance allows for rounding in the text-to-number path.
    EXPECT_NEAR(value, c.mNormalized, 1e-12);
  }

  // Plain and normalised values through the host's conversions.
  EXPECT_DOUBLE_EQ(host.Controller()->normalizedParamToPlain(kInputTag, 0.625), 6.0);
  // (6 + 24) / 48 = 0.625, the inverse of the line above.
  EXPECT_DOUBLE_EQ(host.Controller()->plainParamToNormalized(kInputTag, 6.0), 0.625);
  // 99 dB lies above the 24 dB top, so the result clamps to 1.0.
  EXPECT_DOUBLE_EQ(host.Controller()->plainParamToNormalized(kInputTag, 99.0), 1.0);
  EXPECT_DOUBLE_EQ(host.Controller()->normalizedParamToPlain(kMidFrequencyTag, 0.0), 0.15);
  EXPECT_DOUBLE_EQ(host.Controller()->normalizedParamToPlain(kMidFrequencyTag, 1.0), 7.0);
  // For a switch the plain value equals the normalised one.
  EXPECT_DOUBLE_EQ(host.Controller()->normalizedParamToPlain(kEqOnTag, 1.0), 1.0);
}

TEST(Parameters, SetParamNormalizedChangesTheObjectsOnly)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  // The controller accepts a value in range and stores it as given.
  EXPECT_EQ(host.Controller()->setParamNormalized(kOutputTag, 0.25), kResultOk);
  EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(kOutputTag), 0.25);
  EXPECT_EQ(host.Controller()->setParamNormalized(kBypassTag, 1.0), kResultOk);
  EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(kBypassTag), 1.0);
  // A value that is not a number changes nothing.
  EXPECT_NE(host.Controller()->setParamNormalized(kOutputTag, std::nan("")), kResultOk);
  // The refused NaN left the earlier 0.25 in place.
  EXPECT_DOUBLE_EQ(host.Controller()->getParamNormalized(kOutputTag), 0.25);
  // Nothing is reported back to the host for its own change.
  EXPECT_EQ(host.Handler().GetCalls().size(), 0u);
}

TEST(Parameters, OnlyTheRootUnit)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  // FUnknownPtr queries the controller for IUnitInfo and holds null when it is not supported,
  // hence the ASSERT.
  FUnknownPtr<IUnitInfo> units(host.Controller());
  ASSERT_TRUE(units);
  ASSERT_EQ(units->getUnitCount(), 1);
  UnitInfo info{};
  ASSERT_EQ(units->getUnitInfo(0, info), kResultOk);
  EXPECT_EQ(info.id, kRootUnitId);
  EXPECT_EQ(info.parentUnitId, kNoParentUnitId);
  EXPECT_EQ(info.programListId, kNoProgramListId);
  // 128 is the length of the String128 the name is held in.
  EXPECT_EQ(plug::host::Utf16ToUtf8(info.name, 128), "Root");
  // Any index but 0 is refused, since there is only one unit.
  for (int32 index : {1, 2, -1})
    EXPECT_NE(units->getUnitInfo(index, info), kResultOk) << "unit index " << index;
  // No program lists are reported and list index 0 is refused, while the next test still gets a
  // name under list id 65537.
  EXPECT_EQ(units->getProgramListCount(), 0);
  ProgramListInfo list{};
  EXPECT_NE(units->getProgramListInfo(0, list), kResultOk);
}

TEST(Parameters, TheProgramListNamesTheOneEmptyPresetSlot)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  FUnknownPtr<IUnitInfo> units(host.Controller());
  ASSERT_TRUE(units);
  String128 name{};
  // 65537 is the list id, 0 the one slot.
  ASSERT_EQ(units->getProgramName(65537, 0, name), kResultOk);
  EXPECT_EQ(plug::host::Utf16ToUtf8(name, 128), "empty");
  // Past the one slot the name is empty; another list is not there.
  for (int32 index : {1, -1})
  {
    // The buffer is dirtied first, so an untouched buffer would read "x"; the test proves the call
    // clears the name.
    name[0] = u'x';
    ASSERT_EQ(units->getProgramName(65537, index, name), kResultOk) << index;
    EXPECT_EQ(plug::host::Utf16ToUtf8(name, 128), "") << index;
  }
  // Any other list id, such as 0, is refused.
  EXPECT_NE(units->getProgramName(0, 0, name), kResultOk);
}

TEST(Parameters, MidiMappingAndChannelContextFaces)
{
  KvorHost host;
  ASSERT_TRUE(host.Ok());
  // The host owns this pointer; the test only borrows it.
  IEditController* controller = host.Controller();

  IMidiMapping* mapping = nullptr;
  controller->addRef();
  // An addRef/release pair returns the current reference count, kept as the baseline.
  const uint32 before = controller->release();
  // A successful queryInterface adds one reference, which mapping->release() gives back.
  ASSERT_EQ(controller->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mapping)), kResultOk);
  ASSERT_NE(mapping, nullptr);
  controller->addRef();
  // One above the baseline while mapping is held.
  EXPECT_EQ(controller->release(), before + 1);

  struct Case
  {
    int32 mBus;
    int16 mChannel;
    CtrlNumber mController;
    bool mOk;
    ParamID mTag;
  };
  // Only bus 0, channel 0 is mapped, and controller n goes to tag 65538 + n: volume 7 gives 65545,
  // pitch bend 129 gives 65538 + 129.
  const std::vector<Case> cases = {
    {0, 0, kCtrlVolume, true, 65545},
    {0, 0, 0, true, 65538},
    {0, 0, kPitchBend, true, 65538 + 129},
    {0, 1, kCtrlVolume, false, 0},
    {1, 0, kCtrlVolume, false, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.mBus) + "/" + std::to_string(c.mChannel) + "/" + std::to_string(c.mController));
    ParamID tag = 0;
    // The success of the call is compared as a bool with mOk; the tag is checked only when a
    // mapping exists.
    EXPECT_EQ(mapping->getMidiControllerAssignment(c.mBus, c.mChannel, c.mController, tag) == kResultOk, c.mOk);
    if (c.mOk)
    {
      EXPECT_EQ(tag, c.mTag);
    }
  }
  mapping->release();

  ChannelContext::IInfoListener* listener = nullptr;
  ASSERT_EQ(controller->queryInterface(ChannelContext::IInfoListener::iid, reinterpret_cast<void**>(&listener)), kResultOk);
  ASSERT_NE(listener, nullptr);
  // A null list of infos is refused.
  EXPECT_NE(listener->setChannelContextInfos(nullptr), kResultOk);
  listener->release();
  controller->addRef();
  // Back at the baseline: both queried interfaces were released and no reference is left over.
  EXPECT_EQ(controller->release(), before);
}
