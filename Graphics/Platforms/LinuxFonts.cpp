// LinuxFonts: making platform fonts from files, bytes and installed families; the font descriptor cache.
#include "Graphics/Platforms/LinuxFonts.h"

#include "Plug/PlugByteChunk.h"
#include "Plug/PlugFile.h"
#include "Plug/PlugPaths.h"

// Static, so that these copies cannot clash with the ones NanoVG's font stash brings into the same module.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace plug {
namespace graphics {

namespace {

// No font the editor could use comes near this; a larger file is not read.
constexpr int kMaxFontFileBytes = 128 * 1024 * 1024;

FontDescriptorCache sFontDescriptorCache;

/** The tables stb_truetype reads when it opens a face are all inside the data and long enough for its reads
 * (it is given no size of its own), and then it accepts the face. */
bool CheckedByStbTrueType(const IFontInfo& face, const HeapBuf& bytes)
{
  const uint8_t* data = bytes.Get();
  const uint64_t size = static_cast<uint64_t>(bytes.GetSize());
  const uint64_t faceOffset = static_cast<uint64_t>(face.GetFaceOffset());
  const uint64_t nTables = (static_cast<uint64_t>(data[faceOffset + 4]) << 8) | data[faceOffset + 5];
  if (faceOffset + 12 + 16 * nTables > size)
    return false;

  uint32_t offset = 0;
  uint32_t length = 0;
  auto tableAtLeast = [&](const char* tag, uint32_t minLength) {
    return face.FindTable(tag, offset, length) && length >= minLength;
  };
  if (!tableAtLeast("head", 54) || !tableAtLeast("hhea", 36) || !tableAtLeast("hmtx", 0))
    return false;
  if (face.FindTable("maxp", offset, length) && length < 6)
    return false;
  // Outlines: TrueType glyphs with their index, or a CFF table.
  const bool trueType = face.FindTable("glyf", offset, length);
  if (trueType ? !face.FindTable("loca", offset, length) : !face.FindTable("CFF ", offset, length))
    return false;
  if (!face.FindTable("cmap", offset, length) || length < 4)
    return false;
  const uint64_t nEncodings = (static_cast<uint64_t>(data[offset + 2]) << 8) | data[offset + 3];
  if (4 + 8 * nEncodings > length)
    return false;

  stbtt_fontinfo info{};
  return stbtt_InitFont(&info, data, static_cast<int>(faceOffset)) != 0;
}

/** A platform font from a font file's bytes for one face, when the face is there and usable. */
PlatformFontPtr MakeFont(HeapBuf&& bytes, const char* path, int faceIdx, bool isSystem)
{
  if (bytes.GetSize() <= 0 || faceIdx < 0)
    return nullptr;
  const IFontInfo face(bytes.Get(), static_cast<uint32_t>(bytes.GetSize()), static_cast<uint32_t>(faceIdx));
  if (!face.IsValid() || !CheckedByStbTrueType(face, bytes))
    return nullptr;

  LinuxFontFace description;
  description.mFamily.Set(face.GetFamily());
  description.mStyle.Set(face.GetStyle());
  description.mPath.Set(path);
  description.mFaceIdx = faceIdx;
  return PlatformFontPtr(new LinuxFont(std::move(bytes), std::move(description), isSystem));
}

/** The whole file, when it is a regular file no larger than fonts get; empty otherwise. */
HeapBuf ReadFontFile(const char* path)
{
  HeapBuf bytes;
  IByteChunk chunk;
  if (ReadWholeFile(path, chunk, kMaxFontFileBytes) && chunk.Size() > 0)
    std::memcpy(bytes.Resize(chunk.Size()), chunk.GetData(), static_cast<size_t>(chunk.Size()));
  return bytes;
}

bool IsFontFileName(const std::filesystem::path& path)
{
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc";
}

/** The font files under a folder, by path; a folder that is missing or unreadable gives none. */
std::vector<std::string> FontFilesIn(const std::string& folder)
{
  std::vector<std::string> files;
  std::error_code error;
  namespace fs = std::filesystem;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file(error) && IsFontFileName(it->path()))
      files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  return files;
}

} // namespace

LinuxFont::LinuxFont(HeapBuf&& bytes, LinuxFontFace face, bool isSystem)
: PlatformFont(isSystem), mBytes(std::move(bytes)), mFace(std::move(face))
{
}

