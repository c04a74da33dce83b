// Tests of resources: the locked caches, the search for scale variants, bitmap loading and ownership, raw files,
// SVG documents and fonts, with PNG files written by the tests.
#include "Graphics/IBitmapControls.h"
#include "support/Programs.h"
#include "support/RecordingGraphics.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace plug;
using namespace plug::graphics;
using namespace plug::graphics::testkit;
namespace fs = std::filesystem;

namespace {

constexpr const char* kBundleID = "org.kvor.test.graphics";

/** A w × h PNG file in memory. */
std::vector<unsigned char> PngBytes(int w, int h)
{
  // Every channel of every pixel is 200, which makes an opaque flat grey; the row stride is w × 4
  // bytes.
  std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 200);
  std::vector<unsigned char> bytes;
  stbi_write_png_to_func(
    [](void* context, void* data, int size) {
      auto* out = static_cast<std::vector<unsigned char>*>(context);
      out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    },
    &bytes, w, h, 4, pixels.data(), w * 4);
  return bytes;
}

/** A bundle resources folder of PNG files made by the test, registered under kBundleID. */
class ResourcesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The temporary folder becomes the bundle's resources, and the editor looks resources up under
    // the same ID, so every lookup in these tests reads files the test wrote.
    mFolder = mTemp.Path();
    RegisterBundle(kBundleID, mFolder.c_str());
    editor.ui.mBundleID = kBundleID;
    // Live bitmaps are counted now, so the leak checks compare against this value rather than
    // against zero.
    mLiveBefore = LiveRecordingBitmaps();
  }

  // Unregistering keeps this test's folder out of the lookups of later tests.
  void TearDown() override { UnregisterBundle(kBundleID); }

  /** A w × h PNG of opaque grey. */
  void WritePng(const std::string& name, int w, int h)
  {
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 128);
    // An ASSERT inside a helper ends only the helper; the calling test goes on.
    ASSERT_NE(stbi_write_png((mFolder / name).c_str(), w, h, 4, pixels.data(), w * 4), 0);
  }

  void WriteText(const std::string& name, const std::string& text)
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any lookup reads the file; binary mode writes the bytes unchanged.
    std::ofstream(mFolder / name, std::ios::binary) << text;
  }

  // Declared before editor, so members are destroyed in reverse order and the folder outlives the
  // editor.
  test::TempFolder mTemp;
  fs::path mFolder;
  Editor editor;
  int mLiveBefore = 0;
};

} // namespace

// ---- The cache ----

TEST(StaticStorage, KeysCompareScaleExactlyAndNamesByteForByte)
{
  StaticStorage<int> cache;
  cache.Add(new int(1), "BG.png", 2.0);
  EXPECT_NE(cache.Find("BG.png", 2.0), nullptr);
  EXPECT_EQ(cache.Find("BG.png", 2.000001), nullptr);
  EXPECT_EQ(cache.Find("bg.png", 2.0), nullptr);
  EXPECT_EQ(cache.Find("BG.png", 1.0), nullptr);
  // The key string is the name, a dash, the scale and an x, so 1.5 hashes as "BG.png-1.5x".
  EXPECT_EQ(StaticStorage<int>::Hash("BG.png", 1.5), std::hash<std::string>()("BG.png-1.5x"));
}

TEST(StaticStorage, DuplicatesRemovalAndUsers)
{
  StaticStorage<int> cache;
  int* first = new int(1);
  int* second = new int(2);
  cache.Add(first, "k", 1.0);
  // A second Add under the same key keeps both entries, and Find returns the one added first.
  cache.Add(second, "k", 1.0);
  EXPECT_EQ(cache.Find("k"), first);
  int stranger = 3;
  // Removing a pointer the cache does not hold leaves both entries in place.
  cache.Remove(&stranger);
  EXPECT_EQ(cache.NEntries(), 2);
  cache.Remove(first);
  EXPECT_EQ(cache.Find("k"), second);

  // Two retains and one release leave one user, so the entry stays; the last release empties the
  // cache.
  cache.Retain();
  cache.Retain();
  cache.Release();
  EXPECT_EQ(cache.NEntries(), 1);
  cache.Release();
  EXPECT_EQ(cache.NEntries(), 0);
  EXPECT_EQ(cache.Find("k"), nullptr);
}

// ---- Search for scale variants ----

