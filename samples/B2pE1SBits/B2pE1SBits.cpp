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
constexpr uint32_t kEnableTimeoutMs = 5000;
constexpr uint32_t kServiceWordSlot = 16;
constexpr uint32_t kSaNumberShift = 8;
constexpr uint32_t kByteMask = 0xFF;

ZOR_HANDLE s_ahPipes[SAMPLE_MAX_LINES][2];

const SampleBoardName kBoardNames[] = {
    {ZOR_DEVICE_BRAK_PCI, "Opening ZOR_DEVICE_BRAK_PCI board\n"},
    {ZOR_DEVICE_BRAK_PCMCIA, "Opening ZOR_DEVICE_BRAK_PCMCIA board\n"},
    {ZOR_DEVICE_BRAK_8_PCI, "Opening Brak-8-PCI board\n"},
};

void PrintHelp()
{
    PrintMessage("\nCommand line switches:\n");
    PrintMessage(" /B<boardNo>  : Board number (Default is %d)\n", 0);
    PrintMessage(" /L<fileName> : Log file name\n");
    PrintMessage(" /T[2|8|M]    : Board Type used for the demo, where\n");
    PrintMessage("                  2 = Use Brak-2-PCI Board (default)\n");
    PrintMessage("                  8 = Use Brak-8-PCI Board\n");
    PrintMessage("                  M = Use Brak-2-PCMCIA Board\n");
    PrintMessage(" /N           : No S-bit change events\n");
    PrintMessage(" /Z<str>      : Command string (overrides keyboard input)\n");
    PrintMessage(" /Q           : Exit without prompting on errors\n");
}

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

void ConfigureLines()
{
    PrintMessage("Configuring E1/T1 devices...\n");
    const E1ConfigRecord record = SampleDefaultE1Record();
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        const ZOR_HANDLE hLine = g_sampleBoard.ahLine[i];
        ReportError(hLine, ZorT1E1SetLineTermination(hLine, ZOR_T1E1_TERM_100_OHM));
        ReportError(hLine, ZorE1SetConfiguration(hLine, &record));
        ReportError(hLine, ZorT1E1SetLiMode(hLine, FA_LI_MODE_E1));
        ReportError(hLine,
                    ZorDrvSetAttributeValueBool(hLine, ZOR_ATTR_T1E1_SA_BIT_EVENTS, g_sBits.bChangeEvents));
    }
    PrintMessage("Configured E1/T1 devices\n");
}

void CreateSBitDevices()
{
    PrintMessage("Creating logical devices...\n");
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        const ZOR_HANDLE hLine = g_sampleBoard.ahLine[i];
        ReportError(hLine, ZorDrvCreateLogicalDevice(hLine, ZOR_DEVICE_E1_S_BIT_ACCESS, g_hSampleEventQueue,
                                                     static_cast<int32_t>(i), &g_sBits.ahDevice[i]));
    }
    PrintMessage("Created logical devices\n");
}

int SBitsMain(int argc, char** argv)
{
    (void)OsaConsoleInit(0);
    PrintMessage("B2pE1SBits  built %s  Zor telephony card samples\n", __DATE__);
    PrintMessage("Sets and reads the E1 Sa and Si bits of the service word\n");
    SampleParseSwitches(argc, argv, "B2pE1SBits.log", TakeOwnSwitch, PrintHelp);
    SampleStartLog();
    PrintMessage("Log file is  %s\n", g_sampleSettings.szLogFileName);
    PrintMessage("Board number %d\n", static_cast<int>(g_sampleSettings.nBoardNumber));
    PrintMessage("S-Bit Change Events: %s\n", g_sBits.bChangeEvents ? "yes" : "no");
    SamplePrintLibraryIdentity();
    SampleConnect();
    SampleCreateEventQueue(kQueueCapacity);
    PrintMessage("Opening physical devices...\n");
    SampleOpenPhysicalDevices(kBoardNames, sizeof(kBoardNames) / sizeof(kBoardNames[0]));
    PrintMessage("Opened physical devices\n");
    ReportError(g_sampleBoard.hBoard, ZorBrdSetClocks(g_sampleBoard.hBoard, 2, 0));
    ConfigureLines();
    CreateSBitDevices();
    SampleConnectSignallingPipes(kServiceWordSlot, s_ahPipes);
    SampleEnablePhysicalDevices();
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        ReportError(g_sBits.ahDevice[i], ZorDrvEnable(g_sBits.ahDevice[i], 0, kEnableTimeoutMs));
    }
    SamplePrintSerialNumber();
    SampleStartEventThread(SBitPrintEvent);
    PrintMessage("\nPress 'h' for help\n");
    SampleKeyLoop(SBitHandleCommand);
    return SampleEndDeviceMain();
}
} // namespace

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
    if (!SampleEventText(pRecord, szText))
    {
        SamplePrintEventLine(szStamp, "S-Bit Device[%d] Invalid Event: %ld \n", nId,
                             static_cast<long>(pRecord->m_nEventCode));
        return;
    }
    const uint32_t nWord = static_cast<uint32_t>(pRecord->m_nParam2);
    if (pRecord->m_nEventCode == ZOR_T1E1_EVENT_SA_BITS_CHANGED)
    {
        SamplePrintEventLine(szStamp, "S-Bit Device[%d] Event: %s (Sa%d: 0x:%.2X)\n", nId, szText,
                             static_cast<int>(nWord >> kSaNumberShift),
                             static_cast<unsigned>(nWord & kByteMask));
    }
    else if (nWord != 0)
    {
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
