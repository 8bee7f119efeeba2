// The walk over the device tree: each device with its type, number and handle, a check of its
// type and host attributes, each board's identity and each pipe's connections.
#include "samples/EnumZorDevices/EnumZorDevices.h"

#include <stdio.h>
#include <stdlib.h>

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorInterfaceVersion.h>

#include "samples/SampleFrame/SampleFrame.h"

namespace
{
// Board attributes that no header of this system names: the other boards' identities.
constexpr uint32_t kAttrCpldBuild = 11;
// Read through ReadIfPlainSuccess, so a board that does not give this attribute gets no output
// line and no error report.
constexpr uint32_t kAttrPciDeviceNumber = 14;
constexpr uint32_t kAttrPciFunctionNumber = 15;

// Pipe attributes: capacity, the device at each end, its highway and its time-slot mask.
constexpr uint32_t kAttrPipeCapacity = 8;
constexpr uint32_t kAttrPipeInputDevice = 9;
constexpr uint32_t kAttrPipeOutputDevice = 10;
constexpr uint32_t kAttrPipeInputHighway = 11;
constexpr uint32_t kAttrPipeOutputHighway = 12;
constexpr uint32_t kAttrPipeInputMask = 13;
constexpr uint32_t kAttrPipeOutputMask = 14;
// Size in bytes of the mask buffer, and also the most mask bytes PrintPipeEnd prints.
constexpr uint32_t kMaskSize = 512;

constexpr uint32_t kVersionTextSize = 255;

// The boards the walk opens again; the next walk closes them first, so that its opens succeed.
constexpr int kMaxOpenedBoards = 64;
ZOR_HANDLE s_ahOpenedBoards[kMaxOpenedBoards];
// Number of valid entries at the front of s_ahOpenedBoards; it is also the slot the next board
// goes into.
int s_nOpenedBoards = 0;

// Level of the walk below the driver, 0 for its direct children. WalkDeviceTree raises and lowers
// it around each recursion, so it is back at 0 when the walk ends.
int s_nDepth = 0;

// The indentation goes to the runtime's output and the log; the console window gets none.
void PrintIndent()
{
    // An empty string padded to a width of two spaces per level: depth 3 gives 6 spaces and depth
    // 0 gives none.
    printf("%*s", 2 * s_nDepth, "");
    if (g_pSampleLogFile != nullptr)
    {
        fprintf(g_pSampleLogFile, "%*s", 2 * s_nDepth, "");
    }
}

// An attribute read whose result the walk does not examine: 0 when it fails.
uint32_t ReadUint32(ZOR_HANDLE hDevice, uint32_t nId)
{
    uint32_t nValue = 0;
    if (ZorResultFailed(ZorDrvGetAttributeValueUint32(hDevice, nId, &nValue)))
    {
        // Makes a failure read as 0 even if the call stored something before it failed.
        nValue = 0;
    }
    return nValue;
}

// A read whose result is shown only when it is a plain success (error bit and reason 0).
bool ReadIfPlainSuccess(ZOR_HANDLE hDevice, uint32_t nId, uint32_t* pnValue)
{
    *pnValue = 0;
    return ZorRcWithoutPlace(static_cast<ZorRc>(ZorDrvGetAttributeValueUint32(hDevice, nId, pnValue))) == 0;
}

// A text attribute in a buffer of its own size; nullptr when it cannot be had (checked reads).
char* ReadText(ZOR_HANDLE hDevice, uint32_t nId)
{
    uint32_t nType = 0;
    uint32_t nSize = 0;
    uint32_t bReadOnly = 0;
    ZOR_RESULT rc = ZorDrvGetAttributeType(hDevice, nId, &nType, &nSize, &bReadOnly);
    ReportError(hDevice, rc);
    if (ZorResultFailed(rc))
    {
        return nullptr;
    }
    // One byte more than the attribute's size, all zeroed, so the text ends in a zero even when
    // the value fills its nSize bytes completely.
    char* pszText = static_cast<char*>(calloc(nSize + 1, 1));
    if (pszText == nullptr)
    {
        return nullptr;
    }
    rc = ZorDrvGetAttributeValue(hDevice, nId, pszText, nSize, nullptr);
    ReportError(hDevice, rc);
    // A failed value read is reported but the buffer is still returned. The caller owns it and has
    // to free it.
    return pszText;
}

// Prints the identity of a board that hangs directly below the driver; for any other host it
// returns at once. Serial number, build, user string and the two ids are read with errors
// reported, while the PCI, socket and CPLD attributes are optional and left out quietly.
void PrintBoardInfo(ZOR_HANDLE hHost, ZOR_HANDLE hDevice, int32_t nType)
{
    if (hHost != ZOR_HANDLE_DRIVER || nType == -1)
    {
        return;
    }
    char* pszText = ReadText(hDevice, ZOR_ATTR_BRD_SERIAL_NUMBER);
    PrintMessage("\nBoard Serial Number: %s", pszText != nullptr ? pszText : "");
    // Freed before pszText is reused for the next text. free accepts a null pointer, so a failed
    // ReadText needs no test here.
    free(pszText);
    pszText = ReadText(hDevice, ZOR_ATTR_BRD_FIRMWARE_BUILD);
    PrintMessage("  Board-Build: %s", pszText != nullptr ? pszText : "");
    free(pszText);
    PrintMessage("\n");
    pszText = ReadText(hDevice, ZOR_ATTR_BRD_USER_STRING);
    if (pszText != nullptr && pszText[0] != '\0')
    {
        PrintMessage("  Board-UserString: %s", pszText);
        PrintMessage("\n");
    }
    free(pszText);

    uint32_t nValue = 0;
    ReportError(hDevice, ZorDrvGetAttributeValueUint32(hDevice, ZOR_ATTR_BRD_DEVICE_ID, &nValue));
    PrintMessage("  DeviceId: %d", static_cast<int>(nValue));
    // Cleared again so that a failed read does not show the device id as the subsystem id.
    nValue = 0;
    ReportError(hDevice, ZorDrvGetAttributeValueUint32(hDevice, ZOR_ATTR_BRD_SUBSYSTEM_ID, &nValue));
    PrintMessage("  SubSystemId: 0x%X", static_cast<unsigned>(nValue));
    PrintMessage("\n");
    if (ReadIfPlainSuccess(hDevice, kAttrPciDeviceNumber, &nValue))
    {
        PrintMessage("  PciDevNo: 0x%X", static_cast<unsigned>(nValue));
    }
    if (ReadIfPlainSuccess(hDevice, kAttrPciFunctionNumber, &nValue))
    {
        PrintMessage("  PciFuncNo: 0x%X\n", static_cast<unsigned>(nValue));
    }
    if (ReadIfPlainSuccess(hDevice, ZOR_ATTR_BRD_SOCKET, &nValue))
    {
        PrintMessage("  PcmciaSocketNo: 0x%X\n", static_cast<unsigned>(nValue));
    }
    uint32_t nType2 = 0;
    uint32_t nSize = 0;
    uint32_t bReadOnly = 0;
    // Asks for the type first as a quiet test. ReadText reports its errors, so calling it directly
    // would raise one for each board without this attribute.
    const ZOR_RESULT rcType = ZorDrvGetAttributeType(hDevice, kAttrCpldBuild, &nType2, &nSize, &bReadOnly);
    if (ZorRcWithoutPlace(static_cast<ZorRc>(rcType)) == 0)
    {
        pszText = ReadText(hDevice, kAttrCpldBuild);
        PrintMessage("  CPLD-Build:\n%s", pszText != nullptr ? pszText : "");
        free(pszText);
    }
    PrintMessage("\n");
}

// One end of a pipe: the device there, its highway and its time-slot mask.
void PrintPipeEnd(ZOR_HANDLE hPipe, const char* pszEnd, uint32_t nDeviceId, uint32_t nHighwayId,
                  uint32_t nMaskId)
{
    const ZOR_HANDLE hEnd = ReadUint32(hPipe, nDeviceId);
    PrintIndent();
    // An open end has no highway or mask worth reading, so one line is enough.
    if (hEnd == ZOR_HANDLE_NONE)
    {
        PrintMessage("  %s not connected\n", pszEnd);
        return;
    }
    PrintMessage("  %s connected to device with handle = %#x (%s_%d)\n", pszEnd, static_cast<unsigned>(hEnd),
                 DeviceTypeName(hEnd), static_cast<int>(DeviceNumber(hEnd)));
    PrintIndent();
    PrintMessage("  %s connected to highway = %d\n", pszEnd, static_cast<int>(ReadUint32(hPipe, nHighwayId)));
    unsigned char abMask[kMaskSize] = {};
    uint32_t nReturned = 0;
    if (ZorResultFailed(ZorDrvGetAttributeValue(hPipe, nMaskId, abMask, sizeof(abMask), &nReturned)))
    {
        // With a count of 0 the loop below prints no bytes, which keeps a failed read from showing
        // the zeroed buffer as a mask.
        nReturned = 0;
    }
    PrintIndent();
    PrintMessage("  %s connection mask = ", pszEnd);
    // Bounded by the returned count and by the buffer, so a count above 512 cannot lead past the
    // end of abMask.
    for (uint32_t i = 0; i < nReturned && i < kMaskSize; ++i)
    {
        PrintMessage(" %.2x", abMask[i]);
    }
    PrintMessage("\n");
}

// Prints the capacity and then both ends through the same helper; the three attribute ids passed
// along are all that tells input from output.
void PrintPipe(ZOR_HANDLE hPipe)
{
    PrintIndent();
    PrintMessage("  Capacity = %d\n", static_cast<int>(ReadUint32(hPipe, kAttrPipeCapacity)));
    PrintPipeEnd(hPipe, "Input", kAttrPipeInputDevice, kAttrPipeInputHighway, kAttrPipeInputMask);
    PrintPipeEnd(hPipe, "Output", kAttrPipeOutputDevice, kAttrPipeOutputHighway, kAttrPipeOutputMask);
}

// The first test relies on the board types lying next to each other between its two limits, while
// ZOR_DEVICE_BRAK_8_PCI is named on its own. A board type outside that range has to be added here,
// or the walk neither prints its identity nor opens it.
bool IsBoardType(int32_t nType)
{
    return (nType >= ZOR_DEVICE_ZELTO_PCI && nType <= ZOR_DEVICE_WUL_PCI) || nType == ZOR_DEVICE_BRAK_8_PCI;
}

// Opens a board by its handle and number and notes the handle, so that CloseOpenedBoards can undo
// it at the start of the next walk.
void OpenBoardAgain(ZOR_HANDLE hBoard)
{
    const int32_t nNumber = DeviceNumber(hBoard);
    PrintMessage("Opening board# %d using ZorDrvOpenPhysicalDeviceEx()\n", static_cast<int>(nNumber));
    const ZOR_RESULT rc = ZorDrvOpenPhysicalDeviceEx(hBoard, nNumber, ZOR_HANDLE_NONE);
    ReportError(hBoard, rc);
    // A board whose open failed is not noted, because the next walk would then close something
    // this one never opened.
    if (ZorResultSucceeded(rc) && s_nOpenedBoards < kMaxOpenedBoards)
    {
        s_ahOpenedBoards[s_nOpenedBoards++] = hBoard;
    }
}

// Compares what the device says about itself with the type and host it was found under. A mismatch
// is printed and the walk goes on. ReadUint32 turns a failed read into 0, so a failure shows as a
// mismatch unless the expected value is 0 too.
void CheckAttributes(ZOR_HANDLE hHost, ZOR_HANDLE hDevice, int32_t nType)
{
    if (static_cast<int32_t>(ReadUint32(hDevice, ZOR_ATTR_DEVICE_TYPE)) != nType)
    {
        PrintIndent();
        PrintMessage("  Incorrect attribute: ZOR_ATTR_DEVICE_TYPE\n");
    }
    if (ReadUint32(hDevice, ZOR_ATTR_DEVICE_HOST) != hHost)
    {
        PrintIndent();
        PrintMessage("  Incorrect attribute: ZOR_ATTR_DEVICE_HOST\n");
    }
}

// Walks depth first: the outer loop takes each device type below hHost, the inner loop each device
// of that type, and every device found becomes the host of a further call. A device with no
// children ends the recursion, since its first type enumeration fails.
void WalkDeviceTree(ZOR_HANDLE hHost)
{
    // Both iterators are local, so a nested call has its own and does not disturb the position of
    // the loops above it.
    int32_t typeIterator = 0;
    int32_t nType = 0;
    (void)ZorDrvIteratorBegin(&typeIterator);
    while (ZorResultSucceeded(ZorDrvEnumDeviceType(hHost, &typeIterator, &nType)))
    {
        int32_t deviceIterator = 0;
        ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
        (void)ZorDrvIteratorBegin(&deviceIterator);
        while (ZorResultSucceeded(ZorDrvEnumDevice(hHost, nType, &deviceIterator, &hDevice)))
        {
            if (hDevice == ZOR_HANDLE_NONE)
            {
                PrintMessage("Internal Error: queried a handle value but it still didn't work??? Should not "
                             "happen!\n");
                // Goes on with the next device; an empty handle must not reach the attribute reads
                // or become the host of a recursion.
                continue;
            }
            PrintIndent();
            PrintMessage("%s_%d (%s, handle = %#x)\n", DeviceTypeName(hDevice),
                         static_cast<int>(DeviceNumber(hDevice)), nType != 0 ? "Physical" : "UnKnown",
                         static_cast<unsigned>(hDevice));
            CheckAttributes(hHost, hDevice, nType);
            if (IsBoardType(nType))
            {
                PrintBoardInfo(hHost, hDevice, nType);
                // Comes before the recursion below, so the board has been opened by the time its
                // children are listed.
                OpenBoardAgain(hDevice);
            }
            if (nType == ZOR_DEVICE_PIPE)
            {
                PrintPipe(hDevice);
            }
            // Has to stay paired with the decrement after the call, or all later devices would be
            // indented wrongly.
            ++s_nDepth;
            WalkDeviceTree(hDevice);
            --s_nDepth;
        }
    }
}

void CloseOpenedBoards()
{
    for (int i = 0; i < s_nOpenedBoards; ++i)
    {
        (void)ZorDrvClose(s_ahOpenedBoards[i]);
    }
    // Without this reset the next call would close the same handles again, and new ones would be
    // stored behind the old.
    s_nOpenedBoards = 0;
}
} // namespace

