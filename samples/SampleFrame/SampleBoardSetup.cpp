// The board of the signalling-bit programs: its opening with its line interfaces, the enables,
// the pipes, the serial number, the line selection and the line status.
#include "samples/SampleFrame/SampleBoard.h"

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>

#include "samples/SampleFrame/SampleFrame.h"

// Describes a two-line Brak-2-PCI until SampleSetBoard changes it. The handles start as 0 and are
// filled by the open functions, those of the lines just for the first nLines entries.
SampleBoard g_sampleBoard = {ZOR_DEVICE_BRAK_PCI, 2, 0, {0, 0}, {}};

namespace
{
constexpr uint32_t kEnableTimeoutMs = 5000;

// The text printed when the program opens a board of that type.
struct BoardName
{
    int32_t nBoardType;
    const char* pszOpening;
};

// The order carries meaning: SampleOpenPhysicalDevices searches the first nBoardTypes entries, so
// a program that passes SAMPLE_COMMON_BOARD_TYPES accepts the first three. A type inserted among
// them changes what such a program opens, and the count constants have to follow.
const BoardName kBoardNames[SAMPLE_ALL_BOARD_TYPES] = {
    {ZOR_DEVICE_BRAK_PCI, "Opening ZOR_DEVICE_BRAK_PCI board\n"},
    {ZOR_DEVICE_BRAK_PCMCIA, "Opening ZOR_DEVICE_BRAK_PCMCIA board\n"},
    {ZOR_DEVICE_BRAK_8_PCI, "Opening Brak-8-PCI board\n"},
    {ZOR_DEVICE_BRAK_8_PCI_PLUS, "Opening Brak-8-PCI_PLUS board\n"},
    {ZOR_DEVICE_TALLISK_1_PCI, "Opening Tallisk-1-PCI board\n"},
};
constexpr uint32_t kPipeKbps = 64;
constexpr int32_t kSignallingHighway = 1;
constexpr uint32_t kLayer1Up = 1;

void Enable(ZOR_HANDLE hDevice)
{
    ReportError(hDevice, ZorDrvEnable(hDevice, 0, kEnableTimeoutMs));
}

// The line's number serves both as its index on the board and as its event source id, which the
// event lines print in brackets.
void OpenLinesOnBoard()
{
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        PrintMessage("Open ZOR_DEVICE_LI_T1E1 #%d\n", static_cast<int>(i));
        ReportError(g_sampleBoard.hBoard,
                    ZorDrvOpenPhysicalDevice(g_sampleBoard.hBoard, ZOR_DEVICE_LI_T1E1, i,
                                             static_cast<int32_t>(i), g_hSampleEventQueue,
                                             &g_sampleBoard.ahLine[i]));
    }
}

// Both QUADs are opened before the first line, because a line is opened on its QUAD's handle and
// not on the board's.
void OpenLinesOnQuads()
{
    for (uint32_t i = 0; i < SAMPLE_QUAD_COUNT; ++i)
    {
        PrintMessage("Open ZOR_DEVICE_QUAD_T1E1 #%d\n", static_cast<int>(i));
        ReportError(g_sampleBoard.hBoard,
                    ZorDrvOpenPhysicalDevice(g_sampleBoard.hBoard, ZOR_DEVICE_QUAD_T1E1, i,
                                             static_cast<int32_t>(i), g_hSampleEventQueue,
                                             &g_sampleBoard.ahQuad[i]));
    }
    for (uint32_t j = 0; j < g_sampleBoard.nLines; ++j)
    {
        const uint32_t nQuad = j / SAMPLE_LINES_PER_QUAD;
        PrintMessage("Open ZOR_DEVICE_LI_T1E1 #%d (hosted by ZOR_DEVICE_QUAD_T1E1 #%d)\n",
                     static_cast<int>(j), static_cast<int>(nQuad));
        const ZOR_HANDLE hQuad = g_sampleBoard.ahQuad[nQuad];
        ReportError(hQuad, ZorDrvOpenPhysicalDevice(hQuad, ZOR_DEVICE_LI_T1E1, j % SAMPLE_LINES_PER_QUAD,
                                                    static_cast<int32_t>(j), g_hSampleEventQueue,
                                                    &g_sampleBoard.ahLine[j]));
    }
}
} // namespace

