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
constexpr uint32_t kClockSource = 10;

// The last DL word received per event source id: only a change is printed.
uint32_t s_anReceivedWord[SAMPLE_MAX_LINES];

void PrintHelp()
{
    SamplePrintNarrowHelp("");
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
    SampleSetUpBoard(kQueueCapacity, SAMPLE_COMMON_BOARD_TYPES);
    ReportError(g_sampleBoard.hBoard, ZorBrdSetClocks(g_sampleBoard.hBoard, 1, kClockSource));
    ConfigureLines();
    SampleCreateBitDevices(ZOR_DEVICE_T1_DL_BIT_ACCESS, g_dlBits.ahDevice);
    return SampleRunBitProgram(g_dlBits.ahDevice, DlBitPrintEvent, true, DlBitHandleCommand);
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
