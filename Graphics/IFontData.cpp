// IFontInfo and IFontData: face lookup, table directory, name strings and metrics, every read bounded by the data.
#include "Graphics/IFontData.h"

#include "Plug/Common/Utf16.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace plug {
namespace graphics {

namespace {

// Name identifiers and record layout of the name table.
constexpr int kFamilyNameID = 1;
constexpr int kStyleNameID = 2;
constexpr uint32_t kNameRecordSize = 12;
constexpr uint32_t kTableRecordSize = 16;
constexpr uint32_t kTableDirectorySize = 12;

// The reads below need the tables at least this long.
constexpr uint32_t kMinHeadLength = 46;
constexpr uint32_t kMinHheaLength = 10;
constexpr uint32_t kMinNameLength = 6;

/** Big-endian reads of a font file. The callers check the range first; these only assemble the bytes. */
uint16_t U16(const uint8_t* p)
{
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t U32(const uint8_t* p)
{
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

int16_t S16(const uint8_t* p)
{
  return static_cast<int16_t>(U16(p));
}

bool TagIs(const uint8_t* p, const char* tag)
{
  return std::memcmp(p, tag, 4) == 0;
}

/** UTF-16 big-endian units up to the first unit that cannot be converted (an unpaired surrogate), as UTF-8. */
std::string DecodeUTF16BE(const uint8_t* p, uint32_t nUnits)
{
  std::vector<char16_t> units;
  units.reserve(nUnits + 1);
  for (uint32_t i = 0; i < nUnits; ++i)
  {
    const char16_t unit = static_cast<char16_t>(U16(p + 2 * i));
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (low)
      break;
    if (high)
    {
      const char16_t next = i + 1 < nUnits ? static_cast<char16_t>(U16(p + 2 * (i + 1))) : 0;
      if (!(next >= 0xDC00 && next <= 0xDFFF))
        break;
      units.push_back(unit);
      units.push_back(next);
      ++i;
      continue;
    }
    units.push_back(unit);
  }
  units.push_back(0);
  // The converter stops at a zero unit, which cuts the text at its first zero byte.
  return UTF16ToUTF8(units.data(), static_cast<int>(units.size()));
}

} // namespace

IFontInfo::IFontInfo(const void* data, uint32_t dataSize, uint32_t faceIdx)
{
  Read(static_cast<const uint8_t*>(data), dataSize, faceIdx);
}

void IFontInfo::Read(const uint8_t* data, uint32_t dataSize, uint32_t faceIdx)
{
  mData = data;
  mSize = data ? dataSize : 0;
  if (!mData || !FindFace(faceIdx))
    return;

  mHead = LocateTable("head");
  mName = LocateTable("name");
  mHhea = LocateTable("hhea");
  // A required table too short for the reads below counts as missing.
  if (mHead.mLength < kMinHeadLength)
    mHead = Table();
  if (mName.mLength < kMinNameLength)
    mName = Table();
  if (mHhea.mLength < kMinHheaLength)
    mHhea = Table();
  if (!IsValid())
    return;

  mUnitsPerEM = U16(mData + mHead.mOffset + 18);
  mMacStyle = U16(mData + mHead.mOffset + 44);
  mFamily = SearchFontString(kFamilyNameID);
  mStyle = SearchFontString(kStyleNameID);
  mAscender = S16(mData + mHhea.mOffset + 4);
  mDescender = S16(mData + mHhea.mOffset + 6);
  mLineGap = S16(mData + mHhea.mOffset + 8);
}

bool IFontInfo::FindFace(uint32_t faceIdx)
{
  if (mSize < 4)
    return false;

  uint64_t faceOffset = 0;
  const uint8_t sfntVersion1[4] = {0, 1, 0, 0};
  const uint8_t sfntVersionChar1[4] = {'1', 0, 0, 0};
  if (std::memcmp(mData, sfntVersion1, 4) == 0 || std::memcmp(mData, sfntVersionChar1, 4) == 0 ||
      TagIs(mData, "typ1") || TagIs(mData, "OTTO"))
  {
    // A single font has face 0 only.
    if (faceIdx != 0)
      return false;
  }
  else if (TagIs(mData, "ttcf"))
  {
    if (mSize < 12)
      return false;
    const uint32_t version = U32(mData + 4);
    if (version != 0x00010000 && version != 0x00020000)
      return false;
    if (faceIdx >= U32(mData + 8))
      return false;
    const uint64_t entry = 12 + 4 * static_cast<uint64_t>(faceIdx);
    if (entry + 4 > mSize)
      return false;
    faceOffset = U32(mData + entry);
  }
  else
  {
    return false;
  }

  // The face needs room for its table directory header.
  if (faceOffset + kTableDirectorySize > mSize)
    return false;
  mFaceOffset = static_cast<int64_t>(faceOffset);
  return true;
}

IFontInfo::Table IFontInfo::LocateTable(const char tag[4]) const
{
  Table table;
  if (mFaceOffset < 0)
    return table;
  const uint64_t face = static_cast<uint64_t>(mFaceOffset);
  const uint32_t nTables = U16(mData + face + 4);
  for (uint32_t i = 0; i < nTables; ++i)
  {
    const uint64_t record = face + kTableDirectorySize + kTableRecordSize * i;
    if (record + kTableRecordSize > mSize)
      break;
    if (!TagIs(mData + record, tag))
      continue;
    // The first record with the tag decides: a table outside the data is no table.
    const uint32_t offset = U32(mData + record + 8);
    const uint32_t length = U32(mData + record + 12);
    if (offset != 0 && static_cast<uint64_t>(offset) + length <= mSize)
    {
      table.mOffset = offset;
      table.mLength = length;
    }
    break;
  }
  return table;
}

bool IFontInfo::FindTable(const char tag[4], uint32_t& offset, uint32_t& length) const
{
  const Table table = LocateTable(tag);
  offset = table.mOffset;
  length = table.mLength;
  return table.mOffset != 0;
}

StrBuf IFontInfo::SearchFontString(int nameID) const
{
  StrBuf text = GetFontString(nameID, EStringID::Windows);
  if (text.Empty())
    text = GetFontString(nameID, EStringID::Mac);
  return text;
}

StrBuf IFontInfo::GetFontString(int nameID, EStringID kind) const
{
  StrBuf text;
  if (!mName.mOffset)
    return text;

  const uint8_t* table = mData + mName.mOffset;
  const uint32_t nRecords = U16(table + 2);
  const uint32_t storage = U16(table + 4);
  const bool windows = kind == EStringID::Windows;
  const uint16_t platform = windows ? 3 : 1;
  const uint16_t encoding = windows ? 1 : 0;
  const uint16_t language = windows ? 0x409 : 0;

  for (uint32_t i = 0; i < nRecords; ++i)
  {
    const uint64_t recordPos = 6 + static_cast<uint64_t>(kNameRecordSize) * i;
    if (recordPos + kNameRecordSize > mName.mLength)
      break;
    const uint8_t* record = table + recordPos;
    if (U16(record) != platform || U16(record + 2) != encoding || U16(record + 4) != language ||
        U16(record + 6) != nameID)
      continue;

    const uint32_t length = U16(record + 8);
    const uint64_t start = static_cast<uint64_t>(storage) + U16(record + 10);
    // A string outside the name table is no string.
    if (start + length > mName.mLength)
      return text;
    const uint8_t* bytes = table + start;
    if (windows)
      text.Set(DecodeUTF16BE(bytes, length / 2).c_str());
    else
      text.Set(std::string(reinterpret_cast<const char*>(bytes), length).c_str());
    return text;
  }
  return text;
}

IFontData::IFontData(const void* data, int dataSize, int faceIdx)
: mFaceIdx(faceIdx)
{
  if (data && dataSize > 0)
  {
    // The copy is the font's whole life in the backend's cache; without memory for it the data stays invalid.
    try
    {
      std::memcpy(mBytes.Resize(dataSize), data, static_cast<size_t>(dataSize));
    }
    catch (const std::bad_alloc&)
    {
      mBytes.Clear();
    }
  }
  if (faceIdx >= 0)
    Read(mBytes.Get(), static_cast<uint32_t>(mBytes.GetSize()), static_cast<uint32_t>(faceIdx));
}

} // namespace graphics
} // namespace plug
