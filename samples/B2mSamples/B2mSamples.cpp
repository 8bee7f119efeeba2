// B2mSamples: loads the signal-processing firmware into the board's processors, joins a
// constant-value generator and a value sampler to every time slot of the two line interfaces and
// lets the user turn the constant values on and off and read what the samplers take in.
#include "samples/B2mSamples/B2mSamples.h"

#include <stdlib.h>

#include <windows.h>

#include <ZorBoardIoctl.h>
#include <ZorDeviceTypes.h>

#include "samples/SampleFrame/SampleFrame.h"

// Runs the program from the command line to its shutdown. The settings start with the defaults
// given here, the switches overwrite them before the driver library is connected, and SampleMain
// then calls the set-up steps in a fixed order, as each relies on handles from earlier ones. After
// that two threads work side by side: the event thread prints line events through B2mPrintEvent,
// while the program thread passes keys to B2mHandleCommand until the key loop ends. Both print, so
// their messages share one critical section.
B2mSettings g_b2mSettings = {2, FA_LI_MODE_E1, ZOR_CLOCK_LINE0_RECEIVE, 1, 0};

namespace
{
constexpr uint32_t kDriverVersionAttribute = 8;
constexpr uint32_t kDriverVersionSize = 255;
constexpr uint32_t kSettleMs = 300;
// Equal to B2M_MAX_DSPS, the size of ahDsp. A larger number would make OpenDsps write past that
// table.
constexpr uint32_t kDebuggerDspCount = 4;

// Serialises whole messages: the event thread prints while the program thread does.
CRITICAL_SECTION s_outputMutex;

struct ClockSwitch
{
    char cLetter;
    uint32_t nClockSource;
};

// The character after /K and the source it selects. A source added here also needs an entry in
// kClockNames, or the start-up message calls it "Unknown".
const ClockSwitch kClockSwitches[] = {
    {'I', ZOR_CLOCK_INTERNAL},    {'0', ZOR_CLOCK_LINE0_RECEIVE}, {'1', ZOR_CLOCK_LINE1_RECEIVE},
    {'E', ZOR_CLOCK_EXTERNAL},    {'3', ZOR_CLOCK_SPLIT_BOTH},    {'4', ZOR_CLOCK_SPLIT_LINE0},
    {'5', ZOR_CLOCK_SPLIT_LINE1},
};

struct ClockName
{
    uint32_t nClockSource;
    const char* pszName;
};

// Searched by source value, so the order of the entries does not matter.
const ClockName kClockNames[] = {
    {ZOR_CLOCK_INTERNAL, "Internal"},
    {ZOR_CLOCK_LINE0_RECEIVE, "Line Interface 0"},
    {ZOR_CLOCK_LINE1_RECEIVE, "Line Interface 1"},
    {ZOR_CLOCK_EXTERNAL, "External"},
    {ZOR_CLOCK_SPLIT_BOTH, "Split Clock, both Line Interface are synchronized to its T1E1 span"},
    {ZOR_CLOCK_SPLIT_LINE0, "Split Clock, Li0 synchronized to its T1E1 span. Li1 internal"},
    {ZOR_CLOCK_SPLIT_LINE1, "Split Clock, Li1 synchronized to its T1E1 span. Li0 internal"},
};

void PrintHelp()
{
    PrintMessage("\nCommand line switches:\n");
    PrintMessage(" /B<boardNo>  : Board number (Default is %d)\n", 0);
    PrintMessage(" /T[2|8|P|M]  : Board Type used for the demo, where\n");
    PrintMessage("                  2 = Use Brak-2-PCI Board with Kestu-ASM\n");
    PrintMessage("                  8 = Use Brak-8-PCI Board with Kestu-ASM\n");
    PrintMessage("                  P = Use Brak-8-PCI Board with Kestu-ASM\n");
    PrintMessage("                  M = Use Brak-2-PCMCIA-PRO Board\n");
    PrintMessage(" /L<fileName> : Log file name\n");
    PrintMessage(" /KI          : Use Internal board oscillator as clock source\n");
    PrintMessage(" /K0          : Use recovered clock from Line Interface 0 as clock source\n");
    PrintMessage(" /K1          : Use recovered clock from Line Interface 1 as clock source\n");
    PrintMessage(" /K3          : Split Clock, both Line Interface are synchronized to its T1E1 span\n");
    PrintMessage(" /K4          : Split Clock, Li0 synchronized to its T1E1 span. Li1 internal\n");
    PrintMessage(" /K5          : Split Clock, Li1 synchronized to its T1E1 span. Li0 internal\n");
    PrintMessage(" /KE          : Use External clock source\n");
    PrintMessage(" /ME          : E1 Li mode\n");
    PrintMessage(" /MT          : T1 Li mode\n");
    PrintMessage(" /D           : DSP Debugger mode. Prompt to start DSP code from Debugger\n");
    PrintMessage(" /Z<str>      : Command string (overrides keyboard input)\n");
    PrintMessage(" /Q           : Exit without prompting on errors\n");
}

// A letter after /K or /M that names nothing: its line and the help, then the end with 1.
[[noreturn]] void RefuseSwitch(const char* pszLead, const char* pszArgument)
{
    // The argument is the user's, of any length: the format bounds what reaches the console.
    PrintMessage("%s%.200s\n", pszLead, pszArgument);
    PrintHelp();
    OsaConsoleExit();
    // The [[noreturn]] promise rests on this call not coming back. TakeClockSource and
    // TakeLineMode rely on it and do nothing after a refusal.
    SampleExitProcess(1);
}

// An unknown letter gives false, which TakeOwnSwitch hands on to SampleParseSwitches, whereas /K
// and /M refuse a bad letter themselves. A known letter replaces the board that SampleMain set as
// the default.
bool TakeBoardType(char cLetter)
{
    switch (cLetter)
    {
    case '2':
        SampleSetBoard(ZOR_DEVICE_BRAK_PCI, B2M_LINES);
        return true;
    case '8':
        SampleSetBoard(ZOR_DEVICE_BRAK_8_PCI, B2M_LINES);
        return true;
    case 'P':
        SampleSetBoard(ZOR_DEVICE_BRAK_8_PCI_PLUS, B2M_LINES);
        return true;
    case 'M':
        SampleSetBoard(ZOR_DEVICE_BRAK_PCMCIA, B2M_LINES);
        return true;
    default:
        return false;
    }
}

void TakeClockSource(const char* pszArgument)
{
    for (const ClockSwitch& clock : kClockSwitches)
    {
        // Index 2 is the character after "/K", so "/K3" selects ZOR_CLOCK_SPLIT_BOTH. A bare "/K"
        // has its terminator there, matches no entry and is refused.
        if (clock.cLetter == pszArgument[2])
        {
            g_b2mSettings.nClockSource = clock.nClockSource;
            return;
        }
    }
    RefuseSwitch("Error: Invalid Clock Source command line switch ", pszArgument);
}

// The mode applies to both lines. B2mConfigureLineInterfaces reads it later to choose between the
// E1 and the T1 record.
void TakeLineMode(const char* pszArgument)
{
    switch (pszArgument[2])
    {
    case 'E':
        g_b2mSettings.nLineMode = FA_LI_MODE_E1;
        return;
    case 'T':
        g_b2mSettings.nLineMode = FA_LI_MODE_T1;
        return;
    default:
        RefuseSwitch("Error: Invalid Li Mode (E1/T1) command line switch ", pszArgument);
    }
}

// Handed to SampleParseSwitches as a callback. True means that the switch was taken, and false
// that it is not one of this program's or that its board letter is unknown.
bool TakeOwnSwitch(char* pszArgument)
{
    switch (pszArgument[1])
    {
    case 'T':
        return TakeBoardType(pszArgument[2]);
    case 'K':
        TakeClockSource(pszArgument);
        return true;
    case 'M':
        TakeLineMode(pszArgument);
        return true;
    case 'D':
        // OpenDsps and LoadFirmware loop up to this count, so /D makes them handle four processors
        // instead of two. The flag set next makes LoadFirmware wait for a key afterwards.
        g_b2mSettings.nDspCount = kDebuggerDspCount;
        g_b2mSettings.bDebuggerMode = 1;
        return true;
    default:
        return false;
    }
}

const char* ClockSourceName(uint32_t nClockSource)
{
    for (const ClockName& clock : kClockNames)
    {
        if (clock.nClockSource == nClockSource)
        {
            return clock.pszName;
        }
    }
    // A source without a table entry still gives a printable string, so the caller can pass the
    // result straight to %s.
    return "Unknown";
}

void PrintDriverVersion()
{
    // Zeroed so that the %s below finds a terminator even if the query fails and writes nothing.
    char szVersion[kDriverVersionSize] = {};
    ReportError(ZOR_HANDLE_NONE, ZorDrvGetAttributeValueSz(ZOR_HANDLE_DRIVER, kDriverVersionAttribute,
                                                           szVersion, kDriverVersionSize));
    PrintMessage("Driver version %s\n", szVersion);
}

int SampleMain(int argc, char** argv)
{
    (void)OsaConsoleInit(0);
    printf("B2mSamples  built %s  Zor telephony card samples\n", __DATE__);
    printf("Drives constant-value generators and value samplers of the DSP firmware on every time slot\n");
    // The critical section must be initialised before it is handed to the frame, and both must
    // happen before the event thread exists.
    OsaMutexInit(&s_outputMutex);
    SampleSerialiseOutput(&s_outputMutex);
    // The PCMCIA card unless /T names another board.
    SampleSetBoard(ZOR_DEVICE_BRAK_PCMCIA, B2M_LINES);
    // Must run before the log starts and the devices are opened, because /L names the log file and
    // the other switches choose the board, the clock source, the line mode and the number of
    // processors.
    SampleParseSwitches(argc, argv, "B2mSamples.log", TakeOwnSwitch, PrintHelp);
    SampleStartLog();
    (void)atexit(CloseLogFile);
    PrintMessage("Log file is %s\n", g_sampleSettings.szLogFileName);
    PrintMessage("Clock Source: %s\n", ClockSourceName(g_b2mSettings.nClockSource));
    SampleConnectLib();
    PrintDriverVersion();
    PrintMessage("DemoCreateEventQueue\n");
    B2mSetupEventQueue();
    PrintMessage("DemoCreatePhysicalDevices\n");
    B2mOpenPhysicalDevices();
    PrintMessage("Configuring E1/T1 devices...\n");
    B2mConfigureLineInterfaces();
    PrintMessage("Configured E1/T1 devices\n");
    PrintMessage("DemoEnablePhysicalDevices\n");
    B2mEnablePhysicalDevices();
    const ZOR_HANDLE hBoard = g_sampleBoard.hBoard;
    // Needs the board open and enabled, and hModule settled by B2mOpenPhysicalDevices: the second
    // argument is 1 when a module is open and 0 otherwise.
    ReportError(hBoard,
                ZorBrdSetClocks(hBoard, g_b2mDevices.hModule != 0 ? 1 : 0, g_b2mSettings.nClockSource));
    PrintMessage("DemoCreateLogicalDevices\n");
    B2mCreateLogicalDevices();
    PrintMessage("DemoConnectDevices\n");
    B2mConnectPipes();
    PrintMessage("DemoInitializeLogicalDevices\n");
    B2mInitLogicalDevices();
    PrintMessage("DemoEnableLogicalDevices\n");
    B2mEnableLogicalDevices();
    B2mPrintBoardIdentity();
    // From here on B2mPrintEvent runs beside this thread. The pause that follows gives the events
    // 300 ms to appear before the help prompt is printed.
    SampleStartEventThread(B2mPrintEvent);
    OsaThreadSleep(kSettleMs);
    PrintMessage("\nPress 'h' for help\n");
    SampleKeyLoop(B2mHandleCommand);
    // The event thread would otherwise still print while the library goes.
    (void)SampleStopEventThread();
    // The queue was created with this event, so the event is closed only after the event thread
    // has been told to stop.
    ReportError(ZOR_HANDLE_NONE, ZorDrvCloseEvent(g_nSampleUserEvent));
    return SampleEndMain();
}
} // namespace

