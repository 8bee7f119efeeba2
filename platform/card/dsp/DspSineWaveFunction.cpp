/*
 * Generates a sum of sines by recurrence, with no sine call per sample. Init turns the host's
 * words into start values, OnToneReset derives from them the state that lies before the first
 * sample, and OnToneFrame advances each component by one step per frame. Init must therefore fill
 * m_aStart before it calls OnToneReset.
 */
#include "platform/card/dsp/DspSineWaveFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "platform/card/dsp/DspToneScale.h"

namespace ZorCard
{

using namespace DspSignalProtocol;

namespace
{

constexpr std::uint32_t kCountWord = 15;
constexpr std::uint32_t kDataFormatWord = 17;

} // namespace

bool DspSineWaveFunction::OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& /*context*/,
                                        std::vector<std::uint16_t>* pReply)
{
    if (command.nCode != DspToneProtocol::kInit)
    {
        return false;
    }
    *pReply = {Init(command.Words())};
    return true;
}

std::uint16_t DspSineWaveFunction::Init(const std::vector<std::uint16_t>& words)
{
    // The count is held to 1 up to kSineComponents because it bounds each loop over the component
    // arrays.
    if (words.size() != kSineWaveInitWords || !IsDataFormat(words[kDataFormatWord]) ||
        words[kCountWord] == 0 || words[kCountWord] > kSineComponents)
    {
        return DspFirmwareProtocol::kResultBadData;
    }
    m_nComponents = words[kCountWord];
    for (std::uint32_t k = 0; k < m_nComponents; ++k)
    {
        const std::uint16_t* pWords = &words[k * kWordsPerComponent];
        // The words carry signed values, so each is cast to 16-bit signed before it widens;
        // otherwise a negative cosine or sample would become a large positive one. A coefficient
        // of 23170 against 32768 gives a factor of about 1.414.
        m_aStart[k] = {2.0 * static_cast<std::int16_t>(pWords[0]) / DspToneScale::kCoefficientOne,
                       static_cast<double>(static_cast<std::int16_t>(pWords[1])),
                       static_cast<double>(static_cast<std::int16_t>(pWords[2]))};
    }
    OnToneReset();
    return DspFirmwareProtocol::kResultOk;
}

// The resonator's state before the first sample: two samples before it and one before it, so
// that the first two steps give the two start samples.
void DspSineWaveFunction::OnToneReset()
{
    for (std::uint32_t k = 0; k < m_nComponents; ++k)
    {
        const Component& start = m_aStart[k];
        // This is the recurrence solved backwards. With factor 1 and start samples 100 and 50, the
        // last value is 50 and the one before it -50; the first step then gives 50 + 50 = 100 and
        // the second 100 - 50 = 50.
        m_adLast[k] = start.dTwiceCosine * start.dFirst - start.dSecond;
        m_adBefore[k] = start.dTwiceCosine * m_adLast[k] - start.dFirst;
    }
}

void DspSineWaveFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& /*context*/)
{
    // Before an accepted init the slots are left unwritten rather than filled with silence.
    if (m_nComponents == 0)
    {
        return;
    }
    double dSum = 0;
    for (std::uint32_t k = 0; k < m_nComponents; ++k)
    {
        const double dNext = m_aStart[k].dTwiceCosine * m_adLast[k] - m_adBefore[k];
        m_adBefore[k] = m_adLast[k];
        m_adLast[k] = dNext;
        dSum += dNext;
    }
    // The sum is encoded once per frame, so the slots fed all carry the same octet and their
    // number does not alter the pitch.
    const std::uint8_t nOctet = DspG711::Encode(frame.IsALaw(), DspToneScale::ToLinear(dSum));
    for (const std::uint32_t nSlot : OutputSlots())
    {
        frame.Send(nSlot, nOctet);
    }
}

} // namespace ZorCard