// The E1 record of the E1 programs: HDB3, CRC4 multiframes, Si bits and Sa4-Sa8 sent as ones.
E1ConfigRecord SampleDefaultE1Record(void)
{
    // Zeroes the whole record first, so that each field not set below reaches the driver as 0.
    E1ConfigRecord record = {};
    record.eTxLineCode = 1;
    record.eRxLineCode = 1;
    record.eTxFrameFormat = 1;
    record.eRxFrameFormat = 1;
    record.nSpareBits[0] = 0x03; // Si1 and Si2
    record.nSpareBits[1] = 0x1F; // Sa4-Sa8
    record.eResynchronization = 1;
    record.nPcdValue = 128;
    record.nPcrValue = 128;
    record.nLineLength = 10;
    return record;
}

// Changes the type and the count but no handles, so it has to run before the devices are opened.
// nLines must not exceed SAMPLE_MAX_LINES, since the loops over ahLine trust it as their bound.
void SampleSetBoard(int32_t nBoardType, uint32_t nLines)
{
    g_sampleBoard.nBoardType = nBoardType;
    g_sampleBoard.nLines = nLines;
}

// The letters are case-sensitive. For an unknown one g_sampleBoard stays as it was, so a program
// can go on to try letters of its own.
bool SampleTakeBoardSwitch(char cLetter)
{
    switch (cLetter)
    {
    case '2':
        SampleSetBoard(ZOR_DEVICE_BRAK_PCI, 2);
        return true;
    case '8':
        SampleSetBoard(ZOR_DEVICE_BRAK_8_PCI, SAMPLE_MAX_LINES);
        return true;
    case 'M':
        SampleSetBoard(ZOR_DEVICE_BRAK_PCMCIA, 2);
        return true;
    default:
        return false;
    }
}

// Needs the connected library, the event queue and the parsed board number. nBoardTypes must not
// exceed SAMPLE_ALL_BOARD_TYPES, the length of kBoardNames.
void SampleOpenPhysicalDevices(size_t nBoardTypes)
{
    const char* pszOpening = nullptr;
    for (size_t i = 0; i < nBoardTypes; ++i)
    {
        if (kBoardNames[i].nBoardType == g_sampleBoard.nBoardType)
        {
            pszOpening = kBoardNames[i].pszOpening;
        }
    }
    // The type is refused before any device is opened. The code below relies on SampleExitProcess
    // not returning, because pszOpening is still null here.
    if (pszOpening == nullptr)
    {
        PrintMessage("Board Type (%d) not supported by this demo program\n",
                     static_cast<int>(g_sampleBoard.nBoardType));
        SampleExitProcess(1);
    }
    PrintMessage("%s", pszOpening);
    const int32_t nBoardNumber = static_cast<int32_t>(g_sampleSettings.nBoardNumber);
    ReportError(g_sampleBoard.hBoard, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, g_sampleBoard.nBoardType,
                                                               g_sampleSettings.nBoardNumber, nBoardNumber,
                                                               g_hSampleEventQueue, &g_sampleBoard.hBoard));
    // Comes after the board's opening, since the lines or their QUADs are opened on hBoard.
    SampleOpenLineInterfaces();
}

// Opening and enabling both branch on this, so a further board type with QUADs has to be added
// here for its lines to be reached through them.
bool SampleBoardHasQuads(void)
{
    return g_sampleBoard.nBoardType == ZOR_DEVICE_BRAK_8_PCI ||
           g_sampleBoard.nBoardType == ZOR_DEVICE_BRAK_8_PCI_PLUS;
}

void SampleOpenLineInterfaces(void)
{
    if (SampleBoardHasQuads())
    {
        OpenLinesOnQuads();
    }
    else
    {
        OpenLinesOnBoard();
    }
}

// Goes from the board down to the lines, the order in which they were opened. The QUAD handles are
// touched just for boards that have them; for others they are still 0.
void SampleEnablePhysicalDevices(void)
{
    Enable(g_sampleBoard.hBoard);
    if (SampleBoardHasQuads())
    {
        for (uint32_t i = 0; i < SAMPLE_QUAD_COUNT; ++i)
        {
            PrintMessage("Enable ZOR_DEVICE_QUAD_T1E1 #%d device\n", static_cast<int>(i));
            Enable(g_sampleBoard.ahQuad[i]);
        }
    }
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        Enable(g_sampleBoard.ahLine[i]);
    }
}

