// The editor panel's contents: its resource files and where each control sits, read by the layout and the artwork.
#pragma once

#include "Examples/KVOR/KVORParams.h"

namespace kvor {

/** Panel size in user-interface units. */
constexpr int kEditorWidth = 171;
constexpr int kEditorHeight = 596;

constexpr const char* kBackgroundBitmap = "BG.png";
constexpr const char* kFontId = "Roboto-Regular";
constexpr const char* kFontFile = "Roboto-Regular.ttf";

/** The bitmap files besides the background; each also comes as NAME@2x and NAME@3x. */
constexpr const char* kSmallKnobBitmap = "SKNOB.png";
constexpr const char* kBigKnobBitmap = "BKNOB.png";
constexpr const char* kOversamplingBitmap = "OVER.png";
constexpr const char* kBypassBitmap = "BY.png";
constexpr const char* kNeedleBitmap = "NEEDLE.png";

/** Frames of the strips: 61 positions for knobs and needle, off/on for switches. */
constexpr int kKnobFrames = 61;
constexpr int kSwitchFrames = 2;

enum class EControlKind
{
  kKnob,   // drag to turn; vertical, gearing 4
  kSwitch, // click to toggle
  kDisplay // shows its parameter only (the needle)
};

/** One control of the panel: its top-left corner, the strip it draws and the parameter it is bound to. */
struct ControlPlacement
{
  EControlKind kind;
  float x;
  float y;
  const char* bitmap;
  int frames;
  int paramIdx;
};

/** The controls in attachment order, which is also the drawing order above the background. */
constexpr ControlPlacement kEditorControls[] = {
  {EControlKind::kKnob, 12.f, 531.f, kSmallKnobBitmap, kKnobFrames, kInputGain},
  {EControlKind::kKnob, 101.f, 531.f, kSmallKnobBitmap, kKnobFrames, kOutputGain},
  {EControlKind::kKnob, 50.f, 287.f, kBigKnobBitmap, kKnobFrames, kLowGain},
  {EControlKind::kKnob, 50.f, 16.f, kBigKnobBitmap, kKnobFrames, kMidGain},
  {EControlKind::kKnob, 50.f, 105.f, kBigKnobBitmap, kKnobFrames, kMidFrequency},
  {EControlKind::kKnob, 50.f, 197.f, kBigKnobBitmap, kKnobFrames, kHighGain},
  {EControlKind::kSwitch, 6.f, 7.f, kOversamplingBitmap, kSwitchFrames, kOversampling},
  {EControlKind::kSwitch, 3.f, 348.f, kBypassBitmap, kSwitchFrames, kEqualizerBypass},
  {EControlKind::kSwitch, 3.f, 490.f, kBypassBitmap, kSwitchFrames, kCompressorBypass},
  {EControlKind::kDisplay, 26.f, 384.f, kNeedleBitmap, kKnobFrames, kMeter},
  {EControlKind::kKnob, 50.f, 443.f, kBigKnobBitmap, kKnobFrames, kCompression},
};

} // namespace kvor
