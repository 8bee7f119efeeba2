// The start of every bit program's set-up: the library's identity, the connect, the event queue
// and the board.
#include "samples/SampleFrame/SampleBoard.h"

#include "samples/SampleFrame/SampleFrame.h"

namespace
{
constexpr uint32_t kVersionSize = 255;
constexpr uint32_t kFileNameSize = 64;
// The reason is the low byte of a result: one ending in 0x0B gives 11, one ending in 0x11 gives
// 17.
constexpr uint32_t kReasonMask = 0xFF;
constexpr uint32_t kReasonNoDriver = 11;
constexpr uint32_t kReasonRevisionMismatch = 17;

// Ends the program without asking, unlike ReportError, which lets the user carry on. The text goes
// out first, while the console is still open.
[[noreturn]] void EndAfterConnectFailure(const char* pszText)
{
    PrintMessage("%s", pszText);
    OsaConsoleExit();
    (void)ZorDrvReleaseLib();
    SampleExitProcess(1);
}

void PrintLibraryIdentity()
{
    // Zeroed because ReportError returns when the user chooses to go on: a failed read then still
    // leaves a terminated text to print.
    char szVersion[kVersionSize] = {};
    char szFileName[kFileNameSize] = {};
    int32_t bStatic = 0;
    ReportError(ZOR_HANDLE_NONE, ZorDrvGetAttributeValueSz(ZOR_HANDLE_LIBRARY, ZOR_ATTR_LIB_VERSION_TEXT,
                                                           szVersion, kVersionSize));
    ReportError(ZOR_HANDLE_NONE,
                ZorDrvGetAttributeValueBool(ZOR_HANDLE_LIBRARY, ZOR_ATTR_LIB_HIRES_TIME, &bStatic));
    ReportError(ZOR_HANDLE_NONE, ZorDrvGetAttributeValueSz(ZOR_HANDLE_LIBRARY, ZOR_ATTR_LIB_FILE_NAME,
                                                           szFileName, kFileNameSize));
    PrintMessage("Library version %s (filename %s, %s linked)\n", szVersion, szFileName,
                 bStatic ? "static" : "dynamic");
}

// The event comes first because the queue is created with its handle, and the queue must exist
// before it can be enabled.
void CreateEventQueue(uint32_t nCapacity)
{
    PrintMessage("Creating event queue...\n");
    ReportError(ZOR_HANDLE_NONE, ZorDrvCreateEvent(&g_nSampleUserEvent));
    ReportError(g_hSampleEventQueue,
                ZorDrvCreateEventQueue(nCapacity, g_nSampleUserEvent, &g_hSampleEventQueue));
    ReportError(g_hSampleEventQueue, ZorDrvEnable(g_hSampleEventQueue, 0, 0));
    PrintMessage("Created event queue\n");
}
} // namespace

void SampleConnectLib(void)
{
    PrintMessage("Connecting lib...\n");
    const ZOR_RESULT rc = ZorDrvConnectLib();
    const uint32_t nReason = static_cast<uint32_t>(rc) & kReasonMask;
    // The failure test is needed beside the reason, since the masked byte alone does not tell a
    // failure from a success.
    if (ZorResultFailed(rc) && nReason == kReasonNoDriver)
    {
        EndAfterConnectFailure(
            "Error: Could not connect to the ZOR library.\nPossible cause: ZOR Driver not loaded\n");
    }
    if (ZorResultFailed(rc) && nReason == kReasonRevisionMismatch)
    {
        EndAfterConnectFailure(
            "Error: Mismatch between ZOR Driver revision and ZOR Library revision.\nRevisions must match.\n");
    }
    // A success passes silently; any other failure gets the usual error line and prompt.
    ReportError(ZOR_HANDLE_NONE, rc);
}

// The identity is printed before connecting, so it is still shown when the connect ends the
// program. The queue is ready before the first device is opened.
void SampleSetUpBoard(uint32_t nCapacity, size_t nBoardTypes)
{
    PrintLibraryIdentity();
    SampleConnectLib();
    CreateEventQueue(nCapacity);
    PrintMessage("Opening physical devices...\n");
    SampleOpenPhysicalDevices(nBoardTypes);
    PrintMessage("Opened physical devices\n");
}
