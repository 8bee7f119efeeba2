// The common part of the two detectors: the init block gives the coefficient words of the tones
// to listen for and a minimum tone time in milliseconds; the detector runs Goertzel filters for
// those tones over blocks of the samples of the first slot that feeds it, and lets the class
// name the tone pair each block holds. A pair found in consecutive blocks for the minimum time
// (at least one block; the time counts whole blocks, rounded down) is reported once; the class
// hears again when it ends.
//
// A block holds a pair when both tones are at least kMinimumAmplitude (30 dB below 0 dB), the
// stronger at most the class's twist above the weaker, every other tone at least 6 dB below the
// weaker, and the pair carries three quarters of the block's power (so speech and noise are
// not taken; the share leaves room for the beat of two close tones in one block, and a block
// that a tone fills by less than three quarters does not count).
#pragma once

#include "platform/card/dsp/DspGoertzelBank.h"
#include "platform/card/dsp/DspToneFunction.h"

#include <cstdint>
#include <vector>

namespace ZorCard
{

struct DspDetectorLayout
{
    std::uint32_t nInitWords;
    std::uint32_t nDataFormatWord;
    std::uint32_t nMinimumTimeWord;
    std::uint32_t nBlockSamples;
};

class DspToneDetector : public DspToneFunction
{
public:
    static constexpr double kMinimumAmplitude = 128.0;
    static constexpr std::int32_t kNoTone = -1;

    DspToneDetector(std::uint16_t nHandle, const DspDetectorLayout& layout);

    std::uint32_t MinimumBlocks() const { return m_nMinimumBlocks; }

protected:
    // The coefficient words of an init block (length and data format checked): false refuses it.
    virtual bool TakeInit(const std::vector<std::uint16_t>& words,
                          std::vector<std::int16_t>* pCoefficients) = 0;
    // The tone pair one block holds, kNoTone for none.
    virtual std::int32_t Classify(const std::vector<double>& powers, double dBlockPower) const = 0;
    virtual void OnToneFound(std::int32_t nTone, DspFirmwareContext& context) = 0;
    virtual void OnToneGone(std::int32_t /*nTone*/, std::uint32_t /*nMs*/, DspFirmwareContext& /*context*/) {}

    // Whether two tone powers (mean squares) make a clear pair in a block of this power, with
    // dOther the strongest of the other tones.
    static bool IsClearPair(double dFirst, double dSecond, double dOther, double dBlockPower,
                            double dMaxTwist);

private:
    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override;
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    std::uint16_t Init(const std::vector<std::uint16_t>& words);
    void Track(std::int32_t nTone, DspFirmwareContext& context);

    DspDetectorLayout m_layout;
    bool m_bInitialised = false;
    DspGoertzelBank m_bank;
    std::uint32_t m_nMinimumBlocks = 1;
    std::int32_t m_nTone = kNoTone; // the pair of the last blocks
    std::uint32_t m_nBlocks = 0;    // consecutive blocks that held it
    bool m_bReported = false;
};

} // namespace ZorCard
