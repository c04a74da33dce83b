// Tests of IParam: shapes, constraining, display, parsing, initialisation, labels and the JSON description.
#include "Plug/PlugNumberText.h"
#include "Plug/PlugParameter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

using namespace plug;

namespace {

// Exercises IParam with tables of cases, one fresh parameter per case, set up through one of its
// Init methods. The tests check how values move between the plain range and the 0..1 normalised
// range, and how Constrain and Set round and limit them. They also check how GetDisplay turns
// values into text, how StringToValue reads text back, and how Init copies, text bounds,
// display-text lookups, labels and GetJSON behave. The Display helper returns GetDisplay's text as
// a std::string, so cases can compare strings directly. One test switches the process locale
// through CommaLocale, whose destructor restores the previous locale.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Returns the text that GetDisplay writes for value. normalized says value is given in 0..1, and
// withTexts lets a matching display text replace the number; both are passed through unchanged.
std::string Display(const IParam& p, double value, bool normalized = false, bool withTexts = true)
{
  StrBuf out;
  p.GetDisplay(value, normalized, out, withTexts);
  return out.Get();
}

} // namespace

// Checked at compile time, so a change that makes IParam copyable fails the build. A parameter is
// copied through Init(src, ...) instead, as CopyRenamesRegroupsAndTakesShapeAndTexts shows.
static_assert(!std::is_copy_constructible_v<IParam> && !std::is_copy_assignable_v<IParam>,
              "a parameter owns its shape and must not be copied by value");

// ---- Shapes ----

