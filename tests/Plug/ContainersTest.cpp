// Tests of the common containers: bounded string copies, pointer-list ownership, buffer growth.
#include "Plug/Common/PtrList.h"
#include "Plug/Common/StrBuf.h"
#include "Plug/Common/TypedBuf.h"

#include <gtest/gtest.h>

#include <string>

using namespace plug;

TEST(StrBuf, BoundedSetAppendAndFormat)
{
  StrBuf s;
  EXPECT_STREQ(s.Get(), "");
  // The count bounds how many characters are taken, so only "abc" is stored.
  s.Set("abcdef", 3);
  EXPECT_STREQ(s.Get(), "abc");
  s.Append("xyz", 2);
  EXPECT_STREQ(s.Get(), "abcxy");
  s.Set(nullptr);
  EXPECT_TRUE(s.Empty());

  const std::string longText(300, 'q');
  // The first argument caps the formatted length: 300 characters are cut to 32.
  s.SetFormatted(32, "%s", longText.c_str());
  EXPECT_EQ(s.GetLength(), 32);
  // The cap applies to the appended text alone: "123456" adds only "1234" after the 32 kept
  // characters.
  s.AppendFormatted(4, "%d", 123456);
  EXPECT_EQ(std::string(s.Get()).substr(32), "1234");

  s.Set("Gain");
  s.Insert("Mid ", 0);
  EXPECT_STREQ(s.Get(), "Mid Gain");
  // A count running past the end deletes to the end without failing.
  s.DeleteSub(3, 100);
  EXPECT_STREQ(s.Get(), "Mid");
  s.SetLen(1);
  EXPECT_STREQ(s.Get(), "M");
}

// Counts its live instances through a shared int, so the test can see which deletes really
// happened.
struct Counted
{
  explicit Counted(int& live) : mLive(live) { ++mLive; }
  ~Counted() { --mLive; }
  int& mLive;
};

TEST(PtrList, OwnerDeletesExplicitly)
{
  int live = 0;
  PtrList<Counted> list;
  Counted* a = list.Add(new Counted(live));
  list.Add(new Counted(live));
  list.Insert(0, new Counted(live));
  EXPECT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list.Find(a), 1);
  EXPECT_EQ(list.Get(3), nullptr);
  EXPECT_EQ(list.Get(-1), nullptr);

  // Delete with false only unlinks the entry; `a` stays alive until the test deletes it, and
  // Empty(true) then destroys the two left.
  list.Delete(1, false);
  EXPECT_EQ(live, 3);
  delete a;
  list.Empty(true);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(list.GetSize(), 0);
}

TEST(TypedBuf, ResizeKeepsPrefixAndZeroFills)
{
  TypedBuf<double> buf;
  EXPECT_EQ(buf.Get(), nullptr);
  buf.Resize(2);
  buf[0] = 1.5;
  buf[1] = 2.5;
  // Reserving first is what lets the later growth to 64 keep the same storage.
  buf.Reserve(64);
  const double* before = buf.Get();
  buf.Resize(64);
  EXPECT_EQ(buf.Get(), before) << "growth within the reserve must not reallocate";
  EXPECT_EQ(buf[0], 1.5);
  EXPECT_EQ(buf[63], 0.0);
  buf.Resize(-3);
  EXPECT_EQ(buf.GetSize(), 0);
}