TEST_F(ResourcesTest, SearchTriesTheTargetThenThreeTwoOne)
{
  struct Case
  {
    std::vector<std::string> files;
    int target;
    int expectedSource;
    std::string expectedFile;
  };
  // The target is tried first, then 3, 2 and 1 in turn. With no @2x file, target 2 takes @3x ahead
  // of the plain file. Target 4 with only @2x falls through 4 and 3 to 2. With nothing on disk the
  // source is 0 and the result is kNotFound.
  const Case cases[] = {
    {{"BG.png", "BG@2x.png", "BG@3x.png"}, 2, 2, "BG@2x.png"},
    {{"BG.png", "BG@3x.png"}, 2, 3, "BG@3x.png"},
    {{"BG.png"}, 2, 1, "BG.png"},
    {{"BG@2x.png", "BG@3x.png"}, 1, 3, "BG@3x.png"},
    {{"BG.png", "BG@2x.png"}, 1, 1, "BG.png"},
    {{"BG@2x.png"}, 4, 2, "BG@2x.png"},
    {{}, 2, 0, ""},
  };
  for (const Case& c : cases)
  {
    // Each case starts from an empty folder that holds only its own files.
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    for (const std::string& file : c.files)
      WritePng(file, 4, 4);
    StrBuf path;
    int source = -1;
    const EResourceLocation found = editor.ui.SearchImageResource("BG.png", "png", path, c.target, source);
    EXPECT_EQ(source, c.expectedSource);
    EXPECT_EQ(found, c.expectedSource ? kAbsolutePath : kNotFound);
    if (c.expectedSource)
    {
      EXPECT_EQ(fs::path(path.Get()).filename(), c.expectedFile);
    }
  }

  StrBuf path;
  int source = -1;
  // Target 0 in the empty folder left by the last case still sets source from -1 to 0.
  EXPECT_EQ(editor.ui.SearchImageResource("BG.png", "png", path, 0, source), kNotFound);
  EXPECT_EQ(source, 0);
}

TEST_F(ResourcesTest, VariantNamesWithoutExtensionsOrWithDotsInFolders)
{
  fs::create_directories(mFolder / "skins.dark");
  std::ofstream(mFolder / "skins.dark" / "knob@3x") << "x";
  std::ofstream(mFolder / "knob@3x") << "x";
  StrBuf path;
  int source = 0;
  // With no extension the lookup only finds the name on disk; run it from the folder.
  const fs::path previous = fs::current_path();
  fs::current_path(mFolder);
  // With no extension, the @3x suffix goes at the end of the name.
  EXPECT_EQ(editor.ui.SearchImageResource("knob", "knob", path, 3, source), kAbsolutePath);
  EXPECT_STREQ(path.Get(), "knob@3x");
  // The dot in the folder name is not taken for the start of an extension, so the suffix still
  // goes after knob.
  EXPECT_EQ(editor.ui.SearchImageResource("skins.dark/knob", "knob", path, 3, source), kAbsolutePath);
  EXPECT_STREQ(path.Get(), "skins.dark/knob@3x");
  // Restores the working directory so the tests that follow run where they expect.
  fs::current_path(previous);
}

// ---- Bitmaps from files ----

TEST_F(ResourcesTest, BitmapFoundAtAnotherScaleIsCachedUnderItsOwnScaleAndDecodedOnce)
{
  WritePng("BG.png", 171, 596);
  // Only the plain BG.png exists, so the lookup settles on it at scale 1 even though the screen
  // scale is 2.
  editor.ui.SetScreenScale(2.f);
  const IBitmap first = editor.ui.LoadBitmap("BG.png", 1, false, 0);
  ASSERT_TRUE(first.IsValid());
  EXPECT_FLOAT_EQ(first.GetScale(), 1.f);
  EXPECT_EQ(first.W(), 171);
  EXPECT_EQ(first.H(), 596);
  // The entry is stored under 1.0, the scale it was found at, and not under 2.0.
  EXPECT_NE(editor.ui.BitmapCache().Find("BG.png", 1.0), nullptr);
  EXPECT_EQ(editor.ui.BitmapCache().Find("BG.png", 2.0), nullptr);

  const IBitmap second = editor.ui.LoadBitmap("BG.png", 1, false, 0);
  EXPECT_EQ(second.GetAPIBitmap(), first.GetAPIBitmap());
  // The second load is served from the cache, so there is one decode in all.
  EXPECT_EQ(editor.ui.mDecodes, 1);
}

