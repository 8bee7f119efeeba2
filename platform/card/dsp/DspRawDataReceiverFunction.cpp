/*
 * Gathers the octets of the input slots into one block and hands it to the host as notifications.
 * OnToneFrame fills m_block and calls SendBlock when the set length is reached, while
 * OnPathDisabled flushes a partial block under another status. Init sets the length and format and
 * empties the block first, so a block is not cut by two different lengths.
 */
#include "platform/card/dsp/DspRawDataReceiverFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspToneProtocol.h"

namespace ZorCard
{

using namespace DspRawDataProtocol;

bool DspRawDataReceiverFunction::OnToneCommand(const DspFirmwareCommand& command,
                                               DspFirmwareContext& /*context*/,
                                               std::vector<std::uint16_t>* pReply)
{
    if (command.nCode != DspToneProtocol::kInit)
    {
        return false;
    }
    *pReply = {Init(command.Words())};
    return true;
}

std::uint16_t DspRawDataReceiverFunction::Init(const std::vector<std::uint16_t>& words)
{
    // The word count is tested first because the later tests index the words. A refused init
    // leaves the old settings and the gathered octets untouched.
    if (words.size() != kReceiverInitWords || !IsDataFormat(words[kReceiverDataFormatWord]) ||
        words[kReceiverBlockWord] > kMaxBlockOctets)
    {
        return DspFirmwareProtocol::kResultBadData;
    }
    OnToneReset();
    m_nBlockOctets = words[kReceiverBlockWord] == 0 ? kDefaultBlockOctets : words[kReceiverBlockWord];
    m_nDataFormat = words[kReceiverDataFormatWord];
    return DspFirmwareProtocol::kResultOk;
}

void DspRawDataReceiverFunction::OnToneReset()
{
    m_block.clear();
}

void DspRawDataReceiverFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context)
{
    for (const std::uint32_t nSlot : InputSlots())
    {
        m_block.push_back(frame.Received(nSlot));
        // Equality is enough: the block grows by one octet at a time and is emptied on each send
        // and each init.
        if (m_block.size() == m_nBlockOctets)
        {
            SendBlock(kStatusBlock, context);
        }
    }
}

void DspRawDataReceiverFunction::OnPathDisabled(DspFirmwareContext& context)
{
    if (!m_block.empty())
    {
        SendBlock(kStatusEndOfPath, context);
    }
}

void DspRawDataReceiverFunction::SendBlock(std::uint8_t nStatus, DspFirmwareContext& context)
{
    std::vector<std::uint8_t> record(1, nStatus);
    // The status octet is followed by a zero octet except in the one-octet header format, so 3
    // gathered octets make a record of 5 or of 4.
    if (m_nDataFormat != kOneOctetHeaderFormat)
    {
        record.push_back(0);
    }
    record.insert(record.end(), m_block.begin(), m_block.end());
    std::vector<std::uint16_t> words;
    const bool bOddBytes = PackOctets(record, &words);
    context.Notify(Handle(), kNotifyData, 0, words, bOddBytes);
    ++m_nBlocksSent;
    m_block.clear();
}

} // namespace ZorCard
