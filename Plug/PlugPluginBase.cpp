// IPluginBase: parameter-value serialisation, version texts, and range and group operations on parameters.
#include "Plug/PlugPluginBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plug {

namespace {

// Indexed by the numeric value of mAPI, and GetAPIStr bounds-checks that index.
const char* const kAPINames[] = {"VST2", "VST3", "AU", "AUv3", "AAX", "APP", "WAM", "WEB"};

// Decimal form packs major, minor and fix into one number. For example, 0x00010203 gives 1 * 10000
// + 2 * 100 + 3 = 10203. Without decimal the packed value is returned as is.
int DecodeVersion(int packed, bool decimal)
{
  if (!decimal)
    return packed;
  const unsigned ver = static_cast<unsigned>(packed);
  const int major = static_cast<int>((ver >> 16) & 0xFFFFu);
  const int minor = static_cast<int>((ver >> 8) & 0xFFu);
  const int fix = static_cast<int>(ver & 0xFFu);
  return major * 10000 + minor * 100 + fix;
}

// Uses the same packing as DecodeVersion, so 0x00010203 becomes "v1.2.3".
void VersionStr(int packed, StrBuf& str)
{
  const unsigned ver = static_cast<unsigned>(packed);
  str.SetFormatted(32, "v%d.%d.%d", static_cast<int>((ver >> 16) & 0xFFFFu), static_cast<int>((ver >> 8) & 0xFFu),
                   static_cast<int>(ver & 0xFFu));
}

// A null text compares as "", so a null group equals an empty one.
bool SameText(const char* a, const char* b)
{
  return std::strcmp(a ? a : "", b ? b : "") == 0;
}

} // namespace

IPluginBase::IPluginBase(int nParams, int nPresets)
: graphics::GraphicsEditorDelegate(nParams)
{
  for (int i = 0; i < nPresets; ++i)
    mPresets.Add(new IPreset());
}

IPluginBase::~IPluginBase()
{
  mPresets.Empty(true);
  mParamGroups.Empty(false);
}

// Writes one double per parameter, in index order. The loop stops at the first Put that returns 0
// or less and reports false.
bool IPluginBase::SerializeParams(IByteChunk& chunk) const
{
  bool ok = true;
  for (int i = 0; i < NParams() && ok; ++i)
  {
    const double value = GetParam(i)->Value();
    ok = chunk.Put(&value) > 0;
  }
  return ok;
}

template <class Visit>
int IPluginBase::ReadParams(const IByteChunk& chunk, int startPos, Visit visit) const
{
  int pos = startPos;
  // The loop ends once a read gives a negative position, but visit still receives the value from
  // that last read. A visit returning false makes the whole read give -1.
  for (int i = 0; i < NParams() && pos >= 0; ++i)
  {
    double value = 0.0; // stays 0 where the chunk runs out
    pos = chunk.Get(&value, pos);
    if (!visit(i, value))
      return -1;
  }
  return pos;
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos)
{
  const int pos = ReadParams(chunk, startPos, [this](int i, double value) {
    GetParam(i)->Set(value);
    return true;
  });
  // Runs after every read, even a short one, so the plug-in reacts to whatever values were set.
  OnParamReset(kPresetRecall);
  return pos;
}

int IPluginBase::CheckParams(const IByteChunk& chunk, int startPos) const
{
  // Reads without changing anything. Gives -1 at the first NaN or infinite value, otherwise the
  // position after the last value read.
  return ReadParams(chunk, startPos, [](int, double value) { return std::isfinite(value); });
}

int IPluginBase::GetPluginVersion(bool decimal) const
{
  return DecodeVersion(mVersion, decimal);
}

void IPluginBase::GetPluginVersionStr(StrBuf& str) const
{
  VersionStr(mVersion, str);
}

int IPluginBase::GetHostVersion(bool decimal) const
{
  return DecodeVersion(mHostVersion, decimal);
}

void IPluginBase::GetHostVersionStr(StrBuf& str) const
{
  VersionStr(mHostVersion, str);
}

const char* IPluginBase::GetAPIStr() const
{
  const int api = static_cast<int>(mAPI);
  // An API value outside the table gives "" rather than indexing past it.
  return (api >= 0 && api < static_cast<int>(std::size(kAPINames))) ? kAPINames[api] : "";
}

void IPluginBase::GetBuildInfoStr(StrBuf& str, const char* date, const char* time) const
{
  StrBuf version;
  GetPluginVersionStr(version);
  // %.5s keeps only the first five characters of the time, so "12:34:56" appears as "12:34". The
  // text ends with a blank.
  str.SetFormatted(256, "%s %s (%s), built on %s at %.5s ", version.Get(), GetAPIStr(), GetArchStr(),
                   date ? date : "", time ? time : "");
}

int IPluginBase::AddParamGroup(const char* name)
{
  // Returns 1-based positions. A name already present gives its existing position, so adding
  // "Filter" twice returns the same number both times.
  for (int i = 0; i < mParamGroups.GetSize(); ++i)
    if (SameText(mParamGroups.Get(i), name))
      return i + 1;
  mParamGroups.Add(name);
  return mParamGroups.GetSize();
}

