// Tests of the font-file reader: faces of single fonts and collections, name strings, metrics, reads that stay
// inside the data, and the byte-owning font data.
#include "Graphics/IFontData.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace plug;
using namespace plug::graphics;
using namespace plug::test;

namespace {

// The directory comes from the build's KVOR_ROBOTO_DIR definition; ReadBytes gives empty bytes
// when the file is absent, which the Roboto test stops on before reading.
const std::string kRobotoDir = KVOR_ROBOTO_DIR;

// Narrows the byte count to the reader's 32-bit size and asks for face 0 unless told otherwise,
// which is the only face of a single font and the first face of a collection.
IFontInfo Read(const Bytes& b, uint32_t faceIdx = 0)
{
  return IFontInfo(b.data(), static_cast<uint32_t>(b.size()), faceIdx);
}

} // namespace

TEST(FontInfo, RobotoRegularFromDebian)
{
  // A real font file pins the reader to known published numbers rather than to values the test
  // builder chose.
  const Bytes roboto = ReadBytes(kRobotoDir + "/RobotoTTF/Roboto-Regular.ttf");
  ASSERT_FALSE(roboto.empty()) << "Roboto is missing: install fonts-roboto-unhinted (scripts/setup)";
  const IFontInfo info = Read(roboto);
  ASSERT_TRUE(info.IsValid());
  EXPECT_STREQ(info.GetFamily(), "Roboto");
  EXPECT_STREQ(info.GetStyle(), "Regular");
  EXPECT_EQ(info.GetUnitsPerEM(), 2048);
  EXPECT_EQ(info.GetAscender(), 1900);
  EXPECT_EQ(info.GetDescender(), -500);
  EXPECT_EQ(info.GetLineGap(), 0);
  // A single font starts at the beginning of its data, so its face offset is 0.
  EXPECT_EQ(info.GetFaceOffset(), 0);
}

// Covers each accepted leading tag of a single font, one tag that is refused, and collections
// checked by face index against their face count and by header version (2 is read, 3 is refused).
TEST(FontInfo, FaceLookupBySignatureAndIndex)
{
  struct Case
  {
    const char* what;
    Bytes font;
    uint32_t faceIdx;
    bool valid;
    const char* family;
  };
  const Bytes a = MakeFace(u"Alpha", u"Regular");
  const Bytes b = MakeFace(u"Beta", u"Bold");
  // Face 2 repeats face 0's bytes, so only faces 0 and 1 tell the faces apart.
  Bytes collection3 = MakeCollection({a, b, a});
  const Case cases[] = {
    {"TrueType 00 01 00 00", a, 0, true, "Alpha"},
    {"a single font has no face 1", a, 1, false, ""},
    {"OpenType with CFF", MakeFace(u"Cff", u"Regular", 1000, 800, -200, "OTTO"), 0, true, "Cff"},
    {"'1' and three zeros", MakeFace(u"One", u"Regular", 1000, 800, -200, "1\0\0\0"), 0, true, "One"},
    {"typ1", MakeFace(u"Typ", u"Regular", 1000, 800, -200, "typ1"), 0, true, "Typ"},
    {"'true' is no signature here", MakeFace(u"Apple", u"Regular", 1000, 800, -200, "true"), 0, false, ""},
    {"collection face 0", collection3, 0, true, "Alpha"},
    {"collection face 1", collection3, 1, true, "Beta"},
    {"collection of 3 has no face 5", collection3, 5, false, ""},
    {"collection version 2", MakeCollection({a, b}, 0x00020000), 1, true, "Beta"},
    {"collection version 3", MakeCollection({a, b}, 0x00030000), 0, false, ""},
  };
  for (const Case& c : cases)
  {
    // An invalid face still reports an empty family rather than a null one, because EXPECT_STREQ
    // treats null and "" as different.
    const IFontInfo info = Read(c.font, c.faceIdx);
    EXPECT_EQ(info.IsValid(), c.valid) << c.what;
    EXPECT_STREQ(info.GetFamily(), c.family) << c.what;
  }
}

