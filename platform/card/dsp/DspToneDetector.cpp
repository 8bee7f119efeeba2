/*
 * Common part of the tone detectors: it measures blocks of samples and turns their classification
 * into tone start and end events. OnToneFrame feeds the filter bank, and when a block is complete
 * its powers go through Classify to Track, which holds the state of the current tone. Init sizes
 * the bank and the minimum time from m_layout, and no sample is taken before it succeeds. Derived
 * detectors supply Classify, and IsClearPair is their shared test.
 */
#include "platform/card/dsp/DspToneDetector.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "platform/card/dsp/DspToneScale.h"

#include <algorithm>

namespace ZorCard
{

namespace
{

constexpr double kOtherToneRatio = 4.0; // 6 dB
constexpr double kPairShare = 0.75;

} // namespace

DspToneDetector::DspToneDetector(std::uint16_t nHandle, const DspDetectorLayout& layout)
    : DspToneFunction(nHandle), m_layout(layout)
{
}

bool DspToneDetector::IsClearPair(double dFirst, double dSecond, double dOther, double dBlockPower,
                                  double dMaxTwist)
{
    const double dWeaker = std::min(dFirst, dSecond);
    const double dStronger = std::max(dFirst, dSecond);
    // The values are powers, so the minimum amplitude is squared and halved. With a block power of
    // 100, a pair of 40 and 45 passes the share test at 85, and another tone may reach 10 but not
    // 11, as 4 x 11 exceeds 40.
    return dWeaker >= kMinimumAmplitude * kMinimumAmplitude / 2 && dStronger <= dWeaker * dMaxTwist &&
           dOther * kOtherToneRatio <= dWeaker && dFirst + dSecond >= kPairShare * dBlockPower;
}

bool DspToneDetector::OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& /*context*/,
                                    std::vector<std::uint16_t>* pReply)
{
    if (command.nCode != DspToneProtocol::kInit)
    {
        return false;
    }
    *pReply = {Init(command.Words())};
    return true;
}

std::uint16_t DspToneDetector::Init(const std::vector<std::uint16_t>& words)
{
    std::vector<std::int16_t> coefficients;
    // TakeInit comes last, so it sees only a block of the right size and format.
    if (words.size() != m_layout.nInitWords || !IsDataFormat(words[m_layout.nDataFormatWord]) ||
        !TakeInit(words, &coefficients))
    {
        return DspFirmwareProtocol::kResultBadData;
    }
    m_bank.Configure(coefficients, m_layout.nBlockSamples);
    const std::uint32_t nMinimumSamples = words[m_layout.nMinimumTimeWord] * DspToneScale::kSamplesPerMs;
    // Whole blocks only, rounded down: 40 ms at 8 samples per ms is 320 samples, or 3 blocks of
    // 100.
    m_nMinimumBlocks = std::max<std::uint32_t>(1, nMinimumSamples / m_layout.nBlockSamples);
    m_bInitialised = true;
    OnToneReset();
    return DspFirmwareProtocol::kResultOk;
}

// A tone in progress is forgotten without OnToneGone, even if its start was reported.
void DspToneDetector::OnToneReset()
{
    m_bank.Restart();
    m_nTone = kNoTone;
    m_nBlocks = 0;
    m_bReported = false;
}

void DspToneDetector::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context)
{
    if (!m_bInitialised || InputSlots().empty())
    {
        return;
    }
    const std::int16_t nLinear = DspG711::Decode(frame.IsALaw(), frame.Received(InputSlots().front()));
    if (m_bank.Push(DspToneScale::FromLinear(nLinear)))
    {
        Track(Classify(m_bank.Powers(), m_bank.BlockPower()), context);
    }
}

void DspToneDetector::Track(std::int32_t nTone, DspFirmwareContext& context)
{
    if (nTone != m_nTone)
    {
        // The end is reported before the state moves to the new tone, and only for a tone whose
        // start was reported, so one too short leaves no trace. Its time is whole blocks: 5 blocks
        // of 100 samples give 62 ms.
        if (m_bReported)
        {
            OnToneGone(m_nTone, m_nBlocks * m_layout.nBlockSamples / DspToneScale::kSamplesPerMs, context);
        }
        m_nTone = nTone;
        m_nBlocks = 0;
        m_bReported = false;
    }
    if (m_nTone == kNoTone)
    {
        return;
    }
    // The block that brought the change counts as the tone's first. The count goes on after the
    // report because the end event needs the full time.
    ++m_nBlocks;
    if (!m_bReported && m_nBlocks >= m_nMinimumBlocks)
    {
        m_bReported = true;
        OnToneFound(m_nTone, context);
    }
}

} // namespace ZorCard
