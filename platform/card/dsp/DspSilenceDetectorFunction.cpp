/*
 * Tells whether a line has been quiet long enough, from the mean power of fixed blocks of samples.
 * OnToneFrame adds up the squared samples and, at the end of each block, either extends or clears
 * the run of quiet blocks. OnToneCommand compares that run with the minimum set by Init when the
 * host asks for the status. Until an init is accepted nothing is measured and the answer is not
 * silent.
 */
#include "platform/card/dsp/DspSilenceDetectorFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "platform/card/dsp/DspToneScale.h"

#include <algorithm>

namespace ZorCard
{

using namespace DspSignalProtocol;

namespace
{

constexpr std::uint32_t kLevelWord = 0;
constexpr std::uint32_t kMinimumTimeWord = 1;
constexpr std::uint32_t kDataFormatWord = 2;

} // namespace

bool DspSilenceDetectorFunction::OnToneCommand(const DspFirmwareCommand& command,
                                               DspFirmwareContext& /*context*/,
                                               std::vector<std::uint16_t>* pReply)
{
    if (command.nCode == DspToneProtocol::kInit)
    {
        *pReply = {Init(command.Words())};
        return true;
    }
    if (command.nCode == kSilenceStatus)
    {
        const bool bSilent = m_bInitialised && m_nQuietBlocks >= m_nMinimumBlocks;
        *pReply = {DspFirmwareProtocol::kResultOk, bSilent ? kSilent : kNotSilent};
        return true;
    }
    return false;
}

std::uint16_t DspSilenceDetectorFunction::Init(const std::vector<std::uint16_t>& words)
{
    if (words.size() != kSilenceInitWords || !IsDataFormat(words[kDataFormatWord]))
    {
        return DspFirmwareProtocol::kResultBadData;
    }
    const double dLevel = words[kLevelWord];
    // The mean square of a sine is half its squared amplitude: level 4096 gives 8388608.
    m_dQuietPower = dLevel * dLevel / 2;
    // The division rounds down to whole blocks: 25 ms is 2 blocks of 10 ms, and 5 ms would be 0
    // but is raised to 1, so silence needs at least one measured block.
    m_nMinimumBlocks =
        std::max<std::uint32_t>(1, words[kMinimumTimeWord] * DspToneScale::kSamplesPerMs / kBlockSamples);
    m_bInitialised = true;
    OnToneReset();
    return DspFirmwareProtocol::kResultOk;
}

void DspSilenceDetectorFunction::OnToneReset()
{
    m_nSamples = 0;
    m_dEnergy = 0;
    m_nQuietBlocks = 0;
}

void DspSilenceDetectorFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& /*context*/)
{
    if (!m_bInitialised || InputSlots().empty())
    {
        return;
    }
    const double dSample =
        DspToneScale::FromLinear(DspG711::Decode(frame.IsALaw(), frame.Received(InputSlots().front())));
    m_dEnergy += dSample * dSample;
    if (++m_nSamples < kBlockSamples)
    {
        return;
    }
    // The comparison is strict, so with a level of 0 no block is quiet, not even one of zeros.
    const bool bQuiet = m_dEnergy / kBlockSamples < m_dQuietPower;
    // The run stops at the minimum, which is all the status needs and keeps the counter from
    // wrapping in a long silence. One loud block sends it back to 0.
    m_nQuietBlocks = bQuiet ? std::min(m_nQuietBlocks + 1, m_nMinimumBlocks) : 0;
    m_nSamples = 0;
    m_dEnergy = 0;
}

} // namespace ZorCard
