// PlugProcessor: channel I/O configurations, channel records, buffer routing and the bypass path.
#include "Plug/PlugProcessor.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace plug {

namespace {

// Length limits passed to StrBuf::SetFormatted: kMaxLabelLen for channel labels in
// SetChannelLabel, kMaxBusNameLen for numbered bus names in GetBusName.
constexpr int kMaxLabelLen = 32;
constexpr int kMaxBusNameLen = 32;

// Only space and tab separate entries in ParseChannelIOStr; any other character, a newline
// included, stays part of an entry.
bool IsBlank(char c)
{
  return c == ' ' || c == '\t';
}

/** One side of a configuration ("2.2", "*", "1"): adds its buses and returns the side's channel sum, in which
    dropped (0-channel) and wildcard buses count too. */
int64_t ParseSide(const std::string& side, ERoute direction, IOConfig& config)
{
  // The sum is 64-bit, so adding several int-range bus counts cannot overflow before ClampToInt
  // narrows it.
  int64_t sum = 0;
  size_t start = 0;
  while (true)
  {
    const size_t dot = side.find('.', start);
    // With no further dot, substr takes the rest of the side. For "2.2" the first pass takes "2"
    // (dot at 1), the second starts at 2 and takes "2".
    const std::string bus = side.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    long nChans = 0;
    if (bus == "*")
      nChans = kWildcardBusChans;
    else
      nChans = std::strtol(bus.c_str(), nullptr, 10); // a text that does not start with a number gives 0
    // long may be wider than int, so the count is brought into int range before the cast passed to
    // AddBusInfo.
    nChans = std::clamp<long>(nChans, INT_MIN, INT_MAX);
    sum += nChans;
    // A 0-channel bus adds nothing to the sum and gets no bus, so "0.2" gives one bus of 2
    // channels.
    if (nChans != 0)
      config.AddBusInfo(direction, static_cast<int>(nChans));
    if (dot == std::string::npos)
      break;
    start = dot + 1;
  }
  return sum;
}

// Narrows the 64-bit side sums from ParseSide for the int totals; for example, a sum beyond
// INT_MAX becomes INT_MAX.
int ClampToInt(int64_t v)
{
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

// Each direction gets as many channel records as the largest total of any parsed configuration. A
// negative configured latency starts as 0.
PlugProcessor::PlugProcessor(const Config& config, EAPI /*plugAPI*/)
: mPlugType(config.plugType)
, mMidiIn(config.midiIn)
, mMidiOut(config.midiOut)
, mMpe(config.mpe)
, mLatency(std::max(config.latency, 0))
{
  int totalNIn = 0, totalNOut = 0, totalNInBuses = 0, totalNOutBuses = 0;
  ParseChannelIOStr(config.channelIO, mIOConfigs, totalNIn, totalNOut, totalNInBuses, totalNOutBuses);

  const int totals[2] = {totalNIn, totalNOut};
  for (int d = kInput; d <= kOutput; ++d)
  {
    // Each channel record keeps the address of its entry in this pointer array. Attaching buffers
    // rewrites that entry, and the array is what ProcessBlock receives, so the array must keep its
    // place after this.
    double** slots = mChannelPointers[d].Resize(totals[d]);
    for (int i = 0; i < totals[d]; ++i)
    {
      IChannelData* channel = mChannels[d].Add(new IChannelData());
      channel->mSlot = &slots[i];
      // Scratch from the start, so a block processed before the host's set-up never meets a null channel.
      *channel->mSlot = channel->mScratch.Resize(mScratchFrames);
    }
    // Sized once here so that ProcessChunked can fill them on the audio thread without allocating.
    mChunkPointers64[d].resize(static_cast<size_t>(totals[d]), nullptr);
    mChunkPointers32[d].resize(static_cast<size_t>(totals[d]), nullptr);
  }
}

PlugProcessor::~PlugProcessor()
{
  mChannels[kInput].Empty(true);
  mChannels[kOutput].Empty(true);
  mIOConfigs.Empty(true);
  delete mBypassDelay;
}

// Virtual operations

void PlugProcessor::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  // A block with no frames leaves the outputs untouched.
  if (nFrames <= 0)
    return;
  // Pass-through by index: with 1 input and 2 outputs, output 0 gets input 0 and output 1 is
  // zeroed. In-place buffers (the same pointer) skip the copy.
  const int nIn = MaxNChannels(kInput);
  const int nOut = MaxNChannels(kOutput);
  for (int c = 0; c < nOut; ++c)
  {
    if (c < nIn)
    {
      if (inputs[c] != outputs[c])
        std::copy(inputs[c], inputs[c] + nFrames, outputs[c]);
    }
    else
      std::fill(outputs[c], outputs[c] + nFrames, 0.0);
  }
}

void PlugProcessor::ProcessMidiMsg(const IMidiMsg& msg)
{
  SendMidiMsg(msg);
}

void PlugProcessor::ProcessSysEx(ISysEx& /*msg*/)
{
}

void PlugProcessor::OnActivate(bool /*active*/)
{
}

bool PlugProcessor::SendMidiMsgs(const IMidiMsg* msgs, int count)
{
  bool allSent = true;
  // SendMidiMsg is called before the &&, so every message is still tried after a failure. Null
  // msgs sends nothing and returns true.
  for (int i = 0; msgs && i < count; ++i)
    allSent = SendMidiMsg(msgs[i]) && allSent;
  return allSent;
}

bool PlugProcessor::SendSysEx(const ISysEx& /*msg*/)
{
  return false;
}

void PlugProcessor::GetBusName(ERoute direction, int busIdx, int nBuses, StrBuf& name) const
{
  // Output buses are named only by count and index: one bus is "Output", and with three buses
  // index 2 gives "Output 2" (the index is used as given, zero-based).
  if (direction == kOutput)
  {
    if (nBuses == 1)
      name.Set("Output");
    else
      name.SetFormatted(kMaxBusNameLen, "Output %i", busIdx);
    return;
  }
  // Only a pair of input buses gets "Main" and "Aux". Any other count falls back to "Input" or
  // "Input %i".
  if (nBuses == 2 && (busIdx == 0 || busIdx == 1))
    name.Set(busIdx == 0 ? "Main" : "Aux");
  else if (nBuses == 1)
    name.Set("Input");
  else
    name.SetFormatted(kMaxBusNameLen, "Input %i", busIdx);
}

void PlugProcessor::SetLatency(int samples)
{
  // Only the value: the delay line belongs to the audio thread, which follows it at its next block.
  mLatency.store(std::max(samples, 0));
}

void PlugProcessor::SetMaxLatency(int maxLatency)
{
  // The reserve only grows: a smaller maxLatency keeps the earlier value. Without a delay line the
  // value waits for CreateBypassDelay.
  mMaxLatency = std::max(mMaxLatency, maxLatency);
  if (mBypassDelay)
    mBypassDelay->Reserve(mMaxLatency);
}

void PlugProcessor::CreateBypassDelay()
{
  // Any previous line is freed first. With no input channel the pointer stays null, and
  // PassThroughBuffers then copies or zeroes instead of delaying.
  delete mBypassDelay;
  mBypassDelay = nullptr;
  if (MaxNChannels(kInput) <= 0)
    return;
  mBypassDelay = new NChanDelayLine(MaxNChannels(kInput), MaxNChannels(kOutput), mMaxLatency);
  mBypassDelay->SetDelayTime(GetLatency());
}

// Channel I/O configurations

int PlugProcessor::ParseChannelIOStr(const char* text, PtrList<IOConfig>& list, int& totalNInChans,
                                     int& totalNOutChans, int& totalNInBuses, int& totalNOutBuses)
{
  // The totals are reset first, so a null text reports no channels and no buses.
  totalNInChans = totalNOutChans = totalNInBuses = totalNOutBuses = 0;
  if (!text)
    return 0;

  const std::string copy(text);
  int nAdded = 0;
  size_t pos = 0;
  while (pos < copy.size())
  {
    // Leading blanks are skipped, and trailing ones end the loop, so "  1-1  2-2 " yields the two
    // entries "1-1" and "2-2".
    while (pos < copy.size() && IsBlank(copy[pos]))
      ++pos;
    if (pos >= copy.size())
      break;
    size_t end = pos;
    while (end < copy.size() && !IsBlank(copy[end]))
      ++end;
    const std::string entry = copy.substr(pos, end - pos);
    pos = end;

    // Without "-" an entry says nothing about the outputs; rather than guess, it is not an accepted layout.
    const size_t dash = entry.find('-');
    if (dash == std::string::npos)
      continue;
    // A run of "-" is one separator; an empty side (as in "-2") has no buses; text after a further "-" is ignored.
    const size_t outStart = entry.find_first_not_of('-', dash);
    // For "2--2-3": dash is 1, outStart is 3 and outEnd is 4, so the output side is "2" and "-3"
    // is dropped.
    const size_t outEnd = outStart == std::string::npos ? std::string::npos : entry.find('-', outStart);
    const std::string inSide = entry.substr(0, dash);
    const std::string outSide =
      outStart == std::string::npos ? std::string() : entry.substr(outStart, outEnd == std::string::npos ? std::string::npos : outEnd - outStart);

    // The configuration is owned by list from here on; the destructor empties mIOConfigs with
    // deletion.
    IOConfig* config = new IOConfig();
    const int inSum = ClampToInt(ParseSide(inSide, kInput, *config));
    const int outSum = ClampToInt(ParseSide(outSide, kOutput, *config));
    // Totals are maxima over configurations, not sums: "1-1 2-2" gives 2 input and 2 output
    // channels and one bus each way.
    totalNInChans = std::max(totalNInChans, inSum);
    totalNOutChans = std::max(totalNOutChans, outSum);
    totalNInBuses = std::max(totalNInBuses, config->NBuses(kInput));
    totalNOutBuses = std::max(totalNOutBuses, config->NBuses(kOutput));
    list.Add(config);
    ++nAdded;
  }
  return nAdded;
}

int PlugProcessor::MaxNBuses(ERoute direction, int* configIdx) const
{
  // With no configurations this returns 0, and configIdx receives 0.
  int maxNBuses = 0;
  int maxIdx = 0;
  for (int i = 0; i < mIOConfigs.GetSize(); ++i)
  {
    const int n = mIOConfigs.Get(i)->NBuses(direction);
    if (n >= maxNBuses) // ties go to the later configuration
    {
      maxNBuses = n;
      maxIdx = i;
    }
  }
  if (configIdx)
    *configIdx = maxIdx;
  return maxNBuses;
}

int PlugProcessor::MaxNChannelsForBus(ERoute direction, int busIdx) const
{
  if (mIOConfigs.GetSize() == 0)
    return 0;
  // Only the first configuration is checked for a wildcard; later ones with wildcards are counted
  // by their channel numbers.
  if (mIOConfigs.Get(0)->ContainsWildcard(direction))
    return -1;
  // Rejects bus positions outside any configuration before the loop asks each configuration for
  // that bus.
  if (busIdx < 0 || busIdx >= MaxNBuses(direction))
    return 0;
  int maxNChans = 0; // a configuration without this bus counts 0
  for (const IOConfig* config : mIOConfigs)
    maxNChans = std::max(maxNChans, config->NChansOnBusSAFE(direction, busIdx));
  return maxNChans;
}

int PlugProcessor::GetIOConfigWithChanCounts(const std::vector<int>& inputBusChans,
                                             const std::vector<int>& outputBusChans) const
{
  // Indexed by direction like mChannels, so lists[kInput] holds the input counts.
  const std::vector<int>* lists[2] = {&inputBusChans, &outputBusChans};
  for (int i = 0; i < mIOConfigs.GetSize(); ++i)
  {
    const IOConfig* config = mIOConfigs.Get(i);
    bool match = true;
    for (int d = kInput; d <= kOutput && match; ++d)
    {
      const ERoute direction = static_cast<ERoute>(d);
      const std::vector<int>& counts = *lists[d];
      // The bus count must match exactly before the per-bus counts are compared: {2} against a
      // "2.2" input side fails here.
      if (config->NBuses(direction) != static_cast<int>(counts.size()))
        match = false;
      for (size_t b = 0; b < counts.size() && match; ++b)
        match = config->NChansOnBusSAFE(direction, static_cast<int>(b)) == counts[b];
    }
    if (match)
      return i;
  }
  return -1;
}

bool PlugProcessor::LegalIO(int nIn, int nOut) const
{
  if (mIOConfigs.GetSize() == 0)
    return false;
  // With no constraint on either side, any existing configuration is legal.
  if (nIn < 0 && nOut < 0)
    return true;
  for (const IOConfig* config : mIOConfigs)
  {
    // Compares channel totals, not bus layouts: a "1.1-2" configuration matches LegalIO(2, 2).
    const bool inMatch = nIn < 0 || config->GetTotalNChannels(kInput) == nIn;
    const bool outMatch = nOut < 0 || config->GetTotalNChannels(kOutput) == nOut;
    if (inMatch && outMatch)
      return true;
  }
  return false;
}

void PlugProcessor::LimitToStereoIO()
{
  // With 4 inputs, channels 2 and 3 are disconnected. With fewer than 3 inputs the count is 0 or
  // negative and nothing changes.
  SetChannelConnections(kInput, 2, MaxNChannels(kInput) - 2, false);
  for (int i = 2; i < MaxNChannels(kOutput); ++i)
    Channel(kOutput, i)->mConnected = true;
}

// Channels

IChannelData* PlugProcessor::Channel(ERoute direction, int chIdx) const
{
  // Any other route value gives null, which IsChannelConnected turns into false and
  // GetChannelLabel into "".
  if (direction != kInput && direction != kOutput)
    return nullptr;
  return mChannels[direction].Get(chIdx);
}

int PlugProcessor::MaxNChannels(ERoute direction) const
{
  return (direction == kInput || direction == kOutput) ? mChannels[direction].GetSize() : 0;
}

int PlugProcessor::NChannelsConnected(ERoute direction) const
{
  int n = 0;
  for (int i = 0; i < MaxNChannels(direction); ++i)
    n += Channel(direction, i)->mConnected ? 1 : 0;
  return n;
}

bool PlugProcessor::IsChannelConnected(ERoute direction, int chIdx) const
{
  const IChannelData* channel = Channel(direction, chIdx);
  return channel && channel->mConnected;
}

void PlugProcessor::SetChannelLabel(ERoute direction, int chIdx, const char* format, bool zeroBased)
{
  IChannelData* channel = Channel(direction, chIdx);
  // The format takes the index as its integer argument: "In %d" on channel 0 gives "In 1", or "In
  // 0" when zeroBased.
  if (channel && format)
    channel->mLabel.SetFormatted(kMaxLabelLen, format, zeroBased ? chIdx : chIdx + 1);
}

const char* PlugProcessor::GetChannelLabel(ERoute direction, int chIdx) const
{
  const IChannelData* channel = Channel(direction, chIdx);
  return channel ? channel->mLabel.Get() : "";
}

// Buffers

void PlugProcessor::SetBlockSize(int n)
{
  // Skipping an unchanged size keeps the scratch contents and avoids a needless resize.
  if (n <= 0 || n == mBlockSize)
    return;
  for (int d = kInput; d <= kOutput; ++d)
    for (IChannelData* channel : mChannels[d])
    {
      // The old address tells which connected channels still point at scratch. Those attached to
      // host buffers keep their host pointer.
      const double* old = channel->mScratch.Get();
      double* scratch = channel->mScratch.Resize(n);
      std::fill(scratch, scratch + n, 0.0);
      // The resize may move the buffer: slots that pointed at it must follow.
      if (!channel->mConnected || *channel->mSlot == old)
        *channel->mSlot = scratch;
    }
  // The chunk size follows the block size, so ProcessChunked splits host blocks by it.
  mScratchFrames = n;
  mBlockSize = n;
}

void PlugProcessor::SetChannelConnections(ERoute direction, int first, int count, bool connected)
{
  // The range is clipped to the channels that exist: first = -1, count = 3 on 4 channels covers
  // channels 0 and 1.
  const int end = std::min(MaxNChannels(direction), first + std::max(count, 0));
  for (int i = std::max(first, 0); i < end; ++i)
  {
    IChannelData* channel = Channel(direction, i);
    if (!connected)
    {
      // An input the host stops connecting must read silence, not the last converted host block.
      if (channel->mConnected && direction == kInput)
        std::fill(channel->mScratch.Get(), channel->mScratch.Get() + mScratchFrames, 0.0);
      *channel->mSlot = channel->mScratch.Get();
    }
    // Connecting does not touch the slot; the next AttachBuffers points it at a host buffer.
    channel->mConnected = connected;
  }
}

void PlugProcessor::AttachBuffers(ERoute direction, int first, int count, double** buffers, int /*nFrames*/)
{
  const int end = std::min(MaxNChannels(direction), first + std::max(count, 0));
  // buffers is packed over connected channels only: with channels 0 and 2 connected, buffers[0]
  // goes to 0 and buffers[1] to 2, as ProcessChunked packs them.
  int next = 0;
  for (int i = std::max(first, 0); i < end; ++i)
  {
    IChannelData* channel = Channel(direction, i);
    if (!channel->mConnected)
      continue;
    double* host = buffers[next++];
    // A host that hands over no buffer gets the scratch buffer rather than a null pointer in ProcessBlock.
    *channel->mSlot = host ? host : channel->mScratch.Get();
  }
}

void PlugProcessor::AttachBuffers(ERoute direction, int first, int count, float** buffers, int nFrames)
{
  const int end = std::min(MaxNChannels(direction), first + std::max(count, 0));
  // Conversion never runs past the scratch capacity, whatever frame count the host passes.
  const int n = ClampFrames(nFrames);
  int next = 0;
  for (int i = std::max(first, 0); i < end; ++i)
  {
    IChannelData* channel = Channel(direction, i);
    if (!channel->mConnected)
      continue;
    float* host = buffers[next++];
    double* scratch = channel->mScratch.Get();
    // Outputs keep the host pointer for OutputsToHost and are produced in scratch. Inputs are
    // widened into scratch, and a null input reads silence.
    if (direction == kOutput)
      channel->mHostBuffer = host;
    else if (host)
      std::copy(host, host + n, scratch);
    else
      std::fill(scratch, scratch + n, 0.0);
    *channel->mSlot = scratch;
  }
}

NChanDelayLine* PlugProcessor::BypassDelay()
{
  // A latency stored from any thread by SetLatency reaches the delay line only here, on the audio
  // thread, and only when it changed.
  if (mBypassDelay && mBypassDelay->GetDelayTime() != GetLatency())
    mBypassDelay->SetDelayTime(GetLatency());
  return mBypassDelay;
}

void PlugProcessor::ProcessAndFeedBypass(int nFrames)
{
  double** inputs = mChannelPointers[kInput].Get();
  // The delay line takes the input before the block can overwrite it (in-place buffers), so that engaging the
  // bypass plays the current input delayed, not what was left from the last bypassed stretch.
  if (NChanDelayLine* delay = BypassDelay())
    delay->Write(inputs, nFrames);
  // ProcessBlock gets the slot arrays themselves, so disconnected channels arrive as their scratch
  // buffers.
  ProcessBlock(inputs, mChannelPointers[kOutput].Get(), nFrames);
}

void PlugProcessor::ProcessBuffers(double, int nFrames)
{
  // 64-bit slots already point at host buffers, so nothing is converted back.
  ProcessAndFeedBypass(ClampFrames(nFrames));
}

void PlugProcessor::ProcessBuffers(float, int nFrames)
{
  const int n = ClampFrames(nFrames);
  ProcessAndFeedBypass(n);
  // Results are produced in the scratch buffers and only then copied, narrowed, into the host's
  // float outputs.
  OutputsToHost(n, false);
}

void PlugProcessor::ProcessBuffersAccumulating(int nFrames)
{
  const int n = ClampFrames(nFrames);
  ProcessAndFeedBypass(n);
  OutputsToHost(n, true);
}

void PlugProcessor::OutputsToHost(int nFrames, bool accumulate)
{
  for (const IChannelData* channel : mChannels[kOutput])
  {
    float* host = channel->mHostBuffer;
    const double* result = *channel->mSlot;
    // Disconnected channels and outputs without a host buffer are skipped, leaving the host's
    // memory as it was.
    if (!channel->mConnected || !host || !result)
      continue;
    if (accumulate)
      for (int s = 0; s < nFrames; ++s)
        host[s] += static_cast<float>(result[s]);
    else
      for (int s = 0; s < nFrames; ++s)
        host[s] = static_cast<float>(result[s]);
  }
}

void PlugProcessor::PassThroughBuffers(double, int nFrames)
{
  const int n = ClampFrames(nFrames);
  double** inputs = mChannelPointers[kInput].Get();
  double** outputs = mChannelPointers[kOutput].Get();
  NChanDelayLine* delay = BypassDelay();
  // No delay line (no inputs) or a delay of 0 falls through to the plain copy. With no inputs,
  // every output is zeroed.
  if (delay && delay->GetDelayTime() != 0)
  {
    delay->ProcessBlock(inputs, outputs, n);
    return;
  }
  const int nIn = MaxNChannels(kInput);
  for (int c = 0; c < MaxNChannels(kOutput); ++c)
  {
    if (c < nIn)
    {
      if (inputs[c] != outputs[c]) // in place: already there
        std::copy(inputs[c], inputs[c] + n, outputs[c]);
    }
    else
      std::fill(outputs[c], outputs[c] + n, 0.0);
  }
}

void PlugProcessor::PassThroughBuffers(float, int nFrames)
{
  const int n = ClampFrames(nFrames);
  // Calls the double overload with the already clamped count, then converts the scratch results.
  PassThroughBuffers(0.0, n);
  OutputsToHost(n, false);
}

void PlugProcessor::ZeroScratchBuffers()
{
  // Zeroes mScratchFrames samples per buffer, the size both SetBlockSize and the constructor give
  // them.
  for (int d = kInput; d <= kOutput; ++d)
    for (IChannelData* channel : mChannels[d])
      std::fill(channel->mScratch.Get(), channel->mScratch.Get() + mScratchFrames, 0.0);
}

// Set-up and block state

double PlugProcessor::GetSamplesPerBeat() const
{
  // At 48000 Hz and 120 BPM: 48000 * 60 / 120 = 24000 samples per beat.
  return mTransport.tempo > 0.0 ? mSampleRate * 60.0 / mTransport.tempo : 0.0;
}

int32_t PlugProcessor::GetAUPluginType() const
{
  switch (mPlugType)
  {
    // An effect that takes MIDI input is reported as a MIDI-controlled effect (aumf). Unknown
    // plug-in types fall back to aufx.
    case kEffect: return mMidiIn ? FourCC("aumf") : FourCC("aufx");
    case kInstrument: return FourCC("aumu");
    case kMIDIEffect: return FourCC("aumi");
    default: return FourCC("aufx");
  }
}

} // namespace plug
