// EnumZorDevices: connects to the driver and, on the key 'a', prints the driver's version and
// every device of its tree with its attributes.
#include "samples/EnumZorDevices/EnumZorDevices.h"

#include "samples/SampleFrame/SampleFrame.h"

namespace
{
void PrintHelp()
{
    PrintMessage("\nCommand line switches:\n");
    PrintMessage(" /B<boardNo>  : Board number (Default is %d)\n", 0);
    PrintMessage(" /L<fileName> : Log file name\n");
    PrintMessage(" /Z<str>      : Command string (overrides keyboard input)\n");
    PrintMessage(" /Q           : Exit without prompting on errors\n");
}

void PrintSynopsis()
{
    PrintMessage("Cmd  Synopsis\n");
    PrintMessage("===  ========\n");
    PrintMessage(" ?   Display Help text\n");
    PrintMessage(" h   Ditto\n");
    PrintMessage(" q   Quit\n");
    PrintMessage(" a   Test attributes\n");
}

// Handles 'a' itself and passes every other key to SampleHandleCommonKey, whose result goes back
// to the key loop unchanged. PrintSynopsis goes along as this program's own command list.
int HandleCommand(signed char nKey)
{
    if (nKey == 'a')
    {
        EnumerateDevices();
        return 0;
    }
    return SampleHandleCommonKey(nKey, PrintSynopsis);
}

// The order matters: the switches are parsed before the log starts because /L can name the log
// file, and the library is connected before the key loop because 'a' queries the driver.
int EnumMain(int argc, char** argv)
{
    (void)OsaConsoleInit(0);
    PrintMessage("EnumZorDevices  built %s  Zor telephony card samples\n", __DATE__);
    PrintMessage("Lists every device of the ZOR driver with its attributes\n");
    SampleParseSwitches(argc, argv, "EnumZorDevices.log", nullptr, PrintHelp);
    SampleStartLog();
    PrintMessage("Log file is  %s\n", g_sampleSettings.szLogFileName);
    PrintMessage("Board number %d\n", static_cast<int>(g_sampleSettings.nBoardNumber));
    PrintMessage("Connecting lib...");
    ReportError(ZOR_HANDLE_NONE, ZorDrvConnectLib());
    PrintMessage("Lib connected okay\n");
    PrintMessage("\nPress 'h' for help\n");
    PrintMessage("Press 'a' to enumerate ZOR devices\n");
    SampleKeyLoop(HandleCommand);
    return SampleEndMain();
}
} // namespace

// SampleWinMain builds the default argument vector and hands EnumMain on to the console start-up.
// The nullptr stands for no default switch, so that vector holds the module path and its closing
// null.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR pszCommandLine, int nShowCommand)
{
    return SampleWinMain(hInstance, hPrevInstance, pszCommandLine, nShowCommand, nullptr, EnumMain);
}
