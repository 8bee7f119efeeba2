// The ABCD bits in the program's records, their read-back from a line and the event printer.
#include "samples/B2pE1ABCDBit/B2pE1ABCDBit.h"

#include <ZorDeviceTypes.h>
#include <ZorT1E1Attributes.h>

#include "samples/SampleFrame/SampleFrame.h"

namespace
{
// Converts ABCD signalling bits between text and the driver's record, reads the bits that a line
// receives and prints the signalling events. The record is arranged by plane and not by channel:
// it has one mask each for A, B, C and D, in which bit n - 1 belongs to channel n. FormatAbcdBits
// and ParseAbcdBits translate between that layout and four characters per channel, and ReadWhole
// prints its table through the former. The shared flag g_abcd.bChannelized decides whether bits
// are read, and signalling events decoded, by channel or by plane.
constexpr uint32_t kPlanes = 4;
constexpr uint32_t kChannelMask = 0x3FFFFFFFu;
constexpr uint32_t kPlaneShift = 30;
constexpr uint32_t kChannelShift = 8;
constexpr uint32_t kNibble = 0x0F;

// Guards the shift by nChannel - 1 in FormatAbcdBits and ParseAbcdBits. Channel 0 would otherwise
// shift by a negative count, which is undefined.
bool ChannelInRange(int32_t nChannel)
{
    if (nChannel < 1 || nChannel > ABCD_CAS_CHANNELS)
    {
        PrintMessage("Error: CAS Channel out of range (%d)\n", static_cast<int>(nChannel));
        return false;
    }
    return true;
}

void ReadChannelized(ZOR_HANDLE hDevice)
{
    for (int32_t nChannel = 1; nChannel <= ABCD_CAS_CHANNELS; ++nChannel)
    {
        uint8_t nAbcd = 0;
        ReportError(hDevice, ZorE1GetChannelizedABCDBit(hDevice, static_cast<uint32_t>(nChannel), &nAbcd));
        PrintMessage("   Channel %.2d: 0x%X", static_cast<int>(nChannel), static_cast<unsigned>(nAbcd));
        // Two channels share a row, so the line ends after each even channel.
        if (nChannel % 2 == 0)
        {
            PrintMessage("\n");
        }
    }
}

void ReadWhole(ZOR_HANDLE hDevice)
{
    ABCDBitData received = {};
    const ZOR_RESULT rc = ZorE1GetABCDBit(hDevice, &received);
    ReportError(hDevice, rc);
    // ReportError can return after a failure, so the result is tested again here; otherwise the
    // zeroed record would be printed as if it had been received.
    if (ZorRcWithoutPlace(static_cast<ZorRc>(rc)) != 0)
    {
        return;
    }
    PrintMessage("A = %.6X, B = %.6X, C = %.6X, D = %.6X\n", static_cast<unsigned>(received.anMask[0]),
                 static_cast<unsigned>(received.anMask[1]), static_cast<unsigned>(received.anMask[2]),
                 static_cast<unsigned>(received.anMask[3]));
    PrintMessage("\n");
    PrintMessage("            ABCD              ABCD\n");
    PrintMessage("            ====              ====\n");
    for (int32_t nChannel = 1; nChannel <= ABCD_CAS_CHANNELS; ++nChannel)
    {
        char szBits[ABCD_BIT_TEXT_SIZE];
        FormatAbcdBits(nChannel, &received, szBits);
        PrintMessage("Channel %.2d: ", static_cast<int>(nChannel));
        PrintMessage("%s", szBits);
        PrintMessage("  ");
        if (nChannel % 2 == 0)
        {
            PrintMessage("\n");
        }
    }
    PrintMessage("\n");
}
} // namespace

void SetIdleAbcdBits(ABCDBitData* pRecord)
{
    // Planes A and C are cleared and planes B and D are set in all 32 bits, so each channel reads
    // "0101".
    pRecord->anMask[0] = 0;
    pRecord->anMask[1] = 0xFFFFFFFFu;
    pRecord->anMask[2] = 0;
    pRecord->anMask[3] = 0xFFFFFFFFu;
}

void FormatAbcdBits(int32_t nChannel, const ABCDBitData* pRecord, char* pszText)
{
    // An out-of-range channel leaves the caller with an empty string. Otherwise pszText needs room
    // for four digits and the terminator.
    pszText[0] = '\0';
    if (!ChannelInRange(nChannel))
    {
        return;
    }
    // Channel 5 gives 1u << 4, or 0x10. If only the masks of B and D contain that bit, the text
    // becomes "0101".
    const uint32_t nBit = 1u << (nChannel - 1);
    for (uint32_t i = 0; i < kPlanes; ++i)
    {
        pszText[i] = (pRecord->anMask[i] & nBit) != 0 ? '1' : '0';
    }
    pszText[kPlanes] = '\0';
}

