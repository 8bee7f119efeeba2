// The end of every bit program: its devices enabled, the event thread and the key loop.
#include "samples/SampleFrame/SampleBoard.h"

#include <stdlib.h>

#include "samples/SampleFrame/SampleFrame.h"

namespace
{
constexpr uint32_t kEnableTimeoutMs = 5000;
constexpr uint32_t kSerialNumberAttribute = 8;
constexpr uint32_t kSettleMs = 300;

// Asks the driver for the attribute's size first and then reads the text into a buffer made to
// fit. The type and the read-only flag are fetched along with the size but not used.
void PrintSerialNumber()
{
    uint32_t nType = 0;
    uint32_t nSize = 0;
    uint32_t bReadOnly = 0;
    ReportError(g_sampleBoard.hBoard, ZorDrvGetAttributeType(g_sampleBoard.hBoard, kSerialNumberAttribute,
                                                             &nType, &nSize, &bReadOnly));
    // One byte more than the attribute's size, so that the text always ends.
    char* pszSerial = static_cast<char*>(calloc(nSize + 1, 1));
    // Without memory the serial number line is left out and the program goes on, since nothing
    // later depends on it.
    if (pszSerial == nullptr)
    {
        return;
    }
    ReportError(g_sampleBoard.hBoard, ZorDrvGetAttributeValueSz(g_sampleBoard.hBoard, kSerialNumberAttribute,
                                                                pszSerial, nSize + 1));
    PrintMessage("Board Serial Number: %s\n", pszSerial);
    free(pszSerial);
}
} // namespace

// The physical devices must be open and ahDevice must hold a handle for each of the board's lines,
// as SampleCreateBitDevices fills it. The board, its QUADs and the lines are enabled before the
// bit devices that were created on them. The event thread starts after the serial number is
// printed, so no event line of its own falls into that output.
int SampleRunBitProgram(const ZOR_HANDLE* ahDevice, void (*pfnPrintEvent)(const EventRecord* pRecord),
                        bool bSettle, int (*pfnHandleCommand)(signed char nKey))
{
    SampleEnablePhysicalDevices();
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        ReportError(ahDevice[i], ZorDrvEnable(ahDevice[i], 0, kEnableTimeoutMs));
    }
    PrintSerialNumber();
    SampleStartEventThread(pfnPrintEvent);
    // Events already waiting in the queue get 300 ms to be printed before the prompt appears.
    if (bSettle)
    {
        OsaThreadSleep(kSettleMs);
    }
    PrintMessage("\nPress 'h' for help\n");
    SampleKeyLoop(pfnHandleCommand);
    // The event thread would otherwise still print while the library goes.
    (void)SampleStopEventThread();
    ReportError(ZOR_HANDLE_NONE, ZorDrvCloseEvent(g_nSampleUserEvent));
    return SampleEndMain();
}

// The own lines are printed through "%s", so percent signs in them stay as they are; they must
// bring their own line ends.
void SamplePrintNarrowHelp(const char* pszOwnLines)
{
    PrintMessage("\nCommand line switches:\n");
    PrintMessage(" /B<boardNo>  : Board number (Default is %d)\n", 0);
    PrintMessage(" /L<fileName> : Log file name\n");
    PrintMessage(" /T[2|8|M]    : Board Type used for the demo, where\n");
    PrintMessage("                  2 = Use Brak-2-PCI Board (default)\n");
    PrintMessage("                  8 = Use Brak-8-PCI Board\n");
    PrintMessage("                  M = Use Brak-2-PCMCIA Board\n");
    PrintMessage("%s", pszOwnLines);
    PrintMessage(" /Z<str>      : Command string (overrides keyboard input)\n");
    PrintMessage(" /Q           : Exit without prompting on errors\n");
}

// Ends without a blank line, so that a program can print its further keys right below in the same
// columns.
void SamplePrintSynopsisHead(void)
{
    PrintMessage("Cmd  Synopsis\n");
    PrintMessage("===  ========\n");
    PrintMessage(" ?   Display Help text\n");
    PrintMessage(" h   Ditto\n");
    PrintMessage(" q   Quit\n");
}