TEST_F(ResourcesTest, DoubleResolutionVariantGivesTheSameSizeInUnits)
{
  // A vertical strip of 61 frames: 30 × 1830 at scale 1, and 60 × 3660 in the @2x file.
  WritePng("SKNOB.png", 30, 30 * 61);
  WritePng("SKNOB@2x.png", 60, 60 * 61);
  const IBitmap plain = editor.ui.LoadBitmap("SKNOB.png", 61, false, 1);
  const IBitmap sharp = editor.ui.LoadBitmap("SKNOB.png", 61, false, 2);
  EXPECT_FLOAT_EQ(sharp.GetScale(), 2.f);
  // W and H are in units: the @2x file's 60 pixels at scale 2 give 30, the same as the plain file;
  // FH is 1830 / 61 = 30.
  EXPECT_EQ(sharp.W(), plain.W());
  EXPECT_EQ(sharp.H(), plain.H());
  EXPECT_EQ(sharp.FH(), 30);
  EXPECT_STREQ(sharp.GetResourceName(), "SKNOB.png");
  // Each of the two files is decoded once.
  EXPECT_EQ(editor.ui.mDecodes, 2);
}

TEST_F(ResourcesTest, MissingUnsupportedOrUnreadableFilesGiveAnEmptyBitmapAndAMessage)
{
  WriteText("BROKEN.png", "this is not a picture");
  // ANIM.gif holds valid PNG bytes, so its refusal comes from its extension and not from decoding.
  WritePng("ANIM.gif", 4, 4);
  struct Case
  {
    const char* name;
    const char* message;
  };
  // Each case checks the failure, the phrase in the log and that the log names the file.
  const Case cases[] = {{"MISSING.png", "not found"}, {"ANIM.gif", "not supported"},
                        {"BROKEN.png", "cannot be decoded"}, {"", "without a name"}};
  for (const Case& c : cases)
  {
    ::testing::internal::CaptureStderr();
    const IBitmap bitmap = editor.ui.LoadBitmap(c.name, 1, false, 1);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(bitmap.IsValid()) << c.name;
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_NE(log.find(c.name), std::string::npos) << log;
  }
  // Failed loads leave no bitmap alive and nothing in the cache.
  EXPECT_EQ(LiveRecordingBitmaps(), mLiveBefore);
  EXPECT_EQ(editor.ui.BitmapCache().NEntries(), 0);
}

TEST_F(ResourcesTest, BackgroundFromAMissingFileDrawsNothing)
{
  ::testing::internal::CaptureStderr();
  editor.ui.AttachBackground("NOBG.png");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("NOBG.png"), std::string::npos);
  // The background control is attached even without its bitmap.
  ASSERT_EQ(editor.ui.NControls(), 1);
  // Dirtying every control and then clearing the log makes the next Tick draw everything and
  // record only that drawing.
  editor.ui.SetAllControlsDirty();
  editor.ui.ClearOps();
  editor.ui.Tick();
  EXPECT_TRUE(editor.ui.OpsNamed("DrawBitmap").empty());
}

TEST_F(ResourcesTest, BackgroundTakesTheSizeOfItsBitmap)
{
  WritePng("BG.png", 171, 596);
  editor.ui.AttachBackground("BG.png");
  // The background's rectangle takes the bitmap's 171 × 596 size.
  EXPECT_EQ(editor.ui.GetControl(0)->GetRect(), IRECT(0, 0, 171, 596));
  editor.ui.Tick();
  EXPECT_EQ(editor.ui.OpsNamed("DrawBitmap").at(0).text, "BG.png");
}

// ---- Bitmaps from memory ----

TEST_F(ResourcesTest, BitmapFromMemoryHasOneOwner)
{
  const std::vector<unsigned char> png = PngBytes(8, 16);
  {
    // A second editor, sharing the bitmap cache with the fixture's editor.
    Editor other;
    const IBitmap a = other.ui.LoadBitmap("mem.png", png.data(), static_cast<int>(png.size()), 2, false, 1);
    ASSERT_TRUE(a.IsValid());
    EXPECT_EQ(a.W(), 8);
    const IBitmap b = other.ui.LoadBitmap("mem.png", png.data(), static_cast<int>(png.size()), 2, false, 2);
    EXPECT_EQ(b.GetAPIBitmap(), a.GetAPIBitmap()); // found at scale 1, used as it is
    // Two loads, one decode.
    EXPECT_EQ(other.ui.mDecodes, 1);
    EXPECT_EQ(LiveRecordingBitmaps(), mLiveBefore + 1);
    // Four bytes that are not an image, and a null buffer of size 0, both give an empty bitmap.
    EXPECT_FALSE(other.ui.LoadBitmap("bad.png", "nope", 4, 1, false, 1).IsValid());
    EXPECT_FALSE(other.ui.LoadBitmap("none.png", nullptr, 0, 1, false, 1).IsValid());
  }
  // Still one editor (the fixture's): the shared cache keeps the bitmap; no second owner deleted it.
  EXPECT_EQ(LiveRecordingBitmaps(), mLiveBefore + 1);
}