TEST(ParamShape, LinearAndExpMapBothWays)
{
  struct Case
  {
    const char* what;
    bool exp;
    double min, max, n, value;
  };
  // For the exp shape, the middle is sqrt(20 * 20000) ≈ 632.46 rather than the arithmetic 10010,
  // because equal normalised steps multiply the value by equal factors.
  const Case cases[] = {
    {"linear low end", false, -10, 10, 0.0, -10},
    {"linear middle", false, -10, 10, 0.5, 0},
    {"linear quarter", false, 0, 200, 0.25, 50},
    {"exp low end", true, 20, 20000, 0.0, 20},
    {"exp high end", true, 20, 20000, 1.0, 20000},
    {"exp middle is the geometric mean", true, 20, 20000, 0.5, std::sqrt(20.0 * 20000.0)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    IParam p;
    // Both branches use min as the default and differ only in shape, so GetShapeDisplayType
    // reports 1 for exp and 0 for linear.
    if (c.exp)
      p.InitDouble("p", c.min, c.min, c.max, 0.001, "", 0, "", IParam::ShapeExp());
    else
      p.InitDouble("p", c.min, c.min, c.max, 0.001);
    // The tolerance scales with the value and adds a tiny absolute term, so values near 20000 and
    // values at 0 are both checked tightly.
    EXPECT_NEAR(p.FromNormalized(c.n), c.value, std::abs(c.value) * 1e-12 + 1e-12);
    EXPECT_NEAR(p.ToNormalized(c.value), c.n, 1e-12);
    EXPECT_EQ(p.GetShapeDisplayType(), c.exp ? 1 : 0);
  }
}

TEST(ParamShape, ExpUsesTinyFloorForNonPositiveMinimumAndClonesFactors)
{
  IParam p;
  // A minimum of 0 has no logarithm, so the expected factors use 1e-8 in its place: offset =
  // log(1e-8) ≈ -18.42 and multiplier = log(20000 / 1e-8) = log(2e12) ≈ 28.32.
  p.InitDouble("f", 1000, 0, 20000, 1, "Hz", 0, "", IParam::ShapeExp());
  const auto* shape = dynamic_cast<const IParam::ShapeExp*>(p.GetShape());
  ASSERT_NE(shape, nullptr);
  EXPECT_DOUBLE_EQ(shape->GetOffset(), std::log(1e-8));
  EXPECT_DOUBLE_EQ(shape->GetMultiplier(), std::log(20000 / 1e-8));

  // Before Init both factors are 1; a clone carries the prepared ones.
  IParam::ShapeExp fresh;
  EXPECT_EQ(fresh.GetOffset(), 1.0);
  EXPECT_EQ(fresh.GetMultiplier(), 1.0);
  // Clone returns an owning pointer to the base shape. The cast checks that the clone is still an
  // exp shape and carries the factors InitDouble prepared, not the fresh 1.0 ones.
  auto clone = shape->Clone();
  const auto* cloned = dynamic_cast<const IParam::ShapeExp*>(clone.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->GetOffset(), shape->GetOffset());
  EXPECT_EQ(cloned->GetMultiplier(), shape->GetMultiplier());

  // The value 0 lies below the floor; its normalised value is still limited to 0..1.
  EXPECT_EQ(p.ToNormalized(0.0), 0.0);
}

// ---- Constrain, Set and normalisation ----

TEST(ParamConstrain, StepsRoundHalvesAwayFromZeroThenLimitToRange)
{
  struct Case
  {
    const char* what;
    int flags;
    double step, v, expected;
  };
  // Each row uses the range -10..10 with the given step and flags, and Constrain and Set must
  // agree. In the row "rounded past max", 10 / 4 = 2.5 steps rounds away from zero to 3 steps,
  // which is 12, and is then limited to 10. NaN goes to the minimum, and a step of 0 leaves the
  // value as it is.
  const Case cases[] = {
    {"half up", kFlagStepped, 1, 2.5, 3},
    {"negative half away from zero", kFlagStepped, 1, -2.5, -3},
    {"just under a half", kFlagStepped, 1, 2.4999, 2},
    {"quarter steps", kFlagStepped, 0.25, 1.3, 1.25},
    {"unstepped keeps the value", 0, 1, 2.5, 2.5},
    {"raised to min", 0, 1, -11, -10},
    {"lowered to max", 0, 1, 11, 10},
    {"rounded past max, then limited", kFlagStepped, 4, 10, 10},
    {"NaN becomes the minimum", 0, 1, NaN, -10},
    {"NaN stepped becomes the minimum", kFlagStepped, 1, NaN, -10},
    {"+inf becomes the maximum", kFlagStepped, 1, kInf, 10},
    {"-inf becomes the minimum", 0, 1, -kInf, -10},
    {"stepped with step 0 does not make NaN", kFlagStepped, 0, 2.5, 2.5},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    IParam p;
    p.InitDouble("p", 0, -10, 10, c.step, "", c.flags);
    // Exact comparison works because every expected value is a bound or an exact multiple of the
    // step.
    EXPECT_EQ(p.Constrain(c.v), c.expected);
    p.Set(c.v);
    // Set must store exactly what Constrain returns, so a NaN or infinite input never reaches
    // Value().
    EXPECT_EQ(p.Value(), c.expected);
  }
}

TEST(ParamConstrain, NormalisedAccessStaysInRangeAndNeverStoresNaN)
{
  IParam stepped;
  stepped.InitInt("i", 0, 0, 1);
  // Normalised 0.5 of the range 0..1 is a half step, and stepped rounding sends it away from zero
  // to 1.
  stepped.SetNormalized(0.5);
  EXPECT_EQ(stepped.Value(), 1.0); // the half goes away from zero
  EXPECT_EQ(stepped.GetNormalized(), 1.0);
  // A NaN normalised value ends at the minimum, as a NaN plain value does in Constrain.
  stepped.SetNormalized(NaN);
  EXPECT_EQ(stepped.Value(), 0.0);

  IParam p;
  p.InitDouble("d", 5, 0, 10, 0.1);
  // 5 is halfway through 0..10, so it gives 0.5. Values outside the range clamp to 0 or 1 rather
  // than leaving 0..1.
  EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.5);
  EXPECT_EQ(p.ToNormalized(-5), 0.0);
  EXPECT_EQ(p.ToNormalized(50), 1.0);
  EXPECT_EQ(p.ToNormalized(NaN), 0.0);
  // FromNormalized clamps input above 1, so 2.0 gives the maximum 10 rather than 20.
  EXPECT_EQ(p.FromNormalized(2.0), 10.0);
  EXPECT_DOUBLE_EQ(p.GetDefault(true), 0.5);

  // A zero-width range (step 0 leaves max at min) must not give NaN toward the host.
  IParam flat;
  // Min, max and default are all 3, so the range is zero. GetNormalized is expected to give 0
  // here, and SetNormalized must still leave the value at 3.
  flat.InitDouble("flat", 3, 3, 3, 0);
  EXPECT_EQ(flat.GetNormalized(), 0.0);
  flat.SetNormalized(0.7);
  EXPECT_EQ(flat.Value(), 3.0);

  double lo = 0, hi = 0;
  p.GetBounds(lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 10.0);
  EXPECT_EQ(p.GetRange(), 10.0);
}

// ---- Display ----