TEST(FontInfo, MetricsAndMacStyleComeFromTheirTables)
{
  // MakeSfnt builds a font with exactly these tables, so each metric can only have come from the
  // table that carries it: ascender, descender and line gap from hhea, units per em and mac style
  // from head.
  const Bytes font = MakeSfnt({{"hhea", HheaTable(800, -200, 90)},
                               {"head", HeadTable(1000, 3)},
                               {"name", NameTable({WindowsName(1, u"Metric")})}});
  const IFontInfo info = Read(font);
  ASSERT_TRUE(info.IsValid());
  EXPECT_EQ(info.GetUnitsPerEM(), 1000);
  EXPECT_EQ(info.GetMacStyle(), 3);
  EXPECT_EQ(info.GetAscender(), 800);
  EXPECT_EQ(info.GetDescender(), -200);
  EXPECT_EQ(info.GetLineGap(), 90);
  // The only name record is a family record, so no style is found.
  EXPECT_STREQ(info.GetStyle(), "") << "a font without a style record has an empty style";
}

TEST(FontInfo, EachRequiredTableIsNeeded)
{
  const SfntTable head{"head", HeadTable(1000)};
  const SfntTable hhea{"hhea", HheaTable(800, -200, 0)};
  const SfntTable name{"name", NameTable({WindowsName(1, u"F")})};
  // Each of the first three fonts drops one of head, hhea and name in turn, and each drop makes
  // the font invalid.
  EXPECT_FALSE(Read(MakeSfnt({hhea, name})).IsValid());
  EXPECT_FALSE(Read(MakeSfnt({head, name})).IsValid());
  EXPECT_FALSE(Read(MakeSfnt({head, hhea})).IsValid());
  EXPECT_TRUE(Read(MakeSfnt({head, hhea, name, {"fdsc", Bytes(8, 0)}})).IsValid()) << "fdsc is optional";
  EXPECT_FALSE(Read(MakeSfnt({{"head", Bytes(20, 0)}, hhea, name})).IsValid()) << "a head too short to read";
}

// Only the name records vary between cases; the family is the first Windows record for the family
// name, else a Macintosh one, decoded up to the first zero, bad surrogate or odd trailing byte.
TEST(FontInfo, NameStrings)
{
  struct Case
  {
    const char* what;
    std::vector<NameRecord> records;
    const char* family;
  };
  const Case cases[] = {
    {"Macintosh record only", {MacName(1, "MacFamily")}, "MacFamily"},
    {"Windows wins over Macintosh", {MacName(1, "MacFamily"), WindowsName(1, u"WinFamily")}, "WinFamily"},
    {"first matching record", {WindowsName(1, u"First"), WindowsName(1, u"Second")}, "First"},
    {"other languages are not read", {{3, 1, 0x407, 1, Utf16BE(u"Deutsch")}}, ""},
    {"no family record", {WindowsName(2, u"Regular")}, ""},
    {"UTF-16 to UTF-8 with a surrogate pair", {WindowsName(1, u"K\u00f6\U0001F3B5")}, "K\xc3\xb6\xf0\x9f\x8e\xb5"},
    {"stops at an unpaired surrogate", {WindowsName(1, u"Ab\xd800" u"cd")}, "Ab"},
    {"stops at a lone low surrogate", {WindowsName(1, u"Ab\xdc00" u"cd")}, "Ab"},
    {"cut at a zero unit", {WindowsName(1, std::u16string(u"Ab\0cd", 5))}, "Ab"},
    {"Macintosh text cut at a zero byte", {{1, 0, 0, 1, Bytes{'M', 'a', 0, 'c'}}}, "Ma"},
    {"an odd last byte is ignored", {{3, 1, 0x409, 1, Bytes{0, 'O', 0, 'k', 0}}}, "Ok"},
  };
  for (const Case& c : cases)
  {
    // A minimal head and hhea keep every case valid, so only the family decoding differs.
    const Bytes font = MakeSfnt({{"head", HeadTable(1000)}, {"hhea", HheaTable(800, -200, 0)},
                                 {"name", NameTable(c.records)}});
    const IFontInfo info = Read(font);
    ASSERT_TRUE(info.IsValid()) << c.what;
    EXPECT_STREQ(info.GetFamily(), c.family) << c.what;
  }
}

