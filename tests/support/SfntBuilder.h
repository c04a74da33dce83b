// SfntBuilder: font bytes for the font readers' tests: files read whole, fonts and collections built in memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plug {
namespace test {

using Bytes = std::vector<uint8_t>;

/** A whole file's bytes; empty when it cannot be read. */
inline Bytes ReadBytes(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void PutU16(Bytes& b, uint32_t v)
{
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

inline void PutU32(Bytes& b, uint32_t v)
{
  PutU16(b, v >> 16);
  PutU16(b, v & 0xFFFF);
}

inline void SetU32(Bytes& b, size_t pos, uint32_t v)
{
  b[pos] = static_cast<uint8_t>(v >> 24);
  b[pos + 1] = static_cast<uint8_t>(v >> 16);
  b[pos + 2] = static_cast<uint8_t>(v >> 8);
  b[pos + 3] = static_cast<uint8_t>(v);
}

inline uint32_t GetU32(const Bytes& b, size_t pos)
{
  return (static_cast<uint32_t>(b[pos]) << 24) | (static_cast<uint32_t>(b[pos + 1]) << 16) |
         (static_cast<uint32_t>(b[pos + 2]) << 8) | b[pos + 3];
}

struct SfntTable
{
  std::string tag; // four characters
  Bytes data;
};

/** A head table of 54 bytes with units per em and mac style in place. */
inline Bytes HeadTable(uint16_t unitsPerEM, uint16_t macStyle = 0)
{
  Bytes b(54, 0);
  b[18] = static_cast<uint8_t>(unitsPerEM >> 8);
  b[19] = static_cast<uint8_t>(unitsPerEM);
  b[44] = static_cast<uint8_t>(macStyle >> 8);
  b[45] = static_cast<uint8_t>(macStyle);
  return b;
}

/** An hhea table of 36 bytes with ascender, descender and line gap in place. */
inline Bytes HheaTable(int16_t ascender, int16_t descender, int16_t lineGap)
{
  Bytes b(36, 0);
  auto put = [&b](size_t pos, int16_t v) {
    b[pos] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    b[pos + 1] = static_cast<uint8_t>(v);
  };
  put(4, ascender);
  put(6, descender);
  put(8, lineGap);
  return b;
}

struct NameRecord
{
  uint16_t platform;
  uint16_t encoding;
  uint16_t language;
  uint16_t nameID;
  Bytes text; // as stored: 8-bit for Macintosh records, UTF-16 big-endian for Windows ones
};

inline Bytes Utf16BE(const std::u16string& text)
{
  Bytes b;
  for (char16_t unit : text)
    PutU16(b, unit);
  return b;
}

inline Bytes Latin(const std::string& text)
{
  return Bytes(text.begin(), text.end());
}

inline NameRecord WindowsName(uint16_t nameID, const std::u16string& text)
{
  return {3, 1, 0x409, nameID, Utf16BE(text)};
}

inline NameRecord MacName(uint16_t nameID, const std::string& text)
{
  return {1, 0, 0, nameID, Latin(text)};
}

inline Bytes NameTable(const std::vector<NameRecord>& records)
{
  Bytes b;
  PutU16(b, 0);
  PutU16(b, static_cast<uint32_t>(records.size()));
  PutU16(b, static_cast<uint32_t>(6 + 12 * records.size()));
  Bytes storage;
  for (const NameRecord& r : records)
  {
    PutU16(b, r.platform);
    PutU16(b, r.encoding);
    PutU16(b, r.language);
    PutU16(b, r.nameID);
    PutU16(b, static_cast<uint32_t>(r.text.size()));
    PutU16(b, static_cast<uint32_t>(storage.size()));
    storage.insert(storage.end(), r.text.begin(), r.text.end());
  }
  b.insert(b.end(), storage.begin(), storage.end());
  return b;
}

/** A single font: the four-byte version, the table directory and the tables, each on a four-byte boundary. */
inline Bytes MakeSfnt(const std::vector<SfntTable>& tables, const char version[4] = "\0\1\0\0")
{
  Bytes b(version, version + 4);
  PutU16(b, static_cast<uint32_t>(tables.size()));
  PutU16(b, 0);
  PutU16(b, 0);
  PutU16(b, 0);
  uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
  for (const SfntTable& t : tables)
  {
    b.insert(b.end(), t.tag.begin(), t.tag.begin() + 4);
    PutU32(b, 0);
    PutU32(b, offset);
    PutU32(b, static_cast<uint32_t>(t.data.size()));
    offset += static_cast<uint32_t>((t.data.size() + 3) & ~size_t(3));
  }
  for (const SfntTable& t : tables)
  {
    b.insert(b.end(), t.data.begin(), t.data.end());
    b.resize((b.size() + 3) & ~size_t(3), 0);
  }
  return b;
}

/** The tables every face needs, with these names and metrics. */
inline Bytes MakeFace(const std::u16string& family, const std::u16string& style, uint16_t unitsPerEM = 2048,
                      int16_t ascender = 1900, int16_t descender = -500, const char version[4] = "\0\1\0\0")
{
  return MakeSfnt({{"head", HeadTable(unitsPerEM)},
                   {"hhea", HheaTable(ascender, descender, 0)},
                   {"name", NameTable({WindowsName(1, family), WindowsName(2, style)})}},
                  version);
}

/** A collection of whole single fonts: the ttcf header, then each font with its table offsets moved along. */
inline Bytes MakeCollection(const std::vector<Bytes>& fonts, uint32_t version = 0x00010000)
{
  Bytes b{'t', 't', 'c', 'f'};
  PutU32(b, version);
  PutU32(b, static_cast<uint32_t>(fonts.size()));
  const size_t offsetsAt = b.size();
  b.resize(b.size() + 4 * fonts.size(), 0);
  for (size_t i = 0; i < fonts.size(); ++i)
  {
    b.resize((b.size() + 3) & ~size_t(3), 0);
    const uint32_t base = static_cast<uint32_t>(b.size());
    SetU32(b, offsetsAt + 4 * i, base);
    Bytes font = fonts[i];
    const uint32_t nTables = (static_cast<uint32_t>(font[4]) << 8) | font[5];
    for (uint32_t t = 0; t < nTables; ++t)
      SetU32(font, 12 + 16 * t + 8, GetU32(font, 12 + 16 * t + 8) + base);
    b.insert(b.end(), font.begin(), font.end());
  }
  return b;
}

} // namespace test
} // namespace plug
