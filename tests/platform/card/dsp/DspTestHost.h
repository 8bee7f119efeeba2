// The host side of a processor's host port, driven as the driver drives it: 16-bit
// registers as two byte accesses (bits 8-15 first) at the driver's register
// indexes, and the driver's sequences for self-test, kernel and downloads.
#pragma once

#include "platform/card/dsp/DspChip.h"

#include <cstdint>
#include <vector>

namespace ZorCardTest
{

class DspTestHost
{
public:
    // The driver's register indexes (first byte at index, second at index + 8).
    static constexpr std::uint32_t kHpic = 0;
    static constexpr std::uint32_t kHpid = 2;
    static constexpr std::uint32_t kHpia = 4;
    static constexpr std::uint32_t kHpidFixed = 6;
    static constexpr std::uint32_t kImageWait = 0xFFFF;
    // Polls of HPIC before the host gives up waiting for HINT.
    static constexpr std::uint32_t kPollLimit = 200;
    static constexpr std::uint32_t kKernelLength = 0xF2;
    static constexpr std::uint32_t kKernelAddress = 0x80;

    explicit DspTestHost(ZorCard::DspChip& chip) : m_chip(chip) {}

    void WriteReg16(std::uint32_t nRegister, std::uint16_t nValue);
    std::uint16_t ReadReg16(std::uint32_t nRegister);
    bool PollHint();

    void WriteWords(std::uint32_t nAddress, const std::vector<std::uint16_t>& words);
    std::vector<std::uint16_t> ReadWords(std::uint32_t nAddress, std::uint32_t nCount);

    // C548/C549 (kernel variant).
    std::uint32_t SelfTestC54x(); // error count
    bool EmbedKernel(const std::vector<std::uint16_t>& kernel);
    bool LoadKernelC54x(); // self-test clean and kernel answered
    void WriteBlock(std::uint16_t nCommand, std::uint16_t nCount, std::uint16_t nAddress, std::uint32_t nPage,
                    const std::vector<std::uint16_t>& words);
    bool DownLoadProgram(std::uint16_t nCommand, std::uint16_t nAddress, std::uint32_t nPage,
                         const std::vector<std::uint16_t>& words);
    bool PlayImage(const std::vector<std::uint16_t>& image);
    void IssueRunCmdC54x(std::uint16_t nRunAddress);

    // C5400x (boot-loader variant).
    std::uint32_t SelfTestC5400x();
    void LoadKernelC5400x(); // reset cycle into the boot loader
    void SetExtendedAddressBits(std::uint32_t nAddress);
    void DownLoadProgram5400x(std::uint32_t nAddress, const std::vector<std::uint16_t>& words);
    void IssueRunCmdC5400x(std::uint32_t nRunAddress);

    static std::vector<std::uint16_t> KernelImage();
    std::uint32_t ExtendedPage() const { return m_nPage; }

private:
    std::uint32_t RampTest();

    ZorCard::DspChip& m_chip;
    std::uint32_t m_nPage = 0;
};

// A command-stream block as the library builds it (page 0 or 1/2 header, or none).
std::vector<std::uint16_t> CommandStreamBlock(std::uint32_t nPage, std::uint16_t nAddress,
                                              const std::vector<std::uint16_t>& words);

} // namespace ZorCardTest
