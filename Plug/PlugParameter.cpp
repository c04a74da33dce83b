// IParam: initialisation, constraining, normalisation through the shape, and display and parsing of values.
#include "Plug/PlugParameter.h"

#include "Plug/Common/Utf16.h"
#include "Plug/PlugNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace plug {

namespace {

// Copies at most N - 1 bytes and always terminates. memmove, because Init may copy a field onto itself.
// The cut backs off to a UTF-8 character boundary so that the host never receives half a character.
template <size_t N>
void CopyText(char (&dst)[N], const char* src)
{
  const size_t len = static_cast<size_t>(FitUTF8(src, static_cast<int>(N) - 1));
  if (len > 0)
    std::memmove(dst, src, len);
  dst[len] = '\0';
}

// The number of decimals of the step: the count of multiplications by 10 after which it is whole, 6 when five
// are not enough. The test is exact, so a step such as 0.3333 that is not a short decimal in binary gives 6.
int PrecisionOfStep(double step)
{
  if (std::trunc(step) == step)
    return 0;
  double scaled = step;
  for (int decimals = 1; decimals <= 5; ++decimals)
  {
    scaled *= 10.0;
    if (std::trunc(scaled) == scaled)
      return decimals;
  }
  return 6;
}

std::string QuoteJSON(const char* text)
{
  std::string quoted = "\"";
  for (const char* p = text; *p; ++p)
  {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\')
    {
      quoted += '\\';
      quoted += *p;
    }
    else if (c < 0x20)
    {
      static const char kHex[] = "0123456789abcdef";
      quoted += "\\u00";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 0xF];
    }
    else
      quoted += *p;
  }
  return quoted + "\"";
}

const char* const NOTE_NAMES[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};

} // namespace

// ---- Shapes ----

double IParam::ShapeLinear::NormalizedToValue(double n, const IParam& param) const
{
  return param.mMin + n * (param.mMax - param.mMin);
}

double IParam::ShapeLinear::ValueToNormalized(double v, const IParam& param) const
{
  return (v - param.mMin) / (param.mMax - param.mMin);
}

void IParam::ShapeExp::Init(const IParam& param)
{
  // ln(min) has no value for min <= 0, so a tiny positive floor stands in for it.
  const double lowest = param.mMin <= 0.0 ? 1e-8 : param.mMin;
  mAdd = std::log(lowest);
  mMul = std::log(param.mMax / lowest);
}

double IParam::ShapeExp::NormalizedToValue(double n, const IParam& param) const
{
  (void)param;
  return std::exp(mAdd + n * mMul);
}

double IParam::ShapeExp::ValueToNormalized(double v, const IParam& param) const
{
  (void)param;
  return (std::log(v) - mAdd) / mMul;
}

// ---- Construction and initialisation ----

IParam::IParam() : mShape(std::make_unique<ShapeLinear>()) {}

IParam::~IParam() = default;

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit,
                        DisplayFunc displayFunc)
{
  if (mKind == kTypeNone)
    mKind = kTypeDouble;
  CopyText(mName, name);
  CopyText(mLabel, label);
  CopyText(mGroup, group);
  mMin = minVal;
  mMax = std::max(minVal + step, maxVal);
  mStep = step;
  // Left unconstrained on purpose: a default outside the range is kept as given.
  mDefault = defaultVal;
  mUnit = unit;
  mFlags = flags;
  mDisplayFunction = std::move(displayFunc);
  mValue.store(Constrain(defaultVal));
  mDisplayPrecision = PrecisionOfStep(step);
  // Clone before replacing: shape may be this parameter's own shape.
  std::unique_ptr<Shape> clone = shape.Clone();
  mShape = std::move(clone);
  mShape->Init(*this);
}

void IParam::InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label, int flags,
                     const char* group)
{
  if (mKind == kTypeNone)
    mKind = kTypeInt;
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, label, flags | kFlagStepped, group, ShapeLinear(), kUnitCustom);
}

void IParam::InitBool(const char* name, bool defaultVal, const char* label, int flags, const char* group,
                      const char* offText, const char* onText)
{
  if (mKind == kTypeNone)
    mKind = kTypeBool;
  InitDouble(name, defaultVal ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags | kFlagStepped, group, ShapeLinear(),
             kUnitCustom);
  SetDisplayText(0.0, offText);
  SetDisplayText(1.0, onText);
}

