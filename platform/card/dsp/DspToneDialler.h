// The common part of the two diallers: a dial command is a list of words up to the end mark,
// each naming one digit as two tones; the dialler plays each digit for the tone time of its init
// block, then the pause time in silence, on every slot it feeds, and once the last pause is over
// notifies that the string has been played (with the dial command's task reference). Init word
// 0 is the tone time and init word 1 the pause time, both in milliseconds. A dial while a string
// plays, before any init, or with a word that names no digit is refused; a new init or a reset
// ends a string that plays, without its notification.
#pragma once

#include "platform/card/dsp/DspToneFunction.h"
#include "platform/card/dsp/DspToneOscillator.h"

#include <cstdint>
#include <vector>

namespace ZorCard
{

// One digit: the coefficient word and initial value of each of its two tones.
struct DspTonePair
{
    std::int16_t anCoefficient[2];
    std::int16_t anInitialValue[2];
};

struct DspDiallerLayout
{
    std::uint16_t nDialCode;
    std::uint16_t nPlayedNotification;
    std::uint32_t nInitWords;
    std::uint32_t nDataFormatWord;
};

class DspToneDialler : public DspToneFunction
{
public:
    static constexpr std::uint32_t kToneTimeWord = 0;
    static constexpr std::uint32_t kPauseTimeWord = 1;

    DspToneDialler(std::uint16_t nHandle, const DspDiallerLayout& layout);

    bool IsDialling() const { return m_bDialling; }
    std::uint32_t ToneSamples() const { return m_nToneSamples; }
    std::uint32_t PauseSamples() const { return m_nPauseSamples; }

protected:
    // The class's words of an accepted init block (length and data format checked): false
    // refuses the block.
    virtual bool TakeInit(const std::vector<std::uint16_t>& /*words*/) { return true; }
    // The tones of one word of a dial command: false when the word names no digit.
    virtual bool PairOf(std::uint16_t nWord, DspTonePair* pPair) const = 0;

private:
    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override;
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    std::uint16_t Init(const std::vector<std::uint16_t>& words);
    std::uint16_t Dial(const DspFirmwareCommand& command);
    void StartDigit();

    DspDiallerLayout m_layout;
    bool m_bInitialised = false;
    std::uint32_t m_nToneSamples = 0;
    std::uint32_t m_nPauseSamples = 0;

    bool m_bDialling = false;
    std::uint16_t m_nDialTaskRef = 0;
    std::vector<DspTonePair> m_digits;
    std::uint32_t m_nDigit = 0;  // the digit that plays
    std::uint32_t m_nSample = 0; // samples of it played
    DspToneOscillator m_aOscillators[2];
};

} // namespace ZorCard
