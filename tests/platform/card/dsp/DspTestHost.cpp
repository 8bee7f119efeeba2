/*
 * Plays the host's part against a DspChip through byte-wide registers: self-test, loading and
 * starting, for two processor variants. Each access goes through WriteReg16 or ReadReg16; block
 * transfers set an address through kHpia and then stream words through kHpid, which steps the
 * address by itself. The C54x calls run in the order LoadKernelC54x, DownLoadProgram or PlayImage,
 * then IssueRunCmdC54x, with PollHint waiting for the answers. The C5400x calls share m_nPage, the
 * page last written to the chip, so whatever changes the chip's page must change that field too.
 */
#include "tests/platform/card/dsp/DspTestHost.h"

namespace ZorCardTest
{

namespace
{

constexpr std::uint16_t kHpicHint = 0x0808;
constexpr std::uint16_t kHpicRun = 0x0C0C;
constexpr std::uint16_t kHpicXhpia = 0x1010;
constexpr std::uint16_t kHpicXhpiaHint = 0x1818;
constexpr std::uint16_t kPattern = 0x5AA5;
constexpr std::uint16_t kMailboxMinusOne = 0x0FFF;
constexpr std::uint16_t kMailbox = 0x1000;
constexpr std::uint32_t kPatternWords = 2048;
constexpr std::uint16_t kStubMinusOne = 0x7FFF;
constexpr std::uint32_t kSecondByte = 8;
constexpr std::uint16_t kCommandLoad = 0x1004;

} // namespace

void DspTestHost::WriteReg16(std::uint32_t nRegister, std::uint16_t nValue)
{
    // 0x5AA5 for kHpid goes out as 0x5A at index 2 and then 0xA5 at index 10.
    m_chip.WriteRegister(nRegister, static_cast<std::uint8_t>(nValue >> 8));
    m_chip.WriteRegister(nRegister + kSecondByte, static_cast<std::uint8_t>(nValue & 0xFF));
}

std::uint16_t DspTestHost::ReadReg16(std::uint32_t nRegister)
{
    const std::uint8_t nHigh = m_chip.ReadRegister(nRegister);
    const std::uint8_t nLow = m_chip.ReadRegister(nRegister + kSecondByte);
    return static_cast<std::uint16_t>((nHigh << 8) | nLow);
}

bool DspTestHost::PollHint()
{
    for (std::uint32_t i = 0; i < kPollLimit; ++i)
    {
        // The mask covers the same bit in both bytes, and either one set ends the wait. After 200
        // reads without it the caller gets false.
        if ((ReadReg16(kHpic) & kHpicHint) != 0)
        {
            return true;
        }
    }
    return false;
}

void DspTestHost::WriteWords(std::uint32_t nAddress, const std::vector<std::uint16_t>& words)
{
    // A write through kHpid steps the address before it stores, so the start is one below the
    // target; a read steps afterwards, so ReadWords passes its address unchanged. Address 0 wraps
    // to 0xFFFF here.
    WriteReg16(kHpia, static_cast<std::uint16_t>(nAddress - 1));
    for (std::uint16_t nWord : words)
    {
        WriteReg16(kHpid, nWord);
    }
}

std::vector<std::uint16_t> DspTestHost::ReadWords(std::uint32_t nAddress, std::uint32_t nCount)
{
    std::vector<std::uint16_t> words;
    WriteReg16(kHpia, static_cast<std::uint16_t>(nAddress));
    for (std::uint32_t i = 0; i < nCount; ++i)
    {
        words.push_back(ReadReg16(kHpid));
    }
    return words;
}

// Steps 2-3 of both self-tests: 0..2047 written from 0x1000 and read back.
std::uint32_t DspTestHost::RampTest()
{
    std::uint32_t nErrors = 0;
    WriteReg16(kHpic, kHpicHint);
    WriteReg16(kHpia, kMailboxMinusOne);
    for (std::uint32_t i = 0; i < kPatternWords; ++i)
    {
        WriteReg16(kHpid, static_cast<std::uint16_t>(i));
    }
    WriteReg16(kHpia, kMailbox);
    for (std::uint32_t i = 0; i < kPatternWords; ++i)
    {
        nErrors += ReadReg16(kHpid) != i ? 1 : 0;
    }
    return nErrors;
}

std::uint32_t DspTestHost::SelfTestC54x()
{
    std::uint32_t nErrors = 0;
    WriteReg16(kHpic, kHpicHint);
    WriteReg16(kHpia, kMailbox);
    WriteReg16(kHpid, kPattern);
    nErrors += ReadReg16(kHpid) != kPattern ? 1 : 0;
    nErrors += RampTest();
    // Clears 0x1000-0x17FF, the range the ramp filled, which also holds the pattern word at
    // 0x1001.
    WriteReg16(kHpia, kMailboxMinusOne);
    for (std::uint32_t i = 0; i < kPatternWords; ++i)
    {
        WriteReg16(kHpid, 0);
    }
    WriteReg16(kHpia, 0x07FF);
    return nErrors;
}

std::vector<std::uint16_t> DspTestHost::KernelImage()
{
    std::vector<std::uint16_t> kernel;
    for (std::uint32_t i = 0; i < kKernelLength; ++i)
    {
        // No two words are equal: they climb from 0xE000 to 0xE2D3 at index 241, so a lost or
        // shifted word shows up in a comparison.
        kernel.push_back(static_cast<std::uint16_t>(0xE000 + i * 3));
    }
    return kernel;
}

bool DspTestHost::EmbedKernel(const std::vector<std::uint16_t>& kernel)
{
    // Reset is held until the stub and the kernel are both in memory; releasing it earlier would
    // start the processor on a half-written image.
    m_chip.SetReset(true);
    WriteReg16(kHpia, kStubMinusOne);
    const std::uint16_t a = kKernelAddress;
    const std::uint16_t b = static_cast<std::uint16_t>(kernel.size());
    // These eight words land at 0x8000-0x8007, and the kernel follows without a new address, from
    // 0x8008.
    for (std::uint16_t nWord : {std::uint16_t(0x7710), std::uint16_t(0x1008), std::uint16_t(0xF070), b,
                                std::uint16_t(0x7190), a, std::uint16_t(0xF073), a})
    {
        WriteReg16(kHpid, nWord);
    }
    for (std::uint16_t nWord : kernel)
    {
        WriteReg16(kHpid, nWord);
    }
    m_chip.SetReset(false);
    return PollHint();
}

bool DspTestHost::LoadKernelC54x()
{
    m_chip.SetReset(true);
    if (SelfTestC54x() != 0)
    {
        // A failed self-test leaves the chip in reset, with no kernel written.
        return false;
    }
    return EmbedKernel(KernelImage());
}

void DspTestHost::WriteBlock(std::uint16_t nCommand, std::uint16_t nCount, std::uint16_t nAddress,
                             std::uint32_t nPage, const std::vector<std::uint16_t>& words)
{
    WriteReg16(kHpia, kMailboxMinusOne);
    const std::uint16_t nCountMinusOne = static_cast<std::uint16_t>(nCount - 1);
    // Page 0 puts the address second and the command last; pages 1 and 2 swap the two. Other pages
    // get no header, so the data then starts at 0x1000 instead of 0x1004.
    if (nPage == 0)
    {
        for (std::uint16_t nWord : {std::uint16_t(0), nAddress, nCountMinusOne, nCommand})
        {
            WriteReg16(kHpid, nWord);
        }
    }
    else if (nPage == 1 || nPage == 2)
    {
        for (std::uint16_t nWord : {std::uint16_t(1), nCommand, nCountMinusOne, nAddress})
        {
            WriteReg16(kHpid, nWord);
        }
    }
    for (std::uint16_t nWord : words)
    {
        WriteReg16(kHpid, nWord);
    }
}

bool DspTestHost::DownLoadProgram(std::uint16_t nCommand, std::uint16_t nAddress, std::uint32_t nPage,
                                  const std::vector<std::uint16_t>& words)
{
    WriteBlock(nCommand, static_cast<std::uint16_t>(words.size()), nAddress, nPage, words);
    // HPIC is written only after the whole block is in the mailbox; the poll then waits for the
    // answer.
    WriteReg16(kHpic, kHpicHint);
    return PollHint();
}

bool DspTestHost::PlayImage(const std::vector<std::uint16_t>& image)
{
    for (std::size_t i = 0; i + 1 < image.size(); i += 2)
    {
        // A wait marker stands in the register position and its partner is ignored. A trailing
        // unpaired word is never played.
        if (image[i] == kImageWait)
        {
            if (!PollHint())
            {
                return false;
            }
            continue;
        }
        WriteReg16(image[i], image[i + 1]);
    }
    return true;
}

void DspTestHost::IssueRunCmdC54x(std::uint16_t nRunAddress)
{
    WriteReg16(kHpia, kMailboxMinusOne);
    WriteReg16(kHpid, 2);
    WriteReg16(kHpid, nRunAddress);
    WriteReg16(kHpic, kHpicRun);
}

std::uint32_t DspTestHost::SelfTestC5400x()
{
    std::uint32_t nErrors = 0;
    ReadReg16(kHpic);
    WriteReg16(kHpic, kHpicXhpiaHint);
    // The write to kHpia below goes to the extended address because HPIC has just selected it, so
    // the remembered page becomes 0 together with the chip's.
    m_nPage = 0;
    WriteReg16(kHpia, 0);
    WriteReg16(kHpic, kHpicHint);
    WriteReg16(kHpia, kMailboxMinusOne);
    WriteReg16(kHpid, kPattern);
    nErrors += ReadReg16(kHpid) != kPattern ? 1 : 0;
    nErrors += RampTest();
    WriteReg16(kHpia, 0x007F);
    // 0xFF80 writes from 0x0080 end exactly at 0xFFFF, leaving 0x0000-0x007F untouched.
    for (std::uint32_t i = 0; i < 0xFF80; ++i)
    {
        WriteReg16(kHpid, 0);
    }
    WriteReg16(kHpia, kMailboxMinusOne);
    return nErrors;
}

void DspTestHost::LoadKernelC5400x()
{
    m_chip.SetReset(true);
    m_chip.SetReset(false);
}

void DspTestHost::SetExtendedAddressBits(std::uint32_t nAddress)
{
    const std::uint32_t nPage = (nAddress >> 16) & 0xFF;
    if (nPage == m_nPage)
    {
        return;
    }
    WriteReg16(kHpic, kHpicXhpia);
    m_nPage = nPage;
    // The page is repeated in both bytes: address 0x031000 gives page 3 and the word 0x0303.
    WriteReg16(kHpia, static_cast<std::uint16_t>(nPage * 0x0101));
    // Selects the ordinary address again; without it the next kHpia write would change the page
    // instead of the offset.
    WriteReg16(kHpic, 0);
}

void DspTestHost::DownLoadProgram5400x(std::uint32_t nAddress, const std::vector<std::uint16_t>& words)
{
    SetExtendedAddressBits(nAddress);
    WriteWords(nAddress & 0xFFFF, words);
}

void DspTestHost::IssueRunCmdC5400x(std::uint32_t nRunAddress)
{
    // The high half goes to 0x7E and the low half last to 0x7F: 0x031000 gives 0x0003, then
    // 0x1000.
    WriteReg16(kHpia, 0x007D);
    WriteReg16(kHpid, static_cast<std::uint16_t>(nRunAddress >> 16));
    WriteReg16(kHpia, 0x007E);
    WriteReg16(kHpid, static_cast<std::uint16_t>(nRunAddress & 0xFFFF));
}

std::vector<std::uint16_t> CommandStreamBlock(std::uint32_t nPage, std::uint16_t nAddress,
                                              const std::vector<std::uint16_t>& words)
{
    // The count is stored less one, so three words give 2 and an empty block would wrap to 0xFFFF.
    const std::uint16_t nCountMinusOne = static_cast<std::uint16_t>(words.size() - 1);
    std::vector<std::uint16_t> image = {DspTestHost::kHpia, kMailboxMinusOne};
    std::vector<std::uint16_t> header;
    if (nPage == 0)
    {
        header = {0, nAddress, nCountMinusOne, kCommandLoad};
    }
    else if (nPage == 1 || nPage == 2)
    {
        header = {1, kCommandLoad, nCountMinusOne, nAddress};
    }
    for (std::uint16_t nWord : header)
    {
        image.push_back(DspTestHost::kHpid);
        image.push_back(nWord);
    }
    for (std::uint16_t nWord : words)
    {
        image.push_back(DspTestHost::kHpid);
        image.push_back(nWord);
    }
    // Ends with the HPIC write and one wait pair, so PlayImage polls once for each block.
    for (std::uint16_t nWord :
         {std::uint16_t(DspTestHost::kHpic), kHpicHint, std::uint16_t(DspTestHost::kImageWait),
          std::uint16_t(DspTestHost::kImageWait)})
    {
        image.push_back(nWord);
    }
    return image;
}

} // namespace ZorCardTest
