// The key loop, the keys every program answers and the end of main after the loop.
#include "samples/SampleFrame/SampleFrame.h"

void SampleKeyLoop(int (*pfnHandleCommand)(signed char nKey))
{
    for (;;)
    {
        const signed char nKey = static_cast<signed char>(OsaConsoleGetCh());
        if (pfnHandleCommand(nKey) != 0)
        {
            return;
        }
    }
}

int SampleEndMain(void)
{
    (void)ZorDrvReleaseLib();
    CloseLogFile();
    OsaConsoleExit();
    return 0;
}

int SampleHandleCommonKey(signed char nKey, void (*pfnHelp)(void))
{
    switch (nKey)
    {
    case '?':
    case 'h':
    case 'H':
        pfnHelp();
        return 0;
    case 'q':
    case 'Q':
    case OSA_CONSOLE_NO_KEY: // the console was closed: nobody is left to type 'q'
        return 1;
    case '~':
    {
        char szEntry[OSA_CONSOLE_LINE_SIZE] = {};
        PrintMessage("Enter milliseconds to sleep :");
        (void)OsaConsoleGetStr(szEntry);
        if (szEntry[0] != '\0')
        {
            const int32_t nMs = SampleParseSigned(szEntry);
            PrintMessage("Sleeping %d milliseconds\n", static_cast<int>(nMs));
            // A negative time would be an endless sleep.
            OsaThreadSleep(nMs < 0 ? 0u : static_cast<uint32_t>(nMs));
        }
        return 0;
    }
    default:
        PrintMessage("Unknown command. Press '?' for help, 'q' to quit\n");
        return 0;
    }
}
