// IRECTList: the ordered list of dirty rectangles and its optimiser, the unit of the editor's redraw.
#pragma once

#include "Graphics/IRECT.h"

#include <vector>

namespace plug {
namespace graphics {

/** Rectangles in insertion order. Optimize turns the list into rectangles that do not share area and cover
 * exactly what the input covered, merging neighbours that line up. Main thread only. */
class IRECTList
{
public:
  IRECTList();

  int Size() const { return static_cast<int>(mRects.size()); }
  /** Appends; duplicates are kept. */
  void Add(const IRECT& rect);
  /** The rectangle at idx; the empty rectangle outside the list. */
  IRECT Get(int idx) const;
  /** Replaces the rectangle at idx; nothing outside the list. */
  void Set(int idx, const IRECT& rect);
  /** Removes the rectangle at idx (later ones move down); nothing outside the list. */
  void Delete(int idx);
  void Clear() { mRects.clear(); }

  /** Removes overlaps, then merges neighbours with a common edge. */
  void Optimize();

  /** The intersection the redraw uses: as IRECT's, except that b touching a's right or bottom edge counts (the
   * result then has no width or height). The empty rectangle when they do not meet. */
  static IRECT Intersection(const IRECT& a, const IRECT& b);

  /** Appends one piece of r without x and returns the other; x is the intersection of r with another rectangle,
   * neither covering the other and neither shrinkable by x. */
  IRECT Split(IRECT r, const IRECT& x);

private:
  void Grow();
  /** r without x where x spans r in one direction; a piece beyond a crossing bar is appended. */
  IRECT Shrink(const IRECT& r, const IRECT& x);
  void RemoveOverlaps();
  void MergeNeighbours();

  std::vector<IRECT> mRects;
};

} // namespace graphics
} // namespace plug
