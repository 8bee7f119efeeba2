// B2pT1DlBit: configures every line interface of the board for T1, creates a DL-bit device on
// each and lets the user send DL-bit data and read and write the line interfaces' registers.
#include "samples/B2pT1DlBit/B2pT1DlBit.h"

#include <stdlib.h>

#include <ZorDeviceTypes.h>
#include <ZorT1E1Attributes.h>

#include "samples/SampleFrame/SampleFrame.h"

DlBitState g_dlBits = {{}, 0, 0, 0, 0, 0};

namespace
{
constexpr uint32_t kQueueCapacity = 16;
constexpr uint32_t kEnableTimeoutMs = 5000;
constexpr uint32_t kClockSource = 10;
constexpr uint32_t kStartSleepMs = 300;

// The last DL word received per event source id: only a change is printed.
uint32_t s_anReceivedWord[SAMPLE_MAX_LINES];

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
    PrintMessage(" /Z<str>      : Command string (overrides keyboard input)\n");
    PrintMessage(" /Q           : Exit without prompting on errors\n");
}

bool TakeOwnSwitch(char* pszArgument)
{
    return pszArgument[1] == 'T' && SampleTakeBoardSwitch(pszArgument[2]);
}

T1ConfigRecord DefaultT1Record()
{
    T1ConfigRecord record = {};
    record.eFrameFormat = 3;
    record.eResynchronization = 1;
    record.nPcdValue = 128;
    record.nPcrValue = 128;
    record.nLineLength = 10;
    record.eReceiverEqualizer = 1;
    return record;
}

void ConfigureLines()
{
    PrintMessage("Configuring E1/T1 devices...\n");
    T1ConfigRecord record = DefaultT1Record();
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        const ZOR_HANDLE hLine = g_sampleBoard.ahLine[i];
        ReportError(hLine, ZorT1E1SetLineTermination(hLine, ZOR_T1E1_TERM_100_OHM));
        // Line interface 0 receives with RC0 bit 5 clear, all others with it set.
        record.bRc0Bit5 = i == 0 ? 0 : 1;
        ReportError(hLine, ZorT1SetConfiguration(hLine, &record));
        ReportError(hLine, ZorT1E1SetLiMode(hLine, FA_LI_MODE_T1));
    }
    PrintMessage("Configured E1/T1 devices\n");
}

void CreateDlBitDevices()
{
    PrintMessage("Creating logical devices...\n");
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        const ZOR_HANDLE hLine = g_sampleBoard.ahLine[i];
        ReportError(hLine, ZorDrvCreateLogicalDevice(hLine, ZOR_DEVICE_T1_DL_BIT_ACCESS, g_hSampleEventQueue,
                                                     static_cast<int32_t>(i), &g_dlBits.ahDevice[i]));
    }
    PrintMessage("Created logical devices\n");
}

void PrintReceivedWord(int32_t nId, uint32_t nWord)
{
    // An id the program never gave keeps no word, so each of its events is printed.
    if (nId >= 0 && nId < SAMPLE_MAX_LINES)
    {
        if (s_anReceivedWord[nId] == nWord)
        {
            return;
        }
        s_anReceivedWord[nId] = nWord;
    }
    PrintMessage("DL-Bit Device[%d] DL-Bits Received (0x%X)\n", static_cast<int>(nId),
                 static_cast<unsigned>(nWord));
}

int DlBitMain(int argc, char** argv)
{
    (void)OsaConsoleInit(0);
    PrintMessage("B2pT1DlBit  built %s  Zor telephony card samples\n", __DATE__);
    PrintMessage("Sends and receives the T1 DL bits and reads and writes framer registers\n");
    SampleParseSwitches(argc, argv, "B2pT1DlBit.log", TakeOwnSwitch, PrintHelp);
    SampleStartLog();
    (void)atexit(CloseLogFile);
    PrintMessage("Log file is  %s\n", g_sampleSettings.szLogFileName);
    PrintMessage("Board number %d\n", static_cast<int>(g_sampleSettings.nBoardNumber));
    SamplePrintLibraryIdentity();
    SampleConnect();
    SampleCreateEventQueue(kQueueCapacity);
    PrintMessage("Opening physical devices...\n");
    SampleOpenPhysicalDevices(kBoardNames, sizeof(kBoardNames) / sizeof(kBoardNames[0]));
    PrintMessage("Opened physical devices\n");
    ReportError(g_sampleBoard.hBoard, ZorBrdSetClocks(g_sampleBoard.hBoard, 1, kClockSource));
    ConfigureLines();
    CreateDlBitDevices();
    SampleEnablePhysicalDevices();
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        ReportError(g_dlBits.ahDevice[i], ZorDrvEnable(g_dlBits.ahDevice[i], 0, kEnableTimeoutMs));
    }
    SamplePrintSerialNumber();
    SampleStartEventThread(DlBitPrintEvent);
    OsaThreadSleep(kStartSleepMs);
    PrintMessage("\nPress 'h' for help\n");
    SampleKeyLoop(DlBitHandleCommand);
    return SampleEndDeviceMain();
}
} // namespace

void DlBitPrintEvent(const EventRecord* pRecord)
{
    if (pRecord->m_nDeviceType != ZOR_DEVICE_T1_DL_BIT_ACCESS)
    {
        SamplePrintOtherEvent(pRecord, "", false);
        return;
    }
    const int32_t nId = pRecord->m_nEventSourceId;
    const uint32_t nWord = static_cast<uint32_t>(pRecord->m_nParam2);
    switch (pRecord->m_nEventCode)
    {
    case ZOR_T1E1_EVENT_DL_BITS_RECEIVED:
        PrintReceivedWord(nId, nWord);
        return;
    case ZOR_T1E1_EVENT_DL_BITS_SENT:
        PrintMessage("DL-Bit Device[%d] DL-Bits Sent (0x%X)\n", static_cast<int>(nId),
                     static_cast<unsigned>(nWord));
        return;
    default:
        PrintMessage("BitRob Device[%d] Unexpected Event: %ld \n", static_cast<int>(nId),
                     static_cast<long>(pRecord->m_nEventCode));
        return;
    }
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR pszCommandLine, int nShowCommand)
{
    return SampleWinMain(hInstance, hPrevInstance, pszCommandLine, nShowCommand, "/TM", DlBitMain);
}
