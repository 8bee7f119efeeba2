// B2pE1ABCDBit: configures every line interface of the board for E1, creates an ABCD-bit
// device on each and lets the user set the transmitted ABCD bits and read the received ones.
#include "samples/B2pE1ABCDBit/B2pE1ABCDBit.h"

#include <ZorDeviceTypes.h>
#include <ZorT1E1Attributes.h>

#include "samples/SampleFrame/SampleFrame.h"

AbcdState g_abcd = {1, {}, {}, 0, 1};

namespace
{
constexpr uint32_t kQueueCapacity = 128;
constexpr uint32_t kAbcdTimeSlot = 24;

// Two pipe handles for each line, kept in static storage and handed to
// SampleConnectSignallingPipes.
ZOR_HANDLE s_ahPipes[SAMPLE_MAX_LINES][2];

void PrintHelp()
{
    PrintMessage("\nCommand line switches:\n");
    PrintMessage(" /B<boardNo>    : Board number (Default is %d)\n", 0);
    PrintMessage(" /L<fileName>   : Log file name\n");
    PrintMessage(" /T[2|8|P|M|S]  : Board Type used for the demo, where\n");
    PrintMessage("                    2 = Use Brak-2-PCI Board (default)\n");
    PrintMessage("                    8 = Use Brak-8-PCI Board\n");
    PrintMessage("                    M = Use Brak-2-PCMCIA Board\n");
    PrintMessage("                    S = Use Tallisk-1-PCI Board\n");
    PrintMessage(" /U             : Use un-channelized ABCD bit access\n");
    PrintMessage(" /Z<str>        : Command string (overrides keyboard input)\n");
    PrintMessage(" /Q             : Exit without prompting on errors\n");
}

// Besides the common letters: the Brak-8-PCI-Plus and the one-line Tallisk-1-PCI.
bool TakeBoardType(char cLetter)
{
    switch (cLetter)
    {
    case 'P':
        SampleSetBoard(ZOR_DEVICE_BRAK_8_PCI_PLUS, SAMPLE_MAX_LINES);
        return true;
    case 'S':
        SampleSetBoard(ZOR_DEVICE_TALLISK_1_PCI, 1);
        return true;
    default:
        return SampleTakeBoardSwitch(cLetter);
    }
}

// Looks at the letter after the switch character and returns false for one it does not know. For
// "/TS" the element [1] is 'T' and [2] is 'S', which selects the one-line board.
bool TakeOwnSwitch(char* pszArgument)
{
    switch (pszArgument[1])
    {
    case 'T':
        return TakeBoardType(pszArgument[2]);
    case 'U':
        // Affects the line configuration as well as the key commands, so it has to be settled
        // before the lines are configured.
        g_abcd.bChannelized = 0;
        return true;
    default:
        return false;
    }
}

int AbcdMain(int argc, char** argv)
{
    (void)OsaConsoleInit(0);
    PrintMessage("B2pE1ABCDBit  built %s  Zor telephony card samples\n", __DATE__);
    PrintMessage("Sets and reads the E1 ABCD signalling bits of every CAS channel\n");
    // Parsing comes first because the log name, the board number and the access mode printed and
    // used below can be changed by switches.
    SampleParseSwitches(argc, argv, "B2pE1ABCDBit.log", TakeOwnSwitch, PrintHelp);
    SampleStartLog();
    PrintMessage("Log file is  %s\n", g_sampleSettings.szLogFileName);
    PrintMessage("Board number %d\n", static_cast<int>(g_sampleSettings.nBoardNumber));
    PrintMessage("ABCD Bit access is %s\n", g_abcd.bChannelized ? "channelized" : "non-channelized");
    // Fills the records of all SAMPLE_MAX_LINES lines, whether the board has them or not. Without
    // this, the first un-channelized edit of one channel would send zeros for the other 29.
    for (ABCDBitData& record : g_abcd.aTransmit)
    {
        SetIdleAbcdBits(&record);
    }
    SampleSetUpBoard(kQueueCapacity, SAMPLE_ALL_BOARD_TYPES);
    // Needs the board handle, so it has to follow SampleSetUpBoard.
    ReportError(g_sampleBoard.hBoard, ZorBrdSetClocks(g_sampleBoard.hBoard, 1, 0));
    // Channelized: the line interfaces give the signalling bits by channel.
    SampleConfigureE1Lines(g_abcd.bChannelized != 0, ZOR_ATTR_T1E1_CHANNELIZED_ACCESS, 1);
    // Fills g_abcd.ahDevice, the handles that the key commands index by the selected line; it must
    // come before the command loop.
    SampleCreateBitDevices(ZOR_DEVICE_E1_ABCD_BIT_ACCESS, g_abcd.ahDevice);
    SampleConnectSignallingPipes(kAbcdTimeSlot, s_ahPipes);
    return SampleRunBitProgram(g_abcd.ahDevice, AbcdPrintEvent, true, AbcdHandleCommand);
}
} // namespace

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR pszCommandLine, int nShowCommand)
{
    return SampleWinMain(hInstance, hPrevInstance, pszCommandLine, nShowCommand, "/TM", AbcdMain);
}