TEST(ParamDisplay, NumbersFollowPrecisionNegateAndSignRules)
{
  struct Case
  {
    const char* what;
    double step;
    int flags;
    double value;
    const char* expected;
  };
  // Each row uses the range -10..10, and the step sets the digits after the point: 1 gives 0
  // digits, 0.1 gives 1 and 0.01 gives 2. Values are shown without constraining, so 500 and 1e20
  // appear as given. Values that are zero or round to zero print with no minus, and NaN takes no
  // sign even with the sign flag.
  const Case cases[] = {
    {"precision 0 rounds half up", 1, 0, 2.5, "3"},
    {"precision 0 rounds negative half away", 1, 0, -2.5, "-3"},
    {"precision 0 of -0.4 has no minus", 1, 0, -0.4, "0"},
    {"precision 0 beyond int range", 1, 0, 1e20, "100000000000000000000"},
    {"precision 0 ignores the sign flag", 1, kFlagSignDisplay, 2, "2"},
    {"plain value is not constrained", 1, 0, 500, "500"},
    {"precision 1", 0.1, 0, 1.25, "1.2"},
    {"precision 2", 0.01, 0, -3.14159, "-3.14"},
    {"negate zero has no minus", 0.1, kFlagNegateDisplay, 0.0, "0.0"},
    {"negate negative zero", 0.1, kFlagNegateDisplay, -0.0, "0.0"},
    {"negate", 0.1, kFlagNegateDisplay, 1.5, "-1.5"},
    {"plain negative zero", 0.1, 0, -0.0, "0.0"},
    {"sign zero", 0.1, kFlagSignDisplay, 0.0, "0.0"},
    {"sign positive", 0.1, kFlagSignDisplay, 1.5, "+1.5"},
    {"sign negative", 0.1, kFlagSignDisplay, -1.5, "-1.5"},
    {"sign precision 2", 0.01, kFlagSignDisplay, 0.25, "+0.25"},
    {"sign and negate", 0.1, kFlagSignDisplay | kFlagNegateDisplay, -2, "+2.0"},
    {"precision 0 NaN", 1, 0, NaN, "nan"},
    {"precision 0 +inf", 1, 0, kInf, "inf"},
    {"precision 0 -inf", 1, 0, -kInf, "-inf"},
    {"decimal NaN", 0.1, 0, NaN, "nan"},
    {"decimal negative NaN", 0.1, 0, -NaN, "nan"},
    {"decimal +inf", 0.1, 0, kInf, "inf"},
    {"decimal -inf", 0.1, 0, -kInf, "-inf"},
    {"signed NaN stays unsigned", 0.1, kFlagSignDisplay, NaN, "nan"},
    {"signed +inf", 0.1, kFlagSignDisplay, kInf, "+inf"},
    {"negated +inf", 0.1, kFlagNegateDisplay, kInf, "-inf"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    IParam p;
    p.InitDouble("p", 0, -10, 10, c.step, "", c.flags);
    EXPECT_EQ(Display(p, c.value), c.expected);
  }
}

TEST(ParamDisplay, DisplayTextsFunctionNormalisedInputAndLength)
{
  IParam b;
  b.InitBool("b", true, "", 0, "", "off", "on");
  // With texts on, 1.0 and normalised 0.0 map to the bool's texts; with texts off, the plain
  // number is shown.
  EXPECT_EQ(Display(b, 1.0), "on");
  EXPECT_EQ(Display(b, 0.0, true), "off");
  EXPECT_EQ(Display(b, 1.0, false, false), "1");
  EXPECT_EQ(Display(b, 0.999), "1"); // lookups compare exactly

  // A first match with an empty text falls through to the number, even when a later entry matches.
  IParam e;
  e.InitInt("e", 0, 0, 5);
  // The empty text is the first entry for 2, so the second entry for 2 is never reached by the
  // lookup.
  e.SetDisplayText(2, "");
  e.SetDisplayText(2, "two");
  EXPECT_EQ(Display(e, 2), "2");

  IParam d;
  d.InitDouble("d", 0, 0, 10, 0.1);
  // Normalised 0.5 of 0..10 is 5, shown with one decimal because the step is 0.1.
  EXPECT_EQ(Display(d, 0.5, true), "5.0");

  IParam f;
  // The custom display function takes precedence over the display text later set for 4.
  f.InitDouble("f", 0, 0, 10, 1, "", 0, "", IParam::ShapeLinear(), IParam::kUnitCustom,
               [](double v, StrBuf& out) { out.SetFormatted(32, "<%d>", static_cast<int>(v)); });
  f.SetDisplayText(4, "four");
  EXPECT_EQ(Display(f, 4), "<4>");

  IParam wide;
  wide.InitDouble("w", 0, 0, 1, 1);
  // Precision 40 asks for more digits than the output keeps; the text is expected to be cut to 32
  // characters.
  wide.SetDisplayPrecision(40);
  EXPECT_EQ(Display(wide, 1.0 / 3.0).size(), 32u);
}

namespace {

// Switches the whole process to a comma-decimal locale for one test, as some hosts do.
class CommaLocale
{
public:
  // Tries each candidate locale in turn and keeps the first one whose decimal point is a comma. If
  // none qualifies, it restores the saved locale and Active stays false.
  CommaLocale()
  {
    // The build makes one (see tests/CMakeLists.txt); an environment that names other locales keeps them.
    setenv("LOCPATH", KVOR_TEST_LOCALES, 0);
    // Passing nullptr only queries the locale. The result is copied into a std::string because a
    // later setlocale call may overwrite the returned buffer.
    mSaved = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "it_IT.UTF-8",
                             "es_ES.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8", "de_DE", "fr_FR"})
    {
      // A locale can be installed yet use a point, so the separator itself is checked, not just
      // that setlocale succeeded.
      if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
      {
        mActive = true;
        return;
      }
    }
    std::setlocale(LC_ALL, mSaved.c_str());
  }
  // Restores the locale saved at construction, so later tests run under the previous locale.
  ~CommaLocale() { std::setlocale(LC_ALL, mSaved.c_str()); }
  bool Active() const { return mActive; }

private:
  std::string mSaved;
  bool mActive = false;
};

} // namespace

