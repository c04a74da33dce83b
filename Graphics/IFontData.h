// IFontInfo and IFontData: a bounded reader of one face of a TrueType/OpenType file, and its byte-owning form.
#pragma once

#include "Plug/Common/StrBuf.h"
#include "Plug/Common/TypedBuf.h"

#include <cstdint>
#include <memory>

namespace plug {
namespace graphics {

/** Reads one face of an sfnt font (a single font or a member of a collection): where its tables are, its family
 * and style names and its vertical metrics. Every read stays inside the given size: a face, table or name record
 * that lies outside the data makes the font invalid (or the name empty). It does not own the bytes. */
class IFontInfo
{
public:
  /** Which records of the name table a string comes from. */
  enum class EStringID : int
  {
    Mac = 0,
    Windows = 1
  };

  IFontInfo(const void* data, uint32_t dataSize, uint32_t faceIdx);
  IFontInfo(const IFontInfo&) = delete;
  IFontInfo& operator=(const IFontInfo&) = delete;

  /** A face was found and its head, name and hhea tables are there. */
  bool IsValid() const { return mFaceOffset >= 0 && mHead.mOffset && mName.mOffset && mHhea.mOffset; }

  const char* GetFamily() const { return mFamily.Get(); }
  const char* GetStyle() const { return mStyle.Get(); }
  uint16_t GetMacStyle() const { return mMacStyle; }
  uint16_t GetUnitsPerEM() const { return mUnitsPerEM; }
  int16_t GetAscender() const { return mAscender; }
  int16_t GetDescender() const { return mDescender; }
  int16_t GetLineGap() const { return mLineGap; }
  /** Where the face's table directory starts in the data, -1 without a face. */
  int64_t GetFaceOffset() const { return mFaceOffset; }

  /** The first directory record with this tag whose table lies inside the data; false when there is none. */
  bool FindTable(const char tag[4], uint32_t& offset, uint32_t& length) const;

  /** The name table's string with this identifier: the Windows record, else the Macintosh one. */
  StrBuf SearchFontString(int nameID) const;
  /** The first name record of the kind with this identifier, as UTF-8; empty when there is none. */
  StrBuf GetFontString(int nameID, EStringID kind) const;

protected:
  /** For IFontData, which parses its own copy once it has made it. */
  IFontInfo() = default;
  void Read(const uint8_t* data, uint32_t dataSize, uint32_t faceIdx);

private:
  struct Table
  {
    uint32_t mOffset = 0;
    uint32_t mLength = 0;
  };

  bool FindFace(uint32_t faceIdx);
  Table LocateTable(const char tag[4]) const;

  const uint8_t* mData = nullptr;
  uint32_t mSize = 0;
  int64_t mFaceOffset = -1;
  Table mHead;
  Table mName;
  Table mHhea;
  StrBuf mFamily;
  StrBuf mStyle;
  uint16_t mMacStyle = 0;
  uint16_t mUnitsPerEM = 0;
  int16_t mAscender = 0;
  int16_t mDescender = 0;
  int16_t mLineGap = 0;
};

/** A face of a font together with its own copy of the font's bytes and the face index: what the drawing backend
 * registers and keeps. A negative face index or a copy that cannot be made gives invalid data. */
class IFontData : public IFontInfo
{
public:
  IFontData(const void* data, int dataSize, int faceIdx);

  const uint8_t* GetBytes() const { return mBytes.Get(); }
  int GetSize() const { return mBytes.GetSize(); }
  int GetFaceIdx() const { return mFaceIdx; }

private:
  HeapBuf mBytes;
  int mFaceIdx;
};

using IFontDataPtr = std::unique_ptr<IFontData>;

} // namespace graphics
} // namespace plug