TEST(SharedBitmaps, GoWithTheLastEditor)
{
  // There is no fixture here, so this editor is the only user the test adds to the shared cache.
  const int before = LiveRecordingBitmaps();
  {
    Editor editor;
    const std::vector<unsigned char> bytes = PngBytes(2, 2);
    EXPECT_TRUE(editor.ui.LoadBitmap("tiny.png", bytes.data(), static_cast<int>(bytes.size())).IsValid());
    EXPECT_EQ(LiveRecordingBitmaps(), before + 1);
  }
  // Leaving the scope removes the last user, and the cached bitmap goes with it.
  EXPECT_EQ(LiveRecordingBitmaps(), before);
}

TEST_F(ResourcesTest, ScaleBitmapDrawsIntoALayerForTheTargetScale)
{
  WritePng("K.png", 10, 20);
  const IBitmap plain = editor.ui.LoadBitmap("K.png", 2, false, 1);
  editor.ui.ClearOps();
  const IBitmap scaled = editor.ui.ScaleBitmap(plain, "K.png", 2);
  ASSERT_TRUE(scaled.IsValid());
  // The new layer is 20 × 40 pixels, which is the 10 × 20 bitmap at scale 2.
  EXPECT_EQ(editor.ui.OpsNamed("CreateAPIBitmap").at(0).args, (std::vector<double>{20, 40, 2, 1}));
  // The source is drawn into the layer at its 10 × 20 size in units.
  EXPECT_EQ(editor.ui.OpsNamed("DrawBitmap").at(0).args, (std::vector<double>{0, 0, 10, 20, 0, 0, 1}));
  EXPECT_EQ(editor.ui.OpsNamed("UpdateLayer").size(), 2u);
  // W stays at 10 units and both frames are kept.
  EXPECT_EQ(scaled.W(), 10);
  EXPECT_EQ(scaled.N(), 2);
  EXPECT_EQ(editor.ui.BitmapCache().Find("K.png", 2.0), scaled.GetAPIBitmap());
  // Screen scale and layer stack are back as they were, so the scaling leaves no state behind.
  EXPECT_FLOAT_EQ(editor.ui.GetScreenScale(), 1.f);
  EXPECT_EQ(editor.ui.LayerStackDepth(), 0);

  // Releasing the scaled bitmap takes it out of the cache.
  editor.ui.ReleaseBitmap(scaled);
  EXPECT_EQ(editor.ui.BitmapCache().Find("K.png", 2.0), nullptr);
}

TEST_F(ResourcesTest, ControlsReloadTheirStripWhenTheScreenScaleChanges)
{
  WritePng("SW.png", 20, 40);
  WritePng("SW@2x.png", 40, 80);
  // The control starts with the plain file at scale 1.
  auto* control = new IBitmapControl(0, 0, editor.ui.LoadBitmap("SW.png", 2, false, 0), -1);
  editor.ui.AttachControl(control);
  EXPECT_FLOAT_EQ(control->GetBitmap().GetScale(), 1.f);
  editor.ui.SetScreenScale(2.f);
  EXPECT_FLOAT_EQ(control->GetBitmap().GetScale(), 2.f);
  editor.ui.Resize(171, 596, 1.5f); // the draw scale alone keeps the strip
  EXPECT_FLOAT_EQ(control->GetBitmap().GetScale(), 2.f);
}

// ---- Raw files, SVG documents, fonts ----

TEST_F(ResourcesTest, RawFilesAreReadWholeOrNotAtAll)
{
  // The string is built with an explicit length of 4 so the zero byte is kept.
  WriteText("data.bin", std::string("\x01\x02\x00\x03", 4));
  WriteText("empty.bin", "");
  const HeapBuf data = editor.ui.LoadResource("data.bin", "bin");
  ASSERT_EQ(data.GetSize(), 4);
  EXPECT_EQ(data[3], 3);
  // An empty file gives the same empty buffer as a missing one.
  EXPECT_EQ(editor.ui.LoadResource("empty.bin", "bin").GetSize(), 0);
  EXPECT_EQ(editor.ui.LoadResource("missing.bin", "bin").GetSize(), 0);
  EXPECT_EQ(editor.ui.LoadResource(mFolder.c_str(), "bin").GetSize(), 0); // a folder is no file
}