TEST(ParamDisplay, IndependentOfCommaDecimalLocale)
{
  CommaLocale locale;
  // The test fails rather than skips when no comma locale can be set, so a locale-dependent
  // display cannot pass unnoticed.
  ASSERT_TRUE(locale.Active()) << "no comma-decimal locale could be set from LOCPATH=" << std::getenv("LOCPATH")
                               << " or the installed ones (`locale -a`); the build makes de_DE.UTF-8 in "
                               << KVOR_TEST_LOCALES << " with localedef, from the Debian package locales";

  IParam p;
  p.InitDouble("Gain", 0, -12, 12, 0.1, "dB", kFlagSignDisplay);
  EXPECT_EQ(Display(p, 0.0), "0.0");
  EXPECT_EQ(Display(p, 1.5), "+1.5");
  // StringToValue still reads a point as the decimal separator while the comma locale is active.
  EXPECT_DOUBLE_EQ(p.StringToValue("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(p.StringToValue("1,5"), 1.0); // the comma ends the number, as in the C locale
  StrBuf json;
  p.GetJSON(json, 0);
  // JSON numbers must also be written with a point; a comma would turn the minimum into
  // -12,000000.
  EXPECT_NE(std::string(json.Get()).find("\"min\":-12.000000"), std::string::npos);
}

// ---- Parsing ----

TEST(ParamParse, LeadingDecimalNumberNegatedAndConstrained)
{
  struct Case
  {
    const char* text;
    int flags;
    double expected;
  };
  // Rows use the range -50..50 with step 0.01, or 0.5 for the stepped row. Leading whitespace and
  // one sign are skipped, trailing text is ignored, an incomplete exponent is dropped, and text
  // with no number gives 0. 1e400 overflows to infinity and is limited to 50, and nan ends at -50.
  // 2.4 becomes 2.5 because 2.4 / 0.5 = 4.8 rounds to 5 steps.
  const Case cases[] = {
    {"1.5", 0, 1.5},
    {"  -2.25 dB", 0, -2.25},
    {"\t+3x", 0, 3},
    {".5", 0, 0.5},
    {"5.", 0, 5},
    {"1e1", 0, 10},
    {"1e", 0, 1},
    {"abc", 0, 0},
    {"", 0, 0},
    {nullptr, 0, 0},
    {"-", 0, 0},
    {"--1", 0, 0},
    {"+-1", 0, 0},
    {"1e400", 0, 50},
    {"-1e400", 0, -50},
    {"1e-400", 0, 0},
    {"nan", 0, -50},
    {"99", 0, 50},
    {"5", kFlagNegateDisplay, -5},
    {"2.4", kFlagStepped, 2.5},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    IParam p;
    // The stepped row gets step 0.5 so its rounding is visible; the other rows get 0.01 so parsed
    // decimals survive.
    p.InitDouble("p", 0, -50, 50, c.flags & kFlagStepped ? 0.5 : 0.01, "", c.flags);
    EXPECT_EQ(p.StringToValue(c.text), c.expected);
  }
}

TEST(ParamParse, RawLeadingNumberOverflowAndUnderflow)
{
  // ParseLeadingNumber returns the unconstrained value. -0.000001e999 is still -1e993, beyond the
  // double range, so it becomes -inf. Results below the smallest double come back as 0.
  EXPECT_EQ(ParseLeadingNumber("1e400"), kInf);
  EXPECT_EQ(ParseLeadingNumber("-0.000001e999"), -kInf);
  EXPECT_EQ(ParseLeadingNumber("123456e-400"), 0.0);
  EXPECT_EQ(ParseLeadingNumber("0.0000000000001e-320"), 0.0);
}

TEST(ParamParse, DisplayTextsFirstThenZeroForBoolAndEnum)
{
  IParam b;
  b.InitBool("b", false, "", 0, "", "off", "on");
  // Bool and enum parameters look the text up first and give 0 when no display text matches, so
  // "1" and "On" in its different case both become 0.
  EXPECT_EQ(b.StringToValue("on"), 1.0);
  EXPECT_EQ(b.StringToValue("off"), 0.0);
  EXPECT_EQ(b.StringToValue("1"), 0.0);
  EXPECT_EQ(b.StringToValue("On"), 0.0);

  IParam e;
  e.InitEnum("e", 0, {"a", "b"});
  e.SetDisplayText(7, "far"); // returned as stored, not constrained
  EXPECT_EQ(e.StringToValue("b"), 1.0);
  EXPECT_EQ(e.StringToValue("far"), 7.0);
  EXPECT_EQ(e.StringToValue("1"), 0.0);

  IParam d;
  // The negate flag flips the sign of parsed numbers, but a matched display text returns its
  // stored value.
  d.InitDouble("d", 0, 0, 10, 1, "", kFlagNegateDisplay);
  d.SetDisplayText(3, "three");
  EXPECT_EQ(d.StringToValue("three"), 3.0); // the negate flag applies to numbers only
}

// ---- Initialisation ----

TEST(ParamInit, DoubleKeepsDefaultRaisesMaxAndDerivesPrecision)
{
  IParam mid;
  // The default 0 lies below the minimum 0.15. It is kept as given, while the current value is
  // constrained to 0.15, and step 0.01 gives precision 2.
  mid.InitDouble("Mid Frequency", 0, 0.15, 7, 0.01);
  EXPECT_EQ(mid.GetDefault(), 0.0);
  EXPECT_EQ(mid.Value(), 0.15);
  EXPECT_EQ(mid.GetPrecision(), 2);
  EXPECT_EQ(mid.Type(), kTypeDouble);
  EXPECT_EQ(mid.Unit(), IParam::kUnitCustom);
  mid.Set(3);
  mid.SetToDefault(); // stored as given, outside the range
  EXPECT_EQ(mid.Value(), 0.0);

  IParam flat;
  // With min and max both 0 and step 1, InitDouble raises the maximum by the step, here to 1.
  flat.InitDouble("flat", 0, 0, 0, 1);
  EXPECT_EQ(flat.GetMax(), 1.0);

  struct Case
  {
    double step;
    int precision;
  };
  // Step 0.25 gives precision 2 and 2.5 gives 1. Whole steps such as 20 give 0, and 0.3333 gives 6
  // rather than its 4 written digits.
  for (const Case& c : {Case{1, 0}, Case{20, 0}, Case{0.1, 1}, Case{0.01, 2}, Case{0.25, 2}, Case{0.001, 3},
                        Case{0.00001, 5}, Case{0.3333, 6}, Case{2.5, 1}})
  {
    SCOPED_TRACE(c.step);
    IParam p;
    p.InitDouble("p", 0, 0, 100, c.step);
    EXPECT_EQ(p.GetPrecision(), c.precision);
  }
}

TEST(ParamInit, IntBoolAndKindOfFirstInitialisation)
{
  IParam i;
  // InitInt marks the parameter stepped, with step 1 and precision 0, so its display has no
  // decimals.
  i.InitInt("i", 1, 0, 1);
  EXPECT_EQ(i.Type(), kTypeInt);
  EXPECT_TRUE(i.GetStepped());
  EXPECT_EQ(i.GetStep(), 1.0);
  EXPECT_EQ(i.GetPrecision(), 0);
  EXPECT_EQ(i.Value(), 1.0);
  EXPECT_EQ(Display(i, 1.0), "1");

  IParam b;
  b.InitBool("b", true, "", kFlagCannotAutomate, "", "off", "on");
  EXPECT_EQ(b.Type(), kTypeBool);
  EXPECT_EQ(b.Value(), 1.0);
  EXPECT_EQ(b.NDisplayTexts(), 2);
  EXPECT_FALSE(b.GetCanAutomate());
  // InitBool adds kFlagStepped to the flags passed in.
  EXPECT_EQ(b.GetFlags(), kFlagCannotAutomate | kFlagStepped);

  i.InitDouble("again", 0, 0, 1, 0.1); // the kind of the first initialisation stays
  EXPECT_EQ(i.Type(), kTypeInt);

  // A parameter that was never initialised reports kTypeNone, an empty name and a 0..1 range. The
  // JSON test relies on this for its untyped case.
  IParam untouched;
  EXPECT_EQ(untouched.Type(), kTypeNone);
  EXPECT_EQ(untouched.Unit(), IParam::kUnitCustom);
  EXPECT_EQ(untouched.GetMax(), 1.0);
  EXPECT_STREQ(untouched.GetName(), "");
}

TEST(ParamInit, EnumFormsReadOnlyTheTextsGiven)
{
  struct Case
  {
    const char* what;
    std::function<void(IParam&)> init;
    double max;
    int nTexts;
  };
  // In every row the maximum is count - 1, whatever number of texts is given. The variadic form
  // reads texts only up to count and stops at the first null, so a null first text leaves none.
  const Case cases[] = {
    {"variadic, count matches", [](IParam& p) { p.InitEnum("e", 1, 3, "", 0, "", "a", "b", "c"); }, 2, 3},
    {"variadic, fewer texts than count", [](IParam& p) { p.InitEnum("e", 1, 4, "", 0, "", "a", "b"); }, 3, 2},
    {"variadic, more texts than count", [](IParam& p) { p.InitEnum("e", 1, 2, "", 0, "", "a", "b", "c"); }, 1, 2},
    {"variadic, no texts", [](IParam& p) { p.InitEnum("e", 1, 3); }, 2, 0},
    {"variadic, null first text", [](IParam& p) { p.InitEnum("e", 1, 3, "", 0, "", nullptr, "b"); }, 2, 0},
    {"initialiser list", [](IParam& p) { p.InitEnum("e", 1, {"a", "b", "c"}); }, 2, 3},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    IParam p;
    c.init(p);
    EXPECT_EQ(p.Type(), kTypeEnum);
    EXPECT_TRUE(p.GetStepped());
    EXPECT_EQ(p.GetMin(), 0.0);
    EXPECT_EQ(p.GetMax(), c.max);
    EXPECT_EQ(p.Value(), 1.0);
    ASSERT_EQ(p.NDisplayTexts(), c.nTexts);
    // Only rows with at least two texts can check index 1. GetDisplayTextAtIdx also writes out the
    // value stored with that text.
    if (c.nTexts > 1)
    {
      double value = -1;
      EXPECT_STREQ(p.GetDisplayTextAtIdx(1, &value), "b");
      EXPECT_EQ(value, 1.0);
    }
  }
}

TEST(ParamInit, UnitMembersSetLabelUnitShapeAndStep)
{
  struct Case
  {
    const char* what;
    std::function<void(IParam&)> init;
    const char* label;
    IParam::EParamUnit unit;
    int displayType;
    double step;
  };
  // Only the frequency form uses an exp shape (display type 1). Milliseconds, percentage and
  // degrees fall back to step 1.
  const Case cases[] = {
    {"frequency", [](IParam& p) { p.InitFrequency("f", 1000, 20, 20000, 0.1); }, "Hz", IParam::kUnitFrequency, 1, 0.1},
    {"seconds", [](IParam& p) { p.InitSeconds("s", 1, 0, 10, 0.01); }, "Seconds", IParam::kUnitSeconds, 0, 0.01},
    {"milliseconds", [](IParam& p) { p.InitMilliseconds("m", 5, 0, 100); }, "ms", IParam::kUnitMilliseconds, 0, 1},
    {"gain", [](IParam& p) { p.InitGain("g", 0, -12, 12, 0.1); }, "dB", IParam::kUnitDB, 0, 0.1},
    {"percentage", [](IParam& p) { p.InitPercentage("p", 50, 0, 100); }, "%", IParam::kUnitPercentage, 0, 1},
    {"degrees", [](IParam& p) { p.InitAngleDegrees("a", 0, 0, 360); }, "degrees", IParam::kUnitDegrees, 0, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    IParam p;
    c.init(p);
    EXPECT_EQ(p.Type(), kTypeDouble);
    EXPECT_STREQ(p.GetLabel(), c.label);
    EXPECT_EQ(p.Unit(), c.unit);
    EXPECT_EQ(p.GetShapeDisplayType(), c.displayType);
    EXPECT_EQ(p.GetStep(), c.step);
  }
}

TEST(ParamInit, PitchNamesNotesFromTheRange)
{
  struct Case
  {
    int min, max;
    bool middleCisC4;
    const char* first;
    const char* last;
  };
  // The range is stored as indices 0..max-min, with one note text per index. Note 60 is C 3, or C
  // 4 when middleCisC4 is set. With floor division, -1 is B in octave -3 and 0 is C in octave -2.
  const Case cases[] = {
    {60, 61, false, "C 3", "C#3"},
    {60, 61, true, "C 4", "C#4"},
    {69, 71, false, "A 3", "B 3"},
    {-1, 0, false, "B -3", "C -2"}, // below note 0: floor division, not an index before the table
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.first);
    IParam p;
    p.InitPitch("pitch", 1, c.min, c.max, 0, "", c.middleCisC4);
    EXPECT_EQ(p.Type(), kTypeEnum);
    EXPECT_EQ(p.GetMax(), c.max - c.min);
    EXPECT_EQ(p.Value(), 1.0); // the default is an index into the range
    ASSERT_EQ(p.NDisplayTexts(), c.max - c.min + 1);
    EXPECT_STREQ(p.GetDisplayTextAtIdx(0), c.first);
    EXPECT_STREQ(p.GetDisplayTextAtIdx(c.max - c.min), c.last);
    EXPECT_STREQ(p.GetLabel(), "");
  }
}

TEST(ParamInit, CopyRenamesRegroupsAndTakesShapeAndTexts)
{
  IParam src;
  // The source has an exp shape, the frequency unit, the sign flag, group Left and one display
  // text, and every copy must keep all of them.
  src.InitDouble("Left Gain", 100, 20, 20000, 1, "Hz", kFlagSignDisplay, "Left", IParam::ShapeExp(),
                 IParam::kUnitFrequency);
  src.SetDisplayText(20, "lowest");

  struct Case
  {
    const char* search;
    const char* replace;
    const char* group;
    const char* name;
    const char* expectedGroup;
  };
  // Search and replace act on the name only. A non-null, non-empty group replaces the group;
  // otherwise the source group stays. A search string that does not occur, or a null pair, leaves
  // the name unchanged.
  const Case cases[] = {
    {"Left", "Right", "Right", "Right Gain", "Right"},
    {"Left ", "", "", "Gain", "Left"},
    {"Middle", "Side", nullptr, "Left Gain", "Left"},
    {nullptr, nullptr, nullptr, "Left Gain", "Left"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    IParam dst;
    dst.Init(src, c.search, c.replace, c.group);
    EXPECT_STREQ(dst.GetName(), c.name);
    EXPECT_STREQ(dst.GetGroup(), c.expectedGroup);
    EXPECT_EQ(dst.Type(), kTypeDouble);
    EXPECT_EQ(dst.GetShapeDisplayType(), 1);
    EXPECT_EQ(dst.Unit(), IParam::kUnitFrequency);
    EXPECT_EQ(dst.GetFlags(), kFlagSignDisplay);
    EXPECT_EQ(dst.Value(), 100.0);
    EXPECT_DOUBLE_EQ(dst.FromNormalized(0.5), src.FromNormalized(0.5));
    ASSERT_EQ(dst.NDisplayTexts(), 1);
    EXPECT_STREQ(dst.GetDisplayText(20), "lowest");
  }

  IParam b;
  b.InitBool("Switch", false);
  // The copied texts are appended to the ones already present, so the bool's two texts become four
  // while the name still takes the replacement.
  b.Init(b, "Sw", "Tw"); // copying onto itself keeps every entry intact
  EXPECT_STREQ(b.GetName(), "Twitch");
  EXPECT_EQ(b.Type(), kTypeBool);
  ASSERT_EQ(b.NDisplayTexts(), 4);
  EXPECT_STREQ(b.GetDisplayTextAtIdx(3), "on");
}

TEST(ParamInit, TextFieldsAreBoundedAndNullIsEmpty)
{
  // Each text field holds at most 31 bytes, so the 40-character inputs are cut to 31.
  const std::string longText(40, 'x');
  const std::string cut(31, 'x');
  IParam p;
  p.InitDouble(longText.c_str(), 0, 0, 1, 1, longText.c_str(), 0, longText.c_str());
  p.SetDisplayText(0.5, longText.c_str());
  EXPECT_EQ(p.GetName(), cut);
  EXPECT_EQ(std::string(p.GetLabel()), cut);
  EXPECT_EQ(p.GetGroup(), cut);
  EXPECT_EQ(p.GetDisplayText(0.5), cut);

  // A cut never splits a UTF-8 character: 30 bytes of text and a two-byte character keep the 30.
  const std::string utf8 = std::string(30, 'a') + "\xC3\xA9";
  p.InitDouble(utf8.c_str(), 0, 0, 1, 1);
  EXPECT_EQ(p.GetName(), std::string(30, 'a'));

  IParam n;
  // A null name, label or group is stored as an empty string, and a null display text is stored as
  // an empty entry at index 0.
  n.InitDouble(nullptr, 0, 0, 1, 1, nullptr, 0, nullptr);
  n.SetDisplayText(1, nullptr);
  EXPECT_STREQ(n.GetName(), "");
  EXPECT_STREQ(n.GetLabel(), "");
  EXPECT_STREQ(n.GetGroup(), "");
  EXPECT_STREQ(n.GetDisplayTextAtIdx(0), "");
  IParam e;
  // In the initialiser-list form, a null entry becomes an empty text instead of ending the list as
  // it does in the variadic form.
  e.InitEnum("e", 0, {"a", nullptr});
  EXPECT_STREQ(e.GetDisplayTextAtIdx(1), "");
}

// ---- Display-text lookups and labels ----

TEST(ParamDisplayTexts, LookupsTakeTheFirstExactMatch)
{
  IParam p;
  p.InitInt("p", 0, 0, 3);
  // Two texts are set for 1 and a repeated "one" for 2, so lookups in both directions must pick
  // the first matching entry.
  p.SetDisplayText(1, "one");
  p.SetDisplayText(1, "uno");
  p.SetDisplayText(2, "one");

  EXPECT_STREQ(p.GetDisplayText(1), "one");
  EXPECT_STREQ(p.GetDisplayText(3), "");
  double value = -1;
  EXPECT_TRUE(p.MapDisplayText("one", &value));
  EXPECT_EQ(value, 1.0);
  value = -1;
  EXPECT_FALSE(p.MapDisplayText("two", &value));
  // A failed or null lookup returns false and leaves value as it was.
  EXPECT_FALSE(p.MapDisplayText(nullptr, &value));
  EXPECT_EQ(value, -1.0);
  EXPECT_STREQ(p.GetDisplayTextAtIdx(3, &value), ""); // past the end: empty, value untouched
  EXPECT_STREQ(p.GetDisplayTextAtIdx(-1, &value), "");
  EXPECT_EQ(value, -1.0);
}

TEST(ParamLabel, EmptyWhenWholePartHasADisplayText)
{
  struct Case
  {
    const char* what;
    double value;
    const char* text;
    const char* label;
    const char* withLabel;
  };
  // GetLabel truncates the value toward zero and hides the label when that whole number has a
  // non-empty display text. GetDisplayWithLabel still shows the number for 2.7, which has no text
  // of its own, and appends a space and the label only when a label remains. -2.7 truncates to -2,
  // which has no text, so the label stays.
  const Case cases[] = {
    {"2.7 truncates to a texted 2", 2.7, "two", "", "2.7"},
    {"-2.7 truncates toward zero", -2.7, "two", "dB", "-2.7 dB"},
    {"an empty text keeps the label", 2.7, "", "dB", "2.7 dB"},
    {"exact match shows the text alone", 2.0, "two", "", "two"},
    {"no match", 5.0, "two", "dB", "5.0 dB"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    IParam p;
    p.InitDouble("p", c.value, -10, 10, 0.1, "dB");
    p.SetDisplayText(2, c.text);
    EXPECT_STREQ(p.GetLabel(), c.label);
    StrBuf out;
    p.GetDisplayWithLabel(out);
    EXPECT_STREQ(out.Get(), c.withLabel);
  }
}

// ---- JSON ----

TEST(ParamJSON, DescribesDoubleEnumAndUntypedParameters)
{
  IParam d;
  d.InitDouble("Mid Frequency", 0, 0.15, 7, 0.01);
  IParam e;
  e.InitEnum("Mode", 1, {"A", "B", "C"});
  IParam none;

  // The buffer starts with "[" to show that GetJSON appends to its contents rather than replacing
  // them.
  StrBuf json("[");
  d.GetJSON(json, 5);
  // Numbers are written with six decimals. The type key is float for doubles and enum for enums,
  // and it is left out for an untyped parameter.
  EXPECT_STREQ(json.Get(), "[{\"id\":5, \"name\":\"Mid Frequency\", \"type\":\"float\", \"min\":0.150000, "
                           "\"max\":7.000000, \"default\":0.000000, \"rate\":\"control\"}");
  StrBuf enumJson;
  e.GetJSON(enumJson, 0);
  EXPECT_STREQ(enumJson.Get(), "{\"id\":0, \"name\":\"Mode\", \"type\":\"enum\", \"min\":0.000000, "
                               "\"max\":2.000000, \"default\":1.000000, \"rate\":\"control\"}");
  StrBuf noneJson;
  none.GetJSON(noneJson, -1);
  EXPECT_STREQ(noneJson.Get(), "{\"id\":-1, \"name\":\"\", \"min\":0.000000, \"max\":1.000000, "
                               "\"default\":0.000000, \"rate\":\"control\"}");
}

TEST(ParamJSON, NamesAreEscapedIntoValidStrings)
{
  struct Case
  {
    const char* name;
    const char* quoted; // as it must appear after "name":
  };
  const Case cases[] = {
    {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
    {"tab\there", "\"tab\\u0009here\""},
    {"line\nbreak\r", "\"line\\u000abreak\\u000d\""},
    {"\x01" "A\x1f" "B", "\"\\u0001A\\u001fB\""},
    {"\x7f stays", "\"\x7f stays\""}, // DEL is no control character to JSON
    {"K\xC3\xA4se", "\"K\xC3\xA4se\""}, // UTF-8 passes as it is
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.quoted);
    IParam p;
    p.InitDouble(c.name, 0, 0, 1, 1);
    StrBuf json;
    p.GetJSON(json, 1);
    EXPECT_EQ(std::string(json.Get()), std::string("{\"id\":1, \"name\":") + c.quoted +
                                         ", \"type\":\"float\", \"min\":0.000000, \"max\":1.000000, "
                                         "\"default\":0.000000, \"rate\":\"control\"}");
  }
}
