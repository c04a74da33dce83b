// The engine's named constants: colours, blends, default text styles and the default vector style.
#pragma once

#include "Graphics/GraphicsTypes.h"

namespace plug {
namespace graphics {

// Defined once for the whole program and constant from load time on (constant-initialised).

inline constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
// Each IColor here lists alpha first and then red, green, blue, so this entry is black at alpha 10
// out of 255, while 255 means fully opaque.
inline constexpr IColor COLOR_TRANSLUCENT(10, 0, 0, 0);
inline constexpr IColor COLOR_BLACK(255, 0, 0, 0);
inline constexpr IColor COLOR_BLACK_DROP_SHADOW(128, 0, 0, 0);
inline constexpr IColor COLOR_GRAY(255, 127, 127, 127);
inline constexpr IColor COLOR_LIGHT_GRAY(255, 240, 240, 240);
inline constexpr IColor COLOR_MID_GRAY(255, 200, 200, 200);
inline constexpr IColor COLOR_DARK_GRAY(255, 70, 70, 70);
inline constexpr IColor COLOR_WHITE(255, 255, 255, 255);
inline constexpr IColor COLOR_RED(255, 255, 0, 0);
inline constexpr IColor COLOR_GREEN(255, 0, 255, 0);
inline constexpr IColor COLOR_BLUE(255, 0, 0, 255);
inline constexpr IColor COLOR_YELLOW(255, 255, 255, 0);
inline constexpr IColor COLOR_ORANGE(255, 255, 127, 0);
inline constexpr IColor COLOR_INDIGO(255, 75, 0, 130);
inline constexpr IColor COLOR_VIOLET(255, 148, 0, 211);

// Each default comes from IVColorSpec::DefaultColor, one per role key, so DefaultColor must be
// usable in a constant expression or these lines will not compile.
inline constexpr IColor DEFAULT_BGCOLOR = IVColorSpec::DefaultColor(kBG);
inline constexpr IColor DEFAULT_FGCOLOR = IVColorSpec::DefaultColor(kFG);
inline constexpr IColor DEFAULT_PRCOLOR = IVColorSpec::DefaultColor(kPR);
inline constexpr IColor DEFAULT_FRCOLOR = IVColorSpec::DefaultColor(kFR);
inline constexpr IColor DEFAULT_HLCOLOR = IVColorSpec::DefaultColor(kHL);
inline constexpr IColor DEFAULT_SHCOLOR = IVColorSpec::DefaultColor(kSH);
inline constexpr IColor DEFAULT_X1COLOR = IVColorSpec::DefaultColor(kX1);
inline constexpr IColor DEFAULT_X2COLOR = IVColorSpec::DefaultColor(kX2);
inline constexpr IColor DEFAULT_X3COLOR = IVColorSpec::DefaultColor(kX3);

// These are aliases, so changing COLOR_BLACK or COLOR_WHITE also changes the default text and
// text-entry colours.
inline constexpr IColor DEFAULT_TEXT_FGCOLOR = COLOR_BLACK;
inline constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR = COLOR_WHITE;
inline constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR = COLOR_BLACK;

inline constexpr IColor LED1(255, 36, 157, 16);
inline constexpr IColor LED2(255, 153, 191, 28);
inline constexpr IColor LED3(255, 215, 222, 37);
inline constexpr IColor LED4(255, 247, 153, 33);

// Colours of the stock vector keyboard (not built here).
inline constexpr IColor DEFAULT_BK_COLOR = COLOR_DARK_GRAY;
inline constexpr IColor DEFAULT_WK_COLOR = COLOR_LIGHT_GRAY;
// This is the only keyboard colour that is partly transparent: black at alpha 60, which lets the
// key beneath show through.
inline constexpr IColor DEFAULT_PK_COLOR(60, 0, 0, 0);
inline constexpr IColor DEFAULT_FR_COLOR = COLOR_BLACK;
inline constexpr IColor DEFAULT_HK_COLOR = COLOR_ORANGE;

// Each SrcOver blend's name gives its weight times 100, so BLEND_05 is 0.05 and BLEND_01 is 0.01.
inline constexpr IBlend BLEND_75(EBlend::SrcOver, 0.75f);
inline constexpr IBlend BLEND_50(EBlend::SrcOver, 0.5f);
inline constexpr IBlend BLEND_25(EBlend::SrcOver, 0.25f);
inline constexpr IBlend BLEND_10(EBlend::SrcOver, 0.1f);
inline constexpr IBlend BLEND_05(EBlend::SrcOver, 0.05f);
inline constexpr IBlend BLEND_01(EBlend::SrcOver, 0.01f);
// The DstIn and DstOver blends use full weight 1.
inline constexpr IBlend BLEND_DST_IN(EBlend::DstIn, 1.f);
inline constexpr IBlend BLEND_DST_OVER(EBlend::DstOver, 1.f);

inline constexpr IText DEFAULT_TEXT = IText();
// Label and value text share font, colour and centred alignment; they differ only in size (19
// against 14) and vertical anchor (top against bottom).
inline constexpr IText DEFAULT_LABEL_TEXT(19.f, COLOR_BLACK, "Roboto-Regular", ETextAlign::Centre, ETextVAlign::Top);
inline constexpr IText DEFAULT_VALUE_TEXT(14.f, COLOR_BLACK, "Roboto-Regular", ETextAlign::Centre,
                                          ETextVAlign::Bottom);

inline constexpr IVColorSpec DEFAULT_COLOR_SPEC = IVColorSpec();

// The lambda runs once during constant initialisation; it starts from a default IVStyle and swaps
// in the two text styles above, so DEFAULT_STYLE differs from IVStyle() only in mLabelText and
// mValueText.
inline constexpr IVStyle DEFAULT_STYLE = [] {
  IVStyle style;
  style.mLabelText = DEFAULT_LABEL_TEXT;
  style.mValueText = DEFAULT_VALUE_TEXT;
  return style;
}();

} // namespace graphics
} // namespace plug
