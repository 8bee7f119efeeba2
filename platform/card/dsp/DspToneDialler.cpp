/*
 * Plays one digit string as a small state machine: Init fixes the tone and pause lengths in
 * samples, Dial translates and stores the whole string, and OnToneFrame produces one sample per
 * call. The play position, m_nDigit and m_nSample, is shared by Dial and OnToneFrame, and
 * StartDigit must run whenever m_nDigit moves, so that the oscillators hold the new digit's tones.
 */
#include "platform/card/dsp/DspToneDialler.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "platform/card/dsp/DspToneScale.h"

namespace ZorCard
{

using namespace DspToneProtocol;

DspToneDialler::DspToneDialler(std::uint16_t nHandle, const DspDiallerLayout& layout)
    : DspToneFunction(nHandle), m_layout(layout)
{
}

bool DspToneDialler::OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& /*context*/,
                                   std::vector<std::uint16_t>* pReply)
{
    if (command.nCode == kInit)
    {
        *pReply = {Init(command.Words())};
        return true;
    }
    if (command.nCode == m_layout.nDialCode)
    {
        *pReply = {Dial(command)};
        return true;
    }
    return false;
}

std::uint16_t DspToneDialler::Init(const std::vector<std::uint16_t>& words)
{
    // The length is tested first, so the format word and TakeInit see only a block of full size. A
    // refused block leaves the stored times and a playing string as they were.
    if (words.size() != m_layout.nInitWords || !IsDataFormat(words[m_layout.nDataFormatWord]) ||
        !TakeInit(words))
    {
        return DspFirmwareProtocol::kResultBadData;
    }
    OnToneReset();
    m_bInitialised = true;
    // Eight samples make a millisecond: a word of 100 gives 800 samples, and the largest word,
    // 65535, gives 524280.
    m_nToneSamples = words[kToneTimeWord] * DspToneScale::kSamplesPerMs;
    m_nPauseSamples = words[kPauseTimeWord] * DspToneScale::kSamplesPerMs;
    return DspFirmwareProtocol::kResultOk;
}

std::uint16_t DspToneDialler::Dial(const DspFirmwareCommand& command)
{
    if (!m_bInitialised)
    {
        return kResultNotInitialised;
    }
    if (m_bDialling)
    {
        return kResultDialling;
    }
    const std::vector<std::uint16_t> words = command.Words();
    if (words.size() != kDialWords)
    {
        return DspFirmwareProtocol::kResultBadData;
    }
    std::vector<DspTonePair> digits;
    std::uint32_t i = 0;
    // Words after the end mark are not looked at. Since the mark needs one of the 34 words, a
    // string holds at most 33 digits.
    for (; i < kDialWords && words[i] != kDialEnd; ++i)
    {
        DspTonePair pair = {};
        if (!PairOf(words[i], &pair))
        {
            return DspFirmwareProtocol::kResultBadData;
        }
        digits.push_back(pair);
    }
    if (i == kDialWords)
    {
        return DspFirmwareProtocol::kResultBadData; // no end mark
    }
    m_digits = digits;
    m_nDigit = 0;
    m_nSample = 0;
    m_nDialTaskRef = command.nTaskRef;
    m_bDialling = true;
    StartDigit();
    return DspFirmwareProtocol::kResultOk;
}

void DspToneDialler::StartDigit()
{
    // Past the last digit, or for an empty string, there is nothing to load; OnToneFrame finds the
    // same position and ends the string.
    if (m_nDigit < m_digits.size())
    {
        for (std::uint32_t k = 0; k < 2; ++k)
        {
            m_aOscillators[k].Start(m_digits[m_nDigit].anCoefficient[k],
                                    m_digits[m_nDigit].anInitialValue[k]);
        }
    }
}

void DspToneDialler::OnToneReset()
{
    m_bDialling = false;
    m_digits.clear();
}

void DspToneDialler::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context)
{
    if (!m_bDialling)
    {
        return;
    }
    // The end is seen one frame after the last pause sample, and nothing is sent in that frame.
    if (m_nDigit == m_digits.size())
    {
        m_bDialling = false;
        context.Notify(Handle(), m_layout.nPlayedNotification, m_nDialTaskRef, {}, false);
        return;
    }
    double dSample = 0;
    if (m_nSample < m_nToneSamples)
    {
        dSample = m_aOscillators[0].Next() + m_aOscillators[1].Next();
    }
    const std::uint8_t nOctet = DspG711::Encode(frame.IsALaw(), DspToneScale::ToLinear(dSample));
    for (const std::uint32_t nSlot : OutputSlots())
    {
        frame.Send(nSlot, nOctet);
    }
    // With a 2 ms tone and a 1 ms pause, samples 0-15 sound, 16-23 are silent, and the count of 24
    // starts the next digit.
    if (++m_nSample >= m_nToneSamples + m_nPauseSamples)
    {
        ++m_nDigit;
        m_nSample = 0;
        StartDigit();
    }
}

} // namespace ZorCard
