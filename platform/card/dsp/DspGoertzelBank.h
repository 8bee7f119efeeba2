// Goertzel filters for a set of tones over blocks of samples: each coefficient word is
// 32768 x cos(2 pi f / 8000) of its tone. At the end of each block the bank gives each tone's
// power and the block's own power as mean squares, so that a pure tone of amplitude A gives
// about A x A / 2 on its filter and in the block.
#pragma once

#include <cstdint>
#include <vector>

namespace ZorCard
{

class DspGoertzelBank
{
public:
    void Configure(const std::vector<std::int16_t>& coefficients, std::uint32_t nBlockSamples);
    void Restart();

    // Takes one sample: true when it completed a block (Powers and BlockPower then tell it).
    bool Push(double dSample);

    const std::vector<double>& Powers() const { return m_powers; }
    double BlockPower() const { return m_dBlockPower; }
    std::uint32_t BlockSamples() const { return m_nBlockSamples; }

private:
    std::vector<double> m_twiceCosine;
    std::vector<double> m_last;
    std::vector<double> m_before;
    std::vector<double> m_powers;
    std::uint32_t m_nBlockSamples = 1;
    std::uint32_t m_nSamples = 0;
    double m_dEnergy = 0;
    double m_dBlockPower = 0;
};

} // namespace ZorCard