namespace {

int sParses = 0;
int sDeletes = 0;

// Takes the parser's place and counts its calls, so tests can tell cached lookups from fresh
// parses.
NSVGimage* FakeParse(char* text, const char*, float)
{
  // rfind from position 0 matches only at the start, and building the string reads the text only
  // up to its first zero byte.
  ++sParses;
  // Anything that starts like a document parses; the image is a token the engine only hands around.
  return std::string(text).rfind("<svg", 0) == 0 ? reinterpret_cast<NSVGimage*>(new int(7)) : nullptr;
}

// Frees the int that FakeParse made and counts each free.
void FakeDelete(NSVGimage* image)
{
  ++sDeletes;
  delete reinterpret_cast<int*>(image);
}

} // namespace

TEST_F(ResourcesTest, SVGDocumentsAreParsedOnceByName)
{
  // Installed before the counters are reset; the parser is removed again at the end so other tests
  // don't use the fakes.
  Graphics::SetSVGParser({FakeParse, FakeDelete});
  sParses = sDeletes = 0;
  WriteText("logo.svg", "<svg></svg>");
  WriteText("bad.svg", "not svg");
  WriteText("empty.svg", "");
  {
    Editor other;
    // The second editor needs the bundle ID to find the test's files.
    other.ui.mBundleID = kBundleID;
    const ISVG first = other.ui.LoadSVG("logo.svg");
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(other.ui.LoadSVG("logo.svg", "mm", 96.f).mImage, first.mImage); // units and dpi are not in the key
    EXPECT_EQ(sParses, 1);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(other.ui.LoadSVG("bad.svg").IsValid());
    EXPECT_FALSE(other.ui.LoadSVG("bad.svg").IsValid()); // not cached: parsed again
    EXPECT_FALSE(other.ui.LoadSVG("empty.svg").IsValid());
    ::testing::internal::GetCapturedStderr();
    // Three parses: one for logo.svg and two for bad.svg; the empty file never reaches the parser.
    EXPECT_EQ(sParses, 3);

    // The text carries a zero byte and trailing garbage. The size passed covers all of it, but the
    // fake parser reads only up to the zero byte.
    const char text[] = "<svg/>\0garbage";
    EXPECT_TRUE(other.ui.LoadSVG("inline", static_cast<const void*>(text), static_cast<int>(sizeof(text))).IsValid());
  }
  // The fixture's editor still counts as a user: the documents stay until it goes too.
  EXPECT_EQ(sDeletes, 0);
  Graphics::SharedSVGCache().Clear();
  // Two documents were cached, logo.svg and inline, and clearing frees both of them.
  EXPECT_EQ(sDeletes, 2);
  Graphics::SetSVGParser({});
}

TEST_F(ResourcesTest, SVGWithoutAParserIsAClearFailure)
{
  Graphics::SetSVGParser({});
  WriteText("logo.svg", "<svg></svg>");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(editor.ui.LoadSVG("logo.svg").IsValid());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("no SVG parser"), std::string::npos);
}

TEST_F(ResourcesTest, FontsGoFromThePlatformToTheBackendAndBack)
{
  WriteText("Roboto-Regular.ttf", "font bytes");
  // Loading from a file hands the bytes to the backend and then caches the font under its ID.
  EXPECT_TRUE(editor.ui.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  EXPECT_EQ(editor.ui.OpsNamed("LoadAPIFont").size(), 1u);
  EXPECT_EQ(editor.ui.OpsNamed("CachePlatformFont").at(0).text, "Roboto-Regular");

  editor.ui.ClearOps();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(editor.ui.LoadFont("Missing", "Missing.ttf"));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Missing.ttf"), std::string::npos);
  // With the backend refusing fonts, the load fails and no font is cached.
  editor.ui.mFontsLoad = false;
  EXPECT_FALSE(editor.ui.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  EXPECT_TRUE(editor.ui.OpsNamed("CachePlatformFont").empty());

  editor.ui.mFontsLoad = true;
  const char bytes[] = "ttf";
  // Loading from memory takes the bytes and their count; 3 leaves out the terminating zero.
  EXPECT_TRUE(editor.ui.LoadFont("Mem", bytes, 3));
}
