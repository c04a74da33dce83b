// The plug-in base's three ways of saving a file (program, bank, source dump), each with the file it must leave.
#pragma once

#include "support/PresetPlugin.h"
#include "support/Programs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace plug {
namespace test {

inline std::string ReadFileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string ChunkBytes(const IByteChunk& chunk)
{
  return std::string(reinterpret_cast<const char*>(chunk.GetData()), static_cast<size_t>(chunk.Size()));
}

inline size_t EntriesIn(const std::string& folder)
{
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

/** One way of saving: the operation and the file it must leave, given the file's old content. */
struct Saver
{
  const char* mName;
  std::function<bool(const PresetPlugin&, const char*)> mSave;
  std::function<std::string(const std::string&)> mAfter;
  bool mReadsOld; // it appends, so a file the saver may not read cannot be saved
};

/** The savers of plug; what they must write is taken from plug's own file data and a dump into a scratch file
 *  (empty when those fail, which the caller checks with SaversReady). */
inline std::vector<Saver> PresetSavers(const PresetPlugin& plug)
{
  IByteChunk fxp, fxb;
  plug.GetFXPData(fxp);
  plug.GetFXBData(fxb);
  std::string dumped;
  {
    TempFolder scratch;
    if (plug.DumpMakePresetSrc(scratch.File("dump.cpp").c_str()))
      dumped = ReadFileBytes(scratch.File("dump.cpp"));
  }
  const std::string program = ChunkBytes(fxp), bank = ChunkBytes(fxb);
  return {
    {"program", [](const PresetPlugin& p, const char* path) { return p.SavePresetAsFXP(path); },
     [program](const std::string&) { return program; }, false},
    {"bank", [](const PresetPlugin& p, const char* path) { return p.SaveBankAsFXB(path); },
     [bank](const std::string&) { return bank; }, false},
    {"source dump", [](const PresetPlugin& p, const char* path) { return p.DumpMakePresetSrc(path); },
     [dumped](const std::string& old) { return old + dumped; }, true},
  };
}

/** True when every saver's expected file is known (none empty). */
inline bool SaversReady(const std::vector<Saver>& savers)
{
  for (const Saver& s : savers)
    if (s.mAfter("").empty())
      return false;
  return true;
}

/** An old file longer than anything the savers write over it, so that a save leaving its tail shows. */
inline std::string OldFileLongerThanAnySave(const std::vector<Saver>& savers)
{
  size_t longest = 0;
  for (const Saver& s : savers)
    longest = std::max(longest, s.mAfter("").size());
  std::string old;
  while (old.size() <= longest + 64)
    old += "an earlier, longer file whose tail must not survive a save\n";
  return old;
}

} // namespace test
} // namespace plug