const char* IPluginBase::GetPresetName(int idx) const
{
  const IPreset* preset = mPresets.Get(idx);
  return preset ? preset->mName : "";
}

void IPluginBase::InitParamRange(int startIdx, int endIdx, int countStart, const char* nameFmtStr, double defaultVal,
                                 double minVal, double maxVal, double step, const char* label, int flags,
                                 const char* group, const IParam::Shape& shape, IParam::EParamUnit unit,
                                 IParam::DisplayFunc displayFunc)
{
  StrBuf name;
  for (int p = startIdx; p <= endIdx; ++p)
  {
    IParam* param = GetParam(p);
    if (!param)
      continue;
    // The name field keeps 31 characters; a longer formatted name is cut there.
    name.SetFormatted(IParam::kMaxTextLen - 1, nameFmtStr ? nameFmtStr : "", countStart + (p - startIdx));
    param->InitDouble(name.Get(), defaultVal, minVal, maxVal, step, label, flags, group, shape, unit, displayFunc);
  }
}

void IPluginBase::CloneParamRange(int cloneStartIdx, int cloneEndIdx, int startIdx, const char* searchStr,
                                  const char* replaceStr, const char* newGroup)
{
  for (int s = cloneStartIdx; s <= cloneEndIdx; ++s)
  {
    IParam* source = GetParam(s);
    IParam* target = GetParam(startIdx + (s - cloneStartIdx));
    // Copying a parameter onto itself is skipped, as are indices with no parameter.
    if (!source || !target || source == target)
      continue;
    target->Init(*source, searchStr, replaceStr, newGroup);
    // The value is copied after Init, so the target ends with the source's current value,
    // constrained to the target's range by Set.
    target->Set(source->Value());
  }
}

void IPluginBase::CopyParamValues(int startIdx, int destIdx, int nParams)
{
  for (int i = 0; i < nParams; ++i)
  {
    IParam* source = GetParam(startIdx + i);
    IParam* target = GetParam(destIdx + i);
    if (source && target)
      target->Set(source->Value());
  }
}

void IPluginBase::CopyParamValues(const char* inGroup, const char* outGroup)
{
  std::vector<IParam*> in;
  std::vector<IParam*> out;
  for (int i = 0; i < NParams(); ++i)
  {
    IParam* param = GetParam(i);
    // Because of the else, when both group names are the same every match goes to in, and nothing
    // is copied.
    if (SameText(param->GetGroup(), inGroup))
      in.push_back(param);
    else if (SameText(param->GetGroup(), outGroup))
      out.push_back(param);
  }
  // A target group shorter than the source takes as many values as it has parameters.
  const size_t n = std::min(in.size(), out.size());
  // Parameters are paired by their order of index within each group: the first of inGroup feeds
  // the first of outGroup, and so on.
  for (size_t i = 0; i < n; ++i)
    out[i]->Set(in[i]->Value());
}

void IPluginBase::ForParamInRange(int startIdx, int endIdx, const ParamFunc& func)
{
  // Both ends are included. Indices without a parameter are skipped, so an endIdx past the last
  // parameter is harmless.
  for (int i = startIdx; i <= endIdx; ++i)
    if (IParam* param = GetParam(i))
      func(i, *param);
}

void IPluginBase::ForParamInGroup(const char* paramGroup, const ParamFunc& func)
{
  // Unlike ForParamInRange, this dereferences GetParam(i) without a null check for every index
  // below NParams().
  for (int i = 0; i < NParams(); ++i)
    if (SameText(GetParam(i)->GetGroup(), paramGroup))
      func(i, *GetParam(i));
}

void IPluginBase::DefaultParamValues()
{
  // With no parameters the range is 0..-1, and nothing is visited.
  DefaultParamValues(0, NParams() - 1);
}

void IPluginBase::DefaultParamValues(int startIdx, int endIdx)
{
  ForParamInRange(startIdx, endIdx, [](int, IParam& param) { param.SetToDefault(); });
}

void IPluginBase::DefaultParamValues(const char* paramGroup)
{
  ForParamInGroup(paramGroup, [](int, IParam& param) { param.SetToDefault(); });
}

namespace {

double RandomNormalized()
{
  // The float rand value is multiplied by the float reciprocal and the product is widened to
  // double.
  return static_cast<double>(static_cast<float>(std::rand()) * (1.0f / 2147483648.0f));
}

} // namespace

void IPluginBase::RandomiseParamValues()
{
  RandomiseParamValues(0, NParams() - 1);
}

void IPluginBase::RandomiseParamValues(int startIdx, int endIdx)
{
  // Goes through SetNormalized, so the shape maps the random value and Constrain applies the step
  // and range.
  ForParamInRange(startIdx, endIdx, [](int, IParam& param) { param.SetNormalized(RandomNormalized()); });
}

void IPluginBase::RandomiseParamValues(const char* paramGroup)
{
  ForParamInGroup(paramGroup, [](int, IParam& param) { param.SetNormalized(RandomNormalized()); });
}

void IPluginBase::PrintParamValues()
{
  // Calls IParam::PrintDetails, which is an empty function, so parameters are visited but nothing
  // is printed.
  ForParamInRange(0, NParams() - 1, [](int, IParam& param) { param.PrintDetails(); });
}

} // namespace plug
