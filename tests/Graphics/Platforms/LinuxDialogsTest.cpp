// Tests of the desktop dialogs: command lines as argument vectors, answers read back, "cancelled" without zenity.
#include "Graphics/Platforms/ChildProcess.h"
#include "Graphics/Platforms/LinuxDialogs.h"
#include "support/Programs.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace plug::graphics;
using plug::test::WaitUntil;

namespace {

/** A PATH of one temporary folder, holding stand-ins for zenity and xdg-open that log their arguments (one
 *  a line), print FAKE_OUT and exit with FAKE_EXIT. */
class DialogsTest : public ::testing::Test
{
protected:
  // PATH holds only the temporary folder, so only the scripts a test installs can be found;
  // without InstallFake there is no zenity. Answer(0, "") is the default: exit 0 and no output.
  void SetUp() override
  {
    ASSERT_FALSE(mTemp.Path().empty());
    mFolder = mTemp.Path();
    // An unset PATH is saved as empty, and TearDown puts back what was saved.
    mOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", mFolder.c_str(), 1);
    setenv("FAKE_LOG", (mFolder + "/log").c_str(), 1);
    Answer(0, "");
  }

  // The variables are cleared so that later tests, which may run real programs, do not see them.
  void TearDown() override
  {
    setenv("PATH", mOldPath.c_str(), 1);
    unsetenv("FAKE_LOG");
    unsetenv("FAKE_OUT");
    unsetenv("FAKE_EXIT");
  }

  // The script writes each argument on a line of its own into the log, prints FAKE_OUT with no
  // newline added, and exits with FAKE_EXIT (0 when it is unset). The default log is the text
  // $FAKE_LOG, which the shell expands when the script runs; a literal path can be passed instead.
  // Mode 0755 makes the file executable, so a PATH search finds it.
  void InstallFake(const std::string& name, const std::string& log = "$FAKE_LOG")
  {
    const std::string path = mFolder + "/" + name;
    // Each run overwrites the log with ">", so Logged shows only the latest call.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << log << "\"\nprintf '%s' \"$FAKE_OUT\"\n"
                        << "exit \"${FAKE_EXIT:-0}\"\n";
    chmod(path.c_str(), 0755);
  }

  void Answer(int exitCode, const std::string& output)
  {
    setenv("FAKE_EXIT", std::to_string(exitCode).c_str(), 1);
    setenv("FAKE_OUT", output.c_str(), 1);
  }