// Changes one channel's bit in each plane and leaves the other channels as they are, so a record
// can be built up channel by channel. Characters after the fourth are ignored.
void ParseAbcdBits(int32_t nChannel, ABCDBitData* pRecord, const char* pszEntry)
{
    if (!ChannelInRange(nChannel))
    {
        return;
    }
    const uint32_t nBit = 1u << (nChannel - 1);
    for (uint32_t i = 0; i < kPlanes; ++i)
    {
        switch (pszEntry[i])
        {
        case '0':
            pRecord->anMask[i] &= ~nBit;
            break;
        case '1':
            pRecord->anMask[i] |= nBit;
            break;
        default:
            // The terminator of a short entry also ends up here, so nothing behind it is read.
            // Planes already handled keep their new bits: "1x01" sets A and leaves B, C and D
            // unchanged.
            PrintMessage("Error: Invalid bit value (%c). Expected '0' or '1'\n", pszEntry[i]);
            return;
        }
    }
}

void ReadReceivedAbcdBits(uint32_t nLine)
{
    PrintMessage("Reading received bitrob data on LI#%d ... \n", static_cast<int>(nLine));
    // The flag selects one driver call per channel or a single call that fetches all four planes.
    if (g_abcd.bChannelized)
    {
        ReadChannelized(g_abcd.ahDevice[nLine]);
        return;
    }
    ReadWhole(g_abcd.ahDevice[nLine]);
}

void AbcdPrintEvent(const EventRecord* pRecord)
{
    char szStamp[SAMPLE_TIME_STAMP_SIZE];
    SampleFormatTimeStamp(pRecord, szStamp);
    // Events of other devices go to the frame's printer, because the parameter is decoded below as
    // signalling data.
    if (pRecord->m_nDeviceType != ZOR_DEVICE_E1_ABCD_BIT_ACCESS)
    {
        SamplePrintOtherEvent(pRecord, szStamp, true);
        return;
    }
    const char* pszPrefix = szStamp;
    const int nId = static_cast<int>(pRecord->m_nEventSourceId);
    char szText[SAMPLE_EVENT_TEXT_SIZE];
    if (!SampleEventText(pRecord, szText))
    {
        SamplePrintEventLine(pszPrefix, "ABCD Device[%d] No String for event: %ld \n", nId,
                             static_cast<long>(pRecord->m_nEventCode));
        pszPrefix = "";
    }
    // Unsigned, so the shifts bring in zeros: a word of 0xC0000005 gives plane 3, printed as D,
    // with the mask 0x00000005.
    const uint32_t nWord = static_cast<uint32_t>(pRecord->m_nParam2);
    if (pRecord->m_nEventCode == ZOR_T1E1_EVENT_SIGNALLING_BITS && g_abcd.bChannelized)
    {
        // In channelized mode the channel sits above the low eight bits and the ABCD value in the
        // low four: 0x50A prints as channel 05 with 0xA.
        SamplePrintEventLine(pszPrefix, "ABCD Device[%d] Event: %s (Channel:%.2d ABCD:0x%X)\n", nId, szText,
                             static_cast<int>(nWord >> kChannelShift),
                             static_cast<unsigned>(nWord & kNibble));
    }
    else if (pRecord->m_nEventCode == ZOR_T1E1_EVENT_SIGNALLING_BITS)
    {
        // The word's top two bits name the plane, its low 30 bits the channels that changed. (A
        // zero flag beside the precision would be ignored, so the mask has none.)
        SamplePrintEventLine(pszPrefix, "ABCD Device[%d] %c Bits changed (0x%.8x)\n", nId,
                             static_cast<char>('A' + (nWord >> kPlaneShift)),
                             static_cast<unsigned>(nWord & kChannelMask));
    }
    else if (nWord != 0)
    {
        // Other events show their parameter in hexadecimal, and a zero parameter is left out.
        SamplePrintEventLine(pszPrefix, "ABCD Device[%d] Event: %s (0x%x)\n", nId, szText,
                             static_cast<unsigned>(nWord));
    }
    else
    {
        SamplePrintEventLine(pszPrefix, "ABCD Device[%d] Event: %s\n", nId, szText);
    }
}
