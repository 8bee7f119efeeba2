// B2pE1SBits: configures every line interface of the board for E1, creates an S-bit device on
// each and lets the user set the transmitted Sa and Si bits and read the received service words.
#include "samples/B2pE1SBits/B2pE1SBits.h"

#include <ZorDeviceTypes.h>
#include <ZorT1E1Attributes.h>

#include "samples/SampleFrame/SampleFrame.h"

SBitState g_sBits = {1, {}, 0};

namespace
{
constexpr uint32_t kQueueCapacity = 128;
constexpr uint32_t kServiceWordSlot = 16;
// A changed-bits event packs two values in one word: the Sa number from bit 8 up and the bit
// values in the low byte.
constexpr uint32_t kSaNumberShift = 8;
constexpr uint32_t kByteMask = 0xFF;

ZOR_HANDLE s_ahPipes[SAMPLE_MAX_LINES][2];

void PrintHelp()
{
    SamplePrintNarrowHelp(" /N           : No S-bit change events\n");
}

// Handles the letter after the switch character: 'T' passes the next character on as the board
// letter, 'N' turns change events off, and anything else is refused with false.
bool TakeOwnSwitch(char* pszArgument)
{
    switch (pszArgument[1])
    {
    case 'T':
        return SampleTakeBoardSwitch(pszArgument[2]);
    case 'N':
        g_sBits.bChangeEvents = 0;
        return true;
    default:
        return false;
    }
}

int SBitsMain(int argc, char** argv)
{
    (void)OsaConsoleInit(0);
    PrintMessage("B2pE1SBits  built %s  Zor telephony card samples\n", __DATE__);
    PrintMessage("Sets and reads the E1 Sa and Si bits of the service word\n");
    // Has to run before the lines are configured, because bChangeEvents becomes the value of the
    // Sa-bit event attribute there.
    SampleParseSwitches(argc, argv, "B2pE1SBits.log", TakeOwnSwitch, PrintHelp);
    SampleStartLog();
    PrintMessage("Log file is  %s\n", g_sampleSettings.szLogFileName);
    PrintMessage("Board number %d\n", static_cast<int>(g_sampleSettings.nBoardNumber));
    PrintMessage("S-Bit Change Events: %s\n", g_sBits.bChangeEvents ? "yes" : "no");
    SampleSetUpBoard(kQueueCapacity, SAMPLE_COMMON_BOARD_TYPES);
    ReportError(g_sampleBoard.hBoard, ZorBrdSetClocks(g_sampleBoard.hBoard, 2, 0));
    // The line interfaces report the received Sa bits' changes, or not.
    SampleConfigureE1Lines(true, ZOR_ATTR_T1E1_SA_BIT_EVENTS, g_sBits.bChangeEvents);
    // The handles stored here are what the key commands index by line, so the devices must exist
    // before the command loop starts.
    SampleCreateBitDevices(ZOR_DEVICE_E1_S_BIT_ACCESS, g_sBits.ahDevice);
    SampleConnectSignallingPipes(kServiceWordSlot, s_ahPipes);
    return SampleRunBitProgram(g_sBits.ahDevice, SBitPrintEvent, false, SBitHandleCommand);
}
} // namespace

// Sorts an event in three steps: events of other device types go to the shared printer, codes
// without a text are shown as a number, and the rest are printed with their text and, where there
// is one, their parameter.
void SBitPrintEvent(const EventRecord* pRecord)
{
    char szStamp[SAMPLE_TIME_STAMP_SIZE];
    SampleFormatTimeStamp(pRecord, szStamp);
    if (pRecord->m_nDeviceType != ZOR_DEVICE_E1_S_BIT_ACCESS)
    {
        SamplePrintOtherEvent(pRecord, szStamp, true);
        return;
    }
    const int nId = static_cast<int>(pRecord->m_nEventSourceId);
    char szText[SAMPLE_EVENT_TEXT_SIZE];
    // Without a text szText must not be printed, so the raw event code is shown instead.
    if (!SampleEventText(pRecord, szText))
    {
        SamplePrintEventLine(szStamp, "S-Bit Device[%d] Invalid Event: %ld \n", nId,
                             static_cast<long>(pRecord->m_nEventCode));
        return;
    }
    // How this word is read depends on the event code: a packed pair for changed Sa bits, a plain
    // number otherwise.
    const uint32_t nWord = static_cast<uint32_t>(pRecord->m_nParam2);
    if (pRecord->m_nEventCode == ZOR_T1E1_EVENT_SA_BITS_CHANGED)
    {
        // A word of 0x512 gives 0x512 >> 8 = 5 and 0x512 & 0xFF = 0x12, printed as "Sa5: 0x:12".
        SamplePrintEventLine(szStamp, "S-Bit Device[%d] Event: %s (Sa%d: 0x:%.2X)\n", nId, szText,
                             static_cast<int>(nWord >> kSaNumberShift),
                             static_cast<unsigned>(nWord & kByteMask));
    }
    else if (nWord != 0)
    {
        // A parameter of 0 is taken as nothing to show, so the number in brackets appears for
        // nonzero values.
        SamplePrintEventLine(szStamp, "S-Bit Device[%d] Event: %s (%d)\n", nId, szText,
                             static_cast<int>(nWord));
    }
    else
    {
        SamplePrintEventLine(szStamp, "S-Bit Device[%d] Event: %s\n", nId, szText);
    }
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR pszCommandLine, int nShowCommand)
{
    return SampleWinMain(hInstance, hPrevInstance, pszCommandLine, nShowCommand, "/TM", SBitsMain);
}
