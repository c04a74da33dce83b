// IRECTList: overlap removal and neighbour merging of the dirty rectangles.
#include "Graphics/IRECTList.h"

#include <algorithm>

namespace plug {
namespace graphics {

namespace {

// The list's own rectangle tests. They differ from IRECT's: a rectangle touching another's right or bottom edge
// overlaps it here, so that touching neighbours meet in the shrink step and merge afterwards.

bool Covers(const IRECT& a, const IRECT& b)
{
  return !a.IsEmpty() && !b.IsEmpty() && b.L >= a.L && b.R <= a.R && b.T >= a.T && b.B <= a.B;
}

bool Overlaps(const IRECT& a, const IRECT& b)
{
  return !a.IsEmpty() && !b.IsEmpty() && b.L <= a.R && a.L < b.R && b.T <= a.B && a.T < b.B;
}

bool Mergeable(const IRECT& a, const IRECT& b)
{
  if (a.IsEmpty() || b.IsEmpty())
    return true;
  if (a.L == b.L && a.R == b.R && ((b.T <= a.T && a.T <= b.B) || (a.T <= b.T && b.T <= a.B)))
    return true;
  return a.T == b.T && a.B == b.B && ((b.L <= a.L && a.L <= b.R) || (a.L <= b.L && b.L <= a.R));
}

// 4096 bytes of rectangles at a time.
constexpr size_t kGrowStep = 4096 / sizeof(IRECT);

} // namespace

IRECT IRECTList::Intersection(const IRECT& a, const IRECT& b)
{
  if (!Overlaps(a, b))
    return IRECT();
  return IRECT(std::max(a.L, b.L), std::max(a.T, b.T), std::min(a.R, b.R), std::min(a.B, b.B));
}

IRECTList::IRECTList()
{
  mRects.reserve(kGrowStep);
}

void IRECTList::Grow()
{
  if (mRects.size() == mRects.capacity())
    mRects.reserve(mRects.capacity() + kGrowStep);
}

void IRECTList::Add(const IRECT& rect)
{
  Grow();
  mRects.push_back(rect);
}

IRECT IRECTList::Get(int idx) const
{
  return (idx >= 0 && idx < Size()) ? mRects[static_cast<size_t>(idx)] : IRECT();
}

void IRECTList::Set(int idx, const IRECT& rect)
{
  if (idx >= 0 && idx < Size())
    mRects[static_cast<size_t>(idx)] = rect;
}

void IRECTList::Delete(int idx)
{
  if (idx >= 0 && idx < Size())
    mRects.erase(mRects.begin() + idx);
}

IRECT IRECTList::Split(IRECT r, const IRECT& x)
{
  if (r.L == x.L)
  {
    if (r.T == x.T)
    {
      Add(IRECT(x.R, r.T, r.R, x.B));
      return IRECT(r.L, x.B, r.R, r.B);
    }
    Add(IRECT(r.L, r.T, r.R, x.T));
    return IRECT(x.R, x.T, r.R, r.B);
  }
  if (r.T == x.T)
  {
    Add(IRECT(r.L, r.T, x.L, x.B));
    return IRECT(r.L, x.B, r.R, r.B);
  }
  Add(IRECT(r.L, r.T, r.R, x.T));
  return IRECT(r.L, x.T, x.L, r.B);
}

IRECT IRECTList::Shrink(const IRECT& r, const IRECT& x)
{
  // x spans r across (a band) or down (a column). When x crosses r as a bar, r falls into two pieces: the one
  // before the bar replaces r and the one after it is appended, so that no dirty area is lost.
  if (x.L != r.L)
  {
    if (x.R < r.R)
      Add(IRECT(x.R, r.T, r.R, r.B));
    return IRECT(r.L, r.T, x.L, r.B);
  }
  if (x.T != r.T)
  {
    if (x.B < r.B)
      Add(IRECT(r.L, x.B, r.R, r.B));
    return IRECT(r.L, r.T, r.R, x.T);
  }
  if (x.R != r.R)
    return IRECT(x.R, r.T, r.R, r.B);
  return IRECT(r.L, x.B, r.R, r.B);
}

void IRECTList::RemoveOverlaps()
{
  // The count is read afresh at every test: pieces appended by Shrink and Split are examined in this same pass.
  for (int i = 0; i < Size(); ++i)
  {
    for (int j = i + 1; j < Size();)
    {
      const IRECT a = mRects[static_cast<size_t>(i)];
      const IRECT b = mRects[static_cast<size_t>(j)];
      if (Covers(a, b))
      {
        Delete(j);
        continue;
      }
      if (Covers(b, a))
      {
        Delete(i);
        j = i + 1;
        continue;
      }
      if (Overlaps(a, b))
      {
        const IRECT x = Intersection(a, b);
        // Shrink and Split may append, which can move the storage: compute first, then store by index.
        if (Mergeable(a, x))
        {
          const IRECT shrunk = Shrink(a, x);
          mRects[static_cast<size_t>(i)] = shrunk;
        }
        else if (Mergeable(b, x))
        {
          const IRECT shrunk = Shrink(b, x);
          mRects[static_cast<size_t>(j)] = shrunk;
        }
        else if (a.W() * a.H() < b.W() * b.H())
        {
          const IRECT kept = Split(a, x);
          mRects[static_cast<size_t>(i)] = kept;
        }
        else
        {
          const IRECT kept = Split(b, x);
          mRects[static_cast<size_t>(j)] = kept;
        }
      }
      ++j;
    }
  }
}

void IRECTList::MergeNeighbours()
{
  for (int i = 0; i < Size();)
  {
    bool merged = false;
    for (int j = i + 1; j < Size(); ++j)
    {
      if (Mergeable(mRects[static_cast<size_t>(i)], mRects[static_cast<size_t>(j)]))
      {
        mRects[static_cast<size_t>(j)] = mRects[static_cast<size_t>(i)].Union(mRects[static_cast<size_t>(j)]);
        Delete(i);
        merged = true;
        break;
      }
    }
    i = merged ? 0 : i + 1;
  }
}

void IRECTList::Optimize()
{
  RemoveOverlaps();
  MergeNeighbours();
}

} // namespace graphics
} // namespace plug