IFontDataPtr LinuxFont::GetFontData() const
{
  return IFontDataPtr(new IFontData(mBytes.Get(), mBytes.GetSize(), mFace.mFaceIdx));
}

double LinuxFont::GetEMRatio() const
{
  // Read from the font's own bytes: no copy of the file for three numbers.
  const IFontInfo info(mBytes.Get(), static_cast<uint32_t>(mBytes.GetSize()), static_cast<uint32_t>(mFace.mFaceIdx));
  const double height = static_cast<double>(info.GetAscender()) - static_cast<double>(info.GetDescender());
  // A face whose metrics give no height would divide by zero; its em and its height are then taken as one.
  return height > 0.0 ? static_cast<double>(info.GetUnitsPerEM()) / height : 1.0;
}

FontDescriptorCache& SharedFontDescriptorCache()
{
  return sFontDescriptorCache;
}

namespace LinuxFontHelpers {

PlatformFontPtr LoadPlatformFont(const char*, const char* fileName, const char* bundleID,
                                 const char* sharedResourcesSubPath)
{
  StrBuf path;
  if (LocateResource(fileName, "ttf", path, bundleID, nullptr, sharedResourcesSubPath) != kAbsolutePath)
    return nullptr;
  return MakeFont(ReadFontFile(path.Get()), path.Get(), 0, false);
}

PlatformFontPtr LoadPlatformFont(const char*, const void* pData, int dataSize)
{
  if (!pData || dataSize <= 0)
    return nullptr;
  HeapBuf bytes;
  std::memcpy(bytes.Resize(dataSize), pData, static_cast<size_t>(dataSize));
  return MakeFont(std::move(bytes), "", 0, false);
}

const char* StyleName(ETextStyle style)
{
  switch (style)
  {
    case ETextStyle::Bold: return "Bold";
    case ETextStyle::Italic: return "Italic";
    default: return "Regular";
  }
}

PlatformFontPtr LoadPlatformFont(const char*, const char* fontName, ETextStyle style,
                                 const std::vector<std::string>& fontFolders)
{
  if (!fontName || !*fontName)
    return nullptr;
  const char* styleName = StyleName(style);
  for (const std::string& folder : fontFolders)
    for (const std::string& file : FontFilesIn(folder))
    {
      HeapBuf bytes = ReadFontFile(file.c_str());
      const uint32_t size = static_cast<uint32_t>(bytes.GetSize());
      // Every face of a collection is a candidate; the one that matched is the one registered.
      for (uint32_t faceIdx = 0;; ++faceIdx)
      {
        const IFontInfo face(bytes.Get(), size, faceIdx);
        if (!face.IsValid())
          break;
        if (std::strcmp(face.GetFamily(), fontName) != 0 || std::strcmp(face.GetStyle(), styleName) != 0)
          continue;
        if (PlatformFontPtr font = MakeFont(std::move(bytes), file.c_str(), static_cast<int>(faceIdx), true))
          return font;
        break;
      }
    }
  return nullptr;
}

PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style)
{
  return LoadPlatformFont(fontID, fontName, style, InstalledFontFolders());
}

std::vector<std::string> InstalledFontFolders()
{
  std::vector<std::string> folders;
  const std::string userData = UserDataFolder();
  if (!userData.empty())
    folders.push_back(userData + "/fonts");
  const char* home = std::getenv("HOME");
  if (home && *home)
    folders.push_back(std::string(home) + "/.fonts");

  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  const std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  size_t start = 0;
  while (start <= dirs.size())
  {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    if (end > start)
      folders.push_back(dirs.substr(start, end - start) + "/fonts");
    start = end + 1;
  }
  return folders;
}

void CachePlatformFont(const char* fontID, const PlatformFontPtr& font, FontDescriptorCache& cache)
{
  const auto* linuxFont = dynamic_cast<const LinuxFont*>(font.get());
  if (!linuxFont)
    return;
  FontDescriptorCache::Accessor lock(cache);
  if (cache.Find(fontID, 1.0))
    return;

  auto* record = new LinuxFontDescriptor;
  record->mFace = linuxFont->GetFace();
  record->mEMRatio = linuxFont->GetEMRatio();
  cache.Add(record, fontID, 1.0);
}

LinuxFontDescriptor* GetFontDescriptor(const IText& text, FontDescriptorCache& cache)
{
  FontDescriptorCache::Accessor lock(cache);
  return cache.Find(text.mFont, 1.0);
}

} // namespace LinuxFontHelpers

} // namespace graphics
} // namespace plug
