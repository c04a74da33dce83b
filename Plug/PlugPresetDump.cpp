// IPluginBase source dumps: C++ statements that remake the current preset, appended to a developer's file.
#include "Plug/PlugPluginBase.h"

#include "Plug/PlugBase64.h"
#include "Plug/PlugFile.h"
#include "Plug/PlugNumberText.h"

#include <cmath>
#include <string>

namespace plug {

namespace {

/** A source file that has grown past this is not one a developer keeps presets in. */
constexpr int kMaxSourceFileBytes = 64 << 20;

/** text as a C++ string literal. Preset names come from files too, so quotes, backslashes and control bytes are
 *  escaped: no name can end the literal and write code of its own. */
std::string Quoted(const char* text)
{
  std::string out = "\"";
  for (const char* c = text; *c; ++c)
  {
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\')
    {
      out += '\\';
      out += *c;
    }
    else if (byte < 0x20 || byte == 0x7F)
    {
      // Three octal digits always, so that a digit after the escape cannot join it.
      const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
                            static_cast<char>('0' + (byte & 7))};
      out.append(octal, sizeof(octal));
    }
    else
      out += *c;
  }
  return out + "\"";
}

/** A parameter's current value as source: true or false, a whole number, or a fixed-point number. */
std::string ValueText(const IParam& param)
{
  const double value = param.Value();
  switch (param.Type())
  {
    case kTypeBool:
      return value >= 0.5 ? "true" : "false";
    case kTypeInt:
    case kTypeEnum:
      return FormatFixed(std::trunc(value) + 0.0, 0); // + 0.0: a truncated -0.4 prints "0", not "-0"
    default:
      return FormatFixed(value, 6);
  }
}

bool AppendText(const char* path, const std::string& text)
{
  return AppendToFile(path, text.data(), text.size(), kMaxSourceFileBytes);
}

} // namespace

bool IPluginBase::DumpMakePresetSrc(const char* path) const
{
  std::string text = "MakePreset(" + Quoted(GetPresetName(mCurrentPresetIdx));
  for (int i = 0; i < NParams(); ++i)
    text += ", " + ValueText(*GetParam(i));
  return AppendText(path, text + ");\n");
}

bool IPluginBase::DumpMakePresetFromNamedParamsSrc(const char* path, const std::vector<std::string>& paramIds) const
{
  if (paramIds.size() != static_cast<size_t>(NParams()))
    return false;
  std::string text = "  MakePresetFromNamedParams(" + Quoted(GetPresetName(mCurrentPresetIdx)) + ", " +
                     std::to_string(NParams());
  for (int i = 0; i < NParams(); ++i)
    text += ",\n    " + paramIds[static_cast<size_t>(i)] + ", " + ValueText(*GetParam(i));
  return AppendText(path, text + ");\n");
}

bool IPluginBase::DumpPresetBlob(const char* path) const
{
  const IPreset* preset = GetPreset(mCurrentPresetIdx);
  if (!preset)
    return false;
  const IByteChunk& chunk = preset->mChunk;
  const std::string text = "MakePresetFromBlob(" + Quoted(preset->mName) + ", \"" +
                           EncodeBase64(chunk.GetData(), static_cast<size_t>(chunk.Size())) + "\", " +
                           std::to_string(chunk.Size()) + ");\n";
  return AppendText(path, text);
}

} // namespace plug
