// IParam: one plug-in parameter with its range, step, shape, display texts and text conversion.
#pragma once

#include "Plug/Common/StrBuf.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

namespace plug {

/** What kind of value a parameter holds; it decides the parsing rules and what the host is told. */
enum EParamKind : int32_t
{
  kTypeNone = 0,
  kTypeBool = 1,
  kTypeInt = 2,
  kTypeEnum = 3,
  kTypeDouble = 4
};

/** Flag bits of a parameter. */
enum EParamFlag : int32_t
{
  kFlagCannotAutomate = 1,
  kFlagStepped = 2,
  kFlagNegateDisplay = 4,
  kFlagSignDisplay = 8
};

class IParam
{
public:
  /** Bytes of the name, label, group and display-text fields, the terminating zero included. */
  static constexpr int kMaxTextLen = 32;
  /** Longest display string a parameter produces. */
  static constexpr int kMaxDisplayLen = 32;

  /** Unit code toward the host; codes without a name here may still be stored. */
  enum EParamUnit : int32_t
  {
    kUnitPercentage = 0,
    kUnitSeconds = 1,
    kUnitMilliseconds = 2,
    kUnitDB = 4,
    kUnitDegrees = 8,
    kUnitFrequency = 12,
    kUnitCustom = 21
  };

  /** Formats a plain value in place of the built-in rules. */
  using DisplayFunc = std::function<void(double value, StrBuf& out)>;

  /** A text shown for one exact value. */
  struct DisplayText
  {
    double mValue;
    char mText[kMaxTextLen];
  };

  /** Maps between the normalised range 0..1 and plain values. */
  class Shape
  {
  public:
    enum EDisplayType : int32_t
    {
      kDisplayLinear = 0,
      kDisplayExp = 1
    };

    virtual ~Shape() = default;
    /** Thread: main. Called when a parameter is initialised with this shape: its own copy. No default. */
    virtual std::unique_ptr<Shape> Clone() const = 0;
    /** Thread: main. Called when the parameter's range is set, before any mapping. Default: nothing. */
    virtual void Init(const IParam& param) { (void)param; }
    /** Thread: any. How a host should display the mapping (linear or exponential). No default. */
    virtual int GetDisplayType() const = 0;
    /** Thread: any (audio for host changes). The plain value of a normalised one. No default. */
    virtual double NormalizedToValue(double n, const IParam& param) const = 0;
    /** Thread: any. The normalised value of a plain one. No default. */
    virtual double ValueToNormalized(double v, const IParam& param) const = 0;
  };

  class ShapeLinear : public Shape
  {
  public:
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapeLinear>(*this); }
    int GetDisplayType() const override { return kDisplayLinear; }
    double NormalizedToValue(double n, const IParam& param) const override;
    double ValueToNormalized(double v, const IParam& param) const override;
  };

  /** Equal ratios per normalised step, for frequencies and times. */
  class ShapeExp : public Shape
  {
  public:
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapeExp>(*this); }
    void Init(const IParam& param) override;
    int GetDisplayType() const override { return kDisplayExp; }
    double NormalizedToValue(double n, const IParam& param) const override;
    double ValueToNormalized(double v, const IParam& param) const override;

    double GetMultiplier() const { return mMul; }
    double GetOffset() const { return mAdd; }

