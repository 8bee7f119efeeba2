/*
 * Recodes one octet per frame from one data format to another, going through a 16-bit linear
 * sample. OnToneCommand stores the two formats once both are valid. OnToneFrame then reads the
 * first input slot, runs Convert and copies the result to the output slots. Convert is static and
 * keeps no state, so each octet is converted on its own.
 */
#include "platform/card/dsp/DspDataConverterFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneProtocol.h"

namespace ZorCard
{

using namespace DspSignalProtocol;

namespace
{

constexpr std::uint32_t kToWord = 0;
constexpr std::uint32_t kFromWord = 1;
constexpr std::uint32_t kLinearShift = 8;

std::int16_t Decode(std::uint8_t nOctet, std::uint16_t nFormat, bool bALawLine)
{
    switch (nFormat)
    {
    case kFormatALaw:
        return DspG711::DecodeALaw(nOctet);
    case kFormatMuLaw:
        return DspG711::DecodeMuLaw(nOctet);
    case kFormatLinear8:
        // The octet is read as signed and becomes the sample's high byte: 0x90 is -112, which
        // gives -28672. Multiplying avoids a left shift of a negative number.
        return static_cast<std::int16_t>(static_cast<std::int8_t>(nOctet) * (1 << kLinearShift));
    default:
        return DspG711::Decode(bALawLine, nOctet);
    }
}

std::uint8_t Encode(std::int16_t nLinear, std::uint16_t nFormat, bool bALawLine)
{
    switch (nFormat)
    {
    case kFormatALaw:
        return DspG711::EncodeALaw(nLinear);
    case kFormatMuLaw:
        return DspG711::EncodeMuLaw(nLinear);
    case kFormatLinear8:
        // Keeps the high byte and drops the low one without rounding, so 0x12FF becomes 0x12 and
        // -28672 comes back as 0x90.
        return static_cast<std::uint8_t>(static_cast<std::uint16_t>(nLinear) >> kLinearShift);
    default:
        // A format not named above follows the law of the line, which is why the law is passed
        // down from the frame.
        return DspG711::Encode(bALawLine, nLinear);
    }
}

} // namespace

std::uint8_t DspDataConverterFunction::Convert(std::uint8_t nOctet, std::uint16_t nFrom, std::uint16_t nTo,
                                               bool bALawLine)
{
    // This test must come before the decoding: Decode and Encode have no case for plain data and
    // would treat it as line-law speech.
    if (nFrom == kFormatOctet || nTo == kFormatOctet)
    {
        return nOctet;
    }
    return Encode(Decode(nOctet, nFrom, bALawLine), nTo, bALawLine);
}

bool DspDataConverterFunction::OnToneCommand(const DspFirmwareCommand& command,
                                             DspFirmwareContext& /*context*/,
                                             std::vector<std::uint16_t>* pReply)
{
    if (command.nCode != DspToneProtocol::kInit)
    {
        return false;
    }
    const std::vector<std::uint16_t> words = command.Words();
    if (words.size() != kDataConverterInitWords || !IsDataFormat(words[kToWord]) ||
        !IsDataFormat(words[kFromWord]))
    {
        *pReply = {DspFirmwareProtocol::kResultBadData};
        return true;
    }
    // The block names the target first and the source second, the reverse of Convert's argument
    // order.
    m_nTo = words[kToWord];
    m_nFrom = words[kFromWord];
    m_bInitialised = true;
    *pReply = {DspFirmwareProtocol::kResultOk};
    return true;
}

void DspDataConverterFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& /*context*/)
{
    // front() needs at least one input slot, so with none connected nothing is sent.
    if (!m_bInitialised || InputSlots().empty())
    {
        return;
    }
    const std::uint8_t nOctet = Convert(frame.Received(InputSlots().front()), m_nFrom, m_nTo, frame.IsALaw());
    for (const std::uint32_t nSlot : OutputSlots())
    {
        frame.Send(nSlot, nOctet);
    }
}

} // namespace ZorCard
