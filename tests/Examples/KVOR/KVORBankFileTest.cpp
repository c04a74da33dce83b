// KVOR's bank files: a bank cut short is refused and leaves the user's unsaved settings and the preset as they were.
#include "Examples/KVOR/KVOR.h"
#include "Plug/PlugByteChunk.h"
#include "support/KvorInstance.h"

#include <gtest/gtest.h>

#include <string>

using namespace kvor;
using namespace plug;

namespace {

using Instance = plug::test::KvorInstance;

std::string Bytes(const IByteChunk& chunk)
{
  return std::string(reinterpret_cast<const char*>(chunk.GetData()), static_cast<size_t>(chunk.Size()));
}

/** The state, the preset list and the current index: everything a bank load may change. */
std::string Fingerprint(const KVOR& kvor)
{
  IByteChunk chunk;
  kvor.SerializeState(chunk);
  kvor.SerializePresets(chunk);
  return Bytes(chunk) + "|" + std::to_string(kvor.GetCurrentPresetIdx());
}

} // namespace

TEST(KVORBankFile, ABankCutBeforeItsPresetIsRefusedAndTheSettingsStay)
{
  Instance kvor;
  kvor->GetParam(kInputGain)->Set(-6.0);
  ASSERT_TRUE(kvor->ModifyCurrentPreset("Saved"));
  IByteChunk bank;
  ASSERT_TRUE(kvor->GetFXBData(bank));
  const std::string file = Bytes(bank);
  ASSERT_GT(file.size(), 168u);

  // Settings the user has not saved into the preset.
  kvor->GetParam(kInputGain)->Set(9.5);
  kvor->GetParam(kCompression)->Set(12.0);
  const std::string before = Fingerprint(*kvor.plug);

  // The header and the length field (160), then the version marker too (168): no preset record in either.
  for (size_t size : {160u, 168u})
  {
    SCOPED_TRACE(size);
    IByteChunk cut;
    cut.PutBytes(file.data(), static_cast<int>(size));
    EXPECT_FALSE(kvor->LoadBankFromFXBData(cut));
    EXPECT_DOUBLE_EQ(kvor->GetParam(kInputGain)->Value(), 9.5);
    EXPECT_EQ(Fingerprint(*kvor.plug), before);
  }

  // The whole bank still loads, and recalls the saved preset.
  EXPECT_TRUE(kvor->LoadBankFromFXBData(bank));
  EXPECT_DOUBLE_EQ(kvor->GetParam(kInputGain)->Value(), -6.0);
  EXPECT_STREQ(kvor->GetPresetName(0), "Saved");
}