// Called on the event thread, so its output mixes with that of the key commands, and each event is
// printed with a single PrintMessage call to keep its line whole.
void B2mPrintEvent(const EventRecord* pRecord)
{
    if (pRecord->m_nDeviceType != ZOR_DEVICE_LI_T1E1)
    {
        PrintMessage("Event from an unknown object 0x%X\n", static_cast<unsigned>(pRecord->m_hSource));
        return;
    }
    const int nId = static_cast<int>(pRecord->m_nEventSourceId);
    char szText[SAMPLE_EVENT_TEXT_SIZE];
    // An event without a text is shown by its numeric code, and szText is not read in that case.
    if (!SampleEventText(pRecord, szText))
    {
        PrintMessage("E1/T1[%d] Invalid Event: %ld \n", nId, static_cast<long>(pRecord->m_nEventCode));
        return;
    }
    // Zero counts as no parameter and is left out; a parameter of 3 adds "(3)" after the text.
    if (pRecord->m_nParam2 != 0)
    {
        PrintMessage("E1/T1[%d] Event: %s (%d)\n", nId, szText, static_cast<int>(pRecord->m_nParam2));
        return;
    }
    PrintMessage("E1/T1[%d] Event: %s\n", nId, szText);
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR pszCommandLine, int nShowCommand)
{
    // "/TM" is the switch that TakeBoardType reads as the PCMCIA card, the same board that
    // SampleMain sets before it parses the switches.
    return SampleWinMain(hInstance, hPrevInstance, pszCommandLine, nShowCommand, "/TM", SampleMain);
}
