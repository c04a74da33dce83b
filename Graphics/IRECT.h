// IRECT: the engine's float rectangle (left, top, right, bottom) in user-interface units.
#pragma once

#include <algorithm>
#include <cmath>

namespace plug {
namespace graphics {

/** A rectangle with half-open containment. All four coordinates zero is the empty rectangle; nothing reorders
 * or validates the coordinates (right < left is a negative width). */
struct IRECT
{
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}

  constexpr float W() const { return R - L; }
  constexpr float H() const { return B - T; }
  constexpr float Width() const { return R - L; }
  constexpr float Height() const { return B - T; }
  constexpr float CentreX() const { return (L + R) * 0.5f; }
  constexpr float CentreY() const { return (T + B) * 0.5f; }
  constexpr bool IsEmpty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }

  constexpr bool Contains(float x, float y) const { return !IsEmpty() && x >= L && x < R && y >= T && y < B; }

  /** A rectangle touching this one's left or top edge from outside counts; one touching the right or bottom
   * edge does not. */
  constexpr bool Overlaps(const IRECT& other) const
  {
    return !IsEmpty() && !other.IsEmpty() && other.R >= L && other.L < R && other.B >= T && other.T < B;
  }

  IRECT Intersection(const IRECT& other) const
  {
    if (!Overlaps(other))
      return IRECT();
    return IRECT(std::max(L, other.L), std::max(T, other.T), std::min(R, other.R), std::min(B, other.B));
  }

  IRECT Union(const IRECT& other) const
  {
    if (IsEmpty())
      return other;
    if (other.IsEmpty())
      return *this;
    return IRECT(std::min(L, other.L), std::min(T, other.T), std::max(R, other.R), std::max(B, other.B));
  }

  constexpr IRECT Padded(float d) const { return IRECT(L - d, T - d, R + d, B + d); }
  constexpr IRECT Shifted(float dx, float dy) const { return IRECT(L + dx, T + dy, R + dx, B + dy); }

  /** The smallest rectangle on whole device pixels at this scale that covers this one. */
  IRECT PixelAligned(float scale) const
  {
    const float inverse = 1.f / scale;
    return IRECT(std::floor(L * scale) * inverse, std::floor(T * scale) * inverse, std::ceil(R * scale) * inverse,
                 std::ceil(B * scale) * inverse);
  }

  constexpr bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  constexpr bool operator!=(const IRECT& o) const { return !(*this == o); }
};

} // namespace graphics
} // namespace plug