// The lines must be open. nSlot indexes the mask unchecked and must be below SAMPLE_TIME_SLOTS,
// and pahPipes needs a row of two handles for each of the board's lines.
void SampleConnectSignallingPipes(uint32_t nSlot, ZOR_HANDLE (*pahPipes)[2])
{
    uint8_t anMask[SAMPLE_TIME_SLOTS] = {};
    // The mask has one byte per time slot. 0xFF takes all eight bits of the slot, which at 8000
    // frames a second is the 64 kbit/s of the pipe; the other slots stay 0 and are left out.
    anMask[nSlot] = 0xFF;
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        for (int32_t nPipe = 0; nPipe < 2; ++nPipe)
        {
            ZOR_HANDLE* phPipe = &pahPipes[i][nPipe];
            ReportError(*phPipe, ZorDrvCreatePipe(kPipeKbps, phPipe));
            // The first pipe ends on the line with its end 1, the second with its end 0.
            ReportError(*phPipe, ZorDrvConnectPipe(*phPipe, 1 - nPipe, g_sampleBoard.ahLine[i],
                                                   kSignallingHighway, anMask, SAMPLE_TIME_SLOTS));
        }
    }
}

void SampleSelectLine(signed char nKey, uint32_t* pnSelected)
{
    // A key below '0' wraps to a huge unsigned number, so the single comparison refuses it as
    // well. On a board with two lines '1' gives 1 and is taken, while '2' gives 2 and is refused,
    // and *pnSelected keeps its old value.
    const uint32_t nLine = static_cast<uint32_t>(nKey - '0');
    if (nLine >= g_sampleBoard.nLines)
    {
        PrintMessage("Error: LI#%d is not supported by this board\n", static_cast<int>(nLine));
        return;
    }
    *pnSelected = nLine;
    PrintMessage("LI#%d Selected ....\n", static_cast<int>(nLine));
}

// nLine indexes ahLine unchecked, so it must be below the board's line count, as SampleSelectLine
// makes sure for the lines it selects.
void SamplePrintLineStatus(uint32_t nLine, bool bCheck)
{
    // Starts as a value other than kLayer1Up, so a failed query that leaves it untouched prints
    // DOWN.
    uint32_t nStatus = 0;
    const ZOR_HANDLE hLine = g_sampleBoard.ahLine[nLine];
    PrintMessage("Line status of Li #%d is ", static_cast<int>(nLine));
    const ZOR_RESULT rc = ZorT1E1GetLayer1Status(hLine, &nStatus);
    if (bCheck)
    {
        ReportError(hLine, rc);
    }
    PrintMessage("%s\n", nStatus == kLayer1Up ? "OK" : "DOWN");
}

// The lines must be open. They all get the same record, and the E1 mode is set after it. Without
// bSetAttribute the other two arguments are not used.
void SampleConfigureE1Lines(bool bSetAttribute, uint32_t nAttribute, int32_t nValue)
{
    PrintMessage("Configuring E1/T1 devices...\n");
    const E1ConfigRecord record = SampleDefaultE1Record();
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        const ZOR_HANDLE hLine = g_sampleBoard.ahLine[i];
        ReportError(hLine, ZorT1E1SetLineTermination(hLine, ZOR_T1E1_TERM_100_OHM));
        ReportError(hLine, ZorE1SetConfiguration(hLine, &record));
        ReportError(hLine, ZorT1E1SetLiMode(hLine, FA_LI_MODE_E1));
        if (bSetAttribute)
        {
            ReportError(hLine, ZorDrvSetAttributeValueBool(hLine, nAttribute, nValue));
        }
    }
    PrintMessage("Configured E1/T1 devices\n");
}

// ahDevice needs room for one handle per line; SampleRunBitProgram later enables the same entries.
// A bit device shares its event source id with its line interface, so the id alone does not tell
// their events apart: the device type has to be looked at too.
void SampleCreateBitDevices(int32_t nType, ZOR_HANDLE* ahDevice)
{
    PrintMessage("Creating logical devices...\n");
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        const ZOR_HANDLE hLine = g_sampleBoard.ahLine[i];
        ReportError(hLine, ZorDrvCreateLogicalDevice(hLine, nType, g_hSampleEventQueue,
                                                     static_cast<int32_t>(i), &ahDevice[i]));
    }
    PrintMessage("Created logical devices\n");
}