  private:
    double mMul = 1.0;
    double mAdd = 1.0;
  };

  IParam();
  ~IParam();
  // The parameter owns its shape and holds an atomic value; a copy goes through Init(other, ...).
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // Initialisation. Texts are copied, cut to 31 bytes; a null text counts as "".
  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "", const Shape& shape = ShapeLinear(),
                  EParamUnit unit = kUnitCustom, DisplayFunc displayFunc = nullptr);
  void InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label = "", int flags = 0,
               const char* group = "");
  void InitBool(const char* name, bool defaultVal, const char* label = "", int flags = 0, const char* group = "",
                const char* offText = "off", const char* onText = "on");
  /** An enum of nItems values; the texts, when given, name the values 0, 1, 2 ... (texts past nItems are unused). */
  template <typename... Texts>
  void InitEnum(const char* name, int defaultVal, int nItems, const char* label = "", int flags = 0,
                const char* group = "", const char* firstText = nullptr, Texts... moreTexts)
  {
    static_assert((std::is_convertible_v<Texts, const char*> && ...), "enum texts must be C strings");
    const char* texts[] = {firstText, static_cast<const char*>(moreTexts)...};
    InitEnumTexts(name, defaultVal, nItems, label, flags, group, firstText ? texts : nullptr,
                  static_cast<int>(sizeof...(Texts)) + 1);
  }
  /** An enum with one value per text. */
  void InitEnum(const char* name, int defaultVal, std::initializer_list<const char*> texts, int flags = 0,
                const char* group = "");
  void InitFrequency(const char* name, double defaultVal, double minVal, double maxVal, double step, int flags = 0,
                     const char* group = "");
  void InitSeconds(const char* name, double defaultVal, double minVal, double maxVal, double step, int flags = 0,
                   const char* group = "");
  void InitMilliseconds(const char* name, double defaultVal, double minVal, double maxVal, int flags = 0,
                        const char* group = "");
  void InitGain(const char* name, double defaultVal, double minVal, double maxVal, double step, int flags = 0,
                const char* group = "");
  void InitPercentage(const char* name, double defaultVal, double minVal, double maxVal, int flags = 0,
                      const char* group = "");
  void InitAngleDegrees(const char* name, double defaultVal, double minVal, double maxVal, int flags = 0,
                        const char* group = "");
  /** Notes minVal..maxVal as an enum whose values are indices into that range, shown as "C#3" and so on. */
  void InitPitch(const char* name, int defaultVal, int minVal, int maxVal, int flags = 0, const char* group = "",
                 bool middleCisC4 = false);
  /** Copies other; the first occurrence of searchStr in the name is replaced by replaceStr. */
  void Init(const IParam& other, const char* searchStr = "", const char* replaceStr = "",
            const char* newGroup = "");

  // Value and normalisation.
  double Value() const { return mValue.load(); }
  /** Rounds to the step when stepped, then limits to the range; NaN becomes the minimum. */
  double Constrain(double v) const;
  void Set(double v) { mValue.exchange(Constrain(v)); }
  double FromNormalized(double n) const;
  /** Always within 0..1. */
  double ToNormalized(double v) const;
  double GetNormalized() const { return ToNormalized(Value()); }
  void SetNormalized(double n) { Set(FromNormalized(n)); }
  /** Stores the default as given, unconstrained (a default outside the range stays outside); NaN stores min. */
  void SetToDefault();
  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }
  void GetBounds(double& lo, double& hi) const
  {
    lo = mMin;
    hi = mMax;
  }

  // Fields.
  EParamKind Type() const { return mKind; }
  EParamUnit Unit() const { return mUnit; }
  const char* GetName() const { return mName; }
  /** The label, or "" when the value's whole part has a non-empty display text. */
  const char* GetLabel() const;
  const char* GetGroup() const { return mGroup; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  int GetPrecision() const { return mDisplayPrecision; }
  int GetFlags() const { return mFlags; }
  bool GetCanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetNegateDisplay() const { return (mFlags & kFlagNegateDisplay) != 0; }
  bool GetSignDisplay() const { return (mFlags & kFlagSignDisplay) != 0; }
  const Shape* GetShape() const { return mShape.get(); }
  int GetShapeDisplayType() const { return mShape->GetDisplayType(); }
  const DisplayFunc& GetDisplayFunction() const { return mDisplayFunction; }

  // Display texts: lookups compare values and texts exactly and take the first match.
  void SetDisplayText(double value, const char* text);
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  /** The text of entry idx and, when pValue is given, its value; "" (value untouched) for an index outside. */
  const char* GetDisplayTextAtIdx(int idx, double* pValue = nullptr) const;
  /** The text of the first entry for value, or "". */
  const char* GetDisplayText(double value) const;
  /** The value of the first entry with this text; false (pValue untouched) when there is none. */
  bool MapDisplayText(const char* text, double* pValue) const;
  void SetDisplayPrecision(int precision) { mDisplayPrecision = precision; }

  // Text, independent of the process locale.
  /** Formats value (normalised when normalized is set), at most kMaxDisplayLen bytes. */
  void GetDisplay(double value, bool normalized, StrBuf& out, bool withDisplayTexts = true) const;
  /** The current value's display, then one blank and the label when GetLabel is not empty. */
  void GetDisplayWithLabel(StrBuf& out, bool withDisplayTexts = true) const;
  /** The plain value for a text typed by the user or sent by the host. */
  double StringToValue(const char* text) const;
  /** Appends the parameter's description as one JSON object. */
  void GetJSON(StrBuf& json, int idx) const;
  void PrintDetails() const {}

private:
  void InitEnumTexts(const char* name, int defaultVal, int nItems, const char* label, int flags, const char* group,
                     const char* const* texts, int nTexts);

  EParamKind mKind = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  std::atomic<double> mValue{0.0};
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  int mFlags = 0;
  char mName[kMaxTextLen] = {};
  char mLabel[kMaxTextLen] = {};
  char mGroup[kMaxTextLen] = {};
  std::unique_ptr<Shape> mShape;
  DisplayFunc mDisplayFunction;
  std::vector<DisplayText> mDisplayTexts;
};

} // namespace plug
