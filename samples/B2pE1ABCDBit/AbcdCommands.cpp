// The keys of B2pE1ABCDBit.
#include <string.h>

#include "samples/B2pE1ABCDBit/B2pE1ABCDBit.h"
#include "samples/SampleFrame/SampleFrame.h"

namespace
{
// Turns console keys into ABCD-bit requests for the selected line interface. AbcdHandleCommand is
// the way in; digits, 'n' and 'N' change the line and channel kept in g_abcd, and the later set
// and read keys work on that selection. Setting takes one of two forms, chosen by
// g_abcd.bChannelized: a request per channel carrying its own value, or one request carrying the
// four masks held in g_abcd.aTransmit for the line. Keys not known here go to the shared handler
// together with PrintSynopsis.
constexpr uint32_t kIdleNibble = 0x5;
constexpr uint32_t kByteMask = 0xFF;

void PrintSynopsis()
{
    SamplePrintSynopsisHead();
    PrintMessage(" 0-7 Select active Li, this line is then used for subsequent commands\n");
    PrintMessage(" n   Increment current CAS channel (currently channel %d selected\n",
                 static_cast<int>(g_abcd.nChannel));
    PrintMessage(" N   Decrement current CAS channel (currently channel %d selected\n",
                 static_cast<int>(g_abcd.nChannel));
    PrintMessage(" z   Set ABCD-bits to ABCD = 0101 on all CAS channels on current Li\n");
    PrintMessage(" s   Set ABCD-bits for current CAS channel on current Li (prompt for value)\n");
    if (g_sampleBoard.nLines > 1)
    {
        PrintMessage(" r   Read the value of the received ABCD bit data on the other Li\n");
    }
    PrintMessage(" R   Read the value of the received ABCD bit data on the current Li\n");
    PrintMessage(" l   Query Line Status of current Li\n");
}

// Moves the channel by nStep and wraps at both ends, so nChannel stays within 1-30. It expects
// steps of 1 or -1: 30 + 1 = 31 becomes 1, and 1 - 1 = 0 becomes 30.
void StepChannel(int32_t nStep)
{
    g_abcd.nChannel += nStep;
    if (g_abcd.nChannel > ABCD_CAS_CHANNELS)
    {
        g_abcd.nChannel = 1;
    }
    if (g_abcd.nChannel < 1)
    {
        g_abcd.nChannel = ABCD_CAS_CHANNELS;
    }
    PrintMessage("CAS Channel #%d Selected \n", static_cast<int>(g_abcd.nChannel));
}

void SetIdleOnAllChannels()
{
    const uint32_t nLine = g_abcd.nSelectedLine;
    const ZOR_HANDLE hDevice = g_abcd.ahDevice[nLine];
    PrintMessage("Setting transmitted ABCD bit data (for all channels) to 0101 (0x55) on LI#%d \n",
                 static_cast<int>(nLine));
    if (g_abcd.bChannelized)
    {
        // CAS channels count from 1 here, so the loop runs from 1 through 30 and sends one request
        // for each; aTransmit is left as it was.
        for (uint32_t nChannel = 1; nChannel <= ABCD_CAS_CHANNELS; ++nChannel)
        {
            ReportError(hDevice, ZorE1SetChannelizedABCDBit(hDevice, nChannel, kIdleNibble));
        }
    }
    else
    {
        // The stored record is changed as well as sent, so a later 's' edits one channel on top of
        // the idle pattern.
        SetIdleAbcdBits(&g_abcd.aTransmit[nLine]);
        ReportError(hDevice, ZorE1SetABCDBit(hDevice, &g_abcd.aTransmit[nLine]));
    }
    PrintMessage("Done\n");
}

// With channelized access the entry is a number sent for one channel; otherwise it is a text of
// four '0'/'1' characters merged into the line's stored masks.
void SetChannelBits()
{
    const uint32_t nLine = g_abcd.nSelectedLine;
    const ZOR_HANDLE hDevice = g_abcd.ahDevice[nLine];
    char szEntry[OSA_CONSOLE_LINE_SIZE] = {};
    if (g_abcd.bChannelized)
    {
        PrintMessage("Enter ABCD-bit data (0x0 - 0xF) for CAS channel %d on Li%d: ",
                     static_cast<int>(g_abcd.nChannel), static_cast<int>(nLine));
        (void)OsaConsoleGetStr(szEntry);
        // Keeps the low 8 bits of the parsed number.
        const uint32_t nValue = SampleParseUnsigned(szEntry) & kByteMask;
        ReportError(hDevice,
                    ZorE1SetChannelizedABCDBit(hDevice, static_cast<uint32_t>(g_abcd.nChannel), nValue));
        PrintMessage("Done.\n");
        return;
    }
    // The request covers all 30 channels at once, so the edit is made in the stored record and the
    // other channels keep their bits. For channel 5 the entry 0101 clears bit 4 of masks A and C
    // and sets it in B and D.
    ABCDBitData* pRecord = &g_abcd.aTransmit[nLine];
    char szBits[ABCD_BIT_TEXT_SIZE];
    FormatAbcdBits(g_abcd.nChannel, pRecord, szBits);
    PrintMessage("Enter ABCD-bit data for CAS channel %d on Li%d (ABCD=%s): ",
                 static_cast<int>(g_abcd.nChannel), static_cast<int>(nLine), szBits);
    (void)OsaConsoleGetStr(szEntry);
    // An empty line sends nothing; the bits shown in the prompt stay in force.
    if (szEntry[0] == '\0')
    {
        PrintMessage("ABCD-bit data remains unchanged for this channel\n");
    }
    else if (strlen(szEntry) != 4)
    {
        PrintMessage("Invalid entry (%s). Please enter ABCD-bit data as a 4 character string.\n", szEntry);
        PrintMessage("E.g. \"0000\", or \"0101\" \n");
        // Leaves before the record is touched, so a wrong length changes and sends nothing.
        return;
    }
    else
    {
        // A wrong character ends the parsing; what it changed before is sent all the same.
        ParseAbcdBits(g_abcd.nChannel, pRecord, szEntry);
        ReportError(hDevice, ZorE1SetABCDBit(hDevice, pRecord));
    }
    PrintMessage("Done.\n");
}
} // namespace

// Returns 0 for the keys handled here and the shared handler's result for the rest.
int AbcdHandleCommand(signed char nKey)
{
    if (nKey >= '0' && nKey <= '7')
    {
        SampleSelectLine(nKey, &g_abcd.nSelectedLine);
        return 0;
    }
    switch (nKey)
    {
    case 'n':
        StepChannel(1);
        return 0;
    case 'N':
        StepChannel(-1);
        return 0;
    case 'z':
        SetIdleOnAllChannels();
        return 0;
    case 's':
        SetChannelBits();
        return 0;
    case 'R':
        ReadReceivedAbcdBits(g_abcd.nSelectedLine);
        return 0;
    case 'r':
        // The partner of an even line is the next one, of an odd line the one before.
        if (g_sampleBoard.nLines > 1)
        {
            ReadReceivedAbcdBits(g_abcd.nSelectedLine ^ 1u);
        }
        return 0;
    case 'l':
        SamplePrintLineStatus(g_abcd.nSelectedLine, false);
        return 0;
    default:
        return SampleHandleCommonKey(nKey, PrintSynopsis);
    }
}
