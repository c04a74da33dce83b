// kvor-artwork: draws the editor's bitmaps (each at 1x, 2x and 3x) into a folder, and optionally a preview.
#include "tools/artwork/Artwork.h"
#include "tools/artwork/PngFile.h"
#include "tools/artwork/Preview.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace kvor::artwork;

namespace {

// Font folder used when --fonts is not given, fixed when the tool is built.
constexpr const char* kDefaultFontFolder = KVOR_ROBOTO_DIR;
constexpr int kScales[] = {1, 2, 3};

int Usage()
{
  std::fprintf(stderr,
               "usage: kvor-artwork [--fonts FOLDER] [--preview FILE.png [--preview-scale N] [--preview-zoom N]]\n"
               "                    [OUTPUT_FOLDER]\n"
               "  Writes BG, SKNOB, BKNOB, OVER, BY and NEEDLE .png with their @2x and @3x variants into\n"
               "  OUTPUT_FOLDER; --preview also writes the whole panel with sample control values, drawn at a\n"
               "  scale and then magnified pixel by pixel.\n");
  // Exit status 2 marks a command-line error; failures while loading fonts or writing give 1.
  return 2;
}

struct Options
{
  std::string fontFolder = kDefaultFontFolder;
  std::string outputFolder;
  std::string previewFile;
  int previewScale = 1;
  int previewZoom = 1;
};

bool Parse(int argc, char** argv, Options& options)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // Each value-taking flag consumes the next argument; one that comes last, an unknown flag, or
    // a second positional argument reaches the final branch and fails the parse.
    if (arg == "--fonts" && hasValue)
      options.fontFolder = argv[++i];
    else if (arg == "--preview" && hasValue)
      options.previewFile = argv[++i];
    else if (arg == "--preview-scale" && hasValue)
      options.previewScale = std::atoi(argv[++i]);
    else if (arg == "--preview-zoom" && hasValue)
      options.previewZoom = std::atoi(argv[++i]);
    else if (!arg.empty() && arg[0] != '-' && options.outputFolder.empty())
      options.outputFolder = std::string(arg);
    else
      return false;
  }
  // atoi gives 0 for a non-number, which these ranges reject; scale must be 1 to 4 and zoom 1 to
  // 8.
  const bool scaleOk = options.previewScale >= 1 && options.previewScale <= 4 && options.previewZoom >= 1 &&
                       options.previewZoom <= 8;
  // At least one output is required: a folder, a preview file, or both.
  return scaleOk && (!options.outputFolder.empty() || !options.previewFile.empty());
}

bool WriteAll(const Fonts& fonts, const std::string& folder)
{
  // Every artwork is written at each scale in kScales; the first failed file stops the run,
  // leaving files already written in place.
  for (const BitmapArt& art : AllArtwork())
  {
    for (int scale : kScales)
    {
      const std::string path = folder + "/" + ScaledFileName(art.file, scale);
      std::string error;
      if (!WritePng(RenderStrip(art, fonts, scale), path, error))
      {
        std::fprintf(stderr, "kvor-artwork: %s\n", error.c_str());
        return false;
      }
    }
  }
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  Options options;
  if (!Parse(argc, argv, options))
    return Usage();

  Fonts fonts;
  std::string error;
  // Fonts load before anything else because both the strips and the preview are drawn with them.
  if (!fonts.Load(options.fontFolder, error))
  {
    std::fprintf(stderr, "kvor-artwork: %s (Debian package fonts-roboto-unhinted)\n", error.c_str());
    return 1;
  }
  if (!options.outputFolder.empty() && !WriteAll(fonts, options.outputFolder))
    return 1;
  const auto preview = [&] { return Magnified(RenderPreview(fonts, options.previewScale), options.previewZoom); };
  // The && skips the lambda when no preview file was asked for, so the preview is only drawn when
  // needed, and always after the strips.
  if (!options.previewFile.empty() && !WritePng(preview(), options.previewFile, error))
  {
    std::fprintf(stderr, "kvor-artwork: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