// Every prefix from zero bytes to the whole data is read: the face must turn valid exactly at the
// size that first holds the whole name table.
TEST(FontInfo, ReadsStayInsideTheData)
{
  // Every prefix of a font and of a collection: no read beyond it (AddressSanitizer checks the copy), and no face
  // until its last table (the name table here) is whole.
  const Bytes font = MakeFace(u"Whole", u"Regular");
  const Bytes collection = MakeCollection({font, font});
  for (const auto& [bytes, faceIdx] : {std::pair<Bytes, uint32_t>{font, 0}, {collection, 1}})
  {
    uint32_t nameOffset = 0;
    uint32_t nameLength = 0;
    // The offset is compared with prefix sizes below, so it counts from the start of the whole
    // data, including a collection's header, and not from the face.
    ASSERT_TRUE(Read(bytes, faceIdx).FindTable("name", nameOffset, nameLength));
    for (size_t size = 0; size <= bytes.size(); ++size)
    {
      const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_EQ(Read(prefix, faceIdx).IsValid(), size >= nameOffset + nameLength) << "prefix of " << size;
    }
  }
}

// Each case overwrites one 32-bit field: at 12 + 8 the first table record's offset (12-byte
// header, then tag and checksum), at 12 the collection's first face offset, and at 8 the
// collection's face count, with a face index far past the real single face.
TEST(FontInfo, RecordsPointingOutsideTheDataAreRefused)
{
  struct Case
  {
    const char* what;
    Bytes font;
    size_t at;
    uint32_t value;
    uint32_t faceIdx;
  };
  const Case cases[] = {
    {"the first table's offset", MakeFace(u"F", u"R"), 12 + 8, 0x7FFFFFF0, 0},
    {"the face's offset", MakeCollection({MakeFace(u"F", u"R")}), 12, 0x7FFFFFF0, 0},
    {"the face count", MakeCollection({MakeFace(u"F", u"R")}), 8, 0xFFFFFFFF, 1000000},
  };
  for (const Case& c : cases)
  {
    Bytes font = c.font;
    SetU32(font, c.at, c.value);
    EXPECT_FALSE(Read(font, c.faceIdx).IsValid()) << c.what;
  }

  // A name record whose string lies beyond the name table gives the empty text, not bytes from elsewhere.
  Bytes nameBeyond = MakeSfnt({{"head", HeadTable(1000)}, {"hhea", HheaTable(800, -200, 0)},
                               {"name", NameTable({WindowsName(1, u"Family")})}});
  const IFontInfo located = Read(nameBeyond);
  uint32_t offset = 0;
  uint32_t length = 0;
  ASSERT_TRUE(located.FindTable("name", offset, length));
  // The name table has a 6-byte header and the first record's string offset sits 10 bytes into the
  // record; writing 0x7F to its high byte makes the offset at least 0x7F00, far past this small
  // table.
  nameBeyond[offset + 6 + 10] = 0x7F; // the record's string offset
  const IFontInfo info = Read(nameBeyond);
  EXPECT_TRUE(info.IsValid());
  EXPECT_STREQ(info.GetFamily(), "");
}

// The font data holds its own copy of the bytes: zeroing the source after construction leaves the
// data readable and still on face 1 of the collection.
TEST(FontData, OwnsItsCopyAndTheFaceIndex)
{
  Bytes collection = MakeCollection({MakeFace(u"Sans", u"Regular"), MakeFace(u"Serif", u"Regular")});
  const IFontData data(collection.data(), static_cast<int>(collection.size()), 1);
  std::fill(collection.begin(), collection.end(), 0);
  ASSERT_TRUE(data.IsValid()) << "the data reads its own copy";
  EXPECT_STREQ(data.GetFamily(), "Serif");
  EXPECT_EQ(data.GetFaceIdx(), 1);
  EXPECT_EQ(data.GetSize(), static_cast<int>(collection.size()));
  EXPECT_NE(data.GetBytes(), collection.data());

  const Bytes font = MakeFace(u"Sans", u"Regular");
  // A negative face index, a null pointer and a zero size each give invalid font data.
  EXPECT_FALSE(IFontData(font.data(), static_cast<int>(font.size()), -1).IsValid());
  EXPECT_FALSE(IFontData(nullptr, 100, 0).IsValid());
  EXPECT_FALSE(IFontData(font.data(), 0, 0).IsValid());
}
