/*
 * Reads the host's command parts from the mailbox over the program's bus, joins them into one
 * command and writes the replies. The join state lives on between TakePart calls: parts with the
 * same code and handle add their bytes in order until one carries the last-part flag. HandBack
 * then gives the mailbox back to the host.
 */
#include "platform/card/dsp/DspFirmwareMailbox.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"

#include <cstddef>
#include <cstdio>

namespace ZorCard
{

using namespace DspFirmwareProtocol;

namespace
{

constexpr std::uint32_t kByteShift = 8;
constexpr std::uint16_t kByteMask = 0xFF;

std::string Text(const char* pszFormat, unsigned nFirst, unsigned nSecond)
{
    char szText[160];
    std::snprintf(szText, sizeof(szText), pszFormat, nFirst, nSecond);
    return szText;
}

} // namespace

void DspFirmwareMailbox::Reset()
{
    m_joined = DspFirmwareCommand();
    m_bJoining = false;
    m_last = DspFirmwarePart();
    m_parts.clear();
}

void DspFirmwareMailbox::EndJoin()
{
    // Unlike Reset, this keeps the recorded parts.
    m_joined = DspFirmwareCommand();
    m_bJoining = false;
}

DspFirmwareMailbox::Take DspFirmwareMailbox::TakePart(DspProgramBus& bus, const DspFirmwareMap& map,
                                                      const DspFirmwareFraming& framing,
                                                      DspFirmwareCommand* pCommand,
                                                      std::vector<std::string>* pViolations)
{
    std::uint32_t nAddress = map.nMailboxAddress;
    DspFirmwarePart part;
    part.nCodeWord = bus.ReadWord(nAddress++);
    if (part.nCodeWord == kMailboxFree)
    {
        return Take::Nothing;
    }
    // A head word that the framing leaves out takes no room: with both, the count is at offset 3
    // and the data at 4; with neither, at 1 and 2.
    part.nHandle = framing.bHandle ? bus.ReadWord(nAddress++) : 0;
    part.nTaskRef = framing.bTaskRef ? bus.ReadWord(nAddress++) : 0;
    const std::uint32_t nWords = bus.ReadWord(nAddress++);
    const bool bOdd = (part.nCodeWord & kCodeOddBytes) != 0;
    // An odd part needs at least one word, or the byte count below would wrap from 0 to
    // 0xFFFFFFFF.
    if (nWords > map.nMailboxDataWords || (bOdd && nWords == 0))
    {
        pViolations->push_back(
            Text("command part of %u words with a data area of %u", nWords, map.nMailboxDataWords));
        m_bJoining = false;
        return Take::Refused;
    }
    // The odd flag drops the last word's high byte: 3 words give 5 bytes.
    part.nBytes = nWords * 2 - (bOdd ? 1 : 0);
    m_last = part;
    // Recorded before the length check, so a part refused there stays listed with its size but no
    // data.
    m_parts.push_back(part);

    const std::uint16_t nCode = static_cast<std::uint16_t>(part.nCodeWord & kCodeMask);
    // Parts without the last-part flag that another command follows were pieces of data.
    if (m_bJoining && (m_joined.nCode != nCode || m_joined.nHandle != part.nHandle))
    {
        m_bJoining = false;
    }
    if (!m_bJoining)
    {
        m_joined = DspFirmwareCommand();
        m_joined.nCode = nCode;
        m_joined.nHandle = part.nHandle;
        m_bJoining = true;
    }
    // The joined command ends up with the task reference of its latest part.
    m_joined.nTaskRef = part.nTaskRef;
    // Checked before copying, so the joined bytes never pass the limit.
    if (m_joined.bytes.size() + part.nBytes > kMaxCommandBytes)
    {
        pViolations->push_back(Text("command %04X longer than %u bytes", nCode, kMaxCommandBytes));
        m_bJoining = false;
        return Take::Refused;
    }
    // nAddress stays at the first data word; byte 3 is the high byte of the word at nAddress + 1.
    for (std::uint32_t i = 0; i < part.nBytes; ++i)
    {
        const std::uint16_t nWord = bus.ReadWord(nAddress + i / 2);
        m_joined.bytes.push_back(static_cast<std::uint8_t>((nWord >> ((i % 2) * kByteShift)) & kByteMask));
    }
    m_parts.back().bytes.assign(m_joined.bytes.end() - static_cast<std::ptrdiff_t>(part.nBytes),
                                m_joined.bytes.end());
    if ((part.nCodeWord & kCodeLastPart) == 0)
    {
        return Take::MorePartsDue;
    }
    m_joined.nLastPartBytes = part.nBytes;
    *pCommand = m_joined;
    m_bJoining = false;
    return Take::Complete;
}

void DspFirmwareMailbox::HandBack(DspProgramBus& bus, const DspFirmwareMap& map, std::uint16_t nHandle,
                                  std::uint16_t nTaskRef, const std::vector<std::uint16_t>& reply)
{
    std::uint32_t nAddress = map.nMailboxAddress + 1;
    bus.WriteWord(nAddress++, nHandle);
    bus.WriteWord(nAddress++, nTaskRef);
    bus.WriteWord(nAddress++, static_cast<std::uint16_t>(reply.size()));
    for (std::uint16_t nWord : reply)
    {
        bus.WriteWord(nAddress++, nWord);
    }
    // Written last, because the free mark tells the host that the mailbox is its own again; the
    // reply must already be in place.
    bus.WriteWord(map.nMailboxAddress, kMailboxFree);
}

} // namespace ZorCard