// Prints the driver's version and then the whole tree from the driver down. It can be called
// repeatedly: boards opened by the previous walk are closed first. They stay open after this
// function returns.
void EnumerateDevices(void)
{
    CloseOpenedBoards();
    // Text and version start zeroed because the results of the two reads are ignored; if a read
    // stores nothing, an empty text or zeros are printed.
    char szVersion[kVersionTextSize] = {};
    ZorInterfaceVersion version = {};
    (void)ZorDrvGetAttributeValue(ZOR_HANDLE_DRIVER, ZOR_ATTR_LIB_VERSION_TEXT, szVersion, sizeof(szVersion),
                                  nullptr);
    (void)ZorDrvGetAttributeValue(ZOR_HANDLE_DRIVER, ZOR_ATTR_LIB_VERSION, &version, sizeof(version),
                                  nullptr);
    PrintMessage("Driver version string     %s\n", szVersion);
    PrintMessage("Driver major version      %d\n", static_cast<int>(version.m_nMajor));
    PrintMessage("Driver minor version      %d\n", static_cast<int>(version.m_nMinor));
    PrintMessage("Driver status             %s\n", version.m_nStatus != 0 ? "Released" : "Preliminary");
    PrintMessage("Driver preliminary level  %d\n", static_cast<int>(version.m_nLevel));
    WalkDeviceTree(ZOR_HANDLE_DRIVER);
}