  // Returns the lines of the named file in the folder, or nothing when the file does not exist.
  std::vector<std::string> Logged(const std::string& name = "log") const
  {
    std::ifstream file(mFolder + "/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
      lines.push_back(line);
    return lines;
  }

  static bool Has(const std::vector<std::string>& lines, const std::string& line)
  {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  plug::test::TempFolder mTemp;
  std::string mFolder;
  std::string mOldPath;
};

TEST_F(DialogsTest, WithoutZenityEveryDialogIsCancelled)
{
  for (int type : {0, 1, 3, 4, 5})
    EXPECT_EQ(LinuxDialogs::ShowMessageBox("Title", "Message", type), LinuxDialogs::kCancel) << "type " << type;
  std::string name = "preset.fxp";
  std::string path = "/tmp/";
  // Cancelling empties the name but keeps the folder.
  EXPECT_FALSE(LinuxDialogs::PromptForFile(name, path, true, "fxp"));
  EXPECT_EQ(name, "");
  EXPECT_EQ(path, "/tmp/");
  std::string dir = "/tmp";
  EXPECT_FALSE(LinuxDialogs::PromptForDirectory(dir));
  EXPECT_EQ(dir, "");
  LinuxDialogs::Color color{255, 1, 2, 3};
  EXPECT_FALSE(LinuxDialogs::PromptForColor(color, "Colour"));
  EXPECT_EQ(color.R, 1);
  EXPECT_FALSE(LinuxDialogs::OpenURL("https://example.invalid"));
}

struct BoxCase
{
  int type;
  int exitCode;
  const char* output;
  int result;
};

TEST_F(DialogsTest, MessageBoxAnswersFollowTheButtonChosen)
{
  InstallFake("zenity");
  // For type 0, exits 0 and 1 are both OK and 255 is cancel. For type 1, exit 1 is cancel. For
  // type 3, exit 1 is No only when the output is "No". For type 4, 0 is Yes, 1 is No and any other
  // exit is cancel. For type 5, only 0 is Retry. Types 2 and 9 are cancel even on exit 0.
  const BoxCase cases[] = {
    {0, 0, "", LinuxDialogs::kOK},      {0, 1, "", LinuxDialogs::kOK},     {0, 255, "", LinuxDialogs::kCancel},
    {1, 0, "", LinuxDialogs::kOK},      {1, 1, "", LinuxDialogs::kCancel}, {3, 0, "", LinuxDialogs::kYes},
    {3, 1, "No\n", LinuxDialogs::kNo},  {3, 1, "", LinuxDialogs::kCancel}, {4, 0, "", LinuxDialogs::kYes},
    {4, 1, "", LinuxDialogs::kNo},      {4, 5, "", LinuxDialogs::kCancel}, {5, 0, "", LinuxDialogs::kRetry},
    {5, 1, "", LinuxDialogs::kCancel},  {2, 0, "", LinuxDialogs::kCancel}, {9, 0, "", LinuxDialogs::kCancel},
  };
  for (const BoxCase& c : cases)
  {
    Answer(c.exitCode, c.output);
    EXPECT_EQ(LinuxDialogs::ShowMessageBox("T", "M", c.type), c.result)
      << "type " << c.type << ", exit " << c.exitCode << ", output " << c.output;
  }
}

TEST_F(DialogsTest, TextsReachTheProgramAsTheyAre)
{
  InstallFake("zenity");
  // Passed through a shell, this text would create the file pwned; split into words, it would pass
  // --version as an option.
  const std::string hostile = "$(touch " + mFolder + "/pwned); --version";
  EXPECT_EQ(LinuxDialogs::ShowMessageBox("--help", hostile.c_str(), 4), LinuxDialogs::kYes);
  const std::vector<std::string> args = Logged();
  // The title arrives as the single argument --title=--help, so it cannot act as an option.
  EXPECT_TRUE(Has(args, "--title=--help"));
  EXPECT_TRUE(Has(args, "--text=" + hostile));
  EXPECT_TRUE(Has(args, "--no-markup"));
  EXPECT_TRUE(Has(args, "--ok-label=Yes"));
  EXPECT_TRUE(Has(args, "--cancel-label=No"));
  EXPECT_FALSE(Has(args, "--version"));
  EXPECT_NE(access((mFolder + "/pwned").c_str(), F_OK), 0) << "a text ran as a command";
  // Null texts go through as empty ones; type 0 with exit 0 answers OK.
  EXPECT_EQ(LinuxDialogs::ShowMessageBox(nullptr, nullptr, 0), LinuxDialogs::kOK);
  EXPECT_TRUE(Has(Logged(), "--text="));
}

TEST_F(DialogsTest, FileDialogSplitsTheChosenPath)
{
  InstallFake("zenity");
  Answer(0, "/data/my presets/warm.fxp\n");
  std::string name = "new.fxp";
  std::string path = "/data/start";
  ASSERT_TRUE(LinuxDialogs::PromptForFile(name, path, true, "fxp fxb"));
  // The printed path, minus its newline, becomes the name; its folder, with a trailing slash,
  // becomes the path.
  EXPECT_EQ(name, "/data/my presets/warm.fxp");
  EXPECT_EQ(path, "/data/my presets/");
  const std::vector<std::string> args = Logged();
  EXPECT_TRUE(Has(args, "--save"));
  // The starting file name is the given folder and name joined with a slash.
  EXPECT_TRUE(Has(args, "--filename=/data/start/new.fxp"));
  // Each word of the extension list becomes a *.ext pattern in one filter.
  EXPECT_TRUE(Has(args, "--file-filter=*.fxp *.fxb"));

  Answer(1, "");
  name = "kept?";
  // Exit 1 is a cancel: the name is emptied and the path is kept. Passing false for the third
  // argument leaves out --save.
  EXPECT_FALSE(LinuxDialogs::PromptForFile(name, path, false, ""));
  EXPECT_EQ(name, "");
  EXPECT_EQ(path, "/data/my presets/");
  EXPECT_FALSE(Has(Logged(), "--save"));
}

TEST_F(DialogsTest, FolderDialogAddsTheSlash)
{
  InstallFake("zenity");
  Answer(0, "/data/presets\n");
  std::string dir;
  ASSERT_TRUE(LinuxDialogs::PromptForDirectory(dir));
  // The chosen folder is returned with a slash appended.
  EXPECT_EQ(dir, "/data/presets/");
  EXPECT_TRUE(Has(Logged(), "--directory"));
  Answer(1, "");
  EXPECT_FALSE(LinuxDialogs::PromptForDirectory(dir));
  EXPECT_EQ(dir, "");
}

TEST_F(DialogsTest, ColourDialogReadsBothForms)
{
  InstallFake("zenity");
  LinuxDialogs::Color color{255, 0, 0, 0};
  Answer(0, "rgba(10,20,30,0.5)\n");
  ASSERT_TRUE(LinuxDialogs::PromptForColor(color, "Pick"));
  EXPECT_EQ(color.R, 10);
  EXPECT_EQ(color.G, 20);
  EXPECT_EQ(color.B, 30);
  // An alpha of 0.5 gives 0.5 * 255 = 127.5, which rounds to 128.
  EXPECT_EQ(color.A, 128);
  // The dialog starts at the given colour: black with A = 255 is written as rgba(0,0,0,1.000).
  EXPECT_TRUE(Has(Logged(), "--color=rgba(0,0,0,1.000)"));
  Answer(0, "rgb(1,2,300)\n");
  ASSERT_TRUE(LinuxDialogs::PromptForColor(color, nullptr));
  // A = 128 is written as 128 / 255, which is 0.502 to three places.
  EXPECT_TRUE(Has(Logged(), "--color=rgba(10,20,30,0.502)")) << "the dialog starts at the colour given";
  // The rgb form carries no alpha, so alpha becomes 255, and the blue part of 300 is clamped to
  // 255.
  EXPECT_EQ(color.A, 255);
  EXPECT_EQ(color.B, 255) << "parts are clamped";
  Answer(0, "blue\n");
  EXPECT_FALSE(LinuxDialogs::PromptForColor(color, nullptr));
  // An answer that is neither rgb() nor rgba() fails, and the colour keeps the parts read in the
  // previous call.
  EXPECT_EQ(color.R, 1) << "unchanged";
}

TEST_F(DialogsTest, AddressesOpenWithTheDesktopOpener)
{
  // The opener's log is a literal path of its own, kept apart from the log that zenity writes.
  InstallFake("xdg-open", mFolder + "/opened");
  // The opener runs on its own: what it was given shows in its log some time after the call.
  const auto opened = [this] {
    std::vector<std::string> lines;
    if (WaitUntil([&] { return !(lines = Logged("opened")).empty(); },
                  [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }))
      unlink((mFolder + "/opened").c_str());
    return lines;
  };
  EXPECT_TRUE(LinuxDialogs::OpenURL("https://example.invalid/a b;ls"));
  // The space and the semicolon stay inside one argument.
  EXPECT_EQ(opened(), std::vector<std::string>{"https://example.invalid/a b;ls"});
  EXPECT_TRUE(LinuxDialogs::OpenURL("-manual.txt"));
  // An address that starts with '-' is passed with ./ in front, so the opener cannot read it as an
  // option.
  EXPECT_EQ(opened(), std::vector<std::string>{"./-manual.txt"});
  EXPECT_FALSE(LinuxDialogs::OpenURL("--help http"));
  EXPECT_TRUE(LinuxDialogs::OpenURL("")) << "an empty address opens nothing";

  const std::string file = mFolder + "/log";
  std::ofstream(file) << "x";
  // Revealing a file opens its containing folder, with a trailing slash.
  EXPECT_TRUE(LinuxDialogs::RevealPath(file, true));
  EXPECT_EQ(opened(), std::vector<std::string>{mFolder + "/"});
  EXPECT_FALSE(LinuxDialogs::RevealPath(mFolder + "/missing", false));
  EXPECT_FALSE(LinuxDialogs::RevealPath("", false));
}

// This test has no fixture, so the real PATH is searched.
TEST(ChildProcess, FindsOnlyExecutableFilesOnPath)
{
  EXPECT_EQ(FindProgramOnPath("sh").empty(), false);
  // Only bare names are looked up on PATH; a name that contains a slash, an empty name or an
  // unknown name gives an empty result.
  EXPECT_TRUE(FindProgramOnPath("/bin/sh").empty()) << "a path is not searched";
  EXPECT_TRUE(FindProgramOnPath("").empty());
  EXPECT_TRUE(FindProgramOnPath("kvor-no-such-program").empty());
  std::string output;
  // RunProgram takes argv[0] explicitly, returns the exit status and captures standard output. It
  // returns -1 when the program cannot be run.
  EXPECT_EQ(RunProgram("/bin/sh", {"sh", "-c", "printf 'a b'; exit 3"}, &output), 3);
  EXPECT_EQ(output, "a b");
  EXPECT_EQ(RunProgram("/nonexistent/program", {"program"}), -1);
}

} // namespace
