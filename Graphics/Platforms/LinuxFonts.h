// LinuxFonts: the platform's fonts from files, bytes and installed families, and the font descriptor cache.
#pragma once

#include "Graphics/GraphicsTypes.h"
#include "Graphics/IGraphicsResources.h"
#include "Graphics/StaticStorage.h"
#include "Plug/Common/StrBuf.h"
#include "Plug/Common/TypedBuf.h"

#include <string>
#include <vector>

namespace plug {
namespace graphics {

/** The face a platform font stands for: its names, its file (empty for a font from memory) and its index there. */
struct LinuxFontFace
{
  StrBuf mFamily;
  StrBuf mStyle;
  StrBuf mPath;
  int mFaceIdx = 0;
};

/** A font as the Linux platform makes it: the whole font file's bytes and the face they were checked for. */
class LinuxFont : public PlatformFont
{
public:
  LinuxFont(HeapBuf&& bytes, LinuxFontFace face, bool isSystem);

  /** The LinuxFontFace. */
  const void* GetDescriptor() const override { return &mFace; }
  /** A copy of the bytes with the face's index. */
  IFontDataPtr GetFontData() const override;

  const LinuxFontFace& GetFace() const { return mFace; }
  /** Units per em over the height from descender to ascender; 1 for a face whose metrics give no height. */
  double GetEMRatio() const;

private:
  HeapBuf mBytes;
  LinuxFontFace mFace;
};

/** What the descriptor cache keeps under a font identifier: the face and its em ratio, units per em over the
 * height from descender to ascender (1 for a font whose metrics give no height). */
struct LinuxFontDescriptor
{
  LinuxFontFace mFace;
  double mEMRatio = 1.0;
};

using FontDescriptorCache = StaticStorage<LinuxFontDescriptor>;

/** The process-wide descriptor cache, shared by every editor; each platform graphics object counts itself as a
 * user (FontDescriptorCacheUser) and the last one empties it. */
FontDescriptorCache& SharedFontDescriptorCache();

/** Counts its owner as one user of the shared descriptor cache for its lifetime. */
class FontDescriptorCacheUser
{
public:
  FontDescriptorCacheUser() { SharedFontDescriptorCache().Retain(); }
  ~FontDescriptorCacheUser() { SharedFontDescriptorCache().Release(); }
  FontDescriptorCacheUser(const FontDescriptorCacheUser&) = delete;
  FontDescriptorCacheUser& operator=(const FontDescriptorCacheUser&) = delete;
};

/** The platform side of the engine's font loading. The loaders answer null for anything that is not a usable font
 * (not found, unreadable, truncated, no face, required tables missing or outside the data, refused by
 * stb_truetype); the font identifier is used only by the cache. Main thread. */
namespace LinuxFontHelpers {

/** A font file found the way every resource is found (bundle, user data folder, the name as a path). */
PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileName, const char* bundleID,
                                 const char* sharedResourcesSubPath);
/** A font from bytes in memory (copied). */
PlatformFontPtr LoadPlatformFont(const char* fontID, const void* pData, int dataSize);
/** An installed font whose family name and style name ("Bold", "Italic", else "Regular") both match, searched
 * in the folders in order (each folder's files by path). */
PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style,
                                 const std::vector<std::string>& fontFolders);
/** The same in the desktop's font folders (InstalledFontFolders). */
PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style);

/** The user's and the system's font folders: $XDG_DATA_HOME/fonts (else ~/.local/share/fonts), ~/.fonts, then
 * fonts/ in each of $XDG_DATA_DIRS (else /usr/local/share and /usr/share). */
std::vector<std::string> InstalledFontFolders();

/** The style name a family lookup asks for. */
const char* StyleName(ETextStyle style);

/** Keeps the font's face and em ratio under (fontID, 1.0); an identifier already cached keeps its first record,
 * and a font the platform did not make is not kept. */
void CachePlatformFont(const char* fontID, const PlatformFontPtr& font, FontDescriptorCache& cache);
/** The record cached for the text style's font identifier, or null. */
LinuxFontDescriptor* GetFontDescriptor(const IText& text, FontDescriptorCache& cache);

} // namespace LinuxFontHelpers

} // namespace graphics
} // namespace plug
