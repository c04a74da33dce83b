// LinuxDialogs: zenity command lines for each dialog and the reading of its answers; xdg-open for addresses.
#include "Graphics/Platforms/LinuxDialogs.h"

#include "Graphics/Platforms/ChildProcess.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace plug {
namespace graphics {
namespace {

/** zenity's answers: 0 the accepting button, 1 the other button or the window closed; anything else (or -1)
 *  means no dialog was shown. */
constexpr int kAccepted = 0;
constexpr int kDeclined = 1;

std::string OrEmpty(const char* text)
{
  return text ? text : "";
}

/** Runs zenity with args after the program name; -1 when it is not on PATH. */
int RunZenity(const std::vector<std::string>& args, std::string* output)
{
  const std::string zenity = FindProgramOnPath("zenity");
  if (zenity.empty())
    return -1;
  std::vector<std::string> argv{"zenity"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(zenity, argv, output);
}

std::string FirstLine(const std::string& output)
{
  return output.substr(0, output.find('\n'));
}

std::string FolderOf(const std::string& file)
{
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

bool Exists(const std::string& path)
{
  struct stat info{};
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool Open(const std::string& target)
{
  const std::string opener = FindProgramOnPath("xdg-open");
  return !opener.empty() && LaunchDetached(opener, {"xdg-open", target});
}

} // namespace

int LinuxDialogs::ShowMessageBox(const char* text, const char* caption, int type)
{
  // Every text goes in the "--option=value" form, so none can be read as an option of its own.
  std::vector<std::string> args{"--title=" + OrEmpty(text), "--text=" + OrEmpty(caption), "--no-markup"};
  int accepted = kOK;
  int declined = kCancel;
  switch (type)
  {
    case 0:
      args.push_back("--info");
      declined = kOK; // closing the only button's box is still "OK"
      break;
    case 1:
      args.insert(args.end(), {"--question", "--ok-label=OK", "--cancel-label=Cancel"});
      break;
    case 3:
      args.insert(args.end(), {"--question", "--ok-label=Yes", "--cancel-label=Cancel", "--extra-button=No"});
      accepted = kYes;
      break;
    case 4:
      args.insert(args.end(), {"--question", "--ok-label=Yes", "--cancel-label=No"});
      accepted = kYes;
      declined = kNo;
      break;
    case 5:
      args.insert(args.end(), {"--question", "--ok-label=Retry", "--cancel-label=Cancel"});
      accepted = kRetry;
      break;
    default:
      return kCancel;
  }
  std::string output;
  const int status = RunZenity(args, &output);
  if (status == kAccepted)
    return accepted;
  if (status != kDeclined)
    return kCancel;
  // The extra button closes the dialog like the cancelling one and prints its label.
  if (type == 3 && FirstLine(output) == "No")
    return kNo;
  return declined;
}

bool LinuxDialogs::PromptForFile(std::string& fileName, std::string& path, bool save, const std::string& extensions)
{
  std::vector<std::string> args{"--file-selection"};
  if (save)
    args.insert(args.end(), {"--save", "--confirm-overwrite"});
  if (!path.empty() || !fileName.empty())
  {
    std::string start = path;
    if (!start.empty() && start.back() != '/')
      start += '/';
    args.push_back("--filename=" + start + fileName);
  }
  std::stringstream words(extensions);
  std::string patterns;
  for (std::string word; words >> word;)
    patterns += (patterns.empty() ? "*." : " *.") + word;
  if (!patterns.empty())
    args.push_back("--file-filter=" + patterns);

  fileName.clear();
  std::string output;
  if (RunZenity(args, &output) != kAccepted)
    return false;
  const std::string chosen = FirstLine(output);
  if (chosen.empty())
    return false;
  fileName = chosen;
  if (const std::string folder = FolderOf(chosen); !folder.empty())
    path = folder;
  return true;
}

bool LinuxDialogs::PromptForDirectory(std::string& dir)
{
  std::string start = dir;
  if (start.empty())
  {
    const char* home = std::getenv("HOME");
    start = home ? home : "/";
  }
  if (start.back() != '/')
    start += '/';
  std::string output;
  const int status =
    RunZenity({"--file-selection", "--directory", "--title=Choose a Directory", "--filename=" + start}, &output);
  const std::string chosen = status == kAccepted ? FirstLine(output) : std::string();
  dir = chosen.empty() ? std::string() : chosen + "/";
  return !dir.empty();
}

bool LinuxDialogs::PromptForColor(Color& color, const char* prompt)
{
  const auto part = [](int v) { return std::clamp(v, 0, 255); };
  char start[64];
  std::snprintf(start, sizeof(start), "rgba(%d,%d,%d,%.3f)", part(color.R), part(color.G), part(color.B),
                part(color.A) / 255.0);
  std::string output;
  if (RunZenity({"--color-selection", "--title=" + OrEmpty(prompt), std::string("--color=") + start}, &output) !=
      kAccepted)
    return false;

  // zenity prints rgb(r,g,b) or rgba(r,g,b,alpha) with alpha 0..1.
  int r = 0;
  int g = 0;
  int b = 0;
  double alpha = 1.0;
  const std::string line = FirstLine(output);
  if (std::sscanf(line.c_str(), "rgba(%d,%d,%d,%lf)", &r, &g, &b, &alpha) != 4 &&
      std::sscanf(line.c_str(), "rgb(%d,%d,%d)", &r, &g, &b) != 3)
    return false;
  if (!std::isfinite(alpha))
    return false;
  color.R = part(r);
  color.G = part(g);
  color.B = part(b);
  color.A = part(static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0)));
  return true;
}

bool LinuxDialogs::OpenURL(const char* url)
{
  const std::string text = OrEmpty(url);
  if (text.empty())
    return true;
  if (text.find("http") != std::string::npos)
    return text.front() != '-' && Open(text);
  // A file or folder: a relative name that starts with "-" is still a name.
  return Open(text.front() == '-' ? "./" + text : text);
}

bool LinuxDialogs::RevealPath(const std::string& path, bool select)
{
  if (!Exists(path))
    return false;
  const std::string target = select ? FolderOf(path) : path;
  if (target.empty())
    return Open("./");
  return Open(target.front() == '-' ? "./" + target : target);
}

} // namespace graphics
} // namespace plug