void IParam::InitEnumTexts(const char* name, int defaultVal, int nItems, const char* label, int flags,
                           const char* group, const char* const* texts, int nTexts)
{
  if (mKind == kTypeNone)
    mKind = kTypeEnum;
  InitDouble(name, defaultVal, 0.0, static_cast<double>(nItems) - 1.0, 1.0, label, flags | kFlagStepped, group,
             ShapeLinear(), kUnitCustom);
  // Only the texts actually passed are read, however large nItems is.
  if (texts)
    for (int i = 0; i < std::min(nItems, nTexts); ++i)
      SetDisplayText(i, texts[i]);
}

void IParam::InitEnum(const char* name, int defaultVal, std::initializer_list<const char*> texts, int flags,
                      const char* group)
{
  if (mKind == kTypeNone)
    mKind = kTypeEnum;
  InitDouble(name, defaultVal, 0.0, static_cast<double>(texts.size()) - 1.0, 1.0, "", flags | kFlagStepped, group,
             ShapeLinear(), kUnitCustom);
  int value = 0;
  for (const char* text : texts)
    SetDisplayText(value++, text);
}

void IParam::InitFrequency(const char* name, double defaultVal, double minVal, double maxVal, double step,
                           int flags, const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, step, "Hz", flags, group, ShapeExp(), kUnitFrequency);
}

void IParam::InitSeconds(const char* name, double defaultVal, double minVal, double maxVal, double step,
                         int flags, const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, step, "Seconds", flags, group, ShapeLinear(), kUnitSeconds);
}

void IParam::InitMilliseconds(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                              const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, "ms", flags, group, ShapeLinear(), kUnitMilliseconds);
}

void IParam::InitGain(const char* name, double defaultVal, double minVal, double maxVal, double step, int flags,
                      const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, step, "dB", flags, group, ShapeLinear(), kUnitDB);
}

void IParam::InitPercentage(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                            const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, "%", flags, group, ShapeLinear(), kUnitPercentage);
}

void IParam::InitAngleDegrees(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                              const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, "degrees", flags, group, ShapeLinear(), kUnitDegrees);
}

void IParam::InitPitch(const char* name, int defaultVal, int minVal, int maxVal, int flags, const char* group,
                       bool middleCisC4)
{
  if (mKind == kTypeNone)
    mKind = kTypeEnum;
  // 64-bit arithmetic: the span of two ints does not fit in an int.
  const long long span = static_cast<long long>(maxVal) - minVal;
  InitDouble(name, defaultVal, 0.0, static_cast<double>(span), 1.0, "", flags | kFlagStepped, group, ShapeLinear(),
             kUnitCustom);
  const long long octaveShift = middleCisC4 ? 1 : 2;
  for (long long i = 0; i <= span; ++i)
  {
    // Floor division, so that notes below 0 still name a note of the table and the octave below.
    const long long note = minVal + i;
    const long long nameIdx = ((note % 12) + 12) % 12;
    const long long octave = (note - nameIdx) / 12 - octaveShift;
    const std::string text = NOTE_NAMES[nameIdx] + std::to_string(octave);
    SetDisplayText(static_cast<double>(i), text.c_str());
  }
}

void IParam::Init(const IParam& other, const char* searchStr, const char* replaceStr, const char* newGroup)
{
  if (mKind == kTypeNone)
    mKind = other.mKind;

  std::string name = other.mName;
  if (searchStr && *searchStr)
  {
    const size_t at = name.find(searchStr);
    if (at != std::string::npos)
      name.replace(at, std::strlen(searchStr), replaceStr ? replaceStr : "");
  }
  const char* group = (newGroup && *newGroup) ? newGroup : other.mGroup;

  // Taken first: other may be this parameter, whose list grows below.
  const std::vector<DisplayText> texts = other.mDisplayTexts;
  InitDouble(name.c_str(), other.mDefault, other.mMin, other.mMax, other.mStep, other.mLabel, other.mFlags, group,
             *other.mShape, other.mUnit, other.mDisplayFunction);
  for (const DisplayText& entry : texts)
    SetDisplayText(entry.mValue, entry.mText);
}

// ---- Value and normalisation ----

double IParam::Constrain(double v) const
{
  // NaN would pass both range tests below and poison every later computation; the minimum is always a value
  // the parameter can hold and is what an empty or unreadable input most plausibly means.
  if (std::isnan(v))
    return mMin;
  // With a zero step there is nothing to round to (and v / 0 would make NaN).
  if ((mFlags & kFlagStepped) && mStep != 0.0)
    v = std::round(v / mStep) * mStep;
  if (v < mMin)
    v = mMin;
  if (v > mMax)
    v = mMax;
  return v;
}

void IParam::SetToDefault()
{
  mValue.exchange(std::isnan(mDefault) ? mMin : mDefault);
}

double IParam::FromNormalized(double n) const
{
  return Constrain(mShape->NormalizedToValue(n, *this));
}

double IParam::ToNormalized(double v) const
{
  const double n = mShape->ValueToNormalized(Constrain(v), *this);
  // Written so that NaN (from an empty range or a shape outside its domain) also gives 0.
  if (!(n > 0.0))
    return 0.0;
  return n > 1.0 ? 1.0 : n;
}

// ---- Display texts ----

void IParam::SetDisplayText(double value, const char* text)
{
  DisplayText entry{value, {}};
  CopyText(entry.mText, text);
  mDisplayTexts.push_back(entry);
}

const char* IParam::GetDisplayTextAtIdx(int idx, double* pValue) const
{
  if (idx < 0 || idx >= NDisplayTexts())
    return "";
  const DisplayText& entry = mDisplayTexts[static_cast<size_t>(idx)];
  if (pValue)
    *pValue = entry.mValue;
  return entry.mText;
}

const char* IParam::GetDisplayText(double value) const
{
  for (const DisplayText& entry : mDisplayTexts)
    if (entry.mValue == value)
      return entry.mText;
  return "";
}

bool IParam::MapDisplayText(const char* text, double* pValue) const
{
  if (!text)
    return false;
  for (const DisplayText& entry : mDisplayTexts)
  {
    if (std::strcmp(entry.mText, text) == 0)
    {
      if (pValue)
        *pValue = entry.mValue;
      return true;
    }
  }
  return false;
}

const char* IParam::GetLabel() const
{
  // trunc rather than a cast to int: no undefined behaviour for values beyond int's range.
  return GetDisplayText(std::trunc(Value()))[0] ? "" : mLabel;
}

// ---- Text ----

void IParam::GetDisplay(double value, bool normalized, StrBuf& out, bool withDisplayTexts) const
{
  if (normalized)
    value = FromNormalized(value);

  if (mDisplayFunction)
  {
    mDisplayFunction(value, out);
    return;
  }

  if (withDisplayTexts)
  {
    const char* text = GetDisplayText(value);
    if (text[0])
    {
      out.Set(text, kMaxDisplayLen);
      return;
    }
  }

  double v = GetNegateDisplay() ? -value : value;
  if (v == 0.0)
    v = 0.0; // negative zero shows without a minus sign

  std::string text;
  if (mDisplayPrecision == 0)
  {
    // Rounded as a double and printed without decimals: no cast to int, which is undefined for NaN, the
    // infinities and values beyond int's range. A result of -0 (from -0.4, say) prints as 0, as an int would.
    double rounded = std::round(v);
    if (rounded == 0.0)
      rounded = 0.0;
    text = FormatFixed(rounded, 0);
  }
  else
    text = FormatFixed(v, mDisplayPrecision, GetSignDisplay() && v != 0.0);
  out.Set(text.c_str(), kMaxDisplayLen);
}

void IParam::GetDisplayWithLabel(StrBuf& out, bool withDisplayTexts) const
{
  GetDisplay(Value(), false, out, withDisplayTexts);
  const char* label = GetLabel();
  if (label[0])
  {
    out.Append(" ");
    out.Append(label);
  }
}

double IParam::StringToValue(const char* text) const
{
  double mapped = 0.0;
  if (MapDisplayText(text ? text : "", &mapped))
    return mapped;
  if (mKind == kTypeBool || mKind == kTypeEnum)
    return 0.0;
  double v = ParseLeadingNumber(text);
  if (GetNegateDisplay())
    v = -v;
  return Constrain(v);
}

void IParam::GetJSON(StrBuf& json, int idx) const
{
  static const char* const TYPE_NAMES[] = {nullptr, "bool", "int", "enum", "float"};

  std::string text = "{\"id\":" + std::to_string(idx) + ", \"name\":" + QuoteJSON(mName) + ", ";
  if (mKind >= kTypeBool && mKind <= kTypeDouble)
    text += std::string("\"type\":\"") + TYPE_NAMES[mKind] + "\", ";
  text += "\"min\":" + FormatFixed(mMin, 6) + ", ";
  text += "\"max\":" + FormatFixed(mMax, 6) + ", ";
  text += "\"default\":" + FormatFixed(mDefault, 6) + ", ";
  text += "\"rate\":\"control\"}";
  json.Append(text.c_str());
}

} // namespace plug
